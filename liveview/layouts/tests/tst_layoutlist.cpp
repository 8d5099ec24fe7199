/*
 * Runs Layoutwidget against the layout store and the demo platform, and watches with signal spies
 * what it would send to the video grid. Changes are requested from the store, and its signals
 * bring them back to the list under test. The platform and its layouts last for the whole run
 * while each test gets a new list, so what one test adds or deletes is there for the next and the
 * order of the slots matters. Double clicks are made by emitting the list's own signal with an
 * item found by layout id. The save form tests use the form alone.
 */
#include "CorvaneTestMain.h"
#include "CuKPTClientDeviceManager.h"
#include "FormSaveLayout.h"
#include "KptClient.h"
#include "LastSaveConfigXml.h"
#include "Layoutwidget.h"
#include "PlatformHarness.h"
#include "ZqLayoutManager.h"
#include "ZqListWidget.h"

#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

// The listed records, in list order.
QVector<ZqLayoutInfo> listed(const ZqListWidget *list)
{
    QVector<ZqLayoutInfo> layouts;
    for (int row = 0; row < list->count(); ++row)
        layouts.append(list->item(row)->data(ZqListWidget::kLayoutRole).value<ZqLayoutInfo>());
    return layouts;
}

// Returns null when no item holds the id, which the delete tests use to prove that an item is
// gone.
QListWidgetItem *itemOf(const ZqListWidget *list, int layoutId)
{
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->data(ZqListWidget::kLayoutRole).value<ZqLayoutInfo>().getLayoutId() == layoutId)
            return list->item(row);
    }
    return nullptr;
}

QVector<int> selectedIds(const ZqListWidget *list)
{
    QVector<int> ids;
    for (QListWidgetItem *item : list->selectedItems())
        ids.append(item->data(ZqListWidget::kLayoutRole).value<ZqLayoutInfo>().getLayoutId());
    return ids;
}

// The record has no id yet. requestAddLayout takes it by reference, and the tests read the new id
// from the same object afterwards.
ZqLayoutInfo layoutOf(const QByteArray &name, int pollingTime, const QVector<LayoutinfoStruct> &cells)
{
    ZqLayoutInfo layout;
    layout.setLayoutName(name);
    layout.setLayoutMode(1);
    layout.setPollingTime(pollingTime);
    layout.setLayoutInfo(cells);
    return layout;
}

bool holdsChannel(const ZqLayoutInfo &layout, int channelId)
{
    for (const LayoutinfoStruct &cell : layout.getLayoutInfo()) {
        if (cell.channelId == channelId)
            return true;
    }
    return false;
}

} // namespace

// The live view's layout page and the save form against the demo platform,
// whose fixture gives the administrator two layouts named "Gate" and a
// touring layout "Tour" with channels of device 3 (channels 10 and 11).
class TestLayoutList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void listsTheUsersLayouts();
    void addedLayoutSelectedFromLiveView_data();
    void addedLayoutSelectedFromLiveView();
    void doubleClickSendsTourSeconds_data();
    void doubleClickSendsTourSeconds();
    void invalidItemSendsNothing();
    void deletingShownLayoutStopsGrid();
    void deletingOneGateLeavesTheOther();
    void updateOfShownLayoutResends();
    void lastLayoutRoundTrip();
    void saveFormChecksName();
    void saveFormResult_data();
    void saveFormResult();
    void renamedDeviceChangesNothing();
    void deletedDeviceLeavesLayouts(); // last: the devices are gone afterwards

private:
    Layoutwidget *makeList();
    ZqLayoutInfo storedNamed(const QByteArray &name, int occurrence = 0) const;

    std::unique_ptr<PlatformHarness> m_platform;
    ZqLayoutManager *m_store = nullptr;
    std::unique_ptr<Layoutwidget> m_list;
};

void TestLayoutList::initTestCase()
{
    // The spies store signal arguments as variants, so the vector type of layoutChannelsRemoved is
    // registered before any spy is made.
    qRegisterMetaType<QVector<int>>("QVector<int>");
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    m_store = ZqLayoutManager::getInstance();
}

void TestLayoutList::cleanupTestCase()
{
    m_platform.reset();
}

Layoutwidget *TestLayoutList::makeList()
{
    auto *list = new Layoutwidget;
    list->initForm();
    list->doAfterWidgetShow(); // what the first show runs 500 ms later
    return list;
}

void TestLayoutList::init()
{
    m_list.reset(makeList());
}

void TestLayoutList::cleanup()
{
    // The list stops following the store and the platform before it is destroyed, the same order a
    // closing page keeps.
    m_list->disconnectSignals();
    m_list.reset();
}

// Finds the nth layout of a name in the store's order, counting from 0. The list is requested
// again on each call, so the answer shows the store's present state and not what the list widget
// holds.
ZqLayoutInfo TestLayoutList::storedNamed(const QByteArray &name, int occurrence) const
{
    QVector<ZqLayoutInfo> layouts;
    m_store->getLayoutList(layouts);
    for (const ZqLayoutInfo &layout : layouts) {
        // The counter drops only when the name matches. For ("Gate", 1) the first Gate finds 1 and
        // lowers it to 0, and the second finds 0 and is returned.
        if (layout.getLayoutName() == name && occurrence-- == 0)
            return layout;
    }
    // A name that is not found gives a default record, whose id is -1.
    return ZqLayoutInfo();
}

void TestLayoutList::listsTheUsersLayouts()
{
    QVector<ZqLayoutInfo> layouts;
    QCOMPARE(m_store->getLayoutList(layouts), 0);
    QCOMPARE(listed(m_list->listWidget()), layouts);
    // The two layouts named "Gate" come in ascending id order, so occurrence 0 means the older id
    // in the tests below.
    QVERIFY(storedNamed("Gate", 1).getLayoutId() > storedNamed("Gate").getLayoutId());
    // No layout id was handed to this list, so its first show selects and plays nothing.
    QVERIFY(selectedIds(m_list->listWidget()).isEmpty());
    QCOMPARE(m_list->getCurrentLayoutId(), -1);
}

// The function id tells where the layout was saved. Saved from the live view (1), it is what the
// grid shows, so it becomes selected and current; saved from the manager page (4), it is merely
// listed.
void TestLayoutList::addedLayoutSelectedFromLiveView_data()
{
    QTest::addColumn<int>("functionId");
    QTest::addColumn<bool>("isSelected");
    QTest::newRow("live view") << 1 << true;
    QTest::newRow("layout manager") << 4 << false;
}

void TestLayoutList::addedLayoutSelectedFromLiveView()
{
    QFETCH(int, functionId);
    QFETCH(bool, isSelected);
    // New layouts go to the end of the list, so the old count is also the new item's row.
    const int before = m_list->listWidget()->count();
    ZqLayoutInfo layout = layoutOf("Added by " + QByteArray::number(functionId), 0, { { 1, 1, QString() } });
    QCOMPARE(m_store->requestAddLayout(layout, functionId), 0);
    QCOMPARE(m_list->listWidget()->count(), before + 1);
    QListWidgetItem *item = m_list->listWidget()->item(before);
    QCOMPARE(item->text(), QString::fromUtf8(layout.getLayoutName()));
    QCOMPARE(item->data(ZqListWidget::kLayoutRole).value<ZqLayoutInfo>().getLayoutId(), layout.getLayoutId());
    QCOMPARE(item->isSelected(), isSelected);
    QCOMPARE(m_list->getCurrentLayoutId(), isSelected ? layout.getLayoutId() : -1);
}

// Indexes outside 1 to 4, here 5 and -1, give 0 seconds just as index 0 does, which means no tour.
void TestLayoutList::doubleClickSendsTourSeconds_data()
{
    QTest::addColumn<int>("pollingTime");
    QTest::addColumn<int>("seconds");
    QTest::newRow("no tour") << 0 << 0;
    QTest::newRow("5 s") << 1 << 5;
    QTest::newRow("10 s") << 2 << 10;
    QTest::newRow("30 s") << 3 << 30;
    QTest::newRow("60 s") << 4 << 60;
    QTest::newRow("unknown") << 5 << 0;
    QTest::newRow("negative") << -1 << 0;
}

void TestLayoutList::doubleClickSendsTourSeconds()
{
    QFETCH(int, pollingTime);
    QFETCH(int, seconds);
    ZqLayoutInfo layout = layoutOf("Tour test", pollingTime, { { 4, 2, "Cam" }, { 5, 2, "Cam 2" } });
    // The record goes straight into the list and not into the store, so it needs an id of its own
    // for itemOf to find.
    layout.setLayoutId(900);
    layout.setLayoutMode(5);
    m_list->listWidget()->addLayoutItem(QVariant::fromValue(layout), "Tour test", QIcon(), false);
    QSignalSpy sent(m_list.get(), &Layoutwidget::sendSelectedLayout);
    // Emitting the signal needs no mouse position and still runs the whole path: the list's slot,
    // selectedLayout and then the page's slot.
    emit m_list->listWidget()->itemDoubleClicked(itemOf(m_list->listWidget(), 900));
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.first().at(0).value<QVector<LayoutinfoStruct>>(), layout.getLayoutInfo());
    QCOMPARE(sent.first().at(1).toInt(), 5);
    QCOMPARE(sent.first().at(2).toInt(), seconds);
    QCOMPARE(m_list->getCurrentLayoutId(), 900);
}

// Checks two guards. The list drops an item with invalid data before it emits anything, and the
// page's slot, called directly, refuses both an invalid variant and a valid one that holds the
// number 42.
void TestLayoutList::invalidItemSendsNothing()
{
    m_list->listWidget()->addLayoutItem(QVariant(), "broken", QIcon(), false);
    QSignalSpy sent(m_list.get(), &Layoutwidget::sendSelectedLayout);
    QListWidgetItem *item = m_list->listWidget()->item(m_list->listWidget()->count() - 1);
    emit m_list->listWidget()->itemDoubleClicked(item);
    m_list->slot_selectedLayout(QVariant());
    m_list->slot_selectedLayout(QVariant(42)); // not a layout
    QCOMPARE(sent.count(), 0);
    QCOMPARE(m_list->getCurrentLayoutId(), -1);
}

void TestLayoutList::deletingShownLayoutStopsGrid()
{
    ZqLayoutInfo layout = layoutOf("Shown then deleted", 0, { { 1, 1, QString() } });
    QCOMPARE(m_store->requestAddLayout(layout, 1), 0); // saved from this live view: shown
    QCOMPARE(m_list->getCurrentLayoutId(), layout.getLayoutId());
    QSignalSpy stopped(m_list.get(), &Layoutwidget::stopAllPlayer);
    // A second layout is noted so that the end of the test can show that only the deleted one left
    // the list.
    ZqLayoutInfo other = storedNamed("Tour");
    QCOMPARE(m_store->requestDeleteLayouts({ layout }), 0);
    // One stop for one deleted layout; the list then has no current layout and nothing selected.
    QCOMPARE(stopped.count(), 1);
    QCOMPARE(m_list->getCurrentLayoutId(), -1);
    QVERIFY(selectedIds(m_list->listWidget()).isEmpty());
    QVERIFY(!itemOf(m_list->listWidget(), layout.getLayoutId()));
    QVERIFY(itemOf(m_list->listWidget(), other.getLayoutId()));
}

// Deletes the second of two layouts with the same name. Matching by name would take both items
// away; matching by id leaves the first.
void TestLayoutList::deletingOneGateLeavesTheOther()
{
    const ZqLayoutInfo first = storedNamed("Gate");
    const ZqLayoutInfo second = storedNamed("Gate", 1);
    QVERIFY(first.getLayoutId() > 0 && second.getLayoutId() > 0);
    QVERIFY(itemOf(m_list->listWidget(), first.getLayoutId()));
    QSignalSpy stopped(m_list.get(), &Layoutwidget::stopAllPlayer);
    QCOMPARE(m_store->requestDeleteLayouts({ second }), 0);
    QVERIFY(!itemOf(m_list->listWidget(), second.getLayoutId()));
    QListWidgetItem *kept = itemOf(m_list->listWidget(), first.getLayoutId());
    QVERIFY(kept);
    QCOMPARE(kept->text(), QStringLiteral("Gate"));
    // This list has played nothing, so the deleted layout is not the shown one and the grid is not
    // stopped.
    QCOMPARE(stopped.count(), 0);
    // The platform kept it too.
    QCOMPARE(storedNamed("Gate").getLayoutId(), first.getLayoutId());
    // Asking for a second Gate now runs past the last match and gets the default id -1.
    QCOMPARE(storedNamed("Gate", 1).getLayoutId(), -1);
}

void TestLayoutList::updateOfShownLayoutResends()
{
    ZqLayoutInfo layout = storedNamed("Tour");
    emit m_list->listWidget()->itemDoubleClicked(itemOf(m_list->listWidget(), layout.getLayoutId()));
    QCOMPARE(m_list->getCurrentLayoutId(), layout.getLayoutId());
    // Created after the double click, so the count below holds only what the update sends.
    QSignalSpy sent(m_list.get(), &Layoutwidget::sendSelectedLayout);
    // The changes go into a copy; the untouched record is written back at the end of the test.
    ZqLayoutInfo changed = layout;
    changed.setLayoutName("Tour 2");
    changed.setPollingTime(3);
    changed.setLayoutInfo({ { 2, 1, QString() }, { 4, 2, QString() } });
    QCOMPARE(m_store->requestUpdateLayout(changed), 0);
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.first().at(0).value<QVector<LayoutinfoStruct>>(), changed.getLayoutInfo());
    // Polling index 3 stands for 30 seconds, so the resent layout carries the new tour time and
    // not the old one.
    QCOMPARE(sent.first().at(2).toInt(), 30);
    QCOMPARE(itemOf(m_list->listWidget(), layout.getLayoutId())->text(), QStringLiteral("Tour 2"));

    // Another layout's update only changes its item.
    ZqLayoutInfo gate = storedNamed("Gate");
    gate.setLayoutName("Gate 2");
    QCOMPARE(m_store->requestUpdateLayout(gate), 0);
    // Tour is still the shown layout, so updating Gate adds no second send.
    QCOMPARE(sent.count(), 1);
    QCOMPARE(itemOf(m_list->listWidget(), gate.getLayoutId())->text(), QStringLiteral("Gate 2"));
    // Back as it was, for the tests after this one.
    QCOMPARE(m_store->requestUpdateLayout(layout), 0);
    gate.setLayoutName("Gate");
    QCOMPARE(m_store->requestUpdateLayout(gate), 0);
}

// A live-view page's record written as the tab frame writes it on quitting
// gives its layout back to the next page, which then selects and plays it.
void TestLayoutList::lastLayoutRoundTrip()
{
    ZqLayoutInfo twelve;
    // Adds layouts until one receives id 12. If the highest id so far were 9, three rounds would
    // give 10, 11 and 12. The bound of 20 ends the loop when the ids do not get there, and the
    // comparison after it then fails.
    for (int i = 0; twelve.getLayoutId() < 12 && i < 20; ++i) {
        ZqLayoutInfo layout = layoutOf("Filler " + QByteArray::number(i), 2, { { 2, 1, QString() } });
        // Function id 4 keeps the fillers from becoming the current layout of the list that init
        // made.
        QCOMPARE(m_store->requestAddLayout(layout, 4), 0);
        twelve = layout;
    }
    QCOMPARE(twelve.getLayoutId(), 12);

    QTemporaryDir dir;
    LastSaveConfigXml *file = LastSaveConfigXml::getInstance();
    // The path is set before createXML, so the file is written to the temporary directory, which
    // is removed with its content when the test ends.
    file->setFilePath(dir.filePath("LastSaveConfig.xml"));
    file->createXML();
    PreviewConfigParam page;
    page.id = QStringLiteral("3");
    page.layoutId = QStringLiteral("12");
    page.layoutMode = QStringLiteral("1");
    page.channels = { { 2, 1 } };
    file->addDataNode({ page });
    QVector<PreviewConfigParam> read;
    file->readXML(read);
    QCOMPARE(read.size(), 1);

    auto restored = std::make_unique<Layoutwidget>();
    // The id must be in place before the first show, because that is when the list looks it up,
    // selects it and plays it.
    restored->setCurrentLayoutId(read.first().layoutId.toInt());
    QCOMPARE(restored->getCurrentLayoutId(), 12);
    restored->initForm();
    // The spy is attached before the first show, which is the call expected to send the layout.
    QSignalSpy sent(restored.get(), &Layoutwidget::sendSelectedLayout);
    restored->doAfterWidgetShow();
    QCOMPARE(selectedIds(restored->listWidget()), QVector<int> { 12 });
    QCOMPARE(sent.count(), 1);
    // The fillers were stored with polling index 2, which gives 10 seconds.
    QCOMPARE(sent.first().at(2).toInt(), 10);
    QCOMPARE(restored->getCurrentLayoutId(), 12);
    restored->disconnectSignals();
}

// An empty name is reported through layoutNameIsNull in place of a save, and the button stays
// usable for another try. Typing then shows that the name field takes no space: "North gate"
// arrives as "Northgate".
void TestLayoutList::saveFormChecksName()
{
    FormSaveLayout form;
    QSignalSpy isNull(&form, &FormSaveLayout::layoutNameIsNull);
    QSignalSpy saved(&form, &FormSaveLayout::saveLayout);
    form.pushButtonLayout()->click();
    QCOMPARE(isNull.count(), 1);
    QCOMPARE(saved.count(), 0);
    QVERIFY(form.pushButtonLayout()->isEnabled());
    QTest::keyClicks(form.lineEditLayoutName(), "North gate");
    QCOMPARE(form.lineEditLayoutName()->text(), QStringLiteral("Northgate"));
    QCOMPARE(form.findChild<QLabel *>("labelLayoutName")->text(), QStringLiteral("TK_LayoutName"));
}

// After success the name is cleared for the next layout; after a failure it stays, so the user can
// change it and save again.
void TestLayoutList::saveFormResult_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("nameAfter");
    QTest::newRow("saved") << 0 << QString();
    QTest::newRow("name in use") << -3230 << "Door";
}

void TestLayoutList::saveFormResult()
{
    QFETCH(int, result);
    QFETCH(QString, nameAfter);
    FormSaveLayout form;
    QSignalSpy saved(&form, &FormSaveLayout::saveLayout);
    form.lineEditLayoutName()->setText("Door");
    form.pushButtonLayout()->click();
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.first().first().toString(), QStringLiteral("Door"));
    // The button is off from the click until the result arrives, which prevents a second save of
    // the same name in between.
    QVERIFY(!form.pushButtonLayout()->isEnabled());
    // The result is handed in directly; no layout is stored in this test.
    form.slot_saveLayoutResult(result);
    QVERIFY(form.pushButtonLayout()->isEnabled());
    QCOMPARE(form.lineEditLayoutName()->text(), nameAfter);
}

// A modify announces the device as deleted (1), then added (0): the
// layouts must keep its channels.
void TestLayoutList::renamedDeviceChangesNothing()
{
    const ZqLayoutInfo tour = storedNamed("Tour");
    std::vector<OstrelChannel> channels;
    KptClient::getInstance()->getChannelsOfDevice(3, channels);
    QCOMPARE(int(channels.size()), 2);
    QCOMPARE(channels[0].get_id(), 10);
    QCOMPARE(channels[1].get_id(), 11);
    QVERIFY(holdsChannel(tour, 10));
    // The touring layout is put on the grid first, so that replaying it by mistake would show in
    // the spy.
    emit m_list->listWidget()->itemDoubleClicked(itemOf(m_list->listWidget(), tour.getLayoutId()));
    const QVector<ZqLayoutInfo> before = listed(m_list->listWidget());
    QSignalSpy sent(m_list.get(), &Layoutwidget::sendSelectedLayout);
    QSignalSpy changed(KptClient::getInstance(), &KptClient::signalDeviceInfoChanged);
    // The platform's device is copied, so the new name reaches it through updateDevice and not by
    // changing the held object.
    OstrelDevice device = *KptClient::getInstance()->getDevicesById(3);
    device.set_device_name("DVS 3 renamed");
    QVERIFY(CuKPTClientDeviceManager::getInstance()->updateDevice(device));
    // Both announcements are out when updateDevice returns, but the list has not acted on the
    // first yet.
    QCOMPARE(changed.count(), 2);
    // The lists look again once the event loop turns; so does this marker.
    bool isTurned = false;
    QTimer::singleShot(0, this, [&] { isTurned = true; });
    QTRY_VERIFY(isTurned);
    // Whole records are compared, so a single dropped cell in any layout would fail here.
    QCOMPARE(listed(m_list->listWidget()), before);
    QCOMPARE(sent.count(), 0);
    QVERIFY(holdsChannel(storedNamed("Tour"), 10));
}

// A deleted device leaves every layout; the grid is only told which
// channels left the layout it shows, and nothing is played again. Once the
// operator has closed the grid, neither a device nor a layout change nor
// showing the list plays the layout again.
void TestLayoutList::deletedDeviceLeavesLayouts()
{
    // Both records are read before the delete, as the reference for what each layout loses or
    // keeps.
    const ZqLayoutInfo tour = storedNamed("Tour");
    const ZqLayoutInfo gate = storedNamed("Gate");
    emit m_list->listWidget()->itemDoubleClicked(itemOf(m_list->listWidget(), tour.getLayoutId()));
    QSignalSpy sent(m_list.get(), &Layoutwidget::sendSelectedLayout);
    QSignalSpy removed(m_list.get(), &Layoutwidget::layoutChannelsRemoved);
    QVERIFY(CuKPTClientDeviceManager::getInstance()->deleteDevice({ 3 }));
    // The list waits for the event loop before it removes channels, so the count is retried and
    // not read at once.
    QTRY_COMPARE(removed.count(), 1);
    QCOMPARE(removed.first().first().value<QVector<int>>(), (QVector<int> { 10, 11 }));
    QCOMPARE(sent.count(), 0);
    // Losing channels does not end the layout: it stays the current one, unlike a deleted layout.
    QCOMPARE(m_list->getCurrentLayoutId(), tour.getLayoutId());
    for (const ZqLayoutInfo &layout : listed(m_list->listWidget())) {
        QVERIFY(!holdsChannel(layout, 10));
        QVERIFY(!holdsChannel(layout, 11));
    }
    // A layout without the device's channels keeps its record.
    QCOMPARE(itemOf(m_list->listWidget(), gate.getLayoutId())
                 ->data(ZqListWidget::kLayoutRole)
                 .value<ZqLayoutInfo>(),
        gate);
    // The platform dropped the cells too.
    QVector<ZqLayoutInfo> stored;
    QCOMPARE(m_store->getLayoutList(stored), 0);
    for (const ZqLayoutInfo &layout : stored) {
        QVERIFY(!holdsChannel(layout, 10));
        QVERIFY(!holdsChannel(layout, 11));
    }
    // Tour held channels 10 and 11 in one cell each, so exactly two cells are missing and the rest
    // are kept.
    QCOMPARE(storedNamed("Tour").getLayoutInfo().size(), tour.getLayoutInfo().size() - 2);
    // Shown again, the list does not play the shown layout again.
    m_list->doAfterWidgetShow();
    QCOMPARE(sent.count(), 0);

    // The operator closes every window of the grid.
    m_list->slot_gridClosed();
    QCOMPARE(m_list->getCurrentLayoutId(), -1);
    QVERIFY(selectedIds(m_list->listWidget()).isEmpty());
    // A second device is deleted to show that a closed grid gets neither a new layout nor word of
    // removed channels.
    QVERIFY(CuKPTClientDeviceManager::getInstance()->deleteDevice({ 5 }));
    // Read again after the delete; an update based on the earlier copy would carry the removed
    // cells back to the platform.
    ZqLayoutInfo changed = storedNamed("Tour");
    changed.setPollingTime(2);
    QCOMPARE(m_store->requestUpdateLayout(changed), 0);
    m_list->doAfterWidgetShow();
    bool isTurned = false;
    // The turn gives the list the chance to handle the second deletion; without it the counts
    // would be read too early to prove anything.
    QTimer::singleShot(0, this, [&] { isTurned = true; });
    QTRY_VERIFY(isTurned);
    QCOMPARE(sent.count(), 0);
    // The one entry is from deleting device 3 while the layout was shown.
    QCOMPARE(removed.count(), 1);
    QVERIFY(selectedIds(m_list->listWidget()).isEmpty());
}

CORVANE_TEST_MAIN(TestLayoutList)
#include "tst_layoutlist.moc"
