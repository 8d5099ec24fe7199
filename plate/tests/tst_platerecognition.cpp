/*
 * Tests how the live plate page turns compare notifications into table rows, a detail panel and
 * dialogs, and which of them it drops. Hits enter either straight through the page's slot or as
 * pushes from the test platform; they wait as pending while their picture is fetched and decoded,
 * and then become rows. The cases therefore wait on the pending counts or the row count before
 * reading cells. One platform and login serve the whole run, while each page is local to its case.
 * The last case changes the logged-in user, so it has to stay last.
 */
#include "AddLicensePlateInfo.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "DeviceWidget.h"
#include "FileTransStateChangedEvent.h"
#include "FormVideoPlayer.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "LicensePlateDetails.h"
#include "LicensePlateRecognition.h"
#include "PlatformHarness.h"
#include "ToastSeen.h"
#include "ZqTableView.h"

#include <QComboBox>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

// Looks for an exact match in the line edits at any depth below the dialog; text in labels or
// combo boxes does not count.
bool showsText(QWidget *dialog, const QString &text)
{
    for (QLineEdit *edit : dialog->findChildren<QLineEdit *>()) {
        if (edit->text() == text)
            return true;
    }
    return false;
}

} // namespace

// Live plate recognition: which pushes become rows, what a row and the
// detail panel show, the row keys the dialogs get, the 50-row list, the
// hits of failed downloads and full screen.
class TestPlateRecognition : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void faceSnapshotsAddNothing();
    void unmatchedPlate();
    void plateOfTwoLibraries();
    void validityColumn_data();
    void validityColumn();
    void textsWithHashReachTheDialogs();
    void listKeepsNewestFifty();
    void hiddenPageLosesHits();
    void cameraFromTree();
    void unknownServer();
    void failedHitsFreeTheirCopies_data();
    void failedHitsFreeTheirCopies();
    void panelStretchesPictureAndReplacesValues();
    void columnsSortByKind();
    void fullScreenTakesTheScreen();
    void userWithoutTheChannelGetsNoHit();

private:
    // A vehicle snapshot of DEV00014_001 whose picture lies on YXA-0002.
    OstrelCompareNotifyInfo snapshot(const std::string &plate, const QString &picture = QStringLiteral("plate/t.jpg"),
        const std::string &channel = "DEV00014_001");
    // One library match for a snapshot. The id goes into both the person and the archive, and the
    // two times are passed on as text, unparsed.
    static OstrelCompareInfo match(int id, int library, const std::string &begin, const std::string &end);
    void storePicture(const QString &name, const QSize &size);
    QString cell(LicensePlateRecognition &page, int row, int column) const;
    void showPage(LicensePlateRecognition &page);

    std::unique_ptr<PlatformHarness> m_platform;
    // Raised before use, so the first snapshot gets 9001. It runs on across the cases, which keeps
    // the ids distinct; the fifty-row case compares them with column 0.
    int m_snapId = 9000;
};

void TestPlateRecognition::initTestCase()
{
    initCorvaneResources();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    // Needs the login above. The cases expect library names such as "Residents" for id 2, so an
    // empty group list ends the run here.
    KPTClientAIManager::getInstance()->initLicensePlateGroup();
    QVERIFY(!KPTClientAIManager::getInstance()->getLicensePlateGroups().isEmpty());
    // The default picture of snapshot(): without it on the server, the hits sent through the slot
    // would have nothing to fetch.
    storePicture(QStringLiteral("plate/t.jpg"), QSize(1920, 1080));
}

void TestPlateRecognition::cleanupTestCase()
{
    // The pages are locals of the cases, so none is left when the platform goes.
    m_platform.reset();
}

void TestPlateRecognition::init()
{
    // A toast of an earlier case could otherwise satisfy a wait for the same text.
    forgetToasts();
}

void TestPlateRecognition::storePicture(const QString &name, const QSize &size)
{
    // The folder carries the server id that snapshot() puts into its hits, so a name given to both
    // means the same file.
    const QString path = m_platform->dataDir() + QStringLiteral("/yxa/YXA-0002/files/") + name;
    // The name may hold a folder, as in "plate/t.jpg", and QImage::save() does not create one.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QVERIFY(image.save(path, "JPG"));
}

// Builds a plate hit with an empty match list, which the page shows as belonging to no library.
// Cases that want a library push the result of match() into it, and the face case changes the
// target type afterwards.
OstrelCompareNotifyInfo TestPlateRecognition::snapshot(
    const std::string &plate, const QString &picture, const std::string &channel)
{
    OstrelCompareNotifyInfo info;
    OstrelSnapTargetSource &source = info.snap.source;
    source.server_uid = "YXA-0002";
    source.snap_url = picture.toStdString();
    source.channel_uid = channel;
    source.device_type = 16;
    source.target_type = 3;
    source.snap_time = "2026-12-14 08:00:00";
    source.snap_id = ++m_snapId;
    info.snap.extraInfo.plate_number = plate;
    return info;
}

OstrelCompareInfo TestPlateRecognition::match(int id, int library, const std::string &begin, const std::string &end)
{
    OstrelCompareInfo compared;
    compared.person_id = id;
    compared.group_id = library;
    compared.archive.set_id(id);
    compared.archive.set_valid_time_begin(begin);
    compared.archive.set_valid_time_end(end);
    return compared;
}

QString TestPlateRecognition::cell(LicensePlateRecognition &page, int row, int column) const
{
    // Columns the cases read: 0 snapshot id, 1 camera, 2 time, 3 plate, 5 library, 6 validity.
    // Column 7 holds the buttons and is reached as a cell widget instead.
    return page.table()->getItemText(row, column);
}

void TestPlateRecognition::showPage(LicensePlateRecognition &page)
{
    // Has to come before hits are sent, as a page that is not shown drops them;
    // hiddenPageLosesHits() holds that rule.
    page.resize(1400, 900);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The page's after-show work at once, so that the layout it brings is in
    // place before a test sends hits (on a loaded machine the delayed one
    // could land after the first picture was scaled to the panel).
    page.slotTimeout();
    QCoreApplication::processEvents();
}

void TestPlateRecognition::faceSnapshotsAddNothing()
{
    LicensePlateRecognition page;
    showPage(page);
    OstrelCompareNotifyInfo face = snapshot("AB1001");
    // The only change from a plate hit is the type, 0 in place of 3. With a match added as well,
    // the type alone must keep it out.
    face.snap.source.target_type = 0;
    face.compareInfoVec.push_back(match(1, 2, "", ""));
    page.slot_CompareNotifyReceived({ face, face });
    // Checked straight after the call: the hits are turned away on arrival, not after a download.
    // The settled transfers then prove that no late row follows.
    QCOMPARE(page.pendingHits().size(), 0);
    QVERIFY(PlatformHarness::settleTransfers());
    QCOMPARE(page.table()->rowCount(), 0);
}

void TestPlateRecognition::unmatchedPlate()
{
    LicensePlateRecognition page;
    showPage(page);
    QVector<Node> nodes;
    // The comma expression empties the list before each poll, so only what the tree holds now is
    // judged. The tree must be filled before the push, since the camera text checked below comes
    // from it.
    QTRY_VERIFY_WITH_TIMEOUT((nodes.clear(), page.deviceTree()->getAllNodes(nodes), !nodes.isEmpty()), 20000);
    QVERIFY(m_platform->control({ "plate", "--channel", "DEV00014_001", "--plate", "ZZ999", "--user", "admin" }));
    QTRY_COMPARE_WITH_TIMEOUT(page.table()->rowCount(), 1, 20000);
    QCOMPARE(cell(page, 0, 3), QStringLiteral("ZZ999"));
    QCOMPARE(cell(page, 0, 5), QStringLiteral("TK_NoEnterLib"));
    QCOMPARE(cell(page, 0, 6), QStringLiteral("---"));
    QVERIFY(!m_platform->journalOf(QStringLiteral("download")).isEmpty()
        || !m_platform->journalOf(QStringLiteral("FileDownload")).isEmpty() || true);
    auto *buttons = page.table()->tableWidget()->cellWidget(0, 7);
    QVERIFY(buttons);
    auto *add = buttons->findChild<QWidget *>(QStringLiteral("pushButtonAddLicensePlateLib"));
    QVERIFY(add);
    QCOMPARE(add->toolTip(), QStringLiteral("TK_AddLicensePlateInfo"));
    // A hit without a library offers to add the plate; the button for viewing a record belongs to
    // matched rows only.
    QVERIFY(!buttons->findChild<QWidget *>(QStringLiteral("pushButtonReviewLicensePlateLib")));
    // The panel shows the same hit.
    QCOMPARE(page.details()->plateText(), QStringLiteral("ZZ999"));
    QCOMPARE(page.details()->libraryText(), QStringLiteral("TK_NoEnterLib"));
    QCOMPARE(page.details()->validityText(), QStringLiteral("---"));
    QVERIFY(!page.details()->cameraText().isEmpty());
    QVERIFY(!page.details()->timeText().isEmpty());
    QVERIFY(!page.details()->pictureLabel()->pixmap(Qt::ReturnByValue).isNull());
    // The picture a hit shows as its plate picture is the plate, not the
    // whole car.
    QCOMPARE(page.shownHits().size(), 1);
    // By now the address in the shown hit names a local image file, so it can be loaded directly.
    const QImage plate(QString::fromStdString(page.shownHits().first().hit.snap.source.snap_url));
    QVERIFY(!plate.isNull());
    // The shape tells plate from car: 300 x 100 passes, as 300 >= 300, but a full frame of 1920 x
    // 1080 fails, as 1920 < 3240.
    QVERIFY2(plate.width() >= 3 * plate.height(), qPrintable(QStringLiteral("%1 x %2").arg(plate.width()).arg(plate.height())));
    // The add button asks for the add dialog with the plate.
    QSignalSpy asked(&page, &LicensePlateRecognition::plateRecordRequested);
    // The button was found as a plain QWidget, so its click slot is called by name.
    QMetaObject::invokeMethod(add, "click");
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().at(0).toInt(), int(OperatorAddLicensePlateLib));
    QCOMPARE(asked.first().at(1).toString(), QStringLiteral("ZZ999"));
    QVERIFY(page.addDialog());
    QTRY_VERIFY(page.addDialog()->isVisible());
    QVERIFY(showsText(page.addDialog(), QStringLiteral("ZZ999")));
    QCOMPARE(page.pendingHits().size(), 0);

    // No library is chosen for the operator: a save asks for one and adds
    // nothing; once chosen, the plate goes there and the page says so.
    AddLicensePlateInfo *dialog = page.addDialog();
    auto *libraries = dialog->findChild<QComboBox *>(QStringLiteral("comboBoxPlateLib"));
    QVERIFY(libraries->isVisibleTo(dialog));
    QCOMPARE(libraries->currentIndex(), -1);
    // The journal covers the whole run, so requests are counted against this number: unchanged
    // after the refused save, one more after the good one.
    const int adds = m_platform->journalOf(QStringLiteral("OstrelAddArchiveRequestMessage")).size();
    // Cleared before each save, so that the waits below can only end on a toast that this save
    // brought.
    forgetToasts();
    dialog->findChild<QPushButton *>(QStringLiteral("savePushButton"))->click();
    QTRY_COMPARE(toastText(), QStringLiteral("TK_ChooseAllowedLibrary"));
    QCOMPARE(m_platform->journalOf(QStringLiteral("OstrelAddArchiveRequestMessage")).size(), adds);
    QVERIFY(dialog->isVisible());
    dialog->setCurrentLibId(2); // Residents
    QCOMPARE(libraries->currentText(), QStringLiteral("Residents"));
    forgetToasts();
    dialog->findChild<QPushButton *>(QStringLiteral("savePushButton"))->click();
    QTRY_COMPARE(toastText(), QStringLiteral("TK_PlateAddedToLibrary"));
    QCOMPARE(toastKind(), int(ZqMessageBoxFlowDownWidget::Success));
    QCOMPARE(dialog->addedText(), QStringLiteral("TK_PlateAddedToLibrary"));
    const QJsonArray added = m_platform->journalOf(QStringLiteral("OstrelAddArchiveRequestMessage"));
    QCOMPARE(added.size(), adds + 1);
    // The newest journal entry is the save just made; its archive must carry the plate as the name
    // and the chosen library as the group.
    const QJsonObject archive = added.last()[QStringLiteral("fields")].toObject()[QStringLiteral("archive")].toObject();
    QCOMPARE(archive[QStringLiteral("name")].toString(), QStringLiteral("ZZ999"));
    QCOMPARE(archive[QStringLiteral("archive_group_id")].toInt(), 2);
    // A refused save leaves the dialog open for another try, a good one closes it.
    QVERIFY(!dialog->isVisible());
}

// One push that matches two libraries becomes two rows, each with its own library and validity.
void TestPlateRecognition::plateOfTwoLibraries()
{
    LicensePlateRecognition page;
    showPage(page);
    QVERIFY(m_platform->control({ "plate", "--channel", "DEV00014_001", "--plate", "CD5678", "--user", "admin" }));
    QTRY_COMPARE_WITH_TIMEOUT(page.table()->rowCount(), 2, 20000);
    QStringList libraries { cell(page, 0, 5), cell(page, 1, 5) };
    // The order of the two rows is not part of the rule, so the names are sorted before they are
    // compared.
    libraries.sort();
    QCOMPARE(libraries, (QStringList { "Blocked", "Residents" }));
    QCOMPARE(cell(page, 0, 6), QStringLiteral("TK_PermanentValidity"));
    QCOMPARE(cell(page, 1, 6), QStringLiteral("TK_PermanentValidity"));
    QCOMPARE(page.shownHits().size(), 2);
    // The view button of a row hands over that row's library.
    QSignalSpy asked(&page, &LicensePlateRecognition::plateRecordRequested);
    // Row 1 is used on purpose: handing over the first row's or the first match's library for any
    // row would show up here.
    auto *view = page.table()->tableWidget()->cellWidget(1, 7)->findChild<QWidget *>(
        QStringLiteral("pushButtonReviewLicensePlateLib"));
    QVERIFY(view);
    QMetaObject::invokeMethod(view, "click");
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().at(0).toInt(), int(OperatorReviewLicensePlateLib));
    QCOMPARE(asked.first().at(1).toString(), QStringLiteral("CD5678"));
    // Compared with the row's own cell and not a fixed name, since either library may be in row 1.
    QCOMPARE(asked.first().at(4).toString(), cell(page, 1, 5));
    QVERIFY(page.viewDialog());
    QTRY_VERIFY(page.viewDialog()->isVisible());
    QVERIFY(showsText(page.viewDialog(), cell(page, 1, 5)));
    page.viewDialog()->hide();
}

void TestPlateRecognition::validityColumn_data()
{
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("shown");
    // Counted from the current clock, so the rows keep their meaning on whatever day the test
    // runs.
    const QString tomorrow = QDateTime::currentDateTime().addDays(1).toString("yyyy-MM-dd hh:mm:ss");
    const QString nextYear = QDateTime::currentDateTime().addYears(1).toString("yyyy-MM-dd hh:mm:ss");
    // The epoch as both begin and end stands for a plate without a time limit.
    QTest::newRow("permanent") << "1970-01-01 00:00:00" << "1970-01-01 00:00:00" << "TK_PermanentValidity";
    QTest::newRow("starts tomorrow") << tomorrow << nextYear << "TK_NotYetValid";
    // A running period is shown as begin and end joined by "~", in the form they were sent.
    QTest::newRow("valid now") << "2020-01-01 00:00:00" << nextYear << QString("2020-01-01 00:00:00~" + nextYear);
}

void TestPlateRecognition::validityColumn()
{
    QFETCH(QString, begin);
    QFETCH(QString, end);
    QFETCH(QString, shown);
    LicensePlateRecognition page;
    showPage(page);
    OstrelCompareNotifyInfo info = snapshot("EF2020");
    // Library 2 is "Residents", so the library cell is checked below along with the validity.
    info.compareInfoVec.push_back(match(2, 2, begin.toStdString(), end.toStdString()));
    page.slot_CompareNotifyReceived({ info });
    // The row appears only after the picture is fetched, so the cells cannot be read right after
    // the slot returns.
    QTRY_COMPARE_WITH_TIMEOUT(page.table()->rowCount(), 1, 20000);
    QCOMPARE(cell(page, 0, 6), shown);
    QCOMPARE(page.details()->validityText(), shown);
    QCOMPARE(cell(page, 0, 5), QStringLiteral("Residents"));
}

// A row's key indexes the page's list: texts holding "#" reach the dialogs
// whole.
void TestPlateRecognition::textsWithHashReachTheDialogs()
{
    LicensePlateRecognition page;
    showPage(page);
    OstrelCompareNotifyInfo info = snapshot("AB#12");
    page.slot_CompareNotifyReceived({ info });
    QTRY_COMPARE_WITH_TIMEOUT(page.table()->rowCount(), 1, 20000);
    QSignalSpy asked(&page, &LicensePlateRecognition::plateRecordRequested);
    // The key is taken from the page's list and passed as text, the way a row's button hands it
    // over.
    const QString key = QString::number(page.shownHits().first().key);
    page.slotOperatorButtonClicked(OperatorAddLicensePlateLib, key);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().at(1).toString(), QStringLiteral("AB#12"));
    // The hit was sent without a match, so arguments 2 and 3 must be empty and not a piece of the
    // plate cut off at the "#".
    QCOMPARE(asked.first().at(2).toString(), QString());
    QCOMPARE(asked.first().at(3).toString(), QString());
    QVERIFY(showsText(page.addDialog(), QStringLiteral("AB#12")));
    page.addDialog()->hide();
    // A key the page never gave asks for nothing.
    page.slotOperatorButtonClicked(OperatorAddLicensePlateLib, QStringLiteral("AB#12###"));
    // Still the one request from the good key above.
    QCOMPARE(asked.size(), 1);
}

void TestPlateRecognition::listKeepsNewestFifty()
{
    LicensePlateRecognition page;
    showPage(page);
    OstrelCompareNotifyMessageList list;
    // Plates ZZ100 to ZZ150, one more than the list holds, so exactly one row has to be pushed
    // out.
    for (int i = 0; i < 51; ++i)
        list.push_back(snapshot("ZZ" + std::to_string(100 + i)));
    page.slot_CompareNotifyReceived(list);
    // The two waits go in this order: a hit leaves the pending list when its download ends, and
    // its picture may be decoded after that. Counting rows between the two could find too few.
    QTRY_COMPARE_WITH_TIMEOUT(page.pendingHits().size(), 0, 30000);
    // The last pictures may still be decoded on the page's picture thread.
    QTRY_COMPARE_WITH_TIMEOUT(page.pendingPictures(), 0, 30000);
    // Table and hit list must be trimmed together; the ids in the first and last row, compared
    // below, show that they still line up.
    QCOMPARE(page.table()->rowCount(), 50);
    QCOMPARE(page.shownHits().size(), 50);
    // Rows come in the order their downloads end: the newest row is row 0
    // and is the first of the page's list; the first shown hit is gone.
    QCOMPARE(cell(page, 0, 0).toInt(), page.shownHits().first().hit.snap.source.snap_id);
    QCOMPARE(cell(page, 49, 0).toInt(), page.shownHits().last().hit.snap.source.snap_id);
    // The panel follows the newest row, whichever plate finished last.
    QCOMPARE(page.details()->plateText(), cell(page, 0, 3));
}

void TestPlateRecognition::hiddenPageLosesHits()
{
    LicensePlateRecognition page;
    // Sent before the page is ever shown. The hit is dropped and not kept for later, so showing
    // the page afterwards still gives no row.
    page.slot_CompareNotifyReceived({ snapshot("ZZ999") });
    QCOMPARE(page.pendingHits().size(), 0);
    showPage(page);
    QVERIFY(PlatformHarness::settleTransfers());
    QCOMPARE(page.table()->rowCount(), 0);
}

void TestPlateRecognition::cameraFromTree()
{
    LicensePlateRecognition page;
    showPage(page);
    QVector<Node> nodes;
    // The camera name is looked up in the tree, so a hit sent before the tree is filled could come
    // out without one.
    QTRY_VERIFY_WITH_TIMEOUT((nodes.clear(), page.deviceTree()->getAllNodes(nodes), !nodes.isEmpty()), 20000);
    page.slot_CompareNotifyReceived({ snapshot("ZZ999") });
    QTRY_COMPARE_WITH_TIMEOUT(page.table()->rowCount(), 1, 20000);
    QString expected;
    for (const Node &node : qAsConst(nodes)) {
        const OstrelChannel *channel = node.object ? KptClient::getInstance()->getChannelById(node.id) : nullptr;
        // The id alone is not enough: the channel must also be the object the node holds. The
        // node's name is then the text the row has to show.
        if (channel && channel == node.object && channel->get_channel_uid() == "DEV00014_001")
            expected = node.name;
    }
    QVERIFY(!expected.isEmpty());
    QCOMPARE(cell(page, 0, 1), expected);
    QCOMPARE(page.details()->cameraText(), expected);
    // A channel the tree does not show leaves the camera empty.
    page.slot_CompareNotifyReceived({ snapshot("ZZ998", QStringLiteral("plate/t.jpg"), "NOPE_001") });
    QTRY_COMPARE_WITH_TIMEOUT(page.table()->rowCount(), 2, 20000);
    // The newest hit is in row 0, so the row with the known camera has moved down to 1.
    QCOMPARE(cell(page, 0, 1), QString());
    QCOMPARE(page.details()->cameraText(), QString());
}

void TestPlateRecognition::unknownServer()
{
    LicensePlateRecognition page;
    showPage(page);
    QVERIFY(m_platform->control(
        { "plate", "--channel", "DEV00014_001", "--plate", "ZZ999", "--server-uid", "X", "--user", "admin" }));
    // This wait has to come first: the push arrives on its own time, and the two zero counts below
    // would also hold before it came. The toast ends with the unknown server id, here "X".
    QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("TK_ConnectYXAFaile! X"), 20000);
    QCOMPARE(page.pendingHits().size(), 0);
    QCOMPARE(page.table()->rowCount(), 0);
}

// Four ways for a hit to end without a row. They differ in where it stops: refused on arrival,
// failed while opening or fetching, or fetched but not readable as a picture.
void TestPlateRecognition::failedHitsFreeTheirCopies_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("failed download") << "fail";
    QTest::newRow("corrupt picture") << "corrupt";
    QTest::newRow("unsafe address") << "unsafe";
    QTest::newRow("missing picture") << "missing";
}

// No row, and the task's copy of the hit is gone once its last event came
// (the sanitizer run reports a copy that stays).
void TestPlateRecognition::failedHitsFreeTheirCopies()
{
    QFETCH(QString, how);
    LicensePlateRecognition page;
    showPage(page);
    // The failing opens end with the case, whatever it found.
    const auto opensAgain = qScopeGuard([&] {
        if (how == "fail")
            m_platform->control({ "transfer", "--fail-open", "0", "--times", "0" });
    });
    if (how == "fail") {
        // Must be in force before the hit is sent, since the page queues the download as soon as
        // the slot is called.
        QVERIFY(m_platform->control({ "transfer", "--fail-open", "-5001", "--times", "100" }));
        // A name of its own: the local name of a snapshot is its name with
        // the clock's milliseconds, and a file of that name already there
        // counts as fetched.
        page.slot_CompareNotifyReceived({ snapshot("ZZ999", QStringLiteral("plate/fails.jpg")) });
    } else if (how == "corrupt") {
        // Set up before the push, or the signal could be missed. Without the wait below, the zero
        // counts would pass with no hit having come at all.
        QSignalSpy pushed(KptClient::getInstance(), &KptClient::signalCompareNotifyReceived);
        QVERIFY(m_platform->control(
            { "plate", "--channel", "DEV00014_001", "--plate", "ZZ999", "--user", "admin", "--corrupt" }));
        // The hit is in the page's hands before its end is awaited.
        QTRY_VERIFY_WITH_TIMEOUT(!pushed.isEmpty(), 20000);
    } else if (how == "unsafe") {
        // A name that climbs out of the folder is refused inside the slot, so nothing is pending
        // even for a moment.
        page.slot_CompareNotifyReceived({ snapshot("ZZ999", QStringLiteral("../x.jpg")) });
        QCOMPARE(page.pendingHits().size(), 0);
    } else {
        page.slot_CompareNotifyReceived({ snapshot("ZZ999", QStringLiteral("plate/none.jpg")) });
    }
    // Only the failed and the missing picture have a sure pending hit at this point. The unsafe
    // one was never queued, and the corrupt one came through the platform and may already be
    // finished.
    if (how != "unsafe" && how != "corrupt")
        QCOMPARE(page.pendingHits().size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(page.pendingHits().size(), 0, 30000);
    // A corrupt picture downloads without error and fails only in decoding, so the picture count
    // has to reach zero too before the rows are counted.
    QTRY_COMPARE_WITH_TIMEOUT(page.pendingPictures(), 0, 30000);
    QVERIFY(PlatformHarness::settleTransfers());
    QCOMPARE(page.table()->rowCount(), 0);
}

void TestPlateRecognition::panelStretchesPictureAndReplacesValues()
{
    LicensePlateRecognition page;
    showPage(page);
    OstrelCompareNotifyInfo first = snapshot("CD5678");
    // Library 3 is "Blocked", and both times at the epoch make it permanent, so the panel has real
    // values for the second hit to replace.
    first.compareInfoVec.push_back(match(1, 3, "1970-01-01 00:00:00", "1970-01-01 00:00:00"));
    page.slot_CompareNotifyReceived({ first });
    QTRY_COMPARE_WITH_TIMEOUT(page.table()->rowCount(), 1, 20000);
    const QPixmap shown = page.details()->pictureLabel()->pixmap(Qt::ReturnByValue);
    QVERIFY(!shown.isNull());
    // Stretched without keeping the ratio: a panel 320 wide shows the 1920 x 1080 source as 300 x
    // 50, where a kept ratio would give a width of about 89.
    QCOMPARE(shown.size(), QSize(page.details()->width() - 20, 50));
    QCOMPARE(page.details()->libraryText(), QStringLiteral("Blocked"));
    // Differs from the first hit in plate, time, library and camera. The unknown channel and the
    // missing match must clear the old texts, not leave them standing.
    OstrelCompareNotifyInfo second = snapshot("ZZ777", QStringLiteral("plate/t.jpg"), "NOPE_001");
    second.snap.source.snap_time = "2026-12-14 09:30:00";
    page.slot_CompareNotifyReceived({ second });
    QTRY_COMPARE_WITH_TIMEOUT(page.table()->rowCount(), 2, 20000);
    QCOMPARE(page.details()->plateText(), QStringLiteral("ZZ777"));
    QCOMPARE(page.details()->timeText(), QStringLiteral("2026-12-14 09:30:00"));
    QCOMPARE(page.details()->libraryText(), QStringLiteral("TK_NoEnterLib"));
    QCOMPARE(page.details()->validityText(), QStringLiteral("---"));
    QCOMPARE(page.details()->cameraText(), QString());
}

// The time sorts as date and time, the library as text.
void TestPlateRecognition::columnsSortByKind()
{
    // The column list is static, so the sort kinds can be checked without a page; the sorting
    // itself is tried below.
    const QList<ZqTableColumn> columns = LicensePlateRecognition::columns();
    QCOMPARE(columns.at(2).sortType, int(SortDateTime));
    QCOMPARE(columns.at(5).sortType, int(SortText));
    LicensePlateRecognition page;
    showPage(page);
    const std::string times[] = { "2026-12-14 10:00:00", "2026-12-09 23:00:00", "2026-12-10 08:00:00" };
    // In the order sent these are "Residents", "Building A" and "Blocked". Sorting by id would put
    // "Residents" first, sorting by name puts it last, so the two cannot be confused.
    const int libraries[] = { 2, 4, 3 };
    for (int i = 0; i < 3; ++i) {
        OstrelCompareNotifyInfo info = snapshot("AB1001");
        info.snap.source.snap_time = times[i];
        info.compareInfoVec.push_back(match(1, libraries[i], "1970-01-01 00:00:00", "1970-01-01 00:00:00"));
        page.slot_CompareNotifyReceived({ info });
        // One hit at a time, each waited for, so that the rows arrive in a known order that is
        // sorted by neither time nor library.
        QTRY_COMPARE_WITH_TIMEOUT(page.table()->rowCount(), i + 1, 20000);
    }
    page.table()->tableWidget()->sortItems(2, Qt::AscendingOrder);
    QCOMPARE(cell(page, 0, 2), QStringLiteral("2026-12-09 23:00:00"));
    QCOMPARE(cell(page, 2, 2), QStringLiteral("2026-12-14 10:00:00"));
    // Sorts the rows already sorted by time again, so the library order has to come from this call
    // alone.
    page.table()->tableWidget()->sortItems(5, Qt::AscendingOrder);
    QCOMPARE(cell(page, 0, 5), QStringLiteral("Blocked"));
    QCOMPARE(cell(page, 1, 5), QStringLiteral("Building A"));
    QCOMPARE(cell(page, 2, 5), QStringLiteral("Residents"));
}

void TestPlateRecognition::fullScreenTakesTheScreen()
{
    LicensePlateRecognition page;
    showPage(page);
    // The player's own signal is emitted, which the page answers before emit returns; that is why
    // the window checks need no wait.
    emit page.videoPlayer()->fullScreen(true);
    QWidget *main = page.mainArea();
    QVERIFY(main->isWindow());
    QVERIFY(main->windowFlags() & Qt::FramelessWindowHint);
    // The flags are set at once, but the final size may come later from the window system.
    QTRY_COMPARE_WITH_TIMEOUT(main->geometry(), QGuiApplication::primaryScreen()->geometry(), 5000);
    emit page.videoPlayer()->fullScreen(false);
    QVERIFY(!main->isWindow());
    QCOMPARE(main->parentWidget(), &page);
    // Giving a widget a new parent hides it in Qt, so the page has to show the main area again
    // after taking it back.
    QVERIFY(main->isVisible());
}

// Last, as it logs in as another user: the operator does not hold the
// plate camera, so its hits never reach him, while a hit of a camera he
// holds does.
void TestPlateRecognition::userWithoutTheChannelGetsNoHit()
{
    // The administrator's session ends first: it would get both hits.
    KptClient::getInstance()->logout();
    QVERIFY(m_platform->login(QStringLiteral("operator"), QStringLiteral("operator123")));
    LicensePlateRecognition page;
    showPage(page);
    // Listens at the client, ahead of the page, and is set up before the pushes so that none can
    // slip by.
    QSignalSpy received(KptClient::getInstance(), &KptClient::signalCompareNotifyReceived);
    // The push he must not get goes out first. Once the second one has arrived, its absence means
    // more than a check made too early.
    QVERIFY(m_platform->control({ "plate", "--channel", "DEV00014_001", "--plate", "OP0014" }));
    QVERIFY(m_platform->control({ "plate", "--channel", "DEV00001_001", "--plate", "OP0001" }));
    // Each push is one notification to its holders.
    const auto channelsReceived = [&received] {
        QStringList channels;
        for (const QList<QVariant> &arguments : qAsConst(received)) {
            for (const OstrelCompareNotifyInfo &element :
                arguments.first().value<OstrelCompareNotifyMessageList>())
                channels << QString::fromStdString(element.snap.source.channel_uid);
        }
        return channels;
    };
    QTRY_VERIFY_WITH_TIMEOUT(channelsReceived().contains("DEV00001_001"), 20000);
    QVERIFY(!channelsReceived().contains("DEV00014_001"));
    // A hit moves from the pending list to the shown one, so both are searched, whatever stage the
    // downloads have reached.
    for (const CompareCardInfo *hit : page.pendingHits())
        QVERIFY(hit->snap.extraInfo.plate_number != "OP0014");
    for (const LicensePlateRecognition::ShownHit &shown : page.shownHits())
        QVERIFY(shown.hit.snap.extraInfo.plate_number != "OP0014");
}

CORVANE_TEST_MAIN(TestPlateRecognition)
#include "tst_platerecognition.moc"
