// The organizations page, its add dialog and its user and device tabs
// against the demo platform.
#include "CorvaneTestMain.h"
#include "CuKPTClientDeviceManager.h"
#include "DeviceInOrgaWidget.h"
#include "EditorFields.h"
#include "EditorSaveCheck.h"
#include "UserInOrgaWidget.h"
#include "KptClient.h"
#include "KptClientOrgaManager.h"
#include "OrgaInputRules.h"
#include "OrganizationAddWidget.h"
#include "OrganizationWidget.h"
#include "OstrelJson.h"
#include "PlatformHarness.h"
#include "RoleEditWidegt.h"
#include "ToastSeen.h"
#include "ZqMessageDialog.h"
#include "ZqTableView.h"
#include "ZqPageToolView.h"
#include "ZqTreeView.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

// The test functions run in the order they are declared here and share one running platform, so an
// organization added by one is still there for the next. The check of the seeded organizations
// needs exactly the fixture's five, and the code numbering test needs South Campus without
// children, so a function that adds organizations must stay behind both.
class TestOrganizations : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before the first test function, and a check that fails in it keeps the
    // others from running.
    void initTestCase();
    void seededOrganizationsSaveUnchanged();
    void inputRules_data();
    void inputRules();
    void codesSkipEveryNumberBelow();
    void prefixNotSubstringFindsDescendants();
    void repeatedSiblingNameKeepsTheDialogOpen();
    void saveAndNewHandsOverTwoNewRecords();
    void depthLimit();
    void deletionChecks();
    void failedCheckStopsTheDeletion();
    void storedKeyIsKeptOnSave();
    void refusedFieldKeepsWhatWasTyped();
    void deviceTabPaging();
    void userTabPaging();
    // Adds an organization under South Campus: runs last.
    void modifySendsAndStoresOneField_data();
    void modifySendsAndStoresOneField();

private:
    int addOrga(const QString &name, int parentId);

    // It stays 0 until the first data row has added the organization. Later rows reuse it, so each
    // starts from what the earlier ones saved.
    int m_depot = 0; // the organization the one-field saves change

    // Created in initTestCase and kept until the test object goes, so the whole class talks to a
    // single platform.
    std::unique_ptr<PlatformHarness> m_harness;
};

void TestOrganizations::initTestCase()
{
    m_harness = std::make_unique<PlatformHarness>();
    QVERIFY(m_harness->isRunning());
    QVERIFY(m_harness->login());
}

// Goes straight to the manager, past the checks of the page and its dialog. Returns the id of the
// new organization, or 0 when the add fails, which is why callers check for a value above 0 before
// they use it.
int TestOrganizations::addOrga(const QString &name, int parentId)
{
    OstrelGroup orga;
    orga.set_group_name(name.toStdString());
    orga.set_parent_id(parentId);
    orga.set_group_code(OrganizationWidget::getNewOrgaCode(parentId).toStdString());
    // The id is read after the add has returned: nothing here sets it, the add fills it into the
    // record.
    return KptClientOrgaManager::getInstance()->addOrga(orga) ? orga.get_id() : 0;
}

// Every organization of the demo, the root among them, passes the page's
// own checks, and saved unchanged it sends nothing: no request, no
// operation log entry, no stored row changed. Runs first:
// the organizations are those of the fixture.
void TestOrganizations::seededOrganizationsSaveUnchanged()
{
    // A copy, not a reference: the list is compared at the end with the one read after a second
    // login, and must not change along with it.
    const std::vector<OstrelGroup> seeded = KptClient::getInstance()->getOrgas();
    QCOMPARE(seeded.size(), size_t(5));
    OrganizationWidget page;
    const QString modify = QStringLiteral("OstrelModifyOrgaRequestMessage");
    // Settled before the snapshot is taken, so a request still under way cannot change a row later
    // and pass for the work of a save.
    QVERIFY(PlatformHarness::settleRequests());
    const QMap<QString, QStringList> rowsBefore = m_harness->storedRows();
    for (const OstrelGroup &orga : seeded) {
        const QString name = QString::fromStdString(orga.get_group_name());
        // Filling in the id is enough to select an organization, the rest of the node stays at its
        // defaults.
        Node node;
        node.id = orga.get_id();
        page.slotOrgaTreeItemClicked(node);
        page.on_pushButtonEdit_clicked();
        // Counted after the edit mode is entered and just before the save, so a difference can
        // come from the save alone.
        const int modifies = m_harness->journalOf(modify).size();
        // Cleared for each organization, so the failure message below shows the toasts of this
        // save and not those of an earlier one.
        forgetToasts();
        page.on_pushButtonSave_clicked();
        QStringList refusals;
        // Collects the reasons shown beside the fields, by labels whose object name ends in
        // "Error", such as lineEditContactError. They serve the failure message only.
        for (QLabel *error : page.findChildren<QLabel *>(QRegularExpression("Error$"))) {
            // The page is never shown here, so isVisible() would be false for every label.
            // isHidden() tells whether the label itself was hidden, whatever its parent does.
            if (!error->isHidden())
                refusals << error->objectName() + ": " + error->text();
        }
        // A save that is refused leaves the page in edit mode, so having left it is the sign that
        // the checks passed.
        QVERIFY2(!page.isEditing(), qPrintable(name + ": " + refusals.join("; ") + " " + toastText()));
        QCOMPARE(m_harness->journalOf(modify).size(), modifies);
    }
    // What the platform stores and hands out afterwards, as it was.
    QVERIFY(PlatformHarness::settleRequests());
    const QString changed = PlatformHarness::firstRowChange(rowsBefore, m_harness->storedRows());
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
    // The second login comes before the list is read again, so the comparison does not rest on the
    // records the page worked with.
    QVERIFY(m_harness->login());
    const std::vector<OstrelGroup> stored = KptClient::getInstance()->getOrgas();
    QCOMPARE(stored.size(), seeded.size());
    // Compared index by index: the order of the list has to stay the same as well as the contents.
    for (size_t i = 0; i < stored.size(); ++i)
        QCOMPARE(ostrel::recordToJson(stored[i]), ostrel::recordToJson(seeded[i]));
}

// Each field of an organization alone: the request carries it and the
// platform stores it, and nothing else; a save that touches no field sends
// nothing. The rows change one organization of their own, each a field no
// other row leaves at that value.
void TestOrganizations::modifySendsAndStoresOneField_data()
{
    QTest::addColumn<QStringList>("edits"); // applyEditorEdits
    QTest::addColumn<QString>("sent"); // "path=value" of the request's fields
    QTest::addColumn<QStringList>("stored"); // StoredValues::changesSince
    // Without edits the test function asks for proof that nothing was sent, and the two empty
    // columns are not looked at.
    QTest::newRow("nothing") << QStringList() << QString() << QStringList();
    // Each row reads as one chain: the text goes into lineEditName, the request must carry it as
    // orga.group_name, and orgas.name must be the one stored value that differs.
    QTest::newRow("name") << QStringList { "lineEditName=Depot East" } << "orga.group_name=Depot East"
                          << QStringList { "orgas.name = Depot East" };
    // The contact fields are stored in orgas_contacts, not in orgas, so a save that wrote the
    // wrong table would show up here.
    QTest::newRow("contact") << QStringList { "lineEditContact=Lin" } << "orga.group_contact_name=Lin"
                             << QStringList { "orgas_contacts.contact_name = Lin" };
    QTest::newRow("phone") << QStringList { "lineEditPhone=+86-10-555" } << "orga.group_contact_phone=+86-10-555"
                           << QStringList { "orgas_contacts.contact_phone = +86-10-555" };
    QTest::newRow("address") << QStringList { "lineEditAddress=Dock 4" } << "orga.group_address=Dock 4"
                             << QStringList { "orgas_contacts.address = Dock 4" };
}

// Called once for each data row. It opens the shared organization in a fresh page, types the row's
// edits, saves, and then lets the check compare the request and the stored values with the row.
void TestOrganizations::modifySendsAndStoresOneField()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, sent);
    QFETCH(QStringList, stored);
    // Added by the first row instead of in initTestCase, because one more organization under South
    // Campus would upset the count of five and the first free code 001002001 that earlier
    // functions expect.
    if (!m_depot) {
        OstrelGroup depot;
        depot.set_group_name("Depot");
        depot.set_parent_id(4);
        depot.set_group_code(OrganizationWidget::getNewOrgaCode(4).toStdString());
        // The contact, phone and address start filled and differ from the values in the rows, so
        // each edit is a real change from one value to another.
        depot.set_group_contact_name("Wang");
        depot.set_group_contact_phone("555");
        depot.set_group_address("Dock 1");
        QVERIFY(KptClientOrgaManager::getInstance()->addOrga(depot));
        m_depot = depot.get_id();
    }
    QVERIFY(m_depot > 0);
    // Set up ahead of the page and its edits, because its verdict after the save is about what has
    // changed since.
    const EditorSaveCheck check(*m_harness, "OstrelModifyOrgaRequestMessage");
    OrganizationWidget page;
    Node node;
    node.id = m_depot;
    page.slotOrgaTreeItemClicked(node);
    page.on_pushButtonEdit_clicked();
    // Returns the reason an edit could not be made, empty when all went in. Without this check a
    // misspelt field name could look like a save that sends nothing.
    const QString why = applyEditorEdits(&page, edits);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    page.on_pushButtonSave_clicked();
    QVERIFY2(!page.isEditing(), qPrintable(toastText()));
    // A row without edits must send nothing, any other must make exactly its own change. Both
    // answers are empty when all is well and otherwise say what differs.
    const QString what = edits.isEmpty() ? check.nothingSent() : check.oneSave(sent, stored);
    QVERIFY2(what.isEmpty(), qPrintable(what));
}

// The rows sit at the edges of the rules: a name of 21 characters is too long, an address may have
// 50 but not 51, and a contact may be empty where a name may not. A phone takes digits, plus and
// minus but no blank.
void TestOrganizations::inputRules_data()
{
    // The field travels as an int, since a column of the enum type would need that type declared
    // to Qt's meta-type system. The test function casts it back.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");
    using F = OrgaInputRules::Field;
    QTest::newRow("name of 21") << int(F::Name) << QString(21, 'n') << false;
    QTest::newRow("empty name") << int(F::Name) << "" << false;
    QTest::newRow("empty contact") << int(F::Contact) << "" << true;
    QTest::newRow("phone +86-10") << int(F::Phone) << "+86-10" << true;
    QTest::newRow("phone with blank") << int(F::Phone) << "+86 10" << false;
    QTest::newRow("address of 50") << int(F::Address) << QString(50, 'a') << true;
    QTest::newRow("address of 51") << int(F::Address) << QString(51, 'a') << false;
    QTest::newRow("name with special") << int(F::Name) << "a#b" << false;
}

void TestOrganizations::inputRules()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(bool, passes);
    QString error;
    QCOMPARE(OrgaInputRules::check(OrgaInputRules::Field(field), text, error), passes);
    // The error text is empty exactly when the input passes, so a refusal always comes with a
    // reason to show.
    QCOMPARE(error.isEmpty(), passes);
}

// A code is the parent's code followed by a three-digit number for the child: 001002 gives
// 001002001, then 001002002. The next number lies above the ones in use, so a gap left by a
// deletion is not filled.
void TestOrganizations::codesSkipEveryNumberBelow()
{
    // South Campus (001002) has no child yet.
    QCOMPARE(OrganizationWidget::getNewOrgaCode(4), QStringLiteral("001002001"));
    const int first = addOrga(QStringLiteral("S1"), 4);
    QCOMPARE(OrganizationWidget::getNewOrgaCode(4), QStringLiteral("001002002"));
    // S2 is not removed afterwards, so from here on South Campus has a child.
    const int second = addOrga(QStringLiteral("S2"), 4);
    QVERIFY(first && second);
    QVERIFY(KptClientOrgaManager::getInstance()->deleteOrga(first));
    // 001002001 gone, 001002002 kept: the next is 001002003.
    QCOMPARE(OrganizationWidget::getNewOrgaCode(4), QStringLiteral("001002003"));
    // North Campus holds 001001001 and 001001002 (the annex): the next is
    // 001001003.
    QCOMPARE(OrganizationWidget::getNewOrgaCode(2), QStringLiteral("001001003"));
}

// Descendants are found by code, and a code belongs below another only if it starts with it. A
// search for the code anywhere in the text would put 001001002 under 001002, since its last six
// digits read the same.
void TestOrganizations::prefixNotSubstringFindsDescendants()
{
    // The fixture's North Annex, 001001002, contains "001002" without being
    // below South Campus.
    QCOMPARE(QString::fromStdString(KptClient::getInstance()->getOrgaInfoById(5)->get_group_code()),
        QStringLiteral("001001002"));
    QVector<Node> items;
    KptClient::getInstance()->getRoleOrgaItemList(4, items);
    for (const Node &item : items)
        QVERIFY(item.key.startsWith(QLatin1String("001002")));
    // The loop above also passes on an empty list, so this makes sure there was something to
    // check.
    QVERIFY(!items.isEmpty());

    // The annex's device (DEV00020) never shows under South Campus in the
    // role editor's tree.
    RoleEditWidegt editor;
    editor.showDialog(-1);
    auto *orgas = editor.findChild<QComboBox *>("comboBoxOrga");
    // The box may still be empty when the dialog opens, so the test waits for its entries before
    // it searches them.
    QTRY_VERIFY(orgas->count() > 0);
    int south = -1;
    for (int i = 0; i < orgas->count(); ++i) {
        // Found by its code, so neither the order of the entries nor the text shown for them
        // matters.
        if (orgas->itemData(i).value<Node>().key == QLatin1String("001002"))
            south = i;
    }
    QVERIFY(south >= 0);
    // The tree is read straight after this, without a wait, so choosing an organization has to
    // fill it before the call returns.
    orgas->setCurrentIndex(south);
    QVector<Node> nodes;
    editor.findChild<ZqTreeView *>("treeView")->getAllItemData(nodes);
    int devices = 0;
    for (const Node &node : nodes) {
        // The "#" ends the organization part of a key, so the first test catches whatever hangs
        // directly on the annex. The second finds its device by serial wherever the key puts it.
        QVERIFY2(!node.key.startsWith(QLatin1String("001001002#")) && !node.key.contains(QLatin1String("DEV00020")),
            qPrintable(node.key));
        // With the "#" only nodes directly in South Campus are counted, not those of an
        // organization below it such as 001002002.
        devices += node.key.startsWith(QLatin1String("001002#")) ? 1 : 0;
    }
    // Proves that the tree was filled: with no nodes at all the loop would have found nothing
    // wrong.
    QVERIFY(devices > 0);
}

void TestOrganizations::repeatedSiblingNameKeepsTheDialogOpen()
{
    OrganizationWidget page;
    page.show();
    // The new organization goes below the selected one, so the root has to be selected first.
    // North Campus is already its child, which makes the name a repeat.
    QTRY_VERIFY(page.currentOrgaId() == 1);
    page.on_pushButtonAdd_clicked();
    OrganizationAddWidget *dialog = page.addDialog();
    QTRY_VERIFY(dialog->isVisible());
    dialog->findChild<QLineEdit *>("lineEditName")->setText(QStringLiteral("North Campus"));
    dialog->findChild<QLineEdit *>("lineEditPhone")->setText(QStringLiteral("+86-10"));
    // Taken before the save and compared after it: the repeated name has to be noticed before any
    // add request leaves.
    const int adds = m_harness->journalOf(QStringLiteral("OstrelAddOrgaRequestMessage")).size();
    dialog->on_pushButtonSave_clicked();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->findChild<QLineEdit *>("lineEditName")->text(), QStringLiteral("North Campus"));
    QCOMPARE(dialog->findChild<QLineEdit *>("lineEditPhone")->text(), QStringLiteral("+86-10"));
    QCOMPARE(m_harness->journalOf(QStringLiteral("OstrelAddOrgaRequestMessage")).size(), adds);
    // The same name under another parent passes.
    OstrelGroup other;
    // This id marks the record as one to add and not as a change to an existing organization.
    other.set_id(OrganizationAddWidget::kNewOrgaId);
    other.set_parent_id(4);
    other.set_group_name("North Campus");
    // Same name, but the parent is 4 instead of 1: names have to differ among siblings only.
    QVERIFY(page.slotAddOrUpdateOrg(other));
}

// The dialog stands alone here and the lambda plays the page. Each record handed over must be a
// new one under parent 2, so the second must not carry anything over from the first.
void TestOrganizations::saveAndNewHandsOverTwoNewRecords()
{
    OrganizationAddWidget dialog;
    QList<std::pair<int, int>> handed;
    // The answer goes back through the accepted reference. The lambda runs within the emit, as
    // both objects live in one thread, so the dialog has the answer when the emit returns.
    connect(&dialog, &OrganizationAddWidget::orgEditFinished, this, [&](OstrelOrga &orga, bool &accepted) {
        handed.append({ orga.get_id(), orga.get_parent_id() });
        accepted = true;
    });
    OstrelGroup record;
    record.set_parent_id(2);
    dialog.openForAdd(record);
    for (const char *name : { "One", "Two" }) {
        dialog.findChild<QLineEdit *>("lineEditName")->setText(QLatin1String(name));
        dialog.on_pushButtonSaveAndNew_clicked();
        // The dialog empties the name once a record is accepted, ready for the next one.
        QVERIFY(dialog.findChild<QLineEdit *>("lineEditName")->text().isEmpty());
    }
    QCOMPARE(handed.size(), 2);
    for (const auto &one : handed)
        QCOMPARE(one, std::make_pair(OrganizationAddWidget::kNewOrgaId, 2));
    // Text typed and then cancelled must not turn up when the dialog is opened again.
    dialog.findChild<QLineEdit *>("lineEditName")->setText(QStringLiteral("typed"));
    dialog.on_pushButtonCancel_clicked();
    dialog.openForAdd(record);
    QVERIFY(dialog.findChild<QLineEdit *>("lineEditName")->text().isEmpty());
}

// Building A lies two steps below the root, so the four levels lie at three, four, five and six.
// Adding below the fifth step is still allowed, adding below the sixth is refused with a toast.
void TestOrganizations::depthLimit()
{
    // Headquarters -> North Campus -> Building A, then four more levels.
    int parent = 3;
    for (int level = 0; level < 4; ++level) {
        parent = addOrga(QStringLiteral("Level%1").arg(level), parent);
        QVERIFY(parent > 0);
    }
    OrganizationWidget page;
    page.show();
    QTRY_VERIFY(page.currentOrgaId() == 1);
    const OstrelGroup *deep = KptClient::getInstance()->getOrgaInfoById(parent);
    Node node;
    node.id = deep->get_parent_id(); // five steps up to the root
    page.slotOrgaTreeItemClicked(node);
    page.on_pushButtonAdd_clicked();
    QVERIFY(page.addDialog()->isVisible());
    // Closed again, so that the visibility check after the second click tells about that click
    // alone.
    page.addDialog()->on_pushButtonCancel_clicked();
    node.id = parent; // six steps
    page.slotOrgaTreeItemClicked(node);
    page.on_pushButtonAdd_clicked();
    QVERIFY(!page.addDialog()->isVisible());
    QTRY_COMPARE(toastText(), QStringLiteral("TK_TooMuchSubOrg"));
}

// The checks are met one after the other: first a holder with a device, then the same holder with
// a child as well, then the child, which has neither. The slot is called directly, which leaves
// out the question to the operator.
void TestOrganizations::deletionChecks()
{
    const int holder = addOrga(QStringLiteral("Holder"), 4);
    QVERIFY(holder > 0);
    const QString code = QString::fromStdString(KptClient::getInstance()->getOrgaInfoById(holder)->get_group_code());
    // The device is placed in the organization by its code, which is why the code is looked up
    // first.
    QVERIFY(m_harness->control({ "add-devices", "--count", "1", "--channels", "1", "--org", code, "--user", "admin" }));
    OrganizationWidget page;
    Node node;
    node.id = holder;
    page.slotOrgaTreeItemClicked(node);
    page.slotConfirmDeleteOrg();
    QTRY_COMPARE(toastText(), QStringLiteral("TK_DeviceExist"));
    const int child = addOrga(QStringLiteral("Child"), holder);
    QVERIFY(child > 0);
    page.slotConfirmDeleteOrg();
    // The holder still has its device at this point, so this toast shows that children are checked
    // before devices.
    QTRY_COMPARE(toastText(), QStringLiteral("TK_SubOrgaExist"));
    // An empty one goes, logged by its name.
    node.id = child;
    page.slotOrgaTreeItemClicked(node);
    page.slotConfirmDeleteOrg();
    QVERIFY(!KptClient::getInstance()->getOrgaInfoById(child));
    // The log entry may reach the journal after the deletion returns, so the journal is read again
    // on each try until an entry matches. Only the end of the note is compared, as the name stands
    // there in brackets.
    QVERIFY(PlatformHarness::waitFor([&] {
        for (const QJsonValue &entry : m_harness->journalOf(QStringLiteral("OstrelAddUserLogRequestMessage"))) {
            const QJsonObject log = entry.toObject()["fields"].toObject()["user_log"].toObject();
            if (log["log_type_option_id"].toInt() == 3 && log["log_note"].toString().endsWith(QLatin1String("[Child]")))
                return true;
        }
        return false;
    }));
}

// The organization has no children, devices or users, so it would be deleted like the empty child
// above. What keeps it is the failed question about its users: an error must not count as "no
// users".
void TestOrganizations::failedCheckStopsTheDeletion()
{
    const int empty = addOrga(QStringLiteral("Empty"), 4);
    QVERIFY(empty > 0);
    OrganizationWidget page;
    Node node;
    node.id = empty;
    page.slotOrgaTreeItemClicked(node);
    // Staged after the selection and right before the deletion, so the error meets the deletion's
    // own question.
    QVERIFY(m_harness->control({ "answer", "--class", "OstrelGetUserRequestMessage", "--code", "-6048" }));
    page.slotConfirmDeleteOrg();
    QVERIFY(KptClient::getInstance()->getOrgaInfoById(empty));
}

// The name is stored as a text key. Saving another field has to send that key back and not a text
// shown in its place, or the key would be lost.
void TestOrganizations::storedKeyIsKeptOnSave()
{
    const int keyed = addOrga(QStringLiteral("TK_Organization"), 4);
    QVERIFY(keyed > 0);
    OrganizationWidget page;
    Node node;
    node.id = keyed;
    page.slotOrgaTreeItemClicked(node);
    page.on_pushButtonEdit_clicked();
    page.findChild<QLineEdit *>("lineEditPhone")->setText(QStringLiteral("123"));
    page.on_pushButtonSave_clicked();
    QVERIFY(!page.isEditing());
    // Looked up after the save, so it is the client's record as the save left it.
    const OstrelGroup *stored = KptClient::getInstance()->getOrgaInfoById(keyed);
    QCOMPARE(stored->get_group_name(), std::string("TK_Organization"));
    QCOMPARE(stored->get_group_contact_phone(), std::string("123"));
}

// A contact that fails its check stops the save, stays as typed and gets its
// reason beside it: a second save does not send it empty, and an error text
// never stands in the field as if it were its value.
void TestOrganizations::refusedFieldKeepsWhatWasTyped()
{
    const int orga = addOrga(QStringLiteral("Contacts"), 4);
    QVERIFY(orga > 0);
    OrganizationWidget page;
    // Shown on purpose: the test asks the error label for isVisible(), which is true only while
    // its parents are visible too.
    page.show();
    Node node;
    node.id = orga;
    page.slotOrgaTreeItemClicked(node);
    page.on_pushButtonEdit_clicked();
    auto *contact = page.findChild<QLineEdit *>("lineEditContact");
    auto *error = page.findChild<QLabel *>("lineEditContactError");
    QVERIFY(error);
    QVERIFY(!error->isVisible());
    const QString modify = QStringLiteral("OstrelModifyOrgaRequestMessage");
    const int modifies = m_harness->journalOf(modify).size();
    contact->setText(QStringLiteral("R. Ortiz"));
    // Leaving the field checks it alike: kept, the reason beside it.
    QFocusEvent leave(QEvent::FocusOut);
    // The event is sent by hand and handled before the call returns, so the test does not depend
    // on the window system giving the field the focus.
    QCoreApplication::sendEvent(contact, &leave);
    QCOMPARE(contact->text(), QStringLiteral("R. Ortiz"));
    QVERIFY(error->isVisible());
    for (int attempt = 0; attempt < 2; ++attempt) {
        page.on_pushButtonSave_clicked();
        QCOMPARE(m_harness->journalOf(modify).size(), modifies);
        QVERIFY(page.isEditing());
        QCOMPARE(contact->text(), QStringLiteral("R. Ortiz"));
        // The reason must not end up in the placeholder either, it belongs to the label.
        QVERIFY(contact->placeholderText().isEmpty());
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("TK_WithSpecialChar"));
    }
    // Only the dot goes and the blank stays, so the dot was what the check refused.
    contact->setText(QStringLiteral("R Ortiz"));
    page.on_pushButtonSave_clicked();
    // Exactly one more than before the refused attempts, so neither of them sent anything.
    QCOMPARE(m_harness->journalOf(modify).size(), modifies + 1);
    QVERIFY(!error->isVisible());
    // The client's copy: an organization list reloaded for an earlier
    // change may land after the save on a busy machine; the save's own
    // notice brings the contact back.
    QTRY_VERIFY_WITH_TIMEOUT(
        KptClient::getInstance()->getOrgaInfoById(orga)->get_group_contact_name() == std::string("R Ortiz"), 60000);

    // The add dialog alike.
    OrganizationAddWidget dialog;
    // Set only if the dialog hands a record over, which a refused contact must prevent on both
    // saves.
    bool isHanded = false;
    connect(&dialog, &OrganizationAddWidget::orgEditFinished, this, [&](OstrelOrga &, bool &accepted) {
        isHanded = true;
        accepted = true;
    });
    OstrelGroup record;
    record.set_parent_id(4);
    dialog.openForAdd(record);
    dialog.findChild<QLineEdit *>("lineEditName")->setText(QStringLiteral("East"));
    dialog.findChild<QLineEdit *>("lineEditContact")->setText(QStringLiteral("R. Ortiz"));
    dialog.on_pushButtonSave_clicked();
    dialog.on_pushButtonSave_clicked();
    QVERIFY(!isHanded);
    QCOMPARE(dialog.findChild<QLineEdit *>("lineEditContact")->text(), QStringLiteral("R. Ortiz"));
    QCOMPARE(dialog.findChild<QLabel *>("lineEditContactError")->text(), QStringLiteral("TK_WithSpecialChar"));
}

void TestOrganizations::deviceTabPaging()
{
    DeviceInOrgaWidget tab;
    tab.show();
    // The journal keeps the requests of earlier tests, so its length now marks where this tab's
    // own begin.
    const int before = m_harness->journalOf(QStringLiteral("OstrelGetDeviceRequestMessage")).size();
    tab.slotCurOrgaChanged(1);
    // Neither value can be used as it is: page 0 comes out as page 1 and a size of 5 as 10, which
    // is what the wait below looks for.
    tab.slotGoToPage(0, 5);
    // The request reaches the platform's journal a moment after it leaves,
    // and the organization's own first page (50) may be journaled after it.
    const auto asked = [this, before](int size, int page) {
        const QJsonArray sent = m_harness->journalOf(QStringLiteral("OstrelGetDeviceRequestMessage"));
        for (int i = before; i < sent.size(); ++i) {
            const QJsonObject fields = sent.at(i).toObject()["fields"].toObject();
            if (fields["page_size"].toInt() == size && fields["page_num"].toInt() == page)
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(asked(10, 1), 60000);
    // Sixty more devices are enough to fill three pages of 20, so the third page has rows.
    QVERIFY(m_harness->control({ "add-devices", "--count", "60", "--channels", "1", "--user", "admin" }));
    tab.slotGoToPage(3, 20);
    QTRY_VERIFY(tab.table()->rowCount() > 0);
    // The first column counts through all pages: two pages of 20 come before, so the third starts
    // at 41.
    QCOMPARE(tab.table()->tableWidget()->item(0, 0)->text(), QStringLiteral("41"));
}

// The organization's users page by page as its devices do: the page bar
// shows, and the second page of 20 holds the users after the twentieth
// (without a page bar the users past the platform's first page were out of
// reach).
void TestOrganizations::userTabPaging()
{
    UserInOrgaWidget tab;
    tab.show();
    tab.slotCurOrgaChanged(1);
    tab.slotGoToPage(1, 20);
    QTRY_VERIFY(tab.table()->rowCount() > 0);
    // Asks whether the bar would show whenever the tab does, which leaves the window itself out of
    // it.
    QVERIFY(tab.pageTool()->isVisibleTo(&tab));
    const int total = tab.pageTool()->getTotalCount();
    // With 20 users or fewer there would be no second page and the checks below would mean
    // nothing.
    QVERIFY2(total > 20, qPrintable(QString::number(total)));
    QCOMPARE(tab.table()->rowCount(), 20);
    tab.slotGoToPage(2, 20);
    // The last page may be short: with 25 users in all, the second page holds min(20, 5) = 5 rows.
    QCOMPARE(tab.table()->rowCount(), qMin(20, total - 20));
    QCOMPARE(tab.table()->tableWidget()->item(0, 0)->text(), QStringLiteral("21"));
}

// The class is declared in a .cpp file, so its moc output has to be included below it, or the
// meta-object code that Q_OBJECT declares would be missing at link time.
CORVANE_TEST_MAIN(TestOrganizations)
#include "tst_organizations.moc"
