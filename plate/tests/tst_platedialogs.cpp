// The plate library dialog and the plate record dialog against the demo
// platform: input checks, Save & New, edits that keep what they must, the
// validity texts sent and read back, view mode, and moves that never lose
// a plate.

#include "AddLicensePlateInfo.h"
#include "AddLicensePlateLib.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "EditorFields.h"
#include "EditorSaveCheck.h"
#include "KPTClientAIManager.h"
#include "LicensePlateLibTrreView.h"
#include "OstrelJson.h"
#include "PlateWorkbookTransfer.h"
#include "PlatformHarness.h"
#include "ToastSeen.h"
#include "ZqTreeView.h"

#include <OstrelMessages.h>

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
// Ids of demo libraries, used both as the parent given to the library dialog and as the library a
// plate is put in. seededPlatesSaveUnchanged walks the ids from kRoot to 4, so these values have
// to match the demo data.
constexpr int kRoot = 1;
constexpr int kResidents = 2;
constexpr int kBlocked = 3;
// A plate with no time limit carries this same text as its begin and its end. It is what the plate
// dialog sends for permanent validity, and one of the three forms it reads back as such.
const QString kPermanent = QStringLiteral("1970-01-01 00:00:00");
} // namespace

// Each test builds a dialog on the stack, fills its widgets by object name, clicks a button and
// then looks at four places: the dialog's signal, its visibility, the last toast and the
// platform's journal of requests. Qt Test runs init() and cleanup() around every data row, not
// just around every test function. Most tests therefore start from a newly created, logged-in
// platform, while the two tests ending in SendsAndStoresOneField keep one platform from row to
// row.
class TestPlateDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void seededLibrariesSaveUnchanged();
    void libraryNameChecks_data();
    void libraryNameChecks();
    void librarySaveAndNew();
    void libraryEditKeepsParentCodeAfterReload();
    void libraryKeyNameSurvivesNoteEdit();
    void refusedLibraryAddKeepsInput();
    void plateNumberChecks_data();
    void plateNumberChecks();
    void permanentPlateSent();
    void customPeriodSentAsPicked();
    void newDialogPeriodIsLastDay();
    void permanentFormsReadBack_data();
    void permanentFormsReadBack();
    void viewModeLeavesCloseOnly();
    void seededPlatesSaveUnchanged();
    void moveRefusedAddKeepsPlate();
    void moveRefusedDeleteWarns();
    void librariesOfferedWhereTheOperatorMayAdd();
    void plateSendsAndStoresOneField_data();
    void plateSendsAndStoresOneField();
    void librarySendsAndStoresOneField_data();
    void librarySendsAndStoresOneField();

private:
    // The journal keeps growing while a platform lives, so the tests take its size before the
    // click and compare afterwards instead of expecting a fixed count.
    QJsonArray journal(const char *name) const { return m_platform->journalOf(QLatin1String(name)); }
    // Gives the fields of the newest request of that class. With an empty journal the result is an
    // empty object, so a request that was never sent shows up as a failed comparison and not as a
    // crash.
    QJsonObject lastSent(const char *name) const
    {
        return journal(name).last().toObject().value("fields").toObject();
    }
    // Asks the platform itself, not a dialog or a cached list. Returns a default record when the
    // request fails or no plate has that name, so callers test get_id() before they rely on it.
    OstrelArchive plateIn(int libraryId, const QString &name);
    // Finds a widget by object name and type, and gives null if either differs. The same name can
    // mean different things: "comboBox" chooses the parent in the library dialog but the validity
    // in the plate dialog.
    template <typename T> T *child(QWidget *w, const char *name) { return w->findChild<T *>(QLatin1String(name)); }

    std::unique_ptr<PlatformHarness> m_platform;
    // The test whose rows share m_platform: each row leaves the platform
    // as the next one expects it.
    QByteArray m_platformSharedBy;
    // Parent of every dialog. The dialogs are locals of the tests, so they are destroyed and
    // detached from it before cleanup() deletes it.
    QWidget *m_owner = nullptr;
};

void TestPlateDialogs::initTestCase()
{
    initCorvaneResources();
}

// Runs before every row. If the login fails, the function returns with m_owner still null, which
// cleanup() can delete without harm.
void TestPlateDialogs::init()
{
    const QByteArray test = QTest::currentTestFunction();
    // A platform is kept only when cleanup() left one and the same test function is still running.
    // Going from the plate rows to the library rows changes the name, so the library rows get a
    // platform of their own.
    if (!m_platform || test != m_platformSharedBy) {
        // Sharing is chosen by the test's name: a new test ending in this suffix shares its
        // platform between rows too, and renaming one of the present two would end the sharing.
        // Every other test stores an empty name, which tells cleanup() to drop the platform.
        m_platformSharedBy = test.endsWith("SendsAndStoresOneField") ? test : QByteArray();
        m_platform = std::make_unique<PlatformHarness>();
        QVERIFY(m_platform->login());
    }
    m_owner = new QWidget;
    m_owner->resize(800, 600);
    // isVisible() on a child widget is true only while its ancestors are shown, so the owner has
    // to be on screen before the tests ask about visibility.
    m_owner->show();
}

void TestPlateDialogs::cleanup()
{
    delete m_owner;
    m_owner = nullptr;
    // Toasts outlast the dialog that raised them; without this the next test could read the text
    // of the one before.
    forgetToasts();
    // A failed row may have left the platform half changed, so the next row of a shared test gets
    // a new one. The cleared name keeps init() from treating it as shared until it has set the
    // name again.
    if (m_platformSharedBy.isEmpty() || QTest::currentTestFailed()) {
        m_platform.reset();
        m_platformSharedBy.clear();
    }
}

// Looks through one page of 100 rows only. That is enough for the small libraries used here, but a
// plate of a library with more than 100 could go unfound.
OstrelArchive TestPlateDialogs::plateIn(int libraryId, const QString &name)
{
    OstrelGetArchiveRequestMessage request;
    request.setArchiveGroupIDList({ libraryId });
    request.page_num = 1;
    request.page_size = 100;
    OstrelGetArchiveResponseMessage response;
    if (KPTClientAIManager::getInstance()->getArchive(request, response)) {
        for (const OstrelArchive &a : response.getArchiveList()) {
            if (QString::fromStdString(a.get_name()) == name)
                return a;
        }
    }
    return OstrelArchive();
}

// Every plate library of the demo, the root among them, opened from the
// tree as the page's Edit button opens it, passes the dialog's own checks
// and, saved unchanged, sends nothing and stays as it was.
void TestPlateDialogs::seededLibrariesSaveUnchanged()
{
    // The list is copied before any dialog is opened; it is the reference for the comparison at
    // the end, after the manager has loaded the groups again.
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    manager->initLicensePlateGroup();
    const QList<OstrelArchiveGroup> seeded = manager->getLicensePlateGroups();
    QCOMPARE(seeded.size(), 4);
    LicensePlateLibTrreView tree;
    tree.initLibTree();
    QVector<Node> nodes;
    tree.getTreeView()->getAllItemData(nodes);
    // One node for each library: the tree adds no nodes of its own and leaves no library out.
    QCOMPARE(nodes.size(), seeded.size());
    for (const Node &node : qAsConst(nodes)) {
        // The click makes the node's record the current one, which getCurrentArchiveGroup() then
        // returns for the dialog.
        tree.treeItemClicked(node);
        const OstrelArchiveGroup *library = tree.getCurrentArchiveGroup();
        QVERIFY2(library, qPrintable(node.name));
        const QString name = QString::fromStdString(library->get_group_name());
        AddLicensePlateLib dialog(m_owner);
        QSignalSpy modified(&dialog, &AddLicensePlateLib::signalModifyLib);
        dialog.setData(library);
        // The arguments are the library's own id, its parent's id and its code. An id of -1 in
        // place of the first opens the dialog for adding.
        dialog.showDialog(node.id, tree.getParentId(node.id), node.key);
        const int before = journal("OstrelModifyArchiveGroupRequestMessage").size();
        child<QPushButton>(&dialog, "savePushButton")->click();
        // A refused name is reported in the placeholder and other refusals in a toast, so the
        // failure message carries both.
        QVERIFY2(!dialog.isVisible(),
            qPrintable(name + ": " + child<QLineEdit>(&dialog, "lineEditLibName")->placeholderText() + " "
                + toastText()));
        QCOMPARE(modified.count(), 0);
        QCOMPARE(journal("OstrelModifyArchiveGroupRequestMessage").size(), before);
    }
    manager->initLicensePlateGroup();
    const QList<OstrelArchiveGroup> stored = manager->getLicensePlateGroups();
    QCOMPARE(stored.size(), seeded.size());
    // Records are compared by position as whole JSON objects, so a changed order of the libraries
    // fails here just as a changed field does.
    for (int i = 0; i < stored.size(); ++i)
        QVERIFY2(ostrel::recordToJson(stored[i]) == ostrel::recordToJson(seeded[i]),
            qPrintable(QString::fromStdString(seeded[i].get_group_name()) + ": "
                + QJsonDocument(ostrel::recordToJson(stored[i])).toJson(QJsonDocument::Compact)));
}

void TestPlateDialogs::libraryNameChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error"); // empty: accepted
    // The limit is inclusive: 20 characters pass and 21 are refused.
    QTest::newRow("20 characters") << QString(20, 'a') << "";
    QTest::newRow("21 characters") << QString(21, 'a') << "TK_StrCanNotMoreThen20";
    QTest::newRow("hash") << "Lot #2" << "TK_WithSpecialChar";
    // The full-width comma is not ASCII, so this row shows that the special character check
    // reaches beyond ASCII marks such as the hash above.
    QTest::newRow("full-width comma") << QString::fromUtf8("A，B") << "TK_WithSpecialChar";
    // Three blanks are not an empty string, yet they get the message for an empty name: blanks
    // alone do not count as a name.
    QTest::newRow("blanks only") << "   " << "TK_LicensePlateLibNoEmpty";
}

void TestPlateDialogs::libraryNameChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, error);
    AddLicensePlateLib dialog(m_owner);
    // With -1 as the id the dialog adds; kRoot is the parent of the new library and "001003" the
    // code it will send.
    dialog.showDialog(-1, kRoot, "001003");
    dialog.reloadParentCombo();
    const int before = journal("OstrelAddArchiveGroupRequestMessage").size();
    auto *edit = child<QLineEdit>(&dialog, "lineEditLibName");
    edit->setText(name);
    child<QPushButton>(&dialog, "savePushButton")->click();
    if (error.isEmpty()) {
        QCOMPARE(journal("OstrelAddArchiveGroupRequestMessage").size(), before + 1);
        return;
    }
    // A refused name is cleared and the error becomes the placeholder, which a line edit shows
    // only while it is empty. That is why the two checks belong together.
    QCOMPARE(edit->placeholderText(), error);
    QVERIFY(edit->text().isEmpty());
    QCOMPARE(journal("OstrelAddArchiveGroupRequestMessage").size(), before);
}

void TestPlateDialogs::librarySaveAndNew()
{
    AddLicensePlateLib dialog(m_owner);
    QSignalSpy added(&dialog, &AddLicensePlateLib::signalAddLib);
    dialog.showDialog(-1, kRoot, "001003");
    dialog.reloadParentCombo();
    child<QLineEdit>(&dialog, "lineEditLibName")->setText("Visitor cars");
    child<QLineEdit>(&dialog, "lineEditNote")->setText("Short stays");
    // Counted just before the click, because opening the dialog and filling the chooser may
    // already have loaded the groups.
    const int loads = journal("OstrelGetArchiveGroupRequestMessage").size();
    child<QPushButton>(&dialog, "saveNewPushButton")->click();
    QCOMPARE(added.count(), 1);
    const QJsonObject sent = lastSent("OstrelAddArchiveGroupRequestMessage").value("archive_group").toObject();
    // Code and parent come straight from the showDialog() call above, not from anything typed.
    QCOMPARE(sent.value("code").toString(), QString("001003"));
    QCOMPARE(sent.value("parent_id").toInt(), kRoot);
    QCOMPARE(sent.value("archive_group_type").toInt(), 2);
    QCOMPARE(sent.value("note").toString(), QString("Short stays"));
    // Save & New leaves the dialog open, where the plain save closes it after success.
    QVERIFY(dialog.isVisible());
    // The next library starts empty: no name and no note of the one before.
    QVERIFY(child<QLineEdit>(&dialog, "lineEditLibName")->text().isEmpty());
    QVERIFY(child<QLineEdit>(&dialog, "lineEditNote")->text().isEmpty());
    QVERIFY(journal("OstrelGetArchiveGroupRequestMessage").size() > loads);
    // The reloaded chooser offers the new library too.
    QCOMPARE(child<QComboBox>(&dialog, "comboBox")->model()->rowCount(), 1);
    // The chooser has one top-level row, so the new library sits below it. A match without
    // Qt::MatchRecursive would compare top-level rows only and miss it.
    QVERIFY(!child<QComboBox>(&dialog, "comboBox")->model()->match(
        child<QComboBox>(&dialog, "comboBox")->model()->index(0, 0), Qt::DisplayRole, "Visitor cars", 1,
        Qt::MatchRecursive).isEmpty());
}

void TestPlateDialogs::libraryEditKeepsParentCodeAfterReload()
{
    LicensePlateLibTrreView tree;
    tree.initLibTree();
    QVector<Node> nodes;
    tree.getTreeView()->getAllItemData(nodes);
    // Clicks the blocked library's node only, so the current record of the tree is the one to be
    // edited.
    for (const Node &node : nodes) {
        if (node.id == kBlocked)
            tree.treeItemClicked(node);
    }
    AddLicensePlateLib dialog(m_owner);
    // Hands over a pointer into the tree's list. The dialog has to keep what it needs from it, as
    // that list is emptied and loaded again before the save.
    dialog.setData(tree.getCurrentArchiveGroup());
    dialog.showDialog(kBlocked, kRoot, "001002");
    // An edit offers neither Save & New nor the choice of another parent, so the parent sent below
    // can only come from what the dialog was given.
    QVERIFY(!child<QPushButton>(&dialog, "saveNewPushButton")->isVisible());
    QVERIFY(!child<QComboBox>(&dialog, "comboBox")->isVisible());
    // The tree's list the record came from is replaced before the save.
    tree.ClearNotes();
    tree.initLibTree();
    // Only the name is typed; id, parent and code in the request must still be those of the record
    // handed over before the reload.
    child<QLineEdit>(&dialog, "lineEditLibName")->setText("Blocked cars");
    child<QPushButton>(&dialog, "savePushButton")->click();
    const QJsonObject sent = lastSent("OstrelModifyArchiveGroupRequestMessage").value("archive_group").toObject();
    QCOMPARE(sent.value("id").toInt(), kBlocked);
    QCOMPARE(sent.value("parent_id").toInt(), kRoot);
    QCOMPARE(sent.value("code").toString(), QString("001002"));
    QCOMPARE(sent.value("group_name").toString(), QString("Blocked cars"));
    QVERIFY(!dialog.isVisible());
}

void TestPlateDialogs::libraryKeyNameSurvivesNoteEdit()
{
    // The stored name is itself a text key. It is first written to the platform, so that the
    // record given to the dialog and the stored one agree.
    OstrelArchiveGroup keyed;
    keyed.set_id(kBlocked);
    keyed.set_parent_id(kRoot);
    keyed.set_code("001002");
    keyed.set_group_name("TK_LicensePlateLib");
    OstrelModifyArchiveGroupRequestMessage rename;
    rename.setArchiveGroup(keyed);
    QVERIFY(KPTClientAIManager::getInstance()->modifyLicensePlateLibrary(rename));
    AddLicensePlateLib dialog(m_owner);
    dialog.setData(&keyed);
    dialog.showDialog(kBlocked, kRoot, "001002");
    child<QLineEdit>(&dialog, "lineEditNote")->setText("Only the note");
    child<QPushButton>(&dialog, "savePushButton")->click();
    const QJsonObject sent = lastSent("OstrelModifyArchiveGroupRequestMessage").value("archive_group").toObject();
    // The request carries the whole record and not just the change, so the untouched name travels
    // with the note and must arrive as the key it was.
    QCOMPARE(sent.value("group_name").toString(), QString("TK_LicensePlateLib"));
    QCOMPARE(sent.value("note").toString(), QString("Only the note"));
    // The same dialog adding next shows nothing of the library edited.
    dialog.showDialog(-1, kRoot, "001003");
    QVERIFY(child<QLineEdit>(&dialog, "lineEditLibName")->text().isEmpty());
    QVERIFY(child<QLineEdit>(&dialog, "lineEditNote")->text().isEmpty());
}

void TestPlateDialogs::refusedLibraryAddKeepsInput()
{
    // Tells the platform to answer this request class with code -6047, so the add is sent but
    // refused.
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelAddArchiveGroupRequestMessage", "--code", "-6047" }));
    AddLicensePlateLib dialog(m_owner);
    QSignalSpy added(&dialog, &AddLicensePlateLib::signalAddLib);
    dialog.showDialog(-1, kRoot, "001003");
    dialog.reloadParentCombo();
    child<QLineEdit>(&dialog, "lineEditLibName")->setText("Visitor cars");
    child<QLineEdit>(&dialog, "lineEditNote")->setText("kept");
    child<QPushButton>(&dialog, "savePushButton")->click();
    QCOMPARE(added.count(), 0);
    // After a refusal the dialog stays open with both texts, so the operator can try again without
    // typing them anew.
    QVERIFY(dialog.isVisible());
    QCOMPARE(child<QLineEdit>(&dialog, "lineEditLibName")->text(), QString("Visitor cars"));
    QCOMPARE(child<QLineEdit>(&dialog, "lineEditNote")->text(), QString("kept"));
    // The toast may appear only after the event loop has run, hence the retrying check. Only the
    // start is compared, as more text may follow the key.
    QTRY_VERIFY(toastText().startsWith("TK_AddFailed"));
    QCOMPARE(toastKind(), int(ZqMessageBoxFlowDownWidget::Error));
}

// The length limit and the special character check give the same messages as for library names,
// but a blank plate number has a message of its own.
void TestPlateDialogs::plateNumberChecks_data()
{
    QTest::addColumn<QString>("plate");
    QTest::addColumn<QString>("error");
    QTest::newRow("20 characters") << QString(20, 'B') << "";
    QTest::newRow("21 characters") << QString(21, 'B') << "TK_StrCanNotMoreThen20";
    QTest::newRow("blanks only") << "  " << "TK_LibNameEmpty";
    QTest::newRow("dash") << "AB-1234" << "TK_WithSpecialChar";
}

void TestPlateDialogs::plateNumberChecks()
{
    QFETCH(QString, plate);
    QFETCH(QString, error);
    AddLicensePlateInfo dialog(m_owner, 0, false);
    // For a new plate the library is chosen before the dialog is shown; its id ends up as
    // archive_group_id in the request.
    dialog.setCurrentLibId(kResidents);
    dialog.showDialog(-1, -1, "001");
    auto *edit = child<QLineEdit>(&dialog, "lineEditLibName");
    edit->setText(plate);
    const int before = journal("OstrelAddArchiveRequestMessage").size();
    child<QPushButton>(&dialog, "savePushButton")->click();
    // The accepted row adds exactly one request, so a count of 3 becomes 4; the three refused rows
    // must leave it as it was.
    QCOMPARE(journal("OstrelAddArchiveRequestMessage").size(), before + (error.isEmpty() ? 1 : 0));
    if (!error.isEmpty())
        QCOMPARE(edit->placeholderText(), error);
}

void TestPlateDialogs::permanentPlateSent()
{
    AddLicensePlateInfo dialog(m_owner, 0, false);
    QSignalSpy added(&dialog, &AddLicensePlateInfo::signalAddLicensePlateInfo);
    dialog.setCurrentLibId(kResidents);
    dialog.showDialog(-1, -1, "001");
    // The blanks around the number are there on purpose: the request below must carry "NEW001"
    // without them, as name and as certificate number.
    child<QLineEdit>(&dialog, "lineEditLibName")->setText(" NEW001 ");
    child<QLineEdit>(&dialog, "lineEditNote")->setText("Visitor");
    child<QPushButton>(&dialog, "savePushButton")->click();
    QCOMPARE(added.count(), 1);
    const QJsonObject sent = lastSent("OstrelAddArchiveRequestMessage").value("archive").toObject();
    // A plate not yet stored is sent with this id and not with the -1 given to showDialog().
    QCOMPARE(sent.value("id").toInt(), -99999);
    QCOMPARE(sent.value("name").toString(), QString("NEW001"));
    QCOMPARE(sent.value("certificate_type").toInt(), 4);
    QCOMPARE(sent.value("certificate_no").toString(), QString("NEW001"));
    QCOMPARE(sent.value("archive_type_code").toInt(), 2);
    QCOMPARE(sent.value("archive_group_id").toInt(), kResidents);
    // The note field of the dialog travels as the record's address; a plate record has no separate
    // note in these tests.
    QCOMPARE(sent.value("address").toString(), QString("Visitor"));
    // The validity chooser was never touched, so this also shows that a new plate is permanent by
    // default.
    QCOMPARE(sent.value("valid_time_begin").toString(), kPermanent);
    QCOMPARE(sent.value("valid_time_end").toString(), kPermanent);
    QVERIFY(!dialog.isVisible());
}

void TestPlateDialogs::customPeriodSentAsPicked()
{
    AddLicensePlateInfo dialog(m_owner, 0, false);
    dialog.setCurrentLibId(kResidents);
    dialog.showDialog(-1, -1, "001");
    // Index 1 is the custom period, index 0 permanent validity. Choosing it brings up the line
    // that shows the period.
    child<QComboBox>(&dialog, "comboBox")->setCurrentIndex(1);
    QVERIFY(child<QLineEdit>(&dialog, "lineEditCustomTime")->isVisible());
    // Calls the slot directly with the two ends, in place of a pick in the calendar. The odd 5
    // seconds at the end show that seconds are kept and not rounded away.
    dialog.slot_CalendarChanged(QDateTime(QDate(2026, 1, 2), QTime(8, 0)), QDateTime(QDate(2026, 12, 31), QTime(18, 30, 5)));
    QCOMPARE(child<QLineEdit>(&dialog, "lineEditCustomTime")->text(),
        QString("2026-01-02 08:00:00~2026-12-31 18:30:05"));
    child<QLineEdit>(&dialog, "lineEditLibName")->setText("NEW002");
    child<QPushButton>(&dialog, "savePushButton")->click();
    const QJsonObject sent = lastSent("OstrelAddArchiveRequestMessage").value("archive").toObject();
    QCOMPARE(sent.value("valid_time_begin").toString(), QString("2026-01-02 08:00:00"));
    QCOMPARE(sent.value("valid_time_end").toString(), QString("2026-12-31 18:30:05"));
}

void TestPlateDialogs::newDialogPeriodIsLastDay()
{
    AddLicensePlateInfo dialog(m_owner, 0, false);
    // The period is held as "begin~end". The date format contains no "~", so the split gives
    // exactly two parts.
    const QStringList parts = child<QLineEdit>(&dialog, "lineEditCustomTime")->text().split('~');
    QCOMPARE(parts.size(), 2);
    const QDateTime begin = QDateTime::fromString(parts[0], "yyyy-MM-dd HH:mm:ss");
    const QDateTime end = QDateTime::fromString(parts[1], "yyyy-MM-dd HH:mm:ss");
    QVERIFY(begin.isValid() && end.isValid());
    QCOMPARE(begin, end.addDays(-1));
    // The period ends at the moment the dialog was built; two minutes of tolerance allow for a
    // slow run.
    QVERIFY(qAbs(end.secsTo(QDateTime::currentDateTime())) < 120);
}

void TestPlateDialogs::permanentFormsReadBack_data()
{
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("index");
    // Three ways of writing permanent validity, all read as index 0: the text the dialog itself
    // sends, a year of 0000, and no dates at all. Only real dates give index 1.
    QTest::newRow("1970") << kPermanent << kPermanent << 0;
    QTest::newRow("0000") << "0000-01-01 00:00:00" << "0000-01-01 00:00:00" << 0;
    QTest::newRow("empty") << "" << "" << 0;
    QTest::newRow("period") << "2020-01-01 00:00:00" << "2099-12-31 23:59:59" << 1;
}

void TestPlateDialogs::permanentFormsReadBack()
{
    QFETCH(QString, begin);
    QFETCH(QString, end);
    QFETCH(int, index);
    // Built by hand and never saved, so the platform is not asked and need not know id 77.
    OstrelArchive record;
    record.set_id(77);
    record.set_name("EF2020");
    record.set_archive_group_id(kResidents);
    record.set_valid_time_begin(begin.toStdString());
    record.set_valid_time_end(end.toStdString());
    // The validity must read the same in an editable dialog (0) and in view mode (14).
    for (int flags : { 0, 14 }) {
        AddLicensePlateInfo dialog(m_owner, flags, false);
        dialog.setData(record);
        QCOMPARE(child<QComboBox>(&dialog, "comboBox")->currentIndex(), index);
        // A period is shown exactly as stored, for instance "2020-01-01 00:00:00~2099-12-31
        // 23:59:59", while every permanent form shows the same text key.
        QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_2")->text(),
            index == 0 ? QString("TK_PermanentValidity") : begin + "~" + end);
    }
}

void TestPlateDialogs::viewModeLeavesCloseOnly()
{
    AddLicensePlateInfo dialog(m_owner, 14, false);
    OstrelArchive record = plateIn(kResidents, "EF2020");
    dialog.setData(record);
    // The record holds only the id of its library, so the caller supplies the name that view mode
    // shows in "lineEdit".
    dialog.setLibNameText("Residents");
    dialog.showDialog(record.get_id(), -1, "001");
    // These are buttons and combo boxes mixed; looked up as QWidget, which also matches
    // subclasses, they can share one loop.
    for (const char *hidden : { "saveNewPushButton", "savePushButton", "cancelPushButton", "comboBoxPlateLib",
             "comboBox" })
        QVERIFY2(!child<QWidget>(&dialog, hidden)->isVisible(), hidden);
    QVERIFY(child<QPushButton>(&dialog, "pushButtonClose")->isVisible());
    // In view mode the validity is read from this line, which takes the place of the hidden
    // chooser.
    QVERIFY(child<QLineEdit>(&dialog, "lineEdit_2")->isVisible());
    QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_2")->text(), QString("2020-01-01 00:00:00~2099-12-31 23:59:59"));
    QCOMPARE(child<QLineEdit>(&dialog, "lineEdit")->text(), QString("Residents"));
    QVERIFY(!child<QLineEdit>(&dialog, "lineEditLibName")->isEnabled());
}

// Every plate of the demo passes the dialog's checks, and saved unchanged
// it sends nothing: no request, no operation log entry, no stored row
// changed; the dialog just closes. A change of its note alone goes back
// with every other field as stored.
void TestPlateDialogs::seededPlatesSaveUnchanged()
{
    // The request classes an unchanged save must not send. The operation log is among them, since
    // a log entry without a change would be a trace of its own.
    const char *const written[] = { "OstrelModifyArchiveRequestMessage", "OstrelAddArchiveRequestMessage",
        "OstrelDelArchiveRequestMessage", "OstrelAddUserLogRequestMessage" };
    // Requests still under way, such as those following the login, have to arrive before the
    // counts and rows are taken, or they would look like the work of a save.
    QVERIFY(PlatformHarness::settleRequests());
    const QMap<QString, QStringList> rowsBefore = m_platform->storedRows();
    QHash<QString, int> sentBefore;
    for (const char *name : written)
        sentBefore.insert(name, journal(name).size());
    int seen = 0;
    OstrelArchive first;
    for (int libraryId = kRoot; libraryId <= 4; ++libraryId) {
        QList<OstrelArchive> plates;
        QVERIFY(PlateWorkbookTransfer::loadLibrary(libraryId, plates));
        // Building A's 120 generated plates share one form: its first and
        // last stand for all.
        if (plates.size() > 10)
            plates = { plates.first(), plates.last() };
        for (const OstrelArchive &record : qAsConst(plates)) {
            const QString name = QString::fromStdString(record.get_name());
            AddLicensePlateInfo dialog(m_owner, 0, false);
            QSignalSpy modified(&dialog, &AddLicensePlateInfo::signalModifyLicensePlateInfo);
            dialog.showDialog(record.get_id(), -1, QString());
            dialog.setCurrentLibId(libraryId);
            dialog.setData(record);
            child<QPushButton>(&dialog, "savePushButton")->click();
            QVERIFY2(!dialog.isVisible(), qPrintable(name + ": " + toastText()));
            QCOMPARE(modified.count(), 0);
            // The first plate is kept for the note edits further down.
            if (seen++ == 0)
                first = record;
        }
    }
    // Guards the loop itself: with a library of more than ten plates cut down to two, the demo
    // gives eight. Were a library to come back empty, the checks inside would pass without having
    // run.
    QCOMPARE(seen, 8);
    // Waits again, so that a request sent late by one of the saves is in the journal before it is
    // counted.
    QVERIFY(PlatformHarness::settleRequests());
    for (const char *name : written)
        QVERIFY2(journal(name).size() == sentBefore.value(name), name);
    const QString changed = PlatformHarness::firstRowChange(rowsBefore, m_platform->storedRows());
    QVERIFY2(changed.isEmpty(), qPrintable(changed));

    const QString storedNote = QString::fromStdString(first.get_address());
    // Two saves: the first appends " (checked)" to the note, the second puts the old text back, so
    // the plate ends as it began.
    for (const QString &note : { storedNote + QStringLiteral(" (checked)"), storedNote }) {
        AddLicensePlateInfo dialog(m_owner, 0, false);
        dialog.showDialog(first.get_id(), -1, QString());
        dialog.setCurrentLibId(first.get_archive_group_id());
        dialog.setData(first);
        child<QLineEdit>(&dialog, "lineEditNote")->setText(note);
        child<QPushButton>(&dialog, "savePushButton")->click();
        const QJsonObject saved = lastSent("OstrelModifyArchiveRequestMessage").value("archive").toObject();
        // The expectation is the record as loaded with only its address replaced; the nine fields
        // named below are compared with it.
        QJsonObject expected = ostrel::recordToJson(first);
        expected.insert("address", note);
        for (const char *field : { "id", "name", "archive_group_id", "certificate_no", "certificate_type",
                 "archive_type_code", "address", "valid_time_begin", "valid_time_end" })
            QVERIFY2(saved.value(field) == expected.value(field),
                qPrintable(QString(field) + " " + QJsonDocument(saved).toJson(QJsonDocument::Compact)));
        // Keeps the local record in step with the platform, so the second pass opens the dialog on
        // the note just saved and its edit is a real change.
        first.set_address(note.toStdString());
    }
    QCOMPARE(journal("OstrelModifyArchiveRequestMessage").size(),
        sentBefore.value("OstrelModifyArchiveRequestMessage") + 2);
}

void TestPlateDialogs::moveRefusedAddKeepsPlate()
{
    const OstrelArchive record = plateIn(kResidents, "EF2020");
    // plateIn() gives a default record when it finds nothing, and the move below would then prove
    // nothing.
    QVERIFY(record.get_id() > 0);
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelAddArchiveRequestMessage", "--code", "-6047" }));
    AddLicensePlateInfo dialog(m_owner, 0, false);
    QSignalSpy modified(&dialog, &AddLicensePlateInfo::signalModifyLicensePlateInfo);
    dialog.showDialog(record.get_id(), -1, "001");
    // The record still names Residents while the dialog is set to Blocked; this difference turns
    // the save into a move. setData() comes afterwards and must not set the choice back.
    dialog.setCurrentLibId(kBlocked);
    dialog.setData(record);
    const int deletes = journal("OstrelDelArchiveRequestMessage").size();
    child<QPushButton>(&dialog, "savePushButton")->click();
    // A move adds to the new library first and deletes from the old one only after that succeeded.
    // With the add refused no delete may go out, or the plate would be lost.
    QCOMPARE(journal("OstrelDelArchiveRequestMessage").size(), deletes);
    QCOMPARE(modified.count(), 0);
    QVERIFY(dialog.isVisible());
    QCOMPARE(plateIn(kResidents, "EF2020").get_id(), record.get_id());
    QTRY_VERIFY(toastText().startsWith("TK_ModifyFailed"));
    QCOMPARE(toastKind(), int(ZqMessageBoxFlowDownWidget::Error));
}

void TestPlateDialogs::moveRefusedDeleteWarns()
{
    const OstrelArchive record = plateIn(kResidents, "EF2020");
    // Here the add is let through and only the delete refused, the other half of the move.
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelDelArchiveRequestMessage", "--code", "-6047" }));
    AddLicensePlateInfo dialog(m_owner, 0, false);
    QSignalSpy modified(&dialog, &AddLicensePlateInfo::signalModifyLicensePlateInfo);
    dialog.showDialog(record.get_id(), -1, "001");
    dialog.setCurrentLibId(kBlocked);
    dialog.setData(record);
    const int adds = journal("OstrelAddArchiveRequestMessage").size();
    child<QPushButton>(&dialog, "savePushButton")->click();
    // Added first, then the refused delete: the plate is in both libraries.
    QCOMPARE(journal("OstrelAddArchiveRequestMessage").size(), adds + 1);
    // The delete names the id of the old record in Residents, not that of the copy just added to
    // Blocked.
    QCOMPARE(lastSent("OstrelDelArchiveRequestMessage").value("list_id").toArray().first().toInt(), record.get_id());
    // The signal comes even though the move is incomplete, because the platform's data did change:
    // Blocked now has the plate.
    QCOMPARE(modified.count(), 1);
    QVERIFY(plateIn(kBlocked, "EF2020").get_id() > 0);
    QCOMPARE(plateIn(kResidents, "EF2020").get_id(), record.get_id());
    QTRY_VERIFY(toastText().startsWith("TK_ModifyFailed"));
    // A warning and not an error, as when the add is refused: part of the move was done.
    QCOMPARE(toastKind(), int(ZqMessageBoxFlowDownWidget::Warning));
}

// The librarian may add to Residents (15) and Building A (5), not to
// Blocked (0): the parent and plate choosers offer only the first two (the
// others greyed, for their place), opened on Blocked they choose nothing,
// and a save says so without asking the platform.
void TestPlateDialogs::librariesOfferedWhereTheOperatorMayAdd()
{
    // init() has already logged in with the default account; this second login changes the
    // operator on the same platform.
    QVERIFY(m_platform->login(QStringLiteral("librarian"), QStringLiteral("librarian123")));
    // Collects the names of the enabled entries, parents before their children. It goes on below
    // disabled entries too, since a library that may be chosen can lie under one that may not. The
    // walk calls itself, which is why it is a std::function and not a plain lambda.
    const auto offered = [](QComboBox *combo) {
        QStringList names;
        std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &at) {
            for (int row = 0; row < combo->model()->rowCount(at); ++row) {
                const QModelIndex index = combo->model()->index(row, 0, at);
                if (index.flags() & Qt::ItemIsEnabled)
                    names << index.data().toString();
                walk(index);
            }
        };
        walk(QModelIndex());
        return names;
    };
    const QStringList mayAdd { QStringLiteral("Residents"), QStringLiteral("Building A") };
    AddLicensePlateLib library(m_owner);
    library.showDialog(-1, kBlocked, "001002");
    library.reloadParentCombo();
    QCOMPARE(offered(child<QComboBox>(&library, "comboBox")), mayAdd);
    // The dialog was opened on Blocked, which is not allowed. Nothing is chosen then, instead of
    // quietly falling back to another library.
    QCOMPARE(child<QComboBox>(&library, "comboBox")->currentIndex(), -1);
    child<QLineEdit>(&library, "lineEditLibName")->setText("Night cars");
    const int libraryAdds = journal("OstrelAddArchiveGroupRequestMessage").size();
    child<QPushButton>(&library, "savePushButton")->click();
    QCOMPARE(journal("OstrelAddArchiveGroupRequestMessage").size(), libraryAdds);
    QTRY_COMPARE(toastText(), QStringLiteral("TK_ChooseAllowedLibrary"));

    // Both dialogs raise the same text. Without forgetting the first toast, the check for the
    // plate dialog could pass on the library dialog's message.
    forgetToasts();
    AddLicensePlateInfo plate(m_owner, 0, false);
    plate.setCurrentLibId(kBlocked);
    plate.showDialog(-1, -1, "001");
    QCOMPARE(offered(child<QComboBox>(&plate, "comboBoxPlateLib")), mayAdd);
    child<QLineEdit>(&plate, "lineEditLibName")->setText("GH7777");
    const int plateAdds = journal("OstrelAddArchiveRequestMessage").size();
    child<QPushButton>(&plate, "savePushButton")->click();
    QCOMPARE(journal("OstrelAddArchiveRequestMessage").size(), plateAdds);
    QTRY_COMPARE(toastText(), QStringLiteral("TK_ChooseAllowedLibrary"));
    // Opened on no library, the first he may add to is chosen.
    plate.setCurrentLibId(0);
    QCOMPARE(child<QComboBox>(&plate, "comboBoxPlateLib")->currentText(), QStringLiteral("Residents"));
}

// Each field of a plate alone: the request carries it and the platform
// stores it, and nothing else; a save that touches no field sends nothing.
// The rows change EF2020 of the residents (valid 2020 to 2099), each a field
// no other row leaves at that value. "@period=begin~end" picks a period as
// the calendar does.
void TestPlateDialogs::plateSendsAndStoresOneField_data()
{
    QTest::addColumn<QStringList>("edits"); // applyEditorEdits
    QTest::addColumn<QString>("sent"); // "path=value" of the request's fields
    QTest::addColumn<QStringList>("stored"); // StoredValues::changesSince
    QTest::newRow("nothing") << QStringList() << QString() << QStringList();
    QTest::newRow("note") << QStringList { "lineEditNote=Gate pass" } << "archive.address=Gate pass"
                          << QStringList { "library_members.record.address = Gate pass" };
    // One edit moves both ends. The request is checked at the begin only, while the stored list
    // covers begin and end.
    QTest::newRow("period") << QStringList { "@period=2021-03-01 08:00:00~2098-12-31 18:00:00" }
                            << "archive.valid_time_begin=2021-03-01 08:00:00"
                            << QStringList { "library_members.record.valid_time_begin = 2021-03-01 08:00:00", "library_members.record.valid_time_end = 2098-12-31 18:00:00" };
    QTest::newRow("permanent") << QStringList { "comboBox=TK_PermanentValidity" }
                               << "archive.valid_time_end=1970-01-01 00:00:00"
                               << QStringList { "library_members.record.valid_time_begin = 1970-01-01 00:00:00",
                                      "library_members.record.valid_time_end = 1970-01-01 00:00:00" };
    // The certificate number follows the plate number, so one edit changes three stored values.
    // After this row the plate is no longer found as EF2020.
    QTest::newRow("number") << QStringList { "lineEditLibName=EF2121" } << "archive.name=EF2121"
                            << QStringList { "library_members.name = EF2121", "library_members.record.certificate_no = EF2121", "library_members.record.name = EF2121" };
}

void TestPlateDialogs::plateSendsAndStoresOneField()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, sent);
    QFETCH(QStringList, stored);
    OstrelArchive record;
    // Takes the first of the two names that exists: EF2020 until the "number" row has renamed it,
    // EF2121 afterwards. This works whether the platform is shared with earlier rows or new.
    for (const QString &name : { "EF2020", "EF2121" }) {
        if (record.get_id() == 0)
            record = plateIn(kResidents, name);
    }
    QVERIFY(record.get_id() > 0);
    // Stored once as it is, so that its stored record holds every field a
    // save writes, and the rows see only their own.
    OstrelModifyArchiveRequestMessage again;
    again.setArchive(record);
    QVERIFY(KPTClientAIManager::getInstance()->modifyArchive(again));
    // Built after the extra save above and before the dialog, so that save is not counted as one
    // of the dialog's.
    const EditorSaveCheck check(*m_platform, "OstrelModifyArchiveRequestMessage");
    AddLicensePlateInfo dialog(m_owner, 0, false);
    QSignalSpy modified(&dialog, &AddLicensePlateInfo::signalModifyLicensePlateInfo);
    dialog.showDialog(record.get_id(), -1, QString());
    dialog.setCurrentLibId(kResidents);
    dialog.setData(record);
    QStringList fieldEdits;
    for (const QString &edit : edits) {
        if (edit.startsWith("@period=")) {
            // Takes all that follows the first "=" and cuts it at "~": "@period=A~B" gives A as
            // the begin and B as the end.
            const QStringList ends = edit.section('=', 1).split('~');
            // The custom period is selected first, as an operator would have to before the
            // calendar can be used.
            child<QComboBox>(&dialog, "comboBox")->setCurrentIndex(1);
            dialog.slot_CalendarChanged(QDateTime::fromString(ends.value(0), "yyyy-MM-dd HH:mm:ss"),
                QDateTime::fromString(ends.value(1), "yyyy-MM-dd HH:mm:ss"));
        } else {
            fieldEdits << edit;
        }
    }
    // The "@period" edits were applied above through the slot; only those naming a widget are left
    // for the helper, which returns an empty text on success.
    const QString why = applyEditorEdits(&dialog, fieldEdits);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    child<QPushButton>(&dialog, "savePushButton")->click();
    QVERIFY2(!dialog.isVisible(), qPrintable(toastText()));
    // The row without edits must close the dialog and stay silent; each of the others emits the
    // signal once.
    QCOMPARE(modified.count(), edits.isEmpty() ? 0 : 1);
    const QString what = edits.isEmpty() ? check.nothingSent() : check.oneSave(sent, stored);
    QVERIFY2(what.isEmpty(), qPrintable(what));
}

// Each field of a plate library alone, as the plates above; the rows change
// the blocked plates' library.
void TestPlateDialogs::librarySendsAndStoresOneField_data()
{
    QTest::addColumn<QStringList>("edits"); // applyEditorEdits
    QTest::addColumn<QString>("sent"); // "path=value" of the request's fields
    QTest::addColumn<QStringList>("stored"); // StoredValues::changesSince
    QTest::newRow("nothing") << QStringList() << QString() << QStringList();
    // The request calls the field group_name, while the stored row calls it name; the two columns
    // use the words of their own side.
    QTest::newRow("name") << QStringList { "lineEditLibName=Barred" } << "archive_group.group_name=Barred"
                          << QStringList { "library_groups.name = Barred" };
    QTest::newRow("note") << QStringList { "lineEditNote=Unpaid" } << "archive_group.note=Unpaid"
                          << QStringList { "library_groups.note = Unpaid" };
}

void TestPlateDialogs::librarySendsAndStoresOneField()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, sent);
    QFETCH(QStringList, stored);
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    // Loaded anew for each row because the rows share a platform: the "note" row has to open the
    // library under the name the "name" row gave it.
    manager->initLicensePlateGroup();
    // The list has to stay in scope until the save, as the dialog is given a pointer to an element
    // of it.
    const QList<OstrelArchiveGroup> libraries = manager->getLicensePlateGroups();
    const auto blocked = std::find_if(libraries.begin(), libraries.end(),
        [](const OstrelArchiveGroup &library) { return library.get_id() == kBlocked; });
    QVERIFY(blocked != libraries.end());
    const EditorSaveCheck check(*m_platform, "OstrelModifyArchiveGroupRequestMessage");
    AddLicensePlateLib dialog(m_owner);
    QSignalSpy modified(&dialog, &AddLicensePlateLib::signalModifyLib);
    dialog.setData(&*blocked);
    dialog.showDialog(kBlocked, kRoot, "001002");
    const QString why = applyEditorEdits(&dialog, edits);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    child<QPushButton>(&dialog, "savePushButton")->click();
    QVERIFY2(!dialog.isVisible(), qPrintable(toastText()));
    QCOMPARE(modified.count(), edits.isEmpty() ? 0 : 1);
    const QString what = edits.isEmpty() ? check.nothingSent() : check.oneSave(sent, stored);
    QVERIFY2(what.isEmpty(), qPrintable(what));
}

// The .moc include that follows is needed because the Q_OBJECT class is defined in this .cpp;
// without it the class's meta-object code would be missing at link time.
CORVANE_TEST_MAIN(TestPlateDialogs)
#include "tst_platedialogs.moc"
