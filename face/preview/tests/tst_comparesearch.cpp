/*
 * Drives the comparison search page against a demo platform and checks both sides: what the page
 * shows, and what the platform's journal says it sent. A test may first tell the platform to
 * refuse a query, slow its transfers or answer with fixed data, then calls the page's slots and
 * reads the grid, the toasts and the last query. One platform session serves the whole class, so
 * init() clears toasts, fixed answers and transfer faults before a test starts. The journal keeps
 * growing across tests, which is why they compare counts taken before and after an action. Exports
 * get their target from a replaced file chooser that returns m_chosen.
 */
#include "AICompareSearchWidget.h"
#include "CircleWidget.h"
#include "CompareTableWidget.h"
#include "CompareUnitWidget.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "ExcelHelper.h"
#include "FaceFileChooser.h"
#include "KPTClientAIManager.h"
#include "KPTErrorCodeTranslator.h"
#include "KptClient.h"
#include "Piclab.h"
#include "PagedExport.h"
#include "PlatformHarness.h"
#include "PopupPlacement.h"
#include "ProgressCancel.h"
#include "RegisterFacePreview.h"
#include "ToastSeen.h"
#include "ZqCalendarWidget.h"
#include "ZqCheckboxComboBox.h"
#include "ZqPageToolView.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The comparison record search against the demo platform: the first
// search, the conditions, the cells, the downloads of a replaced page, and
// the export.
class TestCompareSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void firstShowSearchesLastDayOfRootLibrary();
    void conditionsByDevice();
    void refusedIdSendsNothing_data();
    void refusedIdSendsNothing();
    void pageAndTimeBounds();
    void calendarUnderTimeField();
    void cellsOfRecords();
    void searchFailures();
    void languageChangeWhileDownloadsPending();
    void failedPicturesShowNoData();
    void exportRows_data();
    void exportRows();
    void exportFetchesEveryPage();
    void exportFollowsSearchByDevice();
    void failedExportKeepsWorkbook();
    void unwritableTargetWarns();
    // Logs in as another user: keep it last.
    void userWithoutThermalChannels();

private:
    QJsonObject lastQuery() const;
    int queries() const { return m_platform->journalOf(kQuery).size(); }
    // Writes straight into the time field. A range is written as start~end; pageAndTimeBounds
    // shows what a single time does.
    void setTime(AICompareSearchWidget &page, const QString &text);
    // Shows the page and waits for its first search and its pictures.
    void showAndSettle(AICompareSearchWidget &page);

    // Names the search query both when reading the journal and when telling the platform how to
    // answer it.
    static constexpr char kQuery[] = "OstrelGetSnapCompareResultRequestMessage";
    std::unique_ptr<PlatformHarness> m_platform;
    QTemporaryDir m_dir;
    // The path the replaced file chooser hands out. Set it before clicking export, since the
    // chooser reads it at that moment.
    QString m_chosen;
};

// Logs in before a page is built. If the login fails here, Qt Test runs none of the tests that
// follow.
void TestCompareSearch::initTestCase()
{
    initCorvaneResources();
    registerFacePreviewPages();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    // The replaced chooser ignores its arguments and returns m_chosen, so an export runs without
    // waiting for a dialog. The lambda captures this, and cleanupTestCase() takes it out again
    // before the test object goes away.
    FaceFileChooser::setChooser([this](FaceFileChooser::Mode, QWidget *, const QString &, const QString &,
                                    const QString &) { return m_chosen; });
}

void TestCompareSearch::cleanupTestCase()
{
    FaceFileChooser::setChooser(nullptr);
    m_platform.reset();
}

// Runs before each test, so a fixed answer or a slow transfer left behind by a test that stopped
// halfway does not reach the next one.
void TestCompareSearch::init()
{
    forgetToasts();
    m_platform->control({ "answer", "--class", kQuery, "--clear" });
    m_platform->control({ "transfer", "--clear" });
}

// Gives an empty object when nothing was sent; its fields then read as 0 or an empty string.
QJsonObject TestCompareSearch::lastQuery() const
{
    const QJsonArray sent = m_platform->journalOf(kQuery);
    return sent.isEmpty() ? QJsonObject() : sent.last()["fields"].toObject();
}

void TestCompareSearch::setTime(AICompareSearchWidget &page, const QString &text)
{
    page.findChild<QLineEdit *>(QStringLiteral("lineEditTime"))->setText(text);
}

void TestCompareSearch::showAndSettle(AICompareSearchWidget &page)
{
    // Counted before show(), because showing the page is what sends the first query. The wait ends
    // when that query has gone out, the search is enabled again and no picture task is left.
    const int before = queries();
    page.resize(1400, 900);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTRY_VERIFY_WITH_TIMEOUT(queries() > before && page.isSearchEnabled() && page.pendingTaskCount() == 0, 20000);
}

void TestCompareSearch::firstShowSearchesLastDayOfRootLibrary()
{
    AICompareSearchWidget page;
    page.resize(1400, 900);
    page.show();
    // Waiting for a count above zero works here because no earlier test has searched yet. A test
    // placed before this one that searches would make the first half of the condition true at
    // once.
    QTRY_VERIFY_WITH_TIMEOUT(queries() > 0 && !page.grid()->shownUnits().isEmpty(), 20000);
    const QJsonObject sent = lastQuery();
    // Kind 1 is the search by library, the page's first choice; conditionsByDevice and
    // exportFollowsSearchByDevice switch the combo box to index 1, which sends kind 2.
    QCOMPARE(sent["search_kind"].toInt(), 1);
    QCOMPARE(sent["library_id"].toInt(), 1);
    QCOMPARE(sent["temperature_condition"].toInt(), 1);
    QCOMPARE(sent["person_type"].toInt(), -99999);
    QCOMPARE(sent["page_num"].toInt(), 1);
    QCOMPARE(sent["page_size"].toInt(), 50);
    // The end is a whole minute near now and the start lies exactly one day before it. An end of
    // 10:03:00 read at 10:03:17 is 17 seconds off and passes; the 120 seconds leave room for the
    // cut to the minute and a slow start.
    const QDateTime end = QDateTime::fromString(sent["end_time"].toString(), "yyyy-MM-dd HH:mm:ss");
    const QDateTime start = QDateTime::fromString(sent["start_time"].toString(), "yyyy-MM-dd HH:mm:ss");
    QVERIFY(end.isValid());
    QCOMPARE(end.time().second(), 0);
    QVERIFY(qAbs(end.secsTo(QDateTime::currentDateTime())) < 120);
    QCOMPARE(start, end.addDays(-1));
    // The page's pictures arrive and the search comes back.
    QTRY_VERIFY_WITH_TIMEOUT(page.isSearchEnabled() && page.pendingTaskCount() == 0, 20000);
}

// Switching the search kind rebuilds the person types: the stranger entry is absent for a search
// by library and sits at index 1, with value 0, for a search by device. doAfterWidgetShow() is
// called directly, so the page needs no window.
void TestCompareSearch::conditionsByDevice()
{
    AICompareSearchWidget page;
    page.doAfterWidgetShow();
    auto *kind = page.findChild<QComboBox *>(QStringLiteral("comboBoxSearchType"));
    auto *types = page.findChild<QComboBox *>(QStringLiteral("comboBoxType"));
    QCOMPARE(types->findText(QStringLiteral("TK_Stranger")), -1);
    kind->setCurrentIndex(1);
    QCOMPARE(types->findText(QStringLiteral("TK_Stranger")), 1);
    QCOMPARE(types->itemData(1).toInt(), 0);
    // The body-temperature device's two channels are one camera.
    auto *devices = page.findChild<ZqCheckboxComboBox *>(QStringLiteral("comboBoxOrg"));
    QVector<Node> checked;
    devices->getCheckedNodes(checked);
    QCOMPARE(checked.size(), 1);
    // A key of three parts joined by '#'. The two channels of the device must come back as a
    // single checked node.
    QVERIFY(checked.first().key.split('#').size() == 3);
}

void TestCompareSearch::refusedIdSendsNothing_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("placeholder");
    QTest::newRow("hyphen") << "ab-1" << "TK_InvalidNormalStringFormat";
    // One character above the limit of 20 named in the expected text.
    QTest::newRow("21 characters") << QString(21, 'a') << "TK_StrCanNotMoreThen20";
}

// A refused id is cleared from the field and the reason takes its place as the placeholder. The
// query count is compared right after the click, with no wait, because a search sends its query
// before the slot returns.
void TestCompareSearch::refusedIdSendsNothing()
{
    QFETCH(QString, id);
    QFETCH(QString, placeholder);
    AICompareSearchWidget page;
    auto *edit = page.findChild<QLineEdit *>(QStringLiteral("lineEditId"));
    edit->setText(id);
    const int before = queries();
    page.on_pushButtonSearch_clicked();
    QCOMPARE(queries(), before);
    QCOMPARE(edit->text(), QString());
    QCOMPARE(edit->placeholderText(), placeholder);
}

void TestCompareSearch::pageAndTimeBounds()
{
    AICompareSearchWidget page;
    setTime(page, QStringLiteral("2026-12-01 00:00:00"));
    // Page 0 is raised to 1 and a page size of 5 to 10. A time text without the '~' separator is
    // no range, so both bounds go out empty.
    page.slotGoToPage(0, 5);
    const QJsonObject sent = lastQuery();
    QCOMPARE(sent["page_num"].toInt(), 1);
    QCOMPARE(sent["page_size"].toInt(), 10);
    QCOMPARE(sent["start_time"].toString(), QString());
    QCOMPARE(sent["end_time"].toString(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(page.isSearchEnabled(), 20000);
}

// A real mouse click on the field opens the calendar, so the page has to be exposed first and its
// position fixed by move().
void TestCompareSearch::calendarUnderTimeField()
{
    AICompareSearchWidget page;
    page.resize(1400, 900);
    page.move(40, 30);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto *edit = page.findChild<QLineEdit *>(QStringLiteral("lineEditTime"));
    QTest::mouseClick(edit, Qt::LeftButton);
    auto *calendar = page.findChild<ZqCalendarWidget *>();
    QVERIFY(calendar);
    QTRY_VERIFY(calendar->isVisible());
    // Under the field, on its left edge unless the screen's edge is nearer.
    const QRect field(edit->mapToGlobal(QPoint(0, 0)), edit->size());
    const QRect available = edit->screen()->availableGeometry();
    QCOMPARE(calendar->y(), field.bottom() + 1 + PopupPlacement::kFieldGap);
    QVERIFY2(available.contains(calendar->geometry()), "the calendar lies whole on the screen");
    QVERIFY(calendar->x() == field.left() || calendar->geometry().right() == available.right());
    calendar->hide();
}

void TestCompareSearch::cellsOfRecords()
{
    AICompareSearchWidget page;
    showAndSettle(page);
    // Strangers and the person without a picture address are listed by device.
    page.findChild<QComboBox *>(QStringLiteral("comboBoxSearchType"))->setCurrentIndex(1);
    // Taken after the first search has settled, so the loop at the end looks at this search's
    // downloads and not at those of earlier tests.
    const int opened = m_platform->journalOf("KPT_downloadFileOpen").size();
    page.slotGoToPage(1, 100);
    QTRY_VERIFY_WITH_TIMEOUT(page.isSearchEnabled() && page.pendingTaskCount() == 0, 30000);
    const QList<CompareUnitWidget *> cells = page.grid()->shownUnits();
    // On failure the message prints the query that was sent.
    QVERIFY2(cells.size() > 10, QJsonDocument(lastQuery()).toJson(QJsonDocument::Compact).constData());
    bool isUnregisteredSeen = false;
    bool isRegisteredSeen = false;
    for (CompareUnitWidget *cell : cells) {
        const QString time = cell->circle()->caption();
        // The caption is two lines, the date above the time, as in 2026-12-01 over 10:03:17.
        QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d\n\\d\\d:\\d\\d:\\d\\d$").match(time).hasMatch(),
            qPrintable(time));
        // An unregistered person has no similarity, no name and the no-data picture, while a
        // registered one must have a similarity above 0.
        if (cell->personCard()->getThirdLabelText() == QLatin1String("TK_unregistered")) {
            isUnregisteredSeen = true;
            QCOMPARE(cell->personCard()->getPicPath(), QString(AICompareSearchWidget::kNoDataPicture));
            QCOMPARE(cell->circle()->value(), 0);
            QCOMPARE(cell->personCard()->getSecondLabelText(), QString());
        } else {
            isRegisteredSeen = true;
            QVERIFY(cell->circle()->value() > 0);
        }
        QVERIFY(cell->snapCard()->getThirdLabelText().endsWith(QStringLiteral("°C")));
    }
    // Both kinds of record must occur; with one of them absent, its checks in the loop would have
    // passed without running.
    QVERIFY(isUnregisteredSeen);
    QVERIFY(isRegisteredSeen);
    // No record asked for an empty remote path.
    const QJsonArray downloads = m_platform->journalOf("KPT_downloadFileOpen");
    for (int i = opened; i < downloads.size(); ++i) {
        const QJsonObject fields = downloads[i]["fields"].toObject();
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            // Looks at field keys containing path or name rather than at one fixed key.
            if (it.key().contains("path") || it.key().contains("name"))
                QVERIFY2(!it.value().toString().isEmpty(), "an empty remote path was downloaded");
        }
    }
}

// Goes through three ways a search can fail, one after the other on the same page. The refusal and
// the fixed answer are limited to one use, so the following search is answered normally again.
void TestCompareSearch::searchFailures()
{
    AICompareSearchWidget page;
    showAndSettle(page);
    // A refused query: the error text follows the key.
    // The reason is the refused query's own, also when another request of
    // the manager ends before the toast shows (here one that succeeded).
    QVERIFY(m_platform->control({ "answer", "--class", kQuery, "--code", "-6048", "--times", "1" }));
    page.slotGoToPage(1, 50);
    // Overwrites the manager's last result with a success before the event loop runs. The toast
    // must still carry the text for -6048, so the page has to keep the code of its own query.
    KPTClientAIManager::getInstance()->setLastResult(0);
    QTRY_VERIFY(toastText().startsWith(QStringLiteral("TK_SearchFailed")));
    QCOMPARE(toastText(),
        QStringLiteral("TK_SearchFailed") + KPTErrorCodeTranslator::getInstance()->translateErrorCode(-6048));
    // No record in the range.
    setTime(page, QStringLiteral("2001-01-01 00:00:00~2001-01-02 00:00:00"));
    page.on_pushButtonSearch_clicked();
    QTRY_COMPARE(toastText(), QStringLiteral("TK_DataError"));
    QVERIFY(page.grid()->shownUnits().isEmpty());
    QVERIFY(page.isSearchEnabled());
    // A record of an analysis server the client has no session with:
    // nothing is fetched and the search comes back at once.
    QVERIFY(m_platform->control({ "answer", "--class", kQuery, "--times", "1", "--with",
        R"({"results":[{"server_uid":"YXA-NONE","channel_uid":"DEV00013_001",)"
        R"("capture_time":"2026-12-01 10:00:00","snap":{"snap_url":"compare/none/1.jpg"}}],)"
        R"("paging":{"page_num":1,"page_count":1,"page_size":50,"total_count":1}})" }));
    page.on_pushButtonSearch_clicked();
    // Checked without a wait: with no session for the record's server there is no picture task,
    // and the search must be over when the slot returns.
    QVERIFY(page.isSearchEnabled());
    QCOMPARE(page.pendingTaskCount(), 0);
    QTRY_COMPARE(toastText(), QStringLiteral("TK_ConnectYXAFaile! YXA-NONE"));
}

// Starts three searches in a row while pictures are still coming: the first show, the language
// change and a page of 10. What counts is that the last one alone fills the grid in the end.
void TestCompareSearch::languageChangeWhileDownloadsPending()
{
    // Slow pictures: the first page's downloads are still running when the
    // language change searches again; their records must not be reached.
    // Pictures fetched before are not fetched again: start without them.
    const QString snapshots = QFileInfo(KPTClientAIManager::getUniqueLocalPicPath("compare/x.jpg", false)).absolutePath();
    // The folder is deleted with everything in it on the next line, so its name is checked first.
    // The file x.jpg need not exist; it just leads to the folder.
    QVERIFY(snapshots.endsWith("compare"));
    QDir(snapshots).removeRecursively();
    QVERIFY(m_platform->control({ "transfer", "--slow", "500", "--path", "compare/*/*", "--times", "1000" }));
    AICompareSearchWidget page;
    page.resize(1400, 900);
    page.doAfterWidgetShow();
    QVERIFY(page.pendingTaskCount() > 0);
    // The records show at once, their pictures counted while they come.
    QCOMPARE(page.grid()->shownUnits().size(), 50);
    // The page was never shown, so isVisible() would be false in either case. isHidden() tells
    // whether the label itself was hidden.
    QVERIFY(!page.pictureProgress()->isHidden());
    QVERIFY(page.pictureProgress()->text().startsWith(QStringLiteral("TK_PicturesLoading")));
    page.initTranslation();
    QVERIFY(page.pendingTaskCount() > 0);
    page.slotGoToPage(1, 10);
    QVERIFY(m_platform->control({ "transfer", "--clear" }));
    QTRY_VERIFY_WITH_TIMEOUT(page.isSearchEnabled() && page.pendingTaskCount() == 0, 30000);
    // The first search had 50 records. If one of its late pictures still added a record, the grid
    // would hold more than the 10 asked for last; the check is repeated after the cancelled
    // transfers have run out.
    QVERIFY(page.grid()->shownUnits().size() <= 10);
    QVERIFY(PlatformHarness::settleTransfers()); // late events of the cancelled tasks
    QVERIFY(page.grid()->shownUnits().size() <= 10);
}

// Snapshots that cannot be fetched: every record keeps its cell, the
// snapshot shows the no-data picture and the page says how many failed.
void TestCompareSearch::failedPicturesShowNoData()
{
    // Pictures already on disk would be shown without a transfer, and then nothing could fail.
    QDir(QFileInfo(KPTClientAIManager::getUniqueLocalPicPath("compare/x.jpg", false)).absolutePath())
        .removeRecursively();
    // The repeat count of 1000 lies far above the 50 pictures of the page, so the fault does not
    // run out halfway.
    QVERIFY(m_platform->control({ "transfer", "--fail-open", "-5001", "--path", "compare/*/*", "--times", "1000" }));
    AICompareSearchWidget page;
    page.resize(1400, 900);
    page.doAfterWidgetShow();
    QTRY_VERIFY_WITH_TIMEOUT(page.isSearchEnabled() && page.pendingTaskCount() == 0, 30000);
    const QList<CompareUnitWidget *> cells = page.grid()->shownUnits();
    QCOMPARE(cells.size(), 50);
    for (CompareUnitWidget *cell : cells)
        QCOMPARE(cell->snapCard()->getPicPath(), QString(AICompareSearchWidget::kNoDataPicture));
    QVERIFY(!page.pictureProgress()->isHidden());
    QVERIFY(page.pictureProgress()->text().startsWith(QStringLiteral("TK_PicturesFailed")));
}

void TestCompareSearch::exportRows_data()
{
    QTest::addColumn<float>("similarity");
    QTest::addColumn<int>("over");
    QTest::addColumn<int>("library");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("similarityText");
    QTest::addColumn<QString>("overText");
    QTest::addColumn<QString>("libraryText");
    // The similarity is written as a percentage without trailing zeros: 0.8734 becomes 87.34 and
    // 0.61 becomes 61. Both negative library ids give the text for an unregistered person.
    QTest::newRow("0.8734 over") << 0.8734f << 1 << -1 << "=1+1" << "87.34" << "TK_DevYes" << "TK_unregistered";
    QTest::newRow("0.61 normal") << 0.61f << 0 << -5 << "Ann" << "61" << "TK_DevNo" << "TK_unregistered";
}

// Calls the static row builder with one record made by hand, so no page and no query take part.
void TestCompareSearch::exportRows()
{
    QFETCH(float, similarity);
    QFETCH(int, over);
    QFETCH(int, library);
    QFETCH(QString, name);
    OstrelSnapCompareResult record;
    OstrelCompareResultPersonInfo person;
    person.set_name(name.toStdString());
    person.set_gender(2);
    person.set_library_id(library);
    OstrelCompareResultSnapFaceInfo snap;
    snap.set_similarity(similarity);
    snap.set_over_temperature(over);
    // 37.56 is expected as 37.5, so the export cuts after the first decimal and does not round to
    // 37.6.
    snap.set_temperature(37.56);
    record.set_person(person);
    record.set_snap(snap);
    record.set_capture_time("2026-12-01 10:03:17");
    QList<QVariantList> rows;
    AICompareSearchWidget::buildExportRows({ record }, rows);
    // One header row and one row for the record.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].first().toString(), QStringLiteral("TK_Name"));
    QCOMPARE(rows[0].last().toString(), QStringLiteral("TK_IsOverTemp"));
    QCOMPARE(rows[1].size(), 8);
    QCOMPARE(rows[1][0].toString(), name);
    QCOMPARE(rows[1][1].toString(), QStringLiteral("TK_female"));
    QTEST(rows[1][2].toString(), "libraryText");
    QCOMPARE(rows[1][4].toString(), QStringLiteral("37.5°C"));
    // The capture time stays on one line here, unlike in a cell, where a line break parts date and
    // time.
    QCOMPARE(rows[1][5].toString(), QStringLiteral("2026-12-01 10:03:17"));
    QTEST(rows[1][6].toString(), "similarityText");
    QTEST(rows[1][7].toString(), "overText");
}

// Exports more records than fit on one page, first stopped by the operator and then to the end.
// The 45 records at 20 a page take three queries, with 20, 20 and 5 records.
void TestCompareSearch::exportFetchesEveryPage()
{
    // Ten days ahead, alone in their window: 225 records over the five
    // channels, 45 of them on the camera searched by device.
    QVERIFY(m_platform->control({ "clock", "--offset", QString::number(10 * 86400) }));
    QVERIFY(m_platform->control({ "compare", "--store-only", "--count", "225", "--spread-hours", "2" }));
    QVERIFY(m_platform->control({ "clock", "--offset", "0" }));
    const QDateTime now = QDateTime::currentDateTime();
    AICompareSearchWidget page;
    showAndSettle(page);
    page.findChild<QComboBox *>(QStringLiteral("comboBoxSearchType"))->setCurrentIndex(1);
    // From three hours before to ten minutes after the shifted moment, which is wider than the two
    // hours the records are spread over.
    setTime(page,
        now.addDays(10).addSecs(-3 * 3600).toString("yyyy-MM-dd HH:mm:ss") + "~"
            + now.addDays(10).addSecs(600).toString("yyyy-MM-dd HH:mm:ss"));
    m_chosen = m_dir.filePath("records.xlsx");
    // The target already holds other bytes, so a stopped export that touched the file would show.
    QFile old(m_chosen);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("older bytes");
    old.close();
    // Stopped after its first page, the export writes nothing and says so.
    {
        forgetToasts();
        const int asked = queries();
        // Must exist before the click, because the export runs inside the slot and the progress
        // dialog lives no longer than that. It is armed with 20, the records of one page, so
        // exactly one query may have gone out.
        ProgressCancel operatorHand(&page, 20);
        page.on_pushButtonExport_clicked();
        QCOMPARE(operatorHand.seen(), 20);
        QCOMPARE(queries() - asked, 1);
        QCOMPARE(toastText(), PagedExport::stoppedText());
        // The progress dialog has to be gone when the slot returns, also after a stop.
        QVERIFY(!page.findChild<DevProgressDialog *>());
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("older bytes"));
        old.close();
    }
    const int before = queries();
    page.on_pushButtonExport_clicked();
    const QJsonArray sent = m_platform->journalOf(kQuery);
    QCOMPARE(sent.size() - before, 3);
    for (int i = 0; i < 3; ++i) {
        // The journal is indexed from 0, so with before entries already there the first new one is
        // at index before.
        QCOMPARE(sent[before + i]["fields"]["page_num"].toInt(), i + 1);
        QCOMPARE(sent[before + i]["fields"]["page_size"].toInt(), 20);
    }
    QTRY_COMPARE(toastText(), QStringLiteral("TK_ExportSuccess"));
    QList<QVariantList> rows;
    QVariantList header;
    // The header comes back through the second argument and is not counted among the 45 rows.
    rows = ExcelHelper::getInstance()->getExcelList(m_chosen, header);
    QCOMPARE(header.first().toString(), QStringLiteral("TK_Name"));
    QCOMPARE(rows.size(), 45);
    QVERIFY(!rows.first()[5].toString().contains('\n'));
    // The similarity is kept as the text the page wrote ("87.34", "61"), a
    // text cell rather than a number the spreadsheet would reformat.
    for (const QVariantList &row : qAsConst(rows)) {
        QCOMPARE(row[6].userType(), int(QMetaType::QString));
        bool isNumber = false;
        row[6].toString().toDouble(&isNumber);
        QVERIFY2(isNumber, qPrintable(row[6].toString()));
    }
}

// The export must repeat the conditions of the search, not fall back to the search by library.
void TestCompareSearch::exportFollowsSearchByDevice()
{
    AICompareSearchWidget page;
    page.doAfterWidgetShow();
    page.findChild<QComboBox *>(QStringLiteral("comboBoxSearchType"))->setCurrentIndex(1);
    page.on_pushButtonSearch_clicked();
    const QJsonObject searched = lastQuery();
    QCOMPARE(searched["search_kind"].toInt(), 2);
    m_chosen = m_dir.filePath("bydevice.xlsx");
    page.on_pushButtonExport_clicked();
    const QJsonObject exported = lastQuery();
    QCOMPARE(exported["search_kind"].toInt(), 2);
    QCOMPARE(exported["device_uids"].toArray(), searched["device_uids"].toArray());
    // Without this, two empty device lists would count as equal.
    QVERIFY(!exported["device_uids"].toArray().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(page.isSearchEnabled(), 20000);
}

void TestCompareSearch::failedExportKeepsWorkbook()
{
    m_chosen = m_dir.filePath("kept.xlsx");
    QFile old(m_chosen);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the operator's workbook");
    old.close();
    AICompareSearchWidget page;
    showAndSettle(page);
    // Set after the page has settled, so the one refusal meets the export's query and not the
    // page's own first search.
    QVERIFY(m_platform->control(
        { "answer", "--class", kQuery, "--code", "-6048", "--times", "1" }));
    // Otherwise a toast left from the first search would end the wait below.
    forgetToasts();
    page.on_pushButtonExport_clicked();
    QTRY_VERIFY(!toastText().isEmpty());
    // No record at all: a window without any.
    setTime(page, QStringLiteral("2001-01-01 00:00:00~2001-01-02 00:00:00"));
    page.on_pushButtonExport_clicked();
    QTRY_COMPARE(toastText(), QStringLiteral("TK_DataError"));
    // Read back once after both exports: neither the refused query nor the empty result may have
    // replaced the file.
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the operator's workbook"));
}

void TestCompareSearch::unwritableTargetWarns()
{
    AICompareSearchWidget page;
    showAndSettle(page);
    // A folder where the workbook should go: the write fails after the
    // queries, and says so.
    QVERIFY(QDir(m_dir.path()).mkpath("taken.xlsx"));
    m_chosen = m_dir.filePath("taken.xlsx");
    page.on_pushButtonExport_clicked();
    QTRY_COMPARE(toastText(), QStringLiteral("TK_ExportOpenFaile"));
    // A folder that takes no new file: refused before any query.
    const int before = queries();
    // The proc file system takes no new files, whichever user runs the test.
    m_chosen = QStringLiteral("/proc/corvane-export.xlsx");
    // The same text is expected a second time, so the earlier toast has to be forgotten first.
    forgetToasts();
    page.on_pushButtonExport_clicked();
    QTRY_COMPARE(toastText(), QStringLiteral("TK_ExportOpenFaile"));
    QCOMPARE(queries(), before);
}

void TestCompareSearch::userWithoutThermalChannels()
{
    // The operators see no body-temperature camera: searching by device has
    // nothing to offer, and says so instead of sending a query.
    QVERIFY(m_platform->login("operator", "operator123"));
    AICompareSearchWidget page;
    page.resize(1400, 900);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.doAfterWidgetShow();
    // Shown at once, before the first search's own answer.
    QCOMPARE(toastText(), QStringLiteral("TK_NoDevice"));
    QCOMPARE(toastKind(), int(ZqMessageBoxFlowDownWidget::Warning));
    auto *devices = page.findChild<ZqCheckboxComboBox *>(QStringLiteral("comboBoxOrg"));
    QVector<Node> checked;
    devices->getCheckedNodes(checked);
    QVERIFY(checked.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(page.isSearchEnabled(), 20000);
    // The second half repeats the case as a choice of the user: device search selected, search
    // clicked, no query sent and the same warning shown again.
    page.findChild<QComboBox *>(QStringLiteral("comboBoxSearchType"))->setCurrentIndex(1);
    const int before = queries();
    forgetToasts();
    page.on_pushButtonSearch_clicked();
    QCOMPARE(queries(), before);
    QTRY_COMPARE(toastText(), QStringLiteral("TK_NoDevice"));
}

CORVANE_TEST_MAIN(TestCompareSearch)
#include "tst_comparesearch.moc"
