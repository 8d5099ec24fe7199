/*
 * Tests the strategy configuration page against a demo platform: its table of face strategies with
 * paging and deleting, its temperature form and its choice of tabs. Tests add strategies through
 * the client's manager, open the page with showPage(), act through its slots, fields and
 * confirmation box, and compare the table, the toasts and the requests the platform logged.
 * Strategies have to be added before showPage(), which waits for the page's first refresh. init()
 * notes how long the journals are, so that journal() gives only what came since. The rows of
 * temperatureSendsAndStoresOneField share a platform; other tests get a new one.
 */
#include "AddFaceCompareWidget.h"
#include "AiStrategyConfig.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "EditorFields.h"
#include "EditorSaveCheck.h"
#include "FormEmailStrategy.h"
#include "KPTClientAIManager.h"
#include "KPTClientDeviceParamManager.h"
#include "NeighbourRegistry.h"
#include "PlatformHarness.h"
#include "ToastSeen.h"
#include "ZqMessageDialog.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

// The plate page's stand-in: records that the strategy page told it to
// reload.
class PlateStandIn : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    int tabChanges = 0;
public slots:
    // The page can hold this widget only as a QWidget, since its type is local to this source
    // file, so it has to reach the slot by name; renaming it or taking it out of the slots would
    // break that.
    void slot_tabchange() { ++tabChanges; }
};

QStringList tabTexts(QTabWidget *tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts << tabs->tabText(i);
    return texts;
}

} // namespace

// The strategy page against the demo platform: one fresh platform per test,
// since the tests delete its strategies.
class TestAiStrategyConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tabsWithAndWithoutPlatePage();
    void pairGivesOneRowAndDeletesBothIds();
    void comparisonOnSeveralChannelsListedOnEach();
    void partialMultiDeleteWarns();
    void rowShowsComparedGroupsAfterSave();
    void emptyListAndPageFloor();
    void temperatureRangeRefused();
    void temperatureShownTruncatedAndSaved();
    void temperatureSendsAndStoresOneField_data();
    void temperatureSendsAndStoresOneField();

private:
    // Adds a strategy of the kind on the channels; its id.
    int addStrategy(int recognitionType, const QStringList &channels, int strategyType = 1);
    // A shown page whose first refresh has ended.
    void showPage();
    // Gives the entries of the class logged since init() took its baseline; a class init() does
    // not list has baseline 0 and gives the platform's whole journal.
    QJsonArray journal(const char *className) const
    {
        const QJsonArray all = m_platform->journalOf(className);
        QJsonArray fresh;
        for (int i = m_baseline.value(className); i < all.size(); ++i)
            fresh.append(all.at(i));
        return fresh;
    }

    std::unique_ptr<PlatformHarness> m_platform;
    // The test whose rows share m_platform: each row leaves the platform
    // as the next one expects it.
    QByteArray m_platformSharedBy;
    bool m_isTemperatureWritten = false; // on m_platform
    QHash<QString, int> m_baseline;
    AiStrategyConfig *m_page = nullptr;
    int m_refreshes = 0;
};

void TestAiStrategyConfig::initTestCase()
{
    initCorvaneResources();
    NeighbourRegistry::registerNeighbour(NeighbourRegistry::EmailStrategyPage,
        [](QWidget *parent, const QVariantList &) -> QWidget * { return new FormEmailStrategy(parent); });
}

// Runs before each data row too. A test that does not share finds no platform, as cleanup() has
// dropped it, and gets a new one; the second and later rows of the sharing test find their name in
// m_platformSharedBy and keep the platform with what earlier rows stored.
void TestAiStrategyConfig::init()
{
    const QByteArray test = QTest::currentTestFunction();
    if (!m_platform || test != m_platformSharedBy) {
        m_platformSharedBy = test == "temperatureSendsAndStoresOneField" ? test : QByteArray();
        m_platform = std::make_unique<PlatformHarness>();
        m_isTemperatureWritten = false;
        QVERIFY(m_platform->login());
    }
    m_baseline.clear();
    for (const char *name : { "OstrelDelFaceCompareParamRequestMessage", "OstrelSetTemperatureParamRequestMessage",
             "OstrelGetFaceCompareParamRequestMessage" })
        m_baseline.insert(name, m_platform->journalOf(name).size());
}

// The page goes before the platform it talks to. Toasts are forgotten and the plate page's factory
// is withdrawn because both live outside the test object and would show up in the next test.
void TestAiStrategyConfig::cleanup()
{
    delete m_page;
    m_page = nullptr;
    forgetToasts();
    NeighbourRegistry::registerNeighbour(NeighbourRegistry::LicensePlateComparison, nullptr);
    // A failed row may have left settings the next row does not expect, so the sharing ends there
    // and init() starts a new platform.
    if (m_platformSharedBy.isEmpty() || QTest::currentTestFailed()) {
        m_platform.reset();
        m_platformSharedBy.clear();
    }
}

// Every channel gets person group 2. The result is the new record's id, or -1 when the request
// fails, which is why the tests check for an id above 0.
int TestAiStrategyConfig::addStrategy(int recognitionType, const QStringList &channels, int strategyType)
{
    OstrelArchiveCompareParam param;
    param.strategy.set_strategy_type(strategyType);
    param.strategy.set_recognition_type(recognitionType);
    param.strategy.set_enable_strategy(1);
    param.strategy.set_similarity(0.8f);
    for (const QString &channel : channels)
        param.channel_groups[channel.toStdString()] = { 2 };
    OstrelAddFaceCompareParamRequestMessage request;
    request.setFaceCompareParam(param);
    int id = -1;
    return KPTClientDeviceParamManager::getInstance()->newFaceCompareParam(request, id) ? id : -1;
}

// The toast marks the end of the refresh. When a test opens a second page the journal part holds
// already, so the toast alone decides, and it can because a save has put another text there in
// between.
void TestAiStrategyConfig::showPage()
{
    m_page = new AiStrategyConfig;
    m_page->resize(900, 500);
    m_page->show();
    QTRY_VERIFY_WITH_TIMEOUT(
        journal("OstrelGetFaceCompareParamRequestMessage").size() >= 1 && toastText() == "TK_SearchFinised",
        20000);
}

void TestAiStrategyConfig::tabsWithAndWithoutPlatePage()
{
    m_page = new AiStrategyConfig;
    QCOMPARE(tabTexts(m_page->tabWidget()), QStringList({ "TK_PersonGroup", "TK_Temperature", "TK_AlmEmail" }));
    QVERIFY(qobject_cast<FormEmailStrategy *>(m_page->emailTab()));
    m_page->doAfterWidgetHide(); // no plate tab: nothing to tell
    delete m_page;

    // Set by the factory when the page builds its tabs; the factory refers to this local, so
    // cleanup() must withdraw it before another test makes a page.
    PlateStandIn *plate = nullptr;
    NeighbourRegistry::registerNeighbour(NeighbourRegistry::LicensePlateComparison,
        [&plate](QWidget *parent, const QVariantList &) -> QWidget * { return plate = new PlateStandIn(parent); });
    m_page = new AiStrategyConfig;
    QCOMPARE(tabTexts(m_page->tabWidget()),
        QStringList({ "TK_PersonGroup", "TK_LicensePlateComp", "TK_Temperature", "TK_AlmEmail" }));
    QVERIFY(plate);
    m_page->doAfterWidgetHide();
    QCOMPARE(plate->tabChanges, 1);
}

void TestAiStrategyConfig::pairGivesOneRowAndDeletesBothIds()
{
    // DEV00013_001 holds the seeded pair: comparison 4 and stranger 9.
    showPage();
    QCOMPARE(m_page->strategyTable()->rowCount(), 1);
    QCOMPARE(m_page->channelStrategies().value("DEV00013_001"), QList<int>({ 4, 9 }));
    QCOMPARE(m_page->pageTool()->getTotalCount(), 1);

    m_page->slotOperatorButtonClicked(OperatorEdit, "DEV00013_001");
    QVERIFY(m_page->strategyEditor());
    QVERIFY(m_page->strategyEditor()->isVisible());
    m_page->slot_CloseAddFaceCompareWidget();
    QVERIFY(!m_page->strategyEditor());

    m_page->slotOperatorButtonClicked(OperatorDelete, "DEV00013_001");
    QVERIFY(m_page->deleteBox()->isVisible());
    QCOMPARE(m_page->deleteBox()->findChild<QLabel *>("labelMessage")->text(), QString("TK_DevDeleteConfim"));
    // Stands for the user's click on confirm. The journal is read right after without a wait, so
    // the delete request has to have reached the platform before the emit returns.
    emit m_page->deleteBox()->signalConfirmed();
    const QJsonArray sent = journal("OstrelDelFaceCompareParamRequestMessage");
    QCOMPARE(sent.size(), 1);
    const QJsonArray entries = sent.at(0).toObject().value("fields").toObject().value("param_ids").toArray();
    QCOMPARE(entries.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // One request carries both ids, 4 and then 9, each naming this channel alone.
        const QJsonObject entry = entries.at(i).toObject();
        QCOMPARE(entry.value("param_id").toInt(), i == 0 ? 4 : 9);
        QCOMPARE(entry.value("channel_uids").toArray(), QJsonArray({ "DEV00013_001" }));
    }
    QTRY_COMPARE(toastText(), QString("TK_DeleteSuccess"));
    QCOMPARE(m_page->strategyTable()->rowCount(), 0);
}

void TestAiStrategyConfig::comparisonOnSeveralChannelsListedOnEach()
{
    // After the pair on DEV00013_001: a comparison strategy on DEV00013_001
    // and DEV00014_001, a stranger on DEV00014_001, a comparison alone on
    // DEV00015_001, a type-2 record and two strangers on DEV00002_001.
    const int both = addStrategy(1, { "DEV00013_001", "DEV00014_001" });
    const int stranger = addStrategy(2, { "DEV00014_001" });
    const int lonely = addStrategy(1, { "DEV00015_001" });
    // Strategy type 2 is the point here: the page must leave the record out of its map although
    // its recognition type is one it lists.
    const int kind2 = addStrategy(2, { "DEV00002_002" }, 2);
    const int firstStranger = addStrategy(2, { "DEV00002_001" });
    const int secondStranger = addStrategy(2, { "DEV00002_001" });
    QVERIFY(both > 0 && stranger > 0 && lonely > 0 && kind2 > 0 && firstStranger > 0 && secondStranger > 0);
    showPage();

    const QMap<QString, QList<int>> channels = m_page->channelStrategies();
    QCOMPARE(channels.value("DEV00013_001"), QList<int>({ 4, 9, both }));
    // Listed on its second channel too, so that row edits and deletes it.
    QCOMPARE(channels.value("DEV00014_001"), QList<int>({ both, stranger }));
    QCOMPARE(channels.value("DEV00015_001"), QList<int>({ lonely }));
    QVERIFY(!channels.contains("DEV00002_002"));
    QCOMPARE(channels.value("DEV00002_001"), QList<int>({ firstStranger, secondStranger }));

    QCOMPARE(m_page->strategyTable()->rowCount(), 4);
    QCOMPARE(m_page->strategyTable()->findRowByKey("DEV00015_001"), -1);
    QCOMPARE(m_page->pageTool()->getTotalCount(), 4);
}

void TestAiStrategyConfig::partialMultiDeleteWarns()
{
    QVERIFY(addStrategy(2, { "DEV00014_001" }) > 0);
    showPage();
    QCOMPARE(m_page->strategyTable()->rowCount(), 2);
    for (int row = 0; row < 2; ++row)
        m_page->strategyTable()->tableWidget()->item(row, 0)->setCheckState(Qt::Checked);
    // Makes the platform refuse only the first delete, so it must be set before the confirmation;
    // of the two requests the second goes through.
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelDelFaceCompareParamRequestMessage", "--code", "-6048", "--times", "1" }));
    m_page->slot_DeleteFaceComp();
    QVERIFY(m_page->deleteBox()->isVisible());
    emit m_page->deleteBox()->signalConfirmed();
    QCOMPARE(journal("OstrelDelFaceCompareParamRequestMessage").size(), 2);
    QTRY_VERIFY(toastText().startsWith("TK_OrgaDeleteFailed"));
    QVERIFY(toastText().contains("1/2"));
    QCOMPARE(toastKind(), int(ZqMessageBoxFlowDownWidget::Warning));
    // Reloaded: the row whose delete went is gone.
    QCOMPARE(m_page->strategyTable()->rowCount(), 1);
}

// A camera's row names the person groups its comparison strategy covers and
// that strategy's similarity, also right after the strategy was saved.
void TestAiStrategyConfig::rowShowsComparedGroupsAfterSave()
{
    // DEV00013_001: comparison 4 on the seeded groups, stranger 9 on none.
    KPTClientDeviceParamManager *manager = KPTClientDeviceParamManager::getInstance();
    // The record is fetched whole so that the later save sends back everything it read, with only
    // the groups and the similarity changed.
    OstrelGetFaceCompareParamRequestMessage get;
    get.param_type = 1;
    OstrelGetFaceCompareParamResponseMessage answer;
    QVERIFY(manager->getFaceCompareParam(get, answer));
    OstrelArchiveCompareParam comparison;
    for (const OstrelArchiveCompareParam &param : answer.getFaceCompareParam()) {
        if (param.strategy.get_id() == 4)
            comparison = param;
    }
    QCOMPARE(comparison.strategy.get_recognition_type(), 1);
    const QVector<Node> nodes = KPTClientAIManager::getInstance()->getPersonGroupNodes();
    // Joins the names in the order of the ids; an id without a node adds nothing, so unknown ids
    // give an empty text, which the isEmpty() check below rules out as a false match.
    const auto names = [&nodes](const std::vector<int> &ids) {
        QStringList found;
        for (int id : ids) {
            for (const Node &node : nodes) {
                if (node.id == id)
                    found << node.name;
            }
        }
        return found.join(", ");
    };
    const auto cellText = [this](int column) {
        const int row = m_page->strategyTable()->findRowByKey("DEV00013_001");
        QTableWidgetItem *item = row < 0 ? nullptr : m_page->strategyTable()->tableWidget()->item(row, column);
        return item ? item->text() : QString();
    };
    constexpr int kGroupsColumn = 4;
    constexpr int kSimilarityColumn = 5;
    showPage();
    QVERIFY(!names(comparison.channel_groups.at("DEV00013_001")).isEmpty());
    QCOMPARE(cellText(kGroupsColumn), names(comparison.channel_groups.at("DEV00013_001")));
    // Six significant digits hide the float's rounding: 0.8f is about 0.800000012 as a double and
    // prints as 0.8.
    QCOMPARE(cellText(kSimilarityColumn), QString::number(double(comparison.strategy.get_similarity()), 'g', 6));

    comparison.channel_groups["DEV00013_001"] = { 2, 3 };
    comparison.strategy.set_similarity(91.0f);
    OstrelSetFaceCompareParamRequestMessage set;
    set.setFaceCompareParam(comparison);
    QVERIFY(manager->setFaceCompareParam(set));
    // Called by hand in place of the editor; the cells are read straight after it, so the refresh
    // must be done when it returns.
    m_page->slot_NewAddFaceCompSuccess();
    QCOMPARE(cellText(kGroupsColumn), names({ 2, 3 }));
    QCOMPARE(cellText(kSimilarityColumn), QString("91"));
}

void TestAiStrategyConfig::emptyListAndPageFloor()
{
    showPage();
    m_page->slotOperatorButtonClicked(OperatorDelete, "DEV00013_001");
    emit m_page->deleteBox()->signalConfirmed();
    QCOMPARE(m_page->strategyTable()->rowCount(), 0);
    QCOMPARE(m_page->pageTool()->getTotalCount(), 0);
    // The bar's first entry is page 1.
    QCOMPARE(m_page->pageTool()->getCurrentPageIndex(), 0);
    // Page 0 lies below the first page and is taken as page 1, index 0 in the bar, also with an
    // empty list.
    m_page->slotGoToPage(0, 5);
    QCOMPARE(m_page->pageTool()->getCurrentPageIndex(), 0);
}

void TestAiStrategyConfig::temperatureRangeRefused()
{
    showPage();
    const QString lower = m_page->lowerEdit()->text();
    QVERIFY(!lower.isEmpty());
    // The lower limit and the start of the normal range are equal, which breaks the strict order
    // 35.0 < 35.0 < 37.2 < 37.3 at its first step only.
    m_page->lowerEdit()->setText("35.0");
    m_page->minEdit()->setText("35.0");
    m_page->maxEdit()->setText("37.2");
    m_page->overEdit()->setText("37.3");
    m_page->on_pushButtonSave_clicked();
    ZqMessageDialog *box = m_page->rangeBox();
    QVERIFY(box->isVisible());
    QCOMPARE(box->findChild<QLabel *>("labelTitle")->text(), QString("TK_TmpRangeTK_Error"));
    QCOMPARE(box->findChild<QLabel *>("labelMessage")->text(),
        QString("TK_LowerTempThreshold < TK_NormalTemperature1 < TK_NormalTemperature2 < TK_OverTempThreshold"));
    QCOMPARE(m_page->lowerEdit()->text(), lower);
    QVERIFY(journal("OstrelSetTemperatureParamRequestMessage").isEmpty());
}

void TestAiStrategyConfig::temperatureShownTruncatedAndSaved()
{
    showPage();
    m_page->lowerEdit()->setText("35.2");
    m_page->minEdit()->setText("36.0");
    m_page->maxEdit()->setText("37.2");
    // The second decimal tells truncation from rounding: after the reload the field shows 37.5,
    // where rounding would give 37.6.
    m_page->overEdit()->setText("37.56");
    m_page->intervalEdit()->setText("30");
    m_page->on_pushButtonSave_clicked();
    QTRY_COMPARE(toastText(), QString("TK_UpdateSuccess"));
    const QJsonArray sent = journal("OstrelSetTemperatureParamRequestMessage");
    QCOMPARE(sent.size(), 1);
    const QJsonObject fields = sent.at(0).toObject().value("fields").toObject();
    QCOMPARE(fields.value("alarm_interval").toInt(), 30);
    QCOMPARE(fields.value("param_id").toInt(), 1);

    // Makes the page read the settings again, so that the checks see stored values and not the
    // typed text.
    m_page->doAfterWidgetShow();
    QCOMPARE(m_page->overEdit()->text(), QString("37.5"));
    QCOMPARE(m_page->intervalEdit()->text(), QString("30"));
}

// Each temperature setting alone: the request carries it and the platform
// stores it, and nothing else; the settings shown and saved as read send
// nothing, log nothing and change nothing. The rows share one platform,
// each leaving a range the next one's value keeps in order (seeded 35,
// 36 ~ 37.2, 37.3 and 10 s).
void TestAiStrategyConfig::temperatureSendsAndStoresOneField_data()
{
    QTest::addColumn<QString>("edit"); // "objectName=value", empty: none
    QTest::addColumn<QString>("change"); // "key = value", sent and stored alike
    QTest::newRow("nothing") << QString() << QString();
    // Values add up from row to row: after this edit and the next the range is 34.5 < 36 < 37.2 <
    // 38.5, and after the last 34.5 < 36.5 < 37.25 < 38.5. These four new limits are exact in
    // binary, so float and double print them alike.
    QTest::newRow("lower") << "lineEditLowerThreshold=34.5" << "lower_threshold = 34.5";
    QTest::newRow("over") << "lineEditOverThreshold=38.5" << "over_threshold = 38.5";
    QTest::newRow("interval") << "lineEditAlarmInterval=25" << "alarm_interval = 25";
    QTest::newRow("normal from") << "lineEditMin=36.5" << "normal_min = 36.5";
    QTest::newRow("normal to") << "lineEditMax=37.25" << "normal_max = 37.25";
}

void TestAiStrategyConfig::temperatureSendsAndStoresOneField()
{
    QFETCH(QString, edit);
    QFETCH(QString, change);
    // Written once and back, so that the platform stores every setting a
    // write stores, and the rows see only their own.
    for (int i = 0; i < 2 && !m_isTemperatureWritten; ++i) {
        // The first pass saves 11 and the second 10, the seeded value: a save without a change
        // would send nothing, so two real changes are needed to end where it began.
        showPage();
        m_page->tabWidget()->setCurrentWidget(m_page->findChild<QWidget *>("tabTemperature"));
        const QString why = applyEditorEdits(m_page, { i == 0 ? "lineEditAlarmInterval=11" : "lineEditAlarmInterval=10" });
        QVERIFY2(why.isEmpty(), qPrintable(why));
        forgetToasts();
        m_page->on_pushButtonSave_clicked();
        QTRY_COMPARE(toastText(), QString("TK_UpdateSuccess"));
        delete m_page;
        m_page = nullptr;
        m_isTemperatureWritten = i == 1;
    }
    const EditorSaveCheck check(*m_platform, "OstrelSetTemperatureParamRequestMessage");
    showPage();
    m_page->tabWidget()->setCurrentWidget(m_page->findChild<QWidget *>("tabTemperature"));
    // The page's own loading requests have to end before the fields are edited, or a late answer
    // could overwrite the edit.
    QVERIFY(PlatformHarness::settleRequests());
    const QString why = applyEditorEdits(m_page, edit.isEmpty() ? QStringList() : QStringList { edit });
    QVERIFY2(why.isEmpty(), qPrintable(why));
    // Clears the toast so that the wait below can be met only by this save.
    forgetToasts();
    m_page->on_pushButtonSave_clicked();
    QTRY_COMPARE(toastText(), edit.isEmpty() ? QString("TK_NothingChanged") : QString("TK_UpdateSuccess"));
    // One string serves both checks: "over_threshold = 38.5" becomes "over_threshold=38.5" for the
    // request and "analysissettings_values.value.over_threshold = 38.5" for the stored value.
    const QString what = edit.isEmpty()
        ? check.nothingSent()
        : check.oneSave(QString(change).replace(" = ", "="), { "analysissettings_values.value." + change });
    QVERIFY2(what.isEmpty(), qPrintable(what));
}

CORVANE_TEST_MAIN(TestAiStrategyConfig)
#include "tst_aistrategyconfig.moc"
