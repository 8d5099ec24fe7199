// The device page: paging, cells, row operations, privileges, deleting and
// the filter, against the demo platform.
#include "CorvaneTestMain.h"
#include "DevManageWidget.h"
#include "DevProgressDialog.h"
#include "DeviceFilterDlg.h"
#include "DevicesHarness.h"
#include "FunctionPageRegistry.h"
#include "KptClient.h"
#include "RegisterDevicePages.h"
#include "ZqMessageDialog.h"
#include "ZqTableView.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace DevicesHarness;

namespace {

// Indices of the table columns that the tests read. The enum is unscoped so that its values pass
// as int.
enum Column { Name = 1, Address = 2, Type = 3, State = 5, Orga = 6, Protocol = 8, Servers = 10 };

DevManageWidget::Intervals quick()
{
    DevManageWidget::Intervals intervals;
    intervals.afterShowMs = 10;
    intervals.toastMs = 10;
    intervals.firstRefreshMs = 50;
    intervals.secondRefreshMs = 100;
    return intervals;
}

// Gives the first match, or -1 when the name is not in the table, so callers load a large page
// first.
int rowOfName(DevManageWidget &page, const QString &name)
{
    for (int r = 0; r < page.table()->rowCount(); ++r) {
        if (page.table()->getItemText(r, Name) == name)
            return r;
    }
    return -1;
}

// For cells that hold a QLabel widget. An empty result stands for a cell without a label as well
// as for a label without text.
QString labelOf(DevManageWidget &page, int row, int column)
{
    auto *label = qobject_cast<QLabel *>(page.table()->tableWidget()->cellWidget(row, column));
    return label ? label->text() : QString();
}

// Takes the newest request of the class. Without an entry the object is empty and its numbers read
// as 0, which matches none of the values expected from it.
QJsonObject lastFields(PlatformHarness &platform, const QString &className)
{
    const QJsonArray entries = platform.journalOf(className);
    return entries.isEmpty() ? QJsonObject() : entries.last().toObject().value("fields").toObject();
}

// Records a device progress dialog's counts ("total,failed,succeeded") at
// its show and at every step of its bar.
class ProgressWatch : public QObject
{
public:
    QStringList seen;

protected:
    // Installed on the application, the filter sees the events of all its objects, and the cast
    // picks out the progress dialog. Returning false lets each event go on to its target.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *progress = qobject_cast<DevProgressDialog *>(object);
        if (progress && event->type() == QEvent::Show) {
            record(progress);
            // With the dialog as context object the connection ends when the dialog does, so the
            // lambda cannot read a deleted one.
            connect(progress->findChild<QProgressBar *>(), &QProgressBar::valueChanged, progress,
                [this, progress]() { record(progress); });
        }
        return false;
    }

private:
    // Equal neighbours are dropped, so the list holds changes only. Three devices with one failure
    // end as 3,1,2.
    void record(const DevProgressDialog *progress)
    {
        const QString counts = progress->totalText() + "," + progress->failText() + "," + progress->successText();
        if (seen.isEmpty() || seen.last() != counts)
            seen.append(counts);
    }
};

} // namespace

class TestDevManageWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pageRequestIsClamped();
    void cellsOfDevices_data();
    void cellsOfDevices();
    void configButtonNeedsPrivilegeAndPage();
    void restrictedUserGetsOnlyHisCards();
    void deletingCheckedDevicesCountsFailures();
    void filterChecksTheName_data();
    void filterChecksTheName();
    void softRefreshKeepsTheFilter();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestDevManageWidget::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    const QString seed = writeSeed(m_dir->path(), [](QJsonObject &fixture) {
        // Type 77, organization 99, protocol 42 and state 9 are values the page has no name for;
        // the cell tests check what it shows instead.
        appendTo(fixture, "devices",
            QJsonObject { { "id", 40 }, { "uid", "ODD00040" }, { "name", "Odd device" }, { "typeId", 77 },
                { "orgId", 99 }, { "ip", "10.20.1.40" }, { "port", 8000 }, { "state", 9 }, { "protocol", 42 },
                { "user", "admin" }, { "password", "x" }, { "yxaId", 0 } });
        appendTo(fixture, "devices",
            QJsonObject { { "id", 41 }, { "uid", "PWD00041" }, { "name", "Wrong password" }, { "typeId", 1 },
                { "orgId", 1 }, { "ip", "10.20.1.41" }, { "port", 8000 }, { "state", 4 }, { "protocol", 2 },
                { "user", "admin" }, { "password", "x" }, { "yxaId", 0 } });
    });
    m_platform = std::make_unique<PlatformHarness>(seed);
    QVERIFY(m_platform->isRunning());
    QVERIFY(m_platform->login());
    forgetToasts();
}

void TestDevManageWidget::cleanup()
{
    // The registry is static and outlives the test. The null entry replaces the page that
    // configButtonNeedsPrivilegeAndPage registers, as that test expects to begin without one.
    FunctionPageRegistry::registerPage(DeviceConfiguration, nullptr);
    m_platform.reset();
    m_dir.reset();
}

void TestDevManageWidget::pageRequestIsClamped()
{
    DevManageWidget page;
    // Both arguments are too small: page 0 is raised to 1 and size 5 to 10. The check reads the
    // request that reached the platform, not the page's own state.
    page.slotGoToPage(0, 5);
    const QJsonObject fields = lastFields(*m_platform, "OstrelGetDeviceRequestMessage");
    QCOMPARE(fields.value("page_num").toInt(), 1);
    QCOMPARE(fields.value("page_size").toInt(), 10);
}

void TestDevManageWidget::cellsOfDevices_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unknown type") << "Odd device" << int(Type) << "unknow";
    QTest::newRow("unknown organization") << "Odd device" << int(Orga) << "unknow";
    QTest::newRow("unknown protocol") << "Odd device" << int(Protocol) << "UNKNOW";
    // Type code 9 is the fixture's type id 8; id 9 would be code 10.
    QTest::newRow("fisheye by code") << "Fisheye camera 8" << int(Type)
                                     << "DB.OstrelDeviceType.DeviceTypeName.FishEye";
    // Neither device has servers, yet the text depends on the type: this one could have a YXA
    // server and reads as not configured, the camera below as not supported.
    QTest::newRow("comparison type without servers")
        << "Body temperature device 12" << int(Servers) << "YXA:TK_NotConfig,MDU:TK_Auto";
    QTest::newRow("camera without servers") << "IP camera 1" << int(Servers) << "YXA:TK_NotSupport,MDU:TK_Auto";
}

void TestDevManageWidget::cellsOfDevices()
{
    QFETCH(QString, name);
    QFETCH(int, column);
    QFETCH(QString, expected);
    DevManageWidget page;
    // A page of 100 keeps the wanted device from landing on a later page.
    page.slotGoToPage(1, 100);
    const int row = rowOfName(page, name);
    QVERIFY(row >= 0);
    QCOMPARE(page.table()->getItemText(row, column), expected);
}

void TestDevManageWidget::configButtonNeedsPrivilegeAndPage()
{
    DevManageWidget page;
    page.slotGoToPage(1, 100);
    // The administrator holds function 16, but no page 16 exists yet.
    QCOMPARE(DevManageWidget::operatorTypes(), int(OperatorEdit | OperatorDelete));
    // A plain BaseWidget will do, since only the page's existence counts. The privilege was there
    // before, so Config now appears because of the page alone.
    FunctionPageRegistry::registerPage(DeviceConfiguration, []() -> BaseWidget * { return new BaseWidget; });
    QCOMPARE(DevManageWidget::operatorTypes(), int(OperatorEdit | OperatorDelete | OperatorConfig));

    // State cells: the wrong password with its alarm dot, state 9 empty.
    const int wrong = rowOfName(page, "Wrong password");
    QVERIFY(labelOf(page, wrong, State).contains("OSTREL_ERROR_CMU_DEVICE_LOGIN_PW_ERROR"));
    QVERIFY(labelOf(page, wrong, State).contains("dot_alarm.png"));
    QCOMPARE(labelOf(page, rowOfName(page, "Odd device"), State), QString());

    // A restricted user without function 16 never gets Config.
    QVERIFY(m_platform->login("fieldtech", "fieldtech123"));
    // The page is still registered here, so the missing privilege alone keeps Config out.
    QCOMPARE(DevManageWidget::operatorTypes(), int(OperatorEdit | OperatorDelete));
}

void TestDevManageWidget::restrictedUserGetsOnlyHisCards()
{
    registerDevicePages();
    QVERIFY(FunctionPageRegistry::hasPage(DevManager));
    QVERIFY(m_platform->login("fieldtech", "fieldtech123"));
    KptClient *client = KptClient::getInstance();
    // Running through ids 1 to 25 catches a privilege too many as well as one missing; Preview and
    // DevManager are the two expected.
    for (int id = 1; id <= 25; ++id)
        QCOMPARE(client->hasMenuPrivilege(id), id == Preview || id == DevManager);
    DevManageWidget page;
    page.slotGoToPage(1, 100);
    // There is room for 100 rows, so fewer than 10 shows a list cut down for this user, though not
    // an empty one.
    QVERIFY(page.table()->rowCount() > 0);
    QVERIFY(page.table()->rowCount() < 10);
}

void TestDevManageWidget::deletingCheckedDevicesCountsFailures()
{
    DevManageWidget page;
    page.setIntervalsForTest(quick());
    page.slotGoToPage(1, 100);
    const int before = page.table()->rowCount();
    for (const QString &name : { "IP camera 1", "DVR 2", "DVS 3" })
        page.table()->tableWidget()->item(rowOfName(page, name), 0)->setCheckState(Qt::Checked);
    // Refusing the second of three requests gives the counts 3,1,2, the toast 1/3 for failed out
    // of checked, and two rows fewer in the table.
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelDelDeviceRequestMessage", "--code", "-6047", "--nth", "2" }));

    // The progress at each step, read as the dialog's bar moves from its show
    // on (a fast platform may answer every request without a turn of events).
    ProgressWatch watch;
    qApp->installEventFilter(&watch);
    page.on_pushButtonDelete_clicked();
    // The button only opens the question; the deletion waits for the confirmation, given here by
    // emitting its signal.
    QVERIFY(page.messageDialog()->isVisible());
    // The deletion runs within this emit, so the watch can be removed right after it.
    emit page.messageDialog()->signalConfirmed();
    qApp->removeEventFilter(&watch);
    QVERIFY2(watch.seen.contains("3,1,2"), qPrintable(watch.seen.join(' ')));
    QTRY_COMPARE_WITH_TIMEOUT(toastText(), QString("TK_DevDeleteFailed 1/3"), 20000);
    QCOMPARE(toastKind(), 2);
    QCOMPARE(page.table()->rowCount(), before - 2);
    // Two entries for three attempts: the refused deletion is not logged. They may arrive after
    // the toast, hence the wait.
    QTRY_COMPARE_WITH_TIMEOUT(countJournal(*m_platform, "OstrelAddUserLogRequestMessage",
                                  "\"log_type_option_id\":12"),
        2, 20000);
}

void TestDevManageWidget::filterChecksTheName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("placeholder"); // empty: emitted
    // The slash is refused for its form and 21 characters for their length, while 20 characters
    // and an empty name pass.
    QTest::newRow("slash") << "a/b" << "TK_DeviceNameFormatError";
    QTest::newRow("21 characters") << QString(21, 'a') << "TK_StrCanNotMoreThen20";
    QTest::newRow("20 characters") << QString(20, 'a') << "";
    QTest::newRow("empty") << "" << "";
}

void TestDevManageWidget::filterChecksTheName()
{
    QFETCH(QString, name);
    QFETCH(QString, placeholder);
    DeviceFilterDlg filter;
    // Called by hand because this test does not show the dialog, so the step would not come by
    // itself.
    filter.doAfterWidgetShow();
    QSignalSpy spy(&filter, &DeviceFilterDlg::startFilterSearch);
    filter.nameEdit()->setText(name);
    filter.on_pushButtonOk_clicked();
    QCOMPARE(filter.nameEdit()->placeholderText(), placeholder);
    // A refusal must hold the signal back, not just show its message.
    QCOMPARE(spy.count(), placeholder.isEmpty() ? 1 : 0);
    if (!spy.isEmpty()) {
        const auto param = spy.first().first().value<DeviceFilterParam>();
        // Type and state carry -99999 when the user has chosen neither.
        QCOMPARE(param.type, -99999);
        QCOMPARE(param.state, -99999);
        QCOMPARE(param.name, name);
    }
}

void TestDevManageWidget::softRefreshKeepsTheFilter()
{
    DevManageWidget page;
    page.setIntervalsForTest(quick());
    DeviceFilterDlg *filter = page.filterDialog();
    filter->doAfterWidgetShow();
    // The fisheye type: its code (9), not its id (8), is sent.
    filter->typeCombo()->setCurrentIndex(
        filter->typeCombo()->findText("DB.OstrelDeviceType.DeviceTypeName.FishEye"));
    filter->nameEdit()->setText("Fish");
    filter->on_pushButtonOk_clicked();
    // The search runs within the click, and a single device fits both the type and the name.
    QCOMPARE(page.table()->rowCount(), 1);
    // Counted after the filter's own search, so that the request of the refresh stands apart from
    // it.
    const int sent = m_platform->journalOf("OstrelGetDeviceRequestMessage").size();
    page.slotUpdateDeviceTable();
    const QJsonArray entries = m_platform->journalOf("OstrelGetDeviceRequestMessage");
    // Exactly one more request means the newest entry is the refresh's own, and it must repeat the
    // name and type code of the filter.
    QCOMPARE(entries.size(), sent + 1);
    const QJsonObject fields = entries.last().toObject().value("fields").toObject();
    QCOMPARE(fields.value("device_name").toString(), QString("Fish"));
    QCOMPARE(fields.value("device_type_id").toInt(), 9);
}

CORVANE_TEST_MAIN(TestDevManageWidget)
#include "tst_devmanagewidget.moc"
