/*
 * Drives the alarm search frame through its own controls and checks which alarm kinds it offers,
 * which page it shows and what condition it passes on. Searches on the built-in pages are read
 * back from the platform's request journal, and those for other subsystems from TestKindPage
 * objects that record their calls. The platform is shared by the run, but each test makes its
 * frame with showFrame(). Kind pages must be registered, and another user logged in, before that
 * call, since the frame is then made under those settings.
 */
#include "AlarmSearchConditions.h"
#include "AlarmSearchNeighbours.h"
#include "AlarmSearchWidget.h"
#include "AllAlramWidget.h"
#include "CorvaneTestMain.h"
#include "KptClientAlarmManager.h"
#include "NeighbourRegistry.h"
#include "PlatformHarness.h"
#include "ToastSeen.h"
#include "ZqCheckboxComboBox.h"
#include "ZqTreeView.h"

#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

const char kQueryClass[] = "OstrelGetAlarmMessageRequestMessage";

// A result page of another subsystem, as the frame reaches it: it records
// what it was asked.
class TestKindPage : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    // Slot calls in the order they came, so a test can tell both which slot ran and that nothing
    // else did.
    QStringList calls;
    // Holds the latest condition from either startSearch() or slotSearchFilter(); calls tells
    // which of them it was.
    AlarmSearchCondition condition;
    OverTempAlarmSearchCondition overTemperature;

public slots:
    // The class is local to this source file, so the frame can reach its slots and signal only by
    // name through Qt's meta-object system. Names and parameter types must therefore stay as the
    // frame expects them.
    void startSearch(const OverTempAlarmSearchCondition &c)
    {
        overTemperature = c;
        calls.append(QStringLiteral("overTemperature"));
    }
    void startSearch(const AlarmSearchCondition &c)
    {
        condition = c;
        calls.append(QStringLiteral("startSearch"));
    }
    void slotSearchFilter(const AlarmSearchCondition &c)
    {
        condition = c;
        calls.append(QStringLiteral("slotSearchFilter"));
    }
    void processSelectedAlarms() { calls.append(QStringLiteral("process")); }

signals:
    // Emitted by the tests to check that the frame's search button follows the page.
    void enableSearchBtn(bool);
};

// The fixture with a user who holds alarm search (11) and over-temperature
// screening (13) but not the comparison pages (14).
QByteArray seed()
{
    QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/demoplatform/fixture/default-fixture.json"));
    file.open(QIODevice::ReadOnly);
    QJsonObject fixture = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray roles = fixture.value("roles").toArray();
    roles.append(QJsonObject { { "id", 9 }, { "name", "Searchers" }, { "menus", QJsonArray { 1, 11, 13 } },
        { "channels", QJsonObject { { "privileges", QJsonArray { 1 } }, { "deviceIds", QJsonArray { 2, 3 } } } } });
    // The array taken out above is a copy, so the added role counts only once it is put back; the
    // same goes for the users below.
    fixture.insert("roles", roles);
    QJsonArray users = fixture.value("users").toArray();
    // roleId 9 ties this user to the role added above, and initTestCase() logs in with this name
    // and password. The three must be changed together.
    users.append(QJsonObject { { "id", 9 }, { "name", "searcher" }, { "password", "searcher123" }, { "roleId", 9 },
        { "locked", false } });
    fixture.insert("users", users);
    return QJsonDocument(fixture).toJson();
}

// The other subsystems' result pages, as test pages noted in made in
// the order the frame makes them.
void registerKindPages(QList<TestKindPage *> &made)
{
    // The tests pick pages from made by position: 0 is over temperature, 1 comparison and 2
    // licence plates.
    for (const char *name : { AlarmSearchNeighbours::OverTemperatureAlarm, AlarmSearchNeighbours::CompareAlarm,
             AlarmSearchNeighbours::LicensePlateAlmRetrieval })
        NeighbourRegistry::registerNeighbour(QLatin1String(name), [&made](QWidget *parent, const QVariantList &) {
            // The parent owns the page, so the pointers in made are valid only as long as the
            // frame's widgets live.
            auto *page = new TestKindPage(parent);
            made.append(page);
            return page;
        });
}

} // namespace

// The alarm search frame as the searcher sees it: the first search, the
// kinds offered with and without the other subsystems' pages, the checks of
// the condition bar, and what reaches the pages.
class TestAllAlramWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void firstShowSearchesDeviceAlarmsOfTheLastMonth();
    void deviceNameIsChecked_data();
    void deviceNameIsChecked();
    void noSubtypeSearchesNothing();
    void onlyTheChannelPageDownloads();
    void kindsFollowRegisteredPagesAndPrivileges();
    // Logs in as the administrator: keep it last.
    void libraryFiltersOnlyWhereItShows();

private:
    void showFrame();
    // Counts the queries since the platform started, across tests, so only the difference between
    // two readings means anything.
    int queries() const { return m_platform->journalOf(kQueryClass).size(); }

    QTemporaryDir m_seedDir;
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<AllAlramWidget> m_frame;
};

void TestAllAlramWidget::initTestCase()
{
    const QString seedFile = m_seedDir.filePath(QStringLiteral("seed.json"));
    QFile file(seedFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(seed());
    file.close();
    m_platform = std::make_unique<PlatformHarness>(seedFile);
    QVERIFY(m_platform->login(QStringLiteral("searcher"), QStringLiteral("searcher123")));
}

void TestAllAlramWidget::cleanupTestCase()
{
    m_platform.reset();
}

// Makes no frame, unlike a usual init(), because some tests must register pages or log in before
// theirs is made.
void TestAllAlramWidget::init()
{
    m_frame.reset();
}

// Drops the frame first and then replaces the factories with null, so the next test starts without
// kind pages. The test of the first show relies on that when it expects three kinds.
void TestAllAlramWidget::cleanup()
{
    m_frame.reset();
    for (const char *name : { AlarmSearchNeighbours::OverTemperatureAlarm, AlarmSearchNeighbours::CompareAlarm,
             AlarmSearchNeighbours::LicensePlateAlmRetrieval })
        NeighbourRegistry::registerNeighbour(QLatin1String(name), nullptr);
}

// Makes and shows the frame, then waits up to 20 seconds until the query count has grown. Without
// the wait the delayed first search could arrive later and upset the counts that tests take after
// this call.
void TestAllAlramWidget::showFrame()
{
    const int before = queries();
    m_frame = std::make_unique<AllAlramWidget>();
    m_frame->resize(1600, 600);
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    // The first search runs shortly after the first show.
    QTRY_VERIFY_WITH_TIMEOUT(queries() > before, 20000);
}

void TestAllAlramWidget::firstShowSearchesDeviceAlarmsOfTheLastMonth()
{
    showFrame();
    const QJsonObject sent = m_platform->journalOf(kQueryClass).last()["fields"].toObject();
    QCOMPARE(sent["state"].toInt(), 0);
    QVector<OstrelAlarmType> types;
    QVERIFY(KptClientAlarmManager::getInstance()->getAlarmTypes(types));
    QList<int> deviceCodes;
    // The expected codes come from the platform's own type list, filtered by flag 2, so the check
    // follows the fixture. The request must carry them in the same order.
    for (const OstrelAlarmType &type : types) {
        if (type.get_alarm_type_flag() == 2)
            deviceCodes.append(type.get_alarm_type_code());
    }
    QVERIFY(!deviceCodes.isEmpty());
    QList<int> codes;
    for (const QJsonValue &code : sent["alarm_types"].toArray())
        codes.append(code.toInt());
    QCOMPARE(codes, deviceCodes);
    const QDateTime start = QDateTime::fromString(sent["start_time"].toString(), "yyyy-MM-dd HH:mm:ss");
    const QDateTime end = QDateTime::fromString(sent["end_time"].toString(), "yyyy-MM-dd HH:mm:ss");
    // Only the dates are compared. addMonths() falls back to the last day of a shorter month, so
    // an end on 31 March expects a start on 28 or 29 February.
    QCOMPARE(start.date(), end.date().addMonths(-1));
    // Ten minutes of tolerance, because the clock runs on between the search and this check.
    QVERIFY(qAbs(end.secsTo(QDateTime::currentDateTime())) < 600);
    QCOMPARE(m_frame->findChild<QStackedWidget *>()->currentWidget(), m_frame->page(AllAlramWidget::DeviceKind));
    // Without the other subsystems' pages: device, channel, server.
    QCOMPARE(m_frame->offeredKinds(),
        (QVector<int> { AllAlramWidget::DeviceKind, AllAlramWidget::ChannelKind, AllAlramWidget::ServerKind }));
    QCOMPARE(m_frame->findChild<QComboBox *>(QStringLiteral("comboBoxAlramType"))->itemText(1),
        QStringLiteral("TK_ChannelAlarm"));
}

void TestAllAlramWidget::deviceNameIsChecked_data()
{
    QTest::addColumn<QString>("name");
    // One character over the longest name accepted, which is 20.
    QTest::newRow("21 characters") << QString(21, QLatin1Char('a'));
    // Only five characters long, so it is refused for the "#" and not for its length.
    QTest::newRow("hash") << "DVR#2";
}

// A refused name is cleared, a hint appears as placeholder text and no query goes out. The valid
// name afterwards shows that the search works again and that the text is sent as keyword.
void TestAllAlramWidget::deviceNameIsChecked()
{
    QFETCH(QString, name);
    showFrame();
    auto *edit = m_frame->findChild<QLineEdit *>(QStringLiteral("lineEditDevName"));
    edit->setText(name);
    const int before = queries();
    QTest::mouseClick(m_frame->findChild<QPushButton *>(QStringLiteral("pushButtonSearch")), Qt::LeftButton);
    QVERIFY(edit->text().isEmpty());
    QVERIFY(!edit->placeholderText().isEmpty());
    QCOMPARE(queries(), before);
    // A name of 20 is searched.
    edit->setText(QString(20, QLatin1Char('a')));
    QTest::mouseClick(m_frame->findChild<QPushButton *>(QStringLiteral("pushButtonSearch")), Qt::LeftButton);
    QCOMPARE(queries(), before + 1);
    QCOMPARE(m_platform->journalOf(kQueryClass).last()["fields"]["keyword"].toString(), QString(20, QLatin1Char('a')));
}

void TestAllAlramWidget::noSubtypeSearchesNothing()
{
    showFrame();
    auto *kinds = m_frame->findChild<QComboBox *>(QStringLiteral("comboBoxAlramType"));
    // Looks the entry up by its kind value, since the position in the box depends on which kinds
    // are offered.
    kinds->setCurrentIndex(kinds->findData(int(AllAlramWidget::ChannelKind)));
    QCOMPARE(m_frame->findChild<QStackedWidget *>()->currentWidget(), m_frame->page(AllAlramWidget::ChannelKind));
    m_frame->findChild<ZqCheckboxComboBox *>(QStringLiteral("comboBoxAlramSubType"))->AllCheckBoxState(false);
    // Read after the kind was switched, so a query caused by the switch itself is not counted
    // against the empty search.
    const int before = queries();
    forgetToasts();
    m_frame->on_pushButtonSearch_clicked();
    QTRY_COMPARE(toastText(), QStringLiteral("TK_SubtypeEmpty"));
    QCOMPARE(queries(), before);
}

void TestAllAlramWidget::onlyTheChannelPageDownloads()
{
    showFrame();
    QSignalSpy downloads(m_frame.get(), &AllAlramWidget::download);
    // The pages' signals are emitted directly, so the test needs no alarms and checks only what
    // the frame forwards.
    emit m_frame->alarmPage(AllAlramWidget::DeviceKind)->download("DEV00002", "a", "b");
    emit m_frame->alarmPage(AllAlramWidget::ServerKind)->download("SRV-1", "a", "b");
    QCOMPARE(downloads.size(), 0);
    emit m_frame->alarmPage(AllAlramWidget::ChannelKind)->download("DEV00002_001", "a", "b");
    QCOMPARE(downloads.size(), 1);
    QCOMPARE(downloads.first().at(0).toString(), QStringLiteral("DEV00002_001"));
}

void TestAllAlramWidget::kindsFollowRegisteredPagesAndPrivileges()
{
    QList<TestKindPage *> made;
    registerKindPages(made);
    showFrame();
    // The three pages are made although the searcher is offered only one of them: privileges limit
    // the choice in the box, not the making of pages.
    QCOMPARE(made.size(), 3);
    // 13 without 14: no over-temperature or comparison kind, but licence plates.
    QCOMPARE(m_frame->offeredKinds(), (QVector<int> { AllAlramWidget::DeviceKind, AllAlramWidget::ChannelKind,
                                          AllAlramWidget::ServerKind, AllAlramWidget::LicensePlateKind }));
    TestKindPage *plates = made.at(2);
    QCOMPARE(m_frame->page(AllAlramWidget::LicensePlateKind), plates);
    auto *kinds = m_frame->findChild<QComboBox *>(QStringLiteral("comboBoxAlramType"));
    kinds->setCurrentIndex(kinds->findData(int(AllAlramWidget::LicensePlateKind)));
    // Switching searches the page at once, with every plate type and all states.
    QCOMPARE(plates->calls, QStringList { QStringLiteral("startSearch") });
    QCOMPARE(plates->condition.state, -99999);
    QCOMPARE(m_frame->findChild<QComboBox *>(QStringLiteral("comboBoxProStatus"))->itemText(0),
        QStringLiteral("TK_ALL"));
    // Collects the ids of the plate subtypes from the frame itself, so the comparison holds
    // whatever plate types the platform lists.
    QVector<int> plateCodes;
    for (const Node &node : m_frame->subtypes().value(AllAlramWidget::LicensePlateKind))
        plateCodes.append(node.id);
    QVERIFY(!plateCodes.isEmpty());
    QCOMPARE(plates->condition.alarmTypes, plateCodes);
    QCOMPARE(plates->condition.timeRange, m_frame->timeRange());
    QVERIFY(m_frame->findChild<QComboBox *>(QStringLiteral("comboBoxPlate"))->isVisibleTo(m_frame.get()));
    QVERIFY(!m_frame->findChild<QLineEdit *>(QStringLiteral("lineEditDevName"))->isVisibleTo(m_frame.get()));
    // The process button must act on the page shown, here the plates page, which notes the call.
    m_frame->on_pushButtonProcess_clicked();
    QCOMPARE(plates->calls.last(), QStringLiteral("process"));
    // A page can block the frame's search button and release it again; both directions are
    // checked.
    emit plates->enableSearchBtn(false);
    QVERIFY(!m_frame->findChild<QPushButton *>(QStringLiteral("pushButtonSearch"))->isEnabled());
    emit plates->enableSearchBtn(true);
    QVERIFY(m_frame->findChild<QPushButton *>(QStringLiteral("pushButtonSearch"))->isEnabled());
}

// A library chosen for comparison alarms filters them; switched to over
// temperature, whose first types hide the chooser, the search is of every
// library, and only the face temperature type filters by the library shown.
void TestAllAlramWidget::libraryFiltersOnlyWhereItShows()
{
    QList<TestKindPage *> made;
    registerKindPages(made);
    // Comes before showFrame() so that the frame is made for this account: the searcher is offered
    // neither the comparison nor the over-temperature kind.
    QVERIFY(m_platform->login());
    showFrame();
    QCOMPARE(made.size(), 3);
    TestKindPage *overTemperature = made.at(0);
    TestKindPage *comparisons = made.at(1);
    auto *kinds = m_frame->findChild<QComboBox *>(QStringLiteral("comboBoxAlramType"));
    kinds->setCurrentIndex(kinds->findData(int(AllAlramWidget::CompareKind)));
    auto *libraries = m_frame->findChild<QComboBox *>(QStringLiteral("comboBoxPerson"));
    // The library box uses a tree as its popup view; the cast gives null if the view is of another
    // class.
    auto *tree = qobject_cast<ZqTreeView *>(libraries->view());
    QVERIFY(tree);
    QVector<Node> nodes;
    tree->getAllItemData(nodes);
    Node root;
    QVERIFY(tree->getRootItemData(root));
    // Any node whose id differs from the root's will do. The root would not show whether the
    // choice takes effect.
    const auto library = std::find_if(nodes.cbegin(), nodes.cend(), [&root](const Node &n) { return n.id != root.id; });
    QVERIFY(library != nodes.cend());
    // The tree selects by a node's key, while the search condition carries its id.
    QVERIFY(tree->setCurrentItem(library->key));
    m_frame->on_pushButtonSearch_clicked();
    QCOMPARE(comparisons->condition.libraryId, library->id);

    kinds->setCurrentIndex(kinds->findData(int(AllAlramWidget::OverTemperatureKind)));
    auto *subtypes = m_frame->findChild<ZqCheckboxComboBox *>(QStringLiteral("comboBoxAlramSubType"));
    // Goes through the subtypes one at a time and searches with each. For code 2029 the chooser is
    // visible and the id of the library chosen earlier is sent; for the others it is hidden and 1
    // is sent, although that choice was never undone.
    for (int i = 0; i < subtypes->count(); ++i) {
        subtypes->setCurrentIndex(i);
        const bool isFaces = subtypes->itemData(i).toInt() == 2029;
        QCOMPARE(libraries->isVisibleTo(m_frame.get()), isFaces);
        m_frame->on_pushButtonSearch_clicked();
        QCOMPARE(overTemperature->overTemperature.libraryId, isFaces ? library->id : 1);
    }
}

CORVANE_TEST_MAIN(TestAllAlramWidget)
#include "tst_allalramwidget.moc"
