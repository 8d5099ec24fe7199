#include "AttendanceLibrary.h"
#include "AttendanceManage.h"
#include "AttendanceSearch.h"
#include "CorvaneResources.h"
#include "PlatformHarness.h"
#include "RegisterAttendancePages.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqTableView.h"
#include "ZqTreeView.h"

#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

namespace {

const char kDetail[] = "OstrelGetAttendanceDetailRequestMessage";
const char kStatistic[] = "OstrelGetAttendanceStatisticRequestMessage";

QString toastText()
{
    ZqMessageBoxFlowDownWidget *toast = ZqMessageBoxFlowDownWidget::instance();
    if (!toast || !toast->isVisible())
        return {};
    QStringList texts;
    for (QLabel *label : toast->findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            texts << label->text();
    }
    return texts.join(QLatin1Char('|'));
}

QList<int> ints(const QJsonValue &value)
{
    QList<int> out;
    for (const QJsonValue &v : value.toArray())
        out << v.toInt();
    return out;
}

Node node(const QString &key, int id, int type, bool checked)
{
    Node n;
    n.key = key;
    n.id = id;
    n.name = key;
    n.type = type;
    n.checked = checked;
    return n;
}

} // namespace

// The attendance data page: its periods, queries, tables and person tree
// against the demo platform.
class TestAttendanceData : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<AttendanceSearch> m_page;

    template <typename T> T *child(const char *name) const { return m_page->findChild<T *>(QLatin1String(name)); }
    QJsonObject lastFields(const char *className) const
    {
        const QJsonArray sent = m_platform->journalOf(className);
        return sent.isEmpty() ? QJsonObject() : sent.last().toObject().value("fields").toObject();
    }

private slots:
    void initTestCase() { initCorvaneResources(); }

    void init()
    {
        m_platform = std::make_unique<PlatformHarness>();
        QVERIFY(m_platform->isRunning());
        QVERIFY(m_platform->login());
        m_page = std::make_unique<AttendanceSearch>();
        m_page->resize(1200, 800);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }

    void cleanup()
    {
        ZqMessageBoxFlowDownWidget::detachMessage();
        m_page.reset();
        m_platform.reset();
    }

    void periods_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::newRow("week on a Monday") << QDate(2026, 12, 14) << 0 << "2026-12-14" << "2026-12-14";
        QTest::newRow("week on a Sunday") << QDate(2026, 12, 20) << 0 << "2026-12-14" << "2026-12-20";
        QTest::newRow("week across months") << QDate(2026, 12, 2) << 0 << "2026-11-30" << "2026-12-02";
        QTest::newRow("month on the 1st") << QDate(2026, 12, 1) << 1 << "2026-12-01" << "2026-12-01";
        QTest::newRow("month") << QDate(2026, 12, 17) << 1 << "2026-12-01" << "2026-12-17";
    }

    void periods()
    {
        QFETCH(QDate, today);
        QFETCH(int, period);
        m_page->setToday(today);
        child<QComboBox>("timeComboBox")->setCurrentIndex(period);
        QTest::mouseClick(child<QPushButton>("searchPushButton"), Qt::LeftButton);
        const QJsonObject fields = lastFields(kStatistic);
        QTEST(fields.value("begin_time").toString(), "begin");
        QTEST(fields.value("end_time").toString(), "end");
        // The pickers show the searched period.
        QTEST(child<QDateEdit>("dateEditStart")->date().toString("yyyy-MM-dd"), "begin");
        QTEST(child<QDateEdit>("dateEditEnd")->date().toString("yyyy-MM-dd"), "end");
    }

    void customPeriod()
    {
        child<QComboBox>("timeComboBox")->setCurrentIndex(2);
        QVERIFY(child<QDateEdit>("dateEditStart")->isEnabled());
        child<QDateEdit>("dateEditStart")->setDate(QDate(2026, 12, 11));
        child<QDateEdit>("dateEditEnd")->setDate(QDate(2026, 12, 10));
        QTest::mouseClick(child<QPushButton>("searchPushButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(toastText().contains("TK_TimeInvalid"), 10000);
        QVERIFY(m_platform->journalOf(kStatistic).isEmpty());
        child<QDateEdit>("dateEditStart")->setDate(QDate(2026, 12, 10));
        QTest::mouseClick(child<QPushButton>("searchPushButton"), Qt::LeftButton);
        QCOMPARE(lastFields(kStatistic).value("begin_time").toString(), QString("2026-12-10"));
        QCOMPARE(lastFields(kStatistic).value("end_time").toString(), QString("2026-12-10"));
    }

    void pagingAndSelection()
    {
        m_page->slotGoToPage(0, 5);
        const QJsonObject fields = lastFields(kStatistic);
        QCOMPARE(fields.value("page_num").toInt(), 1);
        QCOMPARE(fields.value("page_size").toInt(), 20);
        QVERIFY(ints(fields.value("group_ids")).isEmpty());
        QVERIFY(ints(fields.value("person_ids")).isEmpty());
    }

    void cellTexts_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("08:30") << 510 << "08:30";
        QTest::newRow("none") << 0 << "";
        QTest::newRow("past midnight") << 1440 << "";
        QTest::newRow("negative") << -5 << "";
    }

    void cellTexts()
    {
        QFETCH(int, minutes);
        QTEST(minutesToTimeText(minutes), "text");
        QCOMPARE(attendanceStatusText(6), QString());
        QCOMPARE(attendanceStatusText(0), QString());
        QCOMPARE(attendanceStatusText(3), QString("TK_Late"));
    }

    void statisticsThenDetails()
    {
        m_page->setToday(QDate::currentDate());
        child<QComboBox>("timeComboBox")->setCurrentIndex(1);
        QTest::mouseClick(child<QPushButton>("searchPushButton"), Qt::LeftButton);
        auto *stack = child<QStackedWidget>("stackedWidgetTable");
        QCOMPARE(stack->currentIndex(), 0);
        QCOMPARE(child<QLabel>("label")->text(), QString("TK_AttendanceStatistics"));
        QVERIFY(child<ZqTableView>("SummaryWidget")->rowCount() >= 2);
        QCOMPARE(child<ZqTableView>("SummaryWidget")->columnCount(), 9);

        child<QComboBox>("queryTypeComboBox")->setCurrentIndex(1);
        child<QComboBox>("timeComboBox")->setCurrentIndex(2);
        child<QDateEdit>("dateEditStart")->setDate(QDate::currentDate().addDays(-14));
        child<QDateEdit>("dateEditEnd")->setDate(QDate::currentDate());
        QTest::mouseClick(child<QPushButton>("searchPushButton"), Qt::LeftButton);
        QCOMPARE(stack->currentIndex(), 1);
        QCOMPARE(child<QLabel>("label")->text(), QString("TK_AttendanceDetails"));
        ZqTableView *details = child<ZqTableView>("DetailWidget");
        QVERIFY(details->rowCount() > 0);
        const QStringList statuses = { "TK_Normal", "TK_Absenteeism", "TK_Late", "TK_LeaveEarly",
            "TK_LateAndLeaveEarly" };
        for (int row = 0; row < details->rowCount(); ++row) {
            QVERIFY2(statuses.contains(details->getItemText(row, 6)), qPrintable(details->getItemText(row, 6)));
            const QString first = details->getItemText(row, 4);
            QVERIFY(first.isEmpty() || QTime::fromString(first, "hh:mm").isValid());
        }

        // A failure keeps the rows and names the error.
        const int rows = details->rowCount();
        QVERIFY(m_platform->control({ "answer", "--class", kDetail, "--code", "-6047" }));
        QTest::mouseClick(child<QPushButton>("searchPushButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(toastText().startsWith("TK_GetFailed :"), 10000);
        QCOMPARE(details->rowCount(), rows);

        // A reset clears the shown table only and returns to statistics.
        QTest::mouseClick(child<QPushButton>("resetPushButton"), Qt::LeftButton);
        QCOMPARE(details->rowCount(), 0);
        QVERIFY(child<ZqTableView>("SummaryWidget")->rowCount() >= 2);
        QCOMPARE(child<QComboBox>("queryTypeComboBox")->currentIndex(), 0);
        QCOMPARE(stack->currentIndex(), 1);
        QCOMPARE(child<QLabel>("label")->text(), QString("TK_AttendanceDetails"));
    }

    // Only groups with the attendance capability are shown, with their persons.
    void treeShowsAttendanceGroups()
    {
        ZqTreeView *tree = m_page->personTree()->treeView();
        QVector<Node> nodes;
        QTRY_VERIFY_WITH_TIMEOUT((nodes.clear(), tree->getAllItemData(nodes), !nodes.isEmpty()), 10000);
        QStringList names;
        for (const Node &n : qAsConst(nodes)) {
            if (n.type == 1001)
                names << n.name;
        }
        QVERIFY2(names.contains("Staff") && names.contains("Office"), qPrintable(names.join(',')));
        QVERIFY(!names.contains("Visitors") && !names.contains("Face libraries"));
    }

    // A ticked group covers its own and its sub-groups' persons only, even
    // when a person id contains the group's code.
    void selectedIds()
    {
        // Group 001002 ticked whole, two persons of 001001 (one whose id
        // contains 001002's code), a person of a sub-group of 001002.
        const QVector<Node> checked { node("001002", 3, 1001, true), node("001001#7", 7, 1002, true),
            node("001001#1001002", 1001002, 1002, true), node("001002#9", 9, 1002, true),
            node("001002001#12", 12, 1002, true) };
        std::vector<int> personIds;
        std::vector<int> groupIds;
        AttendanceLibrary::splitSelection(checked, personIds, groupIds);
        // In key order: "001001#1001002" sorts before "001001#7".
        QCOMPARE(QVector<int>(groupIds.begin(), groupIds.end()), QVector<int>({ 3 }));
        QCOMPARE(QVector<int>(personIds.begin(), personIds.end()), QVector<int>({ 1001002, 7 }));
    }
};

QTEST_MAIN(TestAttendanceData)
#include "tst_attendancedata.moc"
