/*
 * Works the library editor, the person type popup and the person filter by setting their fields
 * and calling their slots, against one platform that initTestCase() starts and logs in to. What a
 * widget sent is read from the platform's journal, by comparing entry counts or by the fields of
 * the last entry. Libraries and types added by one test stay for the following ones, so the order
 * of the slots matters. A test that logs in as the librarian logs back in with the default account
 * at its end.
 */
#include "AddLibWidget.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "LibTreeView.h"
#include "PersonSearchDlg.h"
#include "PlatformHarness.h"
#include "ToastSeen.h"
#include "ZqTabsComboWidget.h"
#include "ZqTabsWidget.h"
#include "ZqTreeView.h"

#include <QComboBox>
#include <QEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The library editor, the person type editor and the person filter against
// the demo platform.
class TestLibEditors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void nameRules_data();
    void nameRules();
    void seededLibrariesPassUnchanged();
    void unchangedEditSendsNothing();
    void builtInNameKeepsItsKey();
    void editorKeepsItsOwnCopy();
    void editModeHidesChooser();
    void addTakesFirstFreeCode();
    void saveAndNewOffersNewLibrary();
    void addedTypeReachesCache();
    void typeInUseIsKept();
    void noTypesShowsOnlyAddTag();
    void deactivationClosesPopup();
    void filterEmptySetsNothing();
    void filterCriteria();
    void filterLengthAndReset();
    void filterFindsCarla();
    void makerHoldsHisLibrary_data();
    void makerHoldsHisLibrary();
    void takenNumberRefusedUnseen();

private:
    // Entries pile up over the whole run, so tests compare the count before and after a step
    // instead of expecting a fixed number.
    QJsonArray journal(const char *className) const { return m_platform->journalOf(className); }
    // The array must not be empty: last() has no element to give then, so callers send the request
    // first.
    static QJsonObject lastFields(const QJsonArray &entries)
    {
        return entries.last().toObject().value("fields").toObject();
    }
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestLibEditors::initTestCase()
{
    initCorvaneResources();
    m_platform = std::make_unique<PlatformHarness>();
    // A failure here makes QtTest skip the test functions, which could do nothing without a
    // session.
    QVERIFY(m_platform->login());
}

void TestLibEditors::cleanupTestCase()
{
    m_platform.reset();
}

void TestLibEditors::nameRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    // An empty error marks a valid name. The limit is inclusive: 20 characters pass, 21 do not.
    QTest::newRow("20 characters") << QString(20, 'a') << QString();
    QTest::newRow("21 characters") << QString(21, 'a') << "TK_StrCanNotMoreThen";
    QTest::newRow("empty") << QString() << "TK_LibNameEmpty";
    QTest::newRow("special character") << "Night#shift" << "TK_WithSpecialChar";
}

void TestLibEditors::nameRules()
{
    QFETCH(QString, name);
    QFETCH(QString, error);
    AddLibWidget editor;
    auto *edit = editor.findChild<QLineEdit *>("lineEditLibName");
    edit->setText(name);
    const int before = journal("OstrelAddPersonGroupRequestMessage").size();
    const bool isValid = editor.verifyLineEdit(edit);
    QCOMPARE(isValid, error.isEmpty());
    if (!isValid) {
        // A refused name is erased and its message key shown as the placeholder; only the
        // beginning is compared, as more text may follow the key.
        QVERIFY2(edit->placeholderText().startsWith(error), qPrintable(edit->placeholderText()));
        QVERIFY(edit->text().isEmpty());
        // The field is empty by now, so in each refused row this save meets an empty name, and
        // still nothing may be sent.
        editor.on_savePushButton_clicked();
        QCOMPARE(journal("OstrelAddPersonGroupRequestMessage").size(), before);
    }
}

// Every face library of the demo, the root among them, opens from the tree
// in the editor and passes its checks; saved unchanged, it sends nothing.
// Runs before the tests that change libraries.
void TestLibEditors::seededLibrariesPassUnchanged()
{
    LibTreeView tree;
    tree.initLibTree();
    AddLibWidget editor;
    // Joins tree and editor. On one thread the connection is direct, so the editor is open once
    // slotEditLib() returns. setData() comes before setLibInfo() wherever these tests open an
    // existing library.
    connect(&tree, &LibTreeView::signalEditLib, &editor,
        [&editor](int id, int parentId, const QString &code, OstrelPersonGroup *group) {
            editor.setData(group);
            editor.setLibInfo(id, parentId, code);
        });
    KPTClientAIManager::getInstance()->initPersonGroup();
    const QList<OstrelPersonGroup> libraries = KPTClientAIManager::getInstance()->getPersonGroups();
    // A fixed count guards against a loop that passes because the list is empty.
    QCOMPARE(libraries.size(), 5);
    for (const OstrelPersonGroup &library : libraries) {
        const QString code = QString::fromStdString(library.get_code());
        QVERIFY2(tree.getTreeView()->setCurrentItem(code), qPrintable(code));
        tree.slotEditLib();
        QVERIFY2(editor.isVisible(), qPrintable(code));
        const int before = journal("OstrelModifyPersonGroupRequestMessage").size();
        editor.on_savePushButton_clicked();
        auto *name = editor.findChild<QLineEdit *>("lineEditLibName");
        // A save that was refused leaves the editor open with its reason in the placeholder, so
        // that text goes into the failure message.
        QVERIFY2(!editor.isVisible(), qPrintable(code + ": " + name->placeholderText()));
        QCOMPARE(journal("OstrelModifyPersonGroupRequestMessage").size(), before);
    }
}

void TestLibEditors::unchangedEditSendsNothing()
{
    KPTClientAIManager::getInstance()->initPersonGroup();
    const OstrelPersonGroup staff = KPTClientAIManager::getInstance()->getPersonGroupById(2);
    AddLibWidget editor;
    editor.setData(&staff);
    editor.setLibInfo(2, 1, "001001");
    QVERIFY(editor.isVisible());
    QSignalSpy modified(&editor, &AddLibWidget::signalModifyLib);
    const int before = journal("OstrelModifyPersonGroupRequestMessage").size();
    editor.on_savePushButton_clicked();
    QCOMPARE(journal("OstrelModifyPersonGroupRequestMessage").size(), before);
    // Neither the platform nor a listener of signalModifyLib hears of an edit without changes, yet
    // the editor closes as after a save.
    QCOMPARE(modified.count(), 0);
    QVERIFY(!editor.isVisible());
}

void TestLibEditors::builtInNameKeepsItsKey()
{
    KPTClientAIManager::getInstance()->initPersonGroup();
    const OstrelPersonGroup builtIn = KPTClientAIManager::getInstance()->getPersonGroupById(5);
    QCOMPARE(QString::fromStdString(builtIn.get_group_name()), QStringLiteral("TK_DefaultLib"));
    AddLibWidget editor;
    editor.setData(&builtIn);
    editor.setLibInfo(5, 1, "001003");
    // Only the remark changes. Without any change no request would go out, and there would be
    // nothing to look at.
    editor.findChild<QLineEdit *>("lineEditRemark")->setText("front desk");
    QSignalSpy modified(&editor, &AddLibWidget::signalModifyLib);
    editor.on_savePushButton_clicked();
    QCOMPARE(modified.count(), 1);
    const QJsonObject sent = lastFields(journal("OstrelModifyPersonGroupRequestMessage"))["person_group"].toObject();
    // The stored name is a translation key, not display text. Were the editor to send the text it
    // shows, the key would be overwritten.
    QCOMPARE(sent["group_name"].toString(), QStringLiteral("TK_DefaultLib"));
    QCOMPARE(sent["note"].toString(), QStringLiteral("front desk"));
}

void TestLibEditors::editorKeepsItsOwnCopy()
{
    // The tree's record is gone after a reload; the editor saves its copy.
    LibTreeView tree;
    tree.initLibTree();
    QVERIFY(tree.getTreeView()->setCurrentItem("001002"));
    QSignalSpy edit(&tree, &LibTreeView::signalEditLib);
    AddLibWidget editor;
    connect(&tree, &LibTreeView::signalEditLib, &editor,
        [&editor](int id, int parentId, const QString &code, OstrelPersonGroup *group) {
            editor.setData(group);
            editor.setLibInfo(id, parentId, code);
        });
    tree.slotEditLib();
    QCOMPARE(edit.count(), 1);
    tree.ClearNotes();
    tree.initLibTree();
    // Library 3 is renamed for the rest of the run, so later tests find it by its id.
    editor.findChild<QLineEdit *>("lineEditLibName")->setText("Guests");
    editor.on_savePushButton_clicked();
    const QJsonObject sent = lastFields(journal("OstrelModifyPersonGroupRequestMessage"))["person_group"].toObject();
    // The id and the code were not typed in, so they can come only from what the editor kept.
    QCOMPARE(sent["id"].toInt(), 3);
    QCOMPARE(sent["code"].toString(), QStringLiteral("001002"));
    QCOMPARE(sent["group_name"].toString(), QStringLiteral("Guests"));
}

void TestLibEditors::editModeHidesChooser()
{
    const OstrelPersonGroup staff = KPTClientAIManager::getInstance()->getPersonGroupById(2);
    AddLibWidget editor;
    editor.setData(&staff);
    editor.setLibInfo(2, 1, "001001");
    // isHidden() tells an explicit hide; a negated isVisible() would also hold while a parent is
    // not shown.
    QVERIFY(editor.findChild<QComboBox *>("comboBox")->isHidden());
    QVERIFY(editor.findChild<QWidget *>("saveNewPushButton")->isHidden());
    auto *id = editor.findChild<QLineEdit *>("lineEditLibId");
    QVERIFY(!id->isHidden());
    QCOMPARE(id->text(), QStringLiteral("2"));
    QVERIFY(id->isReadOnly());
    QVERIFY(!id->isEnabled());
}

void TestLibEditors::addTakesFirstFreeCode()
{
    // Children 001 and 003 under Visitors: an add sends 001002002.
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    // These go straight through the manager, so that the gap at 002 exists before the editor
    // opens.
    for (const char *code : { "001002001", "001002003" }) {
        OstrelPersonGroup group;
        group.set_parent_id(3);
        group.set_group_name(std::string("Child ") + code);
        group.set_code(code);
        OstrelAddPersonGroupRequestMessage add;
        add.setPersonGroup(group);
        OstrelAddPersonGroupResponseMessage added;
        QVERIFY(manager->addPersonGroup(add, added));
    }
    AddLibWidget editor;
    // An id of -1 opens the editor for a new library under the given parent; the chooser is filled
    // afterwards and then selects that parent.
    editor.setLibInfo(-1, 3, QString());
    editor.fillParentChooser();
    QCOMPARE(editor.chosenParentId(), 3);
    editor.findChild<QLineEdit *>("lineEditLibName")->setText("Contractors");
    QSignalSpy added(&editor, &AddLibWidget::signalAddLib);
    editor.on_savePushButton_clicked();
    QCOMPARE(added.count(), 1);
    const QJsonObject sent = lastFields(journal("OstrelAddPersonGroupRequestMessage"))["person_group"].toObject();
    // Code of a new child: the parent's 001002 plus the lowest free three digits. 001 and 003 are
    // taken, so 002 follows, not 004.
    QCOMPARE(sent["code"].toString(), QStringLiteral("001002002"));
    QCOMPARE(sent["parent_id"].toInt(), 3);
}

void TestLibEditors::saveAndNewOffersNewLibrary()
{
    AddLibWidget editor;
    editor.setLibInfo(-1, 2, QString());
    editor.fillParentChooser();
    editor.findChild<QLineEdit *>("lineEditLibName")->setText("Night shift");
    editor.on_saveNewPushButton_clicked();
    // Unlike a plain save, this one keeps the editor open with the name cleared for the next
    // library.
    QVERIFY(editor.isVisible());
    QVERIFY(editor.findChild<QLineEdit *>("lineEditLibName")->text().isEmpty());
    int newId = 0;
    for (const OstrelPersonGroup &g : KPTClientAIManager::getInstance()->getPersonGroups()) {
        if (g.get_group_name() == "Night shift")
            newId = g.get_id();
    }
    QVERIFY(newId > 0);
    auto *combo = editor.findChild<QComboBox *>("comboBox");
    bool isOffered = false;
    // The chooser's model is a tree, so rows below the top level are reached only through their
    // parent's index. std::function lets the lambda call itself.
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int row = 0; row < combo->model()->rowCount(parent); ++row) {
            const QModelIndex index = combo->model()->index(row, 0, parent);
            isOffered = isOffered || index.data().toString() == QStringLiteral("Night shift");
            walk(index);
        }
    };
    walk(QModelIndex());
    QVERIFY(isOffered);
}

void TestLibEditors::addedTypeReachesCache()
{
    ZqTabsComboWidget popup;
    popup.getPersonType();
    QCOMPARE(popup.tags().size(), 3); // Employee, Visitor, the add tag
    // Listens on the client itself, since the change must reach other users of the types and not
    // just this popup.
    QSignalSpy changed(KptClient::getInstance(), &KptClient::signalPersonTypeChanged);
    popup.slotAddType("VIP");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(lastFields(journal("OstrelAddPersonTypeRequestMessage"))["type_name"].toString(), QStringLiteral("VIP"));
    // Taken anew after the add. The VIP tag goes to index 2, behind the two seeded types, and the
    // add tag stays last.
    const QList<ZqTabsWidget *> tags = popup.tags();
    QCOMPARE(tags.size(), 4);
    QCOMPARE(tags.at(2)->tabText(), QStringLiteral("VIP"));
    QCOMPARE(tags.last()->tabType(), int(ZqTabsWidget::AddTab));
    QVERIFY(KptClient::getInstance()->getPersonTypeById(tags.at(2)->tabId()));
}

void TestLibEditors::typeInUseIsKept()
{
    ZqTabsComboWidget popup;
    popup.getPersonType();
    const int before = journal("OstrelDeletePersonTypeRequestMessage").size();
    ToastPlaces toasts;
    popup.slotDeleteType(1); // Employee: Alice carries it
    // Refused before any delete request is sent, so the count stands still and the tag remains.
    QCOMPARE(journal("OstrelDeletePersonTypeRequestMessage").size(), before);
    QCOMPARE(popup.tags().first()->tabText(), QStringLiteral("Employee"));
    QTRY_COMPARE(toasts.latestOn(&popup).first, QStringLiteral("TK_TypeUsing"));
}

void TestLibEditors::noTypesShowsOnlyAddTag()
{
    // Makes the platform answer the type request with person_types as an empty object rather than
    // a list; the popup must read that as no types.
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetPersonTypeRequestMessage", "--with",
        "{\"person_types\":{}}" }));
    ZqTabsComboWidget popup;
    popup.getPersonType();
    QCOMPARE(popup.tags().size(), 1);
    QCOMPARE(popup.tags().first()->tabType(), int(ZqTabsWidget::AddTab));
}

void TestLibEditors::deactivationClosesPopup()
{
    ZqTabsComboWidget popup;
    popup.showPersonTypes();
    QVERIFY(popup.isVisible());
    QEvent deactivate(QEvent::WindowDeactivate);
    // sendEvent() delivers at once and needs no real focus change, so the outcome does not hang on
    // a window manager.
    QCoreApplication::sendEvent(&popup, &deactivate);
    QVERIFY(!popup.isVisible());
}

void TestLibEditors::filterEmptySetsNothing()
{
    PersonSearchDlg filter;
    filter.fillComboBoxes();
    QSignalSpy search(&filter, &PersonSearchDlg::startFilterSearch);
    filter.on_pushButtonOk_clicked();
    QCOMPARE(search.count(), 1);
    const auto request = search.first().first().value<OstrelGetPersonRequestMessage>();
    QVERIFY(request.getPersonName().empty());
    QVERIFY(request.getCertificateNo().empty());
    // The value that marks a criterion as not set.
    QCOMPARE(request.gender, -99999);
    QCOMPARE(request.picture_valid, -99999);
    QCOMPARE(request.person_type, -99999);
}

void TestLibEditors::filterCriteria()
{
    PersonSearchDlg filter;
    filter.fillComboBoxes();
    auto *gender = filter.findChild<QComboBox *>("comboBoxGender");
    auto *picture = filter.findChild<QComboBox *>("comboBoxImgValid");
    gender->setCurrentIndex(gender->findText("TK_feminine"));
    picture->setCurrentIndex(picture->findText("TK_Invalid"));
    QSignalSpy search(&filter, &PersonSearchDlg::startFilterSearch);
    filter.on_pushButtonOk_clicked();
    const auto request = search.first().first().value<OstrelGetPersonRequestMessage>();
    // The choices become numbers: TK_feminine is sent as 2 and TK_Invalid as 0, which is a
    // criterion, not an absent one.
    QCOMPARE(request.gender, 2);
    QCOMPARE(request.picture_valid, 0);
}

void TestLibEditors::filterLengthAndReset()
{
    PersonSearchDlg filter;
    filter.fillComboBoxes();
    auto *name = filter.findChild<QLineEdit *>("lineEditName");
    QSignalSpy search(&filter, &PersonSearchDlg::startFilterSearch);
    name->setText(QString(21, 'a'));
    filter.on_pushButtonOk_clicked();
    // 21 characters stop the search before the signal. The field is cleared and the message takes
    // the placeholder, until reset removes it; 20 characters then pass.
    QCOMPARE(search.count(), 0);
    QVERIFY(name->text().isEmpty());
    QVERIFY(name->placeholderText().startsWith("TK_StrCanNotMoreThen"));
    filter.on_pushButtonReset_clicked();
    QVERIFY(name->placeholderText().isEmpty());
    name->setText(QString(20, 'a'));
    filter.on_pushButtonOk_clicked();
    QCOMPARE(search.count(), 1);
}

void TestLibEditors::filterFindsCarla()
{
    PersonSearchDlg filter;
    filter.fillComboBoxes();
    auto *gender = filter.findChild<QComboBox *>("comboBoxGender");
    auto *type = filter.findChild<QComboBox *>("comboBoxPersonType");
    // Chosen by item data, which does not depend on the displayed text.
    gender->setCurrentIndex(gender->findData(2));
    type->setCurrentIndex(type->findData(2));
    QSignalSpy search(&filter, &PersonSearchDlg::startFilterSearch);
    filter.on_pushButtonOk_clicked();
    auto request = search.first().first().value<OstrelGetPersonRequestMessage>();
    request.page_num = 1;
    request.page_size = 50;
    OstrelGetPersonResponseMessage response;
    QVERIFY(KPTClientAIManager::getInstance()->getPerson(request, response));
    QCOMPARE(int(response.getPersonList().size()), 1);
    QCOMPARE(response.getPersonList().front().get_name(), std::string("Carla Wu"));
    // The journal shows that both criteria reached the platform, so the selection is not left to
    // the client alone.
    const QJsonObject sent = lastFields(journal("OstrelGetPersonRequestMessage"));
    QCOMPARE(sent["gender"].toInt(), 2);
    QCOMPARE(sent["person_type"].toInt(), 2);
}

void TestLibEditors::makerHoldsHisLibrary_data()
{
    // The librarian holds 15 on Visitors (3), only the query bit on Staff
    // (2) and nothing on Office (4).
    QTest::addColumn<int>("parent");
    QTest::addColumn<int>("held");
    // The expected mask equals the one held on the parent; 0 stands for no library made at all.
    QTest::newRow("under Visitors") << 3 << 15;
    QTest::newRow("under Staff: no add right") << 2 << 0;
    QTest::newRow("under Office: no right") << 4 << 0;
}

// A library is its maker's with the mask he holds on its parent, so that he
// can fill what he made. The parent chooser offers only the libraries he may
// add to (the others greyed, for their place): opened on another one, it
// chooses none, and a save says so without asking the platform.
void TestLibEditors::makerHoldsHisLibrary()
{
    QFETCH(int, parent);
    QFETCH(int, held);
    QVERIFY(m_platform->login(QStringLiteral("librarian"), QStringLiteral("librarian123")));
    // Rows share one platform, so each gets its own name, such as Made 3, and cannot find the
    // library of another row.
    const QString name = QStringLiteral("Made %1").arg(parent);
    AddLibWidget editor;
    QSignalSpy added(&editor, &AddLibWidget::signalAddLib);
    editor.setLibInfo(-1, parent, QString());
    editor.fillParentChooser();
    auto *combo = editor.findChild<QComboBox *>("comboBox");
    QSet<int> offered;
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &at) {
        for (int row = 0; row < combo->model()->rowCount(at); ++row) {
            const QModelIndex index = combo->model()->index(row, 0, at);
            // Greyed items are not offered but are still walked through, as an enabled library may
            // lie below one.
            if (index.flags() & Qt::ItemIsEnabled)
                offered << index.data(Qt::UserRole + 1).value<Node>().id;
            walk(index);
        }
    };
    walk(QModelIndex());
    // Visitors (3), not the root (1), Staff (2) or Office (4).
    QVERIFY(offered.contains(3));
    for (int refused : { 1, 2, 4 })
        QVERIFY(!offered.contains(refused));
    QCOMPARE(editor.chosenParentId(), held != 0 ? parent : AddLibWidget::kNoParent);
    editor.findChild<QLineEdit *>("lineEditLibName")->setText(name);
    const int adds = journal("OstrelAddPersonGroupRequestMessage").size();
    // Removes earlier toasts, so the wait below can be met only by this save.
    forgetToasts();
    editor.on_savePushButton_clicked();
    QCOMPARE(added.count(), held != 0 ? 1 : 0);
    if (held == 0) {
        QCOMPARE(journal("OstrelAddPersonGroupRequestMessage").size(), adds);
        QTRY_COMPARE(toastText(), QStringLiteral("TK_ChooseAllowedLibrary"));
    }
    // -1 means the name was not found, which differs from a library found with a mask of 0.
    int mask = -1;
    for (const Node &node : KPTClientAIManager::getInstance()->getPersonGroupNodes()) {
        if (node.name == name)
            mask = node.privilege;
    }
    QCOMPARE(mask, held != 0 ? held : -1);
    QVERIFY(m_platform->login());
}

// An identity number is one person's: a librarian who may not list Office
// cannot store a second person with the number of Office's Bruno Li.
void TestLibEditors::takenNumberRefusedUnseen()
{
    QVERIFY(m_platform->login(QStringLiteral("librarian"), QStringLiteral("librarian123")));
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    OstrelPerson person;
    person.set_name("Second Bruno");
    // The librarian may add to library 3, so missing rights cannot be the ground for the refusal.
    person.set_person_group_id(3);
    person.set_certificate_number("ID_1002");
    OstrelAddPersonsRequestMessage batch;
    batch.setPersonInfoList({ person });
    OstrelAddPersonsResponseMessage batchAnswer;
    QVERIFY(manager->addPersons(batch, batchAnswer));
    // A batch succeeds as a call and puts the refusal into ids, as a negative code in place of an
    // id. A single add fails as a call and leaves the same code in getLastResult().
    QCOMPARE(batchAnswer.ids, std::vector<int32_t>({ -3292 }));
    OstrelAddPersonRequestMessage single;
    single.setPerson(person);
    OstrelAddPersonResponseMessage singleAnswer;
    QVERIFY(!manager->addPerson(single, singleAnswer));
    QCOMPARE(manager->getLastResult(), -3292);
    QVERIFY(m_platform->login());
}

CORVANE_TEST_MAIN(TestLibEditors)
#include "tst_libeditors.moc"
