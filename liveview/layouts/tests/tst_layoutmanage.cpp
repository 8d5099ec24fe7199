/*
 * Exercises the layout page by clicking its buttons, emitting its list and dialog signals and
 * setting its fields, then comparing three views of the result: the widgets, the requests
 * journalled by the demo platform and the layouts held by ZqLayoutManager. One logged-in platform
 * serves the whole run, while a fresh page is built for each test function and data row. Layouts
 * stored or renamed by one test are therefore still there for the next, so tests either use names
 * of their own, put a fixture layout back, or run late enough that nobody needs the old state.
 */
#include "CorvaneTestMain.h"
#include "CuKPTClientDeviceManager.h"
#include "FunctionPageRegistry.h"
#include "InputValidators.h"
#include "KPTErrorCodeTranslator.h"
#include "KptClient.h"
#include "LayoutManage.h"
#include "LayoutSubWin.h"
#include "LayoutWindow.h"
#include "PlatformHarness.h"
#include "RegisterLayoutPages.h"
#include "ToastSeen.h"
#include "ToolBoxPageRegistry.h"
#include "ZqLayoutManager.h"
#include "ZqListWidget.h"
#include "ZqMessageDialog.h"
#include "ZqTreeView.h"

#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

// The ids of a journalled delete request: the first array among its fields.
QVector<int> deletedIds(const QJsonValue &entry)
{
    // Stays empty when no field holds an array, so a comparison with the expected ids then fails
    // instead of passing by accident.
    QVector<int> ids;
    const QJsonObject fields = entry.toObject().value(QLatin1String("fields")).toObject();
    // QJsonObject iterates in key order, not in the order the fields were written, so "first"
    // means the first array by sorted field name.
    for (const QJsonValue &value : fields) {
        if (!value.isArray())
            continue;
        for (const QJsonValue &id : value.toArray())
            ids.append(id.toInt());
        // Later arrays are left out; without this their numbers would be mixed in with the ids.
        break;
    }
    return ids;
}

} // namespace

// The layout manager page against the demo platform, whose fixture gives
// the administrator two layouts named "Gate" and one named "Tour".
class TestLayoutManage : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these private slots in declaration order, apart from the four reserved names:
    // the TestCase pair runs once around everything, init() and cleanup() around each test
    // function and data row.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void registersItsPages();
    void startsEmptyWithTheList();
    void emptyGridIsNotSaved();
    void nameLength_data();
    void nameLength();
    void nameInUseStaysEditable();
    void newLayoutSaved();
    void bigModeDropsFiveSeconds();
    void clickOnShownLayoutSendsNothing();
    void addWhileEditingAsks_data();
    void addWhileEditingAsks();
    void deleteThenNewAndCancel();
    void deleteAfterRefusedName();
    void renameChangesOnlyItsItem();
    void liveViewAddKeepsNewLayout();
    void deviceChangesReachTheShownLayout(); // last: deletes a device

private:
    // Searches the page's whole widget tree by object name and type. The result is null if either
    // differs, and the callers use it unchecked, so renaming a widget in the form means renaming
    // it here.
    template <typename T> T *child(const char *name) const
    {
        return m_page->findChild<T *>(QLatin1String(name));
    }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }
    ZqListWidget *list() const { return child<ZqListWidget>("listWidgetLayout"); }
    LayoutWindow *grid() const { return child<LayoutWindow>("widgetLayout"); }
    QListWidgetItem *itemOf(int layoutId) const;
    // Occurrence counts from 0 among layouts sharing the name, in the manager's list order.
    ZqLayoutInfo storedNamed(const QByteArray &name, int occurrence = 0) const;
    void view(int layoutId);
    // Starts a new layout with channels in windows 1 and 2 under the name.
    void startNew(const QString &name);
    ZqMessageDialog *shownDialog() const;
    QString title() const { return child<QLabel>("labelTitleText")->text(); }
    // The platform outlives single tests, so callers compare this count before and after an action
    // instead of expecting an absolute number.
    int journalCount(const char *className) const { return m_platform->journalOf(className).size(); }

    // Declared before the page so that, on destruction in reverse order, the page goes first.
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<LayoutManage> m_page;
};

void TestLayoutManage::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    // A failure here makes Qt Test skip the test functions, none of which could work without a
    // session.
    QVERIFY(m_platform->login());
}

void TestLayoutManage::cleanupTestCase()
{
    // The last page is already gone at this point, because cleanup() has run after the last test.
    m_platform.reset();
}

void TestLayoutManage::init()
{
    m_page = std::make_unique<LayoutManage>();
    m_page->resize(1198, 610);
    m_page->show();
    // Many checks use isVisible(), which is true only when the ancestors are shown too, so the
    // page has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

void TestLayoutManage::cleanup()
{
    // Toasts are forgotten between tests so that toastText() cannot satisfy a check with a message
    // from an earlier one.
    forgetToasts();
    m_page.reset();
}

QListWidgetItem *TestLayoutManage::itemOf(int layoutId) const
{
    // Matches on the layout id stored in the item's data, not on its text, because two fixture
    // layouts share a name.
    for (int row = 0; row < list()->count(); ++row) {
        if (list()->item(row)->data(ZqListWidget::kLayoutRole).value<ZqLayoutInfo>().getLayoutId()
            == layoutId)
            return list()->item(row);
    }
    return nullptr;
}

ZqLayoutInfo TestLayoutManage::storedNamed(const QByteArray &name, int occurrence) const
{
    QVector<ZqLayoutInfo> layouts;
    ZqLayoutManager::getInstance()->getLayoutList(layouts);
    for (const ZqLayoutInfo &layout : layouts) {
        // The decrement runs only after a name match, thanks to the short circuit. With occurrence
        // 1, the first "Gate" compares 1 with 0 and leaves 0, and the second "Gate" then matches.
        if (layout.getLayoutName() == name && occurrence-- == 0)
            return layout;
    }
    // A default layout has id -1, which callers use to tell that nothing was found.
    return ZqLayoutInfo();
}

void TestLayoutManage::view(int layoutId)
{
    QListWidgetItem *item = itemOf(layoutId);
    QVERIFY(item);
    // Emitting the signal stands in for a mouse click and does not itself change the selection, so
    // a selected item seen later was selected by the code under test.
    emit list()->itemClicked(item);
    QCOMPARE(m_page->pageState(), LayoutManage::StateView);
    QCOMPARE(m_page->currentLayout().getLayoutId(), layoutId);
}

void TestLayoutManage::startNew(const QString &name)
{
    button("pushButtonAddItem")->click();
    QCOMPARE(m_page->pageState(), LayoutManage::StateNew);
    // The second number of each entry is the window: A and B go to window 1 and C to window 2,
    // giving the 2 rows in window 1 and the 3 stored channels that tests check later. The 1 after
    // the list is the layout mode.
    grid()->slot_sendSelectedLayout({ { 2, 1, "A" }, { 3, 1, "B" }, { 4, 2, "C" } }, 1, true);
    child<QLineEdit>("lineEditName")->setText(name);
}

ZqMessageDialog *TestLayoutManage::shownDialog() const
{
    // Hidden dialogs may still be children of the page, so visibility decides, and null means that
    // no question is being asked.
    for (ZqMessageDialog *dialog : m_page->findChildren<ZqMessageDialog *>()) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

void TestLayoutManage::registersItsPages()
{
    registerLayoutPages();
    std::unique_ptr<BaseWidget> page(FunctionPageRegistry::createPage(LayoutManager));
    QVERIFY(qobject_cast<LayoutManage *>(page.get()));
    QCOMPARE(page->getTitle(), QStringLiteral("TK_LayoutManager"));
    QWidget parent;
    QWidget *layoutPage = ToolBoxPageRegistry::createPage(ToolBoxPageRegistry::LayoutPage, &parent);
    // Comparing the class by name through the meta-object avoids needing the widget's header here.
    QVERIFY(layoutPage && layoutPage->inherits("Layoutwidget"));
}

void TestLayoutManage::startsEmptyWithTheList()
{
    QCOMPARE(m_page->pageState(), LayoutManage::StateEmpty);
    QVERIFY(child<QWidget>("widget_6")->isVisible());
    QVERIFY(!child<QWidget>("widget_2")->isVisible());
    QVector<ZqLayoutInfo> layouts;
    ZqLayoutManager::getInstance()->getLayoutList(layouts);
    QCOMPARE(list()->count(), layouts.size());
    QVERIFY(list()->selectedItems().isEmpty());
    // The number in a button's object name is neither the window count nor the mode: this one is
    // labelled for 32 and, as bigModeDropsFiveSeconds() shows, selects mode 7.
    QCOMPARE(button("pushButtonLayout8")->toolTip(), QStringLiteral("TK_Layout32"));
}

void TestLayoutManage::emptyGridIsNotSaved()
{
    button("pushButtonAddLayout")->click();
    QCOMPARE(m_page->pageState(), LayoutManage::StateNew);
    QCOMPARE(title(), QStringLiteral("TK_NewLayout*"));
    QCOMPARE(grid()->getLayoutMode(), 1);
    const int sent = journalCount("OstrelAddLayoutRequestMessage");
    button("pushButtonSave")->click();
    QCOMPARE(toastText(), QStringLiteral("TK_LayoutWithoutChannel"));
    // The refusal has to come from the page itself, before any request goes out.
    QCOMPARE(journalCount("OstrelAddLayoutRequestMessage"), sent);
    QCOMPARE(m_page->pageState(), LayoutManage::StateNew);
    QVERIFY(button("pushButtonSave")->isEnabled());
}

void TestLayoutManage::nameLength_data()
{
    // Length doubles as a case selector: a positive value is the length of the name to build, 0
    // picks a name with a special character and -1 leaves the name empty.
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("isAccepted");
    // 20 is the longest accepted name, so this row and the next sit on either side of the limit.
    QTest::newRow("20") << 20 << true;
    QTest::newRow("21") << 21 << false;
    QTest::newRow("special character") << 0 << false;
    QTest::newRow("empty") << -1 << false;
}

void TestLayoutManage::nameLength()
{
    QFETCH(int, length);
    QFETCH(bool, isAccepted);
    QString name;
    if (length > 0)
        name = QStringLiteral("L%1").arg(length).leftJustified(length, QLatin1Char('x'));
    else if (length == 0)
        name = QStringLiteral("Gate!"); // a character the validator lets through programmatic input
    startNew(QString());
    QLineEdit *field = child<QLineEdit>("lineEditName");
    field->setText(name);
    QString error;
    // The expected text comes from the same validators, so the test follows their wording. For
    // length 20 the name is "L20" padded with 17 x's, and the accepted path returns before error
    // is looked at.
    if (length > 0)
        checkStringLength(name, error, 0, 20);
    else if (length == 0)
        hasSpecialChar(name, error);
    else
        error = QStringLiteral("TK_NameEmptyTip");
    const int sent = journalCount("OstrelAddLayoutRequestMessage");
    button("pushButtonSave")->click();
    QCOMPARE(journalCount("OstrelAddLayoutRequestMessage"), sent + (isAccepted ? 1 : 0));
    if (isAccepted) {
        QCOMPARE(m_page->pageState(), LayoutManage::StateView);
        QCOMPARE(storedNamed(name.toUtf8()).getLayoutInfo().size(), 3);
        return;
    }
    // Guards the placeholder check below, which would prove nothing if the validator had reported
    // no error.
    QVERIFY(!error.isEmpty());
    // A refused name is cleared and the reason takes its place as placeholder text, visible only
    // while the field is empty.
    QVERIFY(field->text().isEmpty());
    QCOMPARE(field->placeholderText(), error);
    QCOMPARE(m_page->pageState(), LayoutManage::StateNew);
    QVERIFY(button("pushButtonSave")->isEnabled());
}

void TestLayoutManage::nameInUseStaysEditable()
{
    // Relies on the fixture's "Tour" still being stored, so tests that change that layout have to
    // restore it.
    startNew(QStringLiteral("Tour"));
    button("pushButtonSave")->click();
    QCOMPARE(toastText(), KPTErrorCodeTranslator::getInstance()->translateErrorCode(-3230));
    QCOMPARE(m_page->pageState(), LayoutManage::StateNew);
    QVERIFY(child<QLineEdit>("lineEditName")->isVisible());
    QVERIFY(button("pushButtonSave")->isVisible());
    QVERIFY(grid()->window(1)->isEditable());
    QCOMPARE(grid()->window(1)->rowCount(), 2);
}

void TestLayoutManage::newLayoutSaved()
{
    startNew(QStringLiteral("Lobby"));
    QComboBox *interval = child<QComboBox>("comboBoxTime");
    // The item data is an option code, not seconds: 3 is shown as TK_ThirtySec and 1 as
    // TK_FiveSec. The same code is what gets stored as the polling time.
    interval->setCurrentIndex(interval->findData(3));
    button("pushButtonSave")->click();
    QCOMPARE(m_page->pageState(), LayoutManage::StateView);
    const ZqLayoutInfo stored = storedNamed("Lobby");
    QVERIFY(stored.getLayoutId() > 0);
    QCOMPARE(stored.getPollingTime(), 3);
    QCOMPARE(stored.getLayoutMode(), 1);
    QCOMPARE(m_page->currentLayout().getLayoutId(), stored.getLayoutId());
    QCOMPARE(m_page->currentLayout().getLayoutInfo(), stored.getLayoutInfo()); // with the platform's names
    QCOMPARE(title(), QStringLiteral("Lobby"));
    QCOMPARE(child<QLabel>("labelName")->text(), QStringLiteral("Lobby"));
    QCOMPARE(child<QLabel>("labelTime")->text(), QStringLiteral("TK_ThirtySec"));
    QVERIFY(itemOf(stored.getLayoutId())->isSelected());
    QVERIFY(!grid()->window(1)->isEditable());
    QVERIFY(button("pushButtonEdit")->isVisible());
    QVERIFY(!button("pushButtonSave")->isVisible());
}

void TestLayoutManage::bigModeDropsFiveSeconds()
{
    button("pushButtonAddItem")->click();
    QComboBox *interval = child<QComboBox>("comboBoxTime");
    interval->setCurrentIndex(interval->findData(1));
    QCOMPARE(interval->currentText(), QStringLiteral("TK_FiveSec"));
    // Created after the new layout is opened, so only the mode change caused by the button click
    // is counted.
    QSignalSpy mode(m_page.get(), &LayoutManage::sendLayoutType);
    button("pushButtonLayout8")->click();
    QCOMPARE(mode.count(), 1);
    QCOMPARE(mode.first().first().toInt(), 7);
    QCOMPARE(grid()->getLayoutMode(), 7);
    // The five-second option was selected and has been removed, so the selection has to move to
    // the next shortest one.
    QCOMPARE(interval->currentText(), QStringLiteral("TK_TenSec"));
    QCOMPARE(interval->findData(1), -1);
    button("pushButtonLayout2")->click();
    QVERIFY(interval->findData(1) >= 0);
    // Returning to a smaller mode restores the option but not the earlier choice.
    QCOMPARE(interval->currentText(), QStringLiteral("TK_TenSec"));
}

void TestLayoutManage::clickOnShownLayoutSendsNothing()
{
    const ZqLayoutInfo tour = storedNamed("Tour");
    QSignalSpy sent(m_page.get(), &LayoutManage::sendSelectedLayout);
    view(tour.getLayoutId());
    QCOMPARE(sent.count(), 1);
    // The third argument is false for a layout that is merely viewed; startNew() passes true in
    // the same position to get an editable grid.
    QCOMPARE(sent.first().at(2).toBool(), false);
    QCOMPARE(grid()->window(1)->rowCount(), 3);
    QCOMPARE(child<QLabel>("labelTime")->text(), QStringLiteral("TK_FiveSec"));
    // The helper confirms that state and layout are unchanged, and the spy then shows that the
    // grid was not sent the layout again.
    view(tour.getLayoutId());
    QCOMPARE(sent.count(), 1);
}

void TestLayoutManage::addWhileEditingAsks_data()
{
    QTest::addColumn<bool>("isConfirmed");
    QTest::newRow("cancel") << false;
    QTest::newRow("save") << true;
}

void TestLayoutManage::addWhileEditingAsks()
{
    QFETCH(bool, isConfirmed);
    const ZqLayoutInfo tour = storedNamed("Tour");
    view(tour.getLayoutId());
    button("pushButtonEdit")->click();
    QCOMPARE(m_page->pageState(), LayoutManage::StateEdit);
    QCOMPARE(title(), QStringLiteral("Tour>TK_Edit"));
    // One extra channel makes saving measurable: the stored layout grows by one if confirmed and
    // keeps its size if cancelled.
    grid()->window(4)->appendChannel("Extra", 5);
    button("pushButtonAddItem")->click();
    ZqMessageDialog *dialog = shownDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLabel *>("labelMessage")->text(), QStringLiteral("TK_SaveLayoutBeforeAdd"));
    // While the question is open the edit must remain untouched.
    QCOMPARE(m_page->pageState(), LayoutManage::StateEdit);
    const int updates = journalCount("OstrelModifyLayoutRequestMessage");
    if (isConfirmed)
        emit dialog->signalConfirmed();
    else
        emit dialog->signalCanceled();
    QCOMPARE(journalCount("OstrelModifyLayoutRequestMessage"), updates + (isConfirmed ? 1 : 0));
    // Both answers lead to a new, empty layout; they differ only in whether the edit is sent
    // first.
    QCOMPARE(m_page->pageState(), LayoutManage::StateNew);
    QCOMPARE(title(), QStringLiteral("TK_NewLayout*"));
    QCOMPARE(m_page->currentLayout().getLayoutId(), -1);
    QCOMPARE(grid()->window(1)->rowCount(), 0);
    QCOMPARE(storedNamed("Tour").getLayoutInfo().size(), tour.getLayoutInfo().size() + (isConfirmed ? 1 : 0));
    // Stored layouts survive the page, and later tests count Tour's channels window by window.
    if (isConfirmed) // back as the fixture has it
        QCOMPARE(ZqLayoutManager::getInstance()->requestUpdateLayout(tour), 0);
}

void TestLayoutManage::deleteThenNewAndCancel()
{
    startNew(QStringLiteral("Short lived"));
    button("pushButtonSave")->click();
    const int id = m_page->currentLayout().getLayoutId();
    QVERIFY(id > 0);
    button("pushButtonDelete")->click();
    ZqMessageDialog *dialog = shownDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLabel *>("labelMessage")->text(), QStringLiteral("TK_LayoutDeleteConfim"));
    emit dialog->signalConfirmed();
    // The journal outlives tests, so the newest entry is the one to check, and it must name
    // exactly this layout.
    QCOMPARE(deletedIds(m_platform->journalOf("OstrelDelLayoutRequestMessage").last()), QVector<int> { id });
    QCOMPARE(m_page->pageState(), LayoutManage::StateEmpty);
    QVERIFY(!itemOf(id));
    QCOMPARE(m_page->currentLayout().getLayoutId(), -1);
    QCOMPARE(grid()->windowCount(), 0);
    button("pushButtonAddLayout")->click();
    QCOMPARE(m_page->pageState(), LayoutManage::StateNew);
    // With no layout shown before, cancelling falls back to the empty state; cancelling an edit
    // returns to the view instead, as in deleteAfterRefusedName().
    button("pushButtonCancel")->click();
    QCOMPARE(m_page->pageState(), LayoutManage::StateEmpty);
    QVERIFY(child<QWidget>("widget_6")->isVisible());
}

// A refused name empties the hidden name field; the delete that follows
// must not depend on it.
void TestLayoutManage::deleteAfterRefusedName()
{
    startNew(QStringLiteral("Doomed"));
    button("pushButtonSave")->click();
    const int id = m_page->currentLayout().getLayoutId();
    QVERIFY(id > 0);
    button("pushButtonEdit")->click();
    // The colon is what gets this name refused, leaving the page in edit with an empty field.
    child<QLineEdit>("lineEditName")->setText(QStringLiteral("Doomed:1"));
    button("pushButtonSave")->click();
    QVERIFY(child<QLineEdit>("lineEditName")->text().isEmpty());
    QCOMPARE(m_page->pageState(), LayoutManage::StateEdit);
    button("pushButtonCancel")->click();
    QCOMPARE(m_page->pageState(), LayoutManage::StateView);
    button("pushButtonDelete")->click();
    emit shownDialog()->signalConfirmed();
    QCOMPARE(deletedIds(m_platform->journalOf("OstrelDelLayoutRequestMessage").last()), QVector<int> { id });
    QCOMPARE(m_page->pageState(), LayoutManage::StateEmpty);
    QCOMPARE(storedNamed("Doomed").getLayoutId(), -1);
}

void TestLayoutManage::renameChangesOnlyItsItem()
{
    // Two layouts with one name show whether the page finds the item to update by id or by name.
    const ZqLayoutInfo first = storedNamed("Gate");
    const ZqLayoutInfo second = storedNamed("Gate", 1);
    QVERIFY(first.getLayoutId() > 0 && second.getLayoutId() > 0);
    view(first.getLayoutId());
    button("pushButtonEdit")->click();
    child<QLineEdit>("lineEditName")->setText(QStringLiteral("Door"));
    button("pushButtonSave")->click();
    QCOMPARE(m_page->pageState(), LayoutManage::StateView);
    QCOMPARE(itemOf(first.getLayoutId())->text(), QStringLiteral("Door"));
    QVERIFY(itemOf(first.getLayoutId())->isSelected());
    QListWidgetItem *other = itemOf(second.getLayoutId());
    QCOMPARE(other->text(), QStringLiteral("Gate"));
    QCOMPARE(other->data(ZqListWidget::kLayoutRole).value<ZqLayoutInfo>(), second);
    QVERIFY(!other->isSelected());
    // The first "Gate" is now "Door", so occurrence 0 has moved on to the second. The rename is
    // not undone, and the tests that follow do not use "Gate".
    QCOMPARE(storedNamed("Gate").getLayoutId(), second.getLayoutId());
}

// A layout saved from the live view while a new one is being made here.
void TestLayoutManage::liveViewAddKeepsNewLayout()
{
    startNew(QStringLiteral("Half done"));
    ZqLayoutInfo saved;
    saved.setLayoutName("From live view");
    saved.setLayoutMode(0);
    saved.setLayoutInfo({ { 2, 1, QString() } });
    const int before = list()->count();
    // Goes straight to the manager, past the page, which has to learn of the new layout by itself.
    // The lookup below depends on the new id having been written back into saved.
    QCOMPARE(ZqLayoutManager::getInstance()->requestAddLayout(saved, 1), 0);
    QCOMPARE(list()->count(), before + 1);
    QListWidgetItem *item = itemOf(saved.getLayoutId());
    QVERIFY(item);
    QVERIFY(!item->isSelected());
    // From here on the unfinished layout must be intact: state, title, typed name, buttons and the
    // 2 channels in window 1.
    QCOMPARE(m_page->pageState(), LayoutManage::StateNew);
    QCOMPARE(title(), QStringLiteral("TK_NewLayout*"));
    QCOMPARE(child<QLineEdit>("lineEditName")->text(), QStringLiteral("Half done"));
    QVERIFY(button("pushButtonSave")->isVisible());
    QCOMPARE(grid()->window(1)->rowCount(), 2);
}

// A modify announces the device as deleted, then added: only a device that
// is gone once the event loop turns strips the layouts.
void TestLayoutManage::deviceChangesReachTheShownLayout()
{
    const ZqLayoutInfo tour = storedNamed("Tour");
    view(tour.getLayoutId());
    QCOMPARE(grid()->window(2)->rowCount(), 1); // channel 10 of device 3
    auto turnEventLoop = [this] {
        bool isTurned = false;
        // The zero timer is queued after the device change, so work put off to the next turn of
        // the event loop can run before the checks that follow.
        QTimer::singleShot(0, this, [&] { isTurned = true; });
        QTRY_VERIFY(isTurned);
    };
    // A copy of the fixture's device 3, so that only the name differs in the update.
    OstrelDevice device = *KptClient::getInstance()->getDevicesById(3);
    device.set_device_name("DVS 3 renamed");
    QVERIFY(CuKPTClientDeviceManager::getInstance()->updateDevice(device));
    turnEventLoop();
    // Equality with the layout read at the start shows that the rename stripped no channel.
    QCOMPARE(m_page->currentLayout(), tour);
    QCOMPARE(grid()->window(2)->rowCount(), 1);
    QVERIFY(!grid()->window(2)->isEditable());

    QVERIFY(CuKPTClientDeviceManager::getInstance()->deleteDevice({ 3 }));
    // Retries because the channels are removed only after the event loop has turned.
    QTRY_COMPARE(grid()->window(2)->rowCount(), 0);
    // Device 3 supplies two of Tour's channels. One was in window 2, and since window 1 keeps its
    // 3 rows, the other was in a further window.
    QCOMPARE(m_page->currentLayout().getLayoutInfo().size(), tour.getLayoutInfo().size() - 2);
    QCOMPARE(grid()->window(1)->rowCount(), 3);
    // Losing channels leaves the shown grid editable, whereas the rename above did not.
    QVERIFY(grid()->window(1)->isEditable());
    QVector<Node> nodes;
    child<ZqTreeView>("treeViewOrganization")->getAllItemData(nodes);
    // The device id is the second part of a key split at '#'. A key without that part yields an
    // empty string and passes.
    for (const Node &node : nodes)
        QVERIFY2(node.key.split(QLatin1Char('#')).value(1) != QLatin1String("3"), qPrintable(node.key));
    // Without this an empty tree would pass the loop above unchecked.
    QVERIFY(!nodes.isEmpty());
}

// The generated moc code is included after this because the Q_OBJECT class is defined in a source
// file, not a header.
CORVANE_TEST_MAIN(TestLayoutManage)
#include "tst_layoutmanage.moc"
