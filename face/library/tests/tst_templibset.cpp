/*
 * Drives the temporary library's settings dialog against one logged-in demo platform and checks
 * what it shows, sends and leaves stored. Tests either let the dialog read the stored settings or
 * plant an answer on the platform for the get or set request, then call showSetting, change the
 * boxes and click OK. Results are judged from three sides: the dialog's widgets and its
 * tempSetFinished signal, the platform's journal of requests, and the stored rows. Planted answers
 * sit on the shared platform until they are cleared, so cleanup takes them away after each test.
 */
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "EditorFields.h"
#include "EditorSaveCheck.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "TempLibSetDialog.h"
#include "ToastSeen.h"

#include <QComboBox>
#include <QEvent>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The temporary library's settings dialog against the demo platform.
class TestTempLibSet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void seededSettingsSaveUnchanged();
    void okSendsAndStoresOneField_data();
    void okSendsAndStoresOneField();
    void showsPlatformValues();
    void unknownValueKeepsItem();
    void ruleThreeExample();
    void refusedSaveStaysOpen();
    void okSavesAndEmits();
    void languageChangeResets();
    void failedLoadDisablesOk();

private:
    // Plants the answer to the settings request, so a test can show values without storing them.
    // It must run before showSetting, which does the reading. A failed QVERIFY in here leaves only
    // this helper; the calling test goes on, though it is marked as failed.
    void answerConfig(int saveTime, int photo, int rule);
    // One harness for the whole run, made in initTestCase and used by each test, so whatever a
    // test leaves on it is met by the next one.
    std::unique_ptr<PlatformHarness> m_platform;
};

// A failed QVERIFY here makes QtTest skip the tests, so none of them runs without a login.
void TestTempLibSet::initTestCase()
{
    initCorvaneResources();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

// QtTest calls this after each test function and after each data row, also when the test failed
// halfway. That is why the tests can plant answers and return early without clearing them.
void TestTempLibSet::cleanup()
{
    for (const char *name :
        { "OstrelGetTemporaryGroupConfigRequestMessage", "OstrelSetTemporaryGroupConfigRequestMessage" })
        m_platform->control({ "answer", "--class", name, "--clear" });
    forgetToasts();
}

void TestTempLibSet::answerConfig(int saveTime, int photo, int rule)
{
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetTemporaryGroupConfigRequestMessage", "--with",
        QStringLiteral("{\"save_time\":%1,\"show_photo\":%2,\"name_rule\":%3}").arg(saveTime).arg(photo).arg(rule) }));
}

// The seeded settings, saved from the dialog as shown, send nothing: no
// request, no operation log entry, no stored row changed (the automatic
// adding beside them kept too); the dialog just closes.
void TestTempLibSet::seededSettingsSaveUnchanged()
{
    // Reads the settings through the manager rather than the dialog. An empty list means that a
    // read failed, which the check on "before" tells apart from real values. The group info is
    // asked for only because it carries auto_add, so a page of one entry is enough.
    const auto stored = [] {
        KPTClientAIManager *manager = KPTClientAIManager::getInstance();
        OstrelGetTemporaryGroupConfigRequestMessage request;
        request.user_id = KptClient::getInstance()->m_nUserId;
        OstrelGetTemporaryGroupConfigResponseMessage config;
        OstrelGetTemporaryGroupInfoRequestMessage infoRequest;
        infoRequest.page_num = 1;
        infoRequest.page_size = 1;
        infoRequest.user_id = request.user_id;
        OstrelGetTemporaryGroupInfoResponseMessage info;
        if (!manager->getTemporaryGroupConfig(request, config)
            || !manager->getTemporaryGroupInfo(infoRequest, info))
            return QVariantList();
        return QVariantList { config.save_time, config.show_photo, config.name_rule, info.auto_add };
    };
    const QVariantList before = stored();
    QVERIFY(!before.isEmpty());
    const QString set = QStringLiteral("OstrelSetTemporaryGroupConfigRequestMessage");
    // Requests still under way are waited for before the baseline is taken; otherwise a late one
    // would be counted as the dialog's. The same wait follows the click, so a request sent late by
    // OK is not missed.
    QVERIFY(PlatformHarness::settleRequests());
    const QMap<QString, QStringList> rowsBefore = m_platform->storedRows();
    const int logsBefore = m_platform->journalOf("OstrelAddUserLogRequestMessage").size();
    const int sets = m_platform->journalOf(set).size();
    TempLibSetDialog dialog;
    dialog.showSetting();
    QVERIFY(dialog.okButton()->isEnabled());
    QSignalSpy finished(&dialog, &TempLibSetDialog::tempSetFinished);
    dialog.okButton()->click();
    QVERIFY(!dialog.isVisible());
    // The signal stands for a save that took place, so closing without a change must not emit it.
    QCOMPARE(finished.count(), 0);
    QVERIFY(PlatformHarness::settleRequests());
    QCOMPARE(m_platform->journalOf(set).size(), sets);
    QCOMPARE(m_platform->journalOf("OstrelAddUserLogRequestMessage").size(), logsBefore);
    const QString changed = PlatformHarness::firstRowChange(rowsBefore, m_platform->storedRows());
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
    QCOMPARE(stored(), before);
}

// Each setting alone goes to its next entry: the request carries it and the
// platform stores it, and nothing else; OK on the settings as read sends
// nothing.
void TestTempLibSet::okSendsAndStoresOneField_data()
{
    // An empty list of edits is the case without a change: the other two columns stay empty and
    // the test then expects no request and no signal.
    QTest::addColumn<QStringList>("edits"); // applyEditorEdits
    QTest::addColumn<QString>("sent"); // the request's field
    QTest::addColumn<QString>("stored"); // the place StoredValues::changesSince names
    QTest::newRow("nothing") << QStringList() << QString() << QString();
    QTest::newRow("keeping time") << QStringList { "comboBoxSaveTime~" } << "save_time"
                                  << "analysissettings_values.value.save_time";
    QTest::newRow("photo") << QStringList { "comboBoxPhoto~" } << "show_photo"
                           << "analysissettings_values.value.show_photo";
    QTest::newRow("name rule") << QStringList { "comboBoxNameRule~" } << "name_rule"
                               << "analysissettings_values.value.name_rule";
}

void TestTempLibSet::okSendsAndStoresOneField()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, sent);
    QFETCH(QString, stored);
    // Set once as read: the platform keeps the settings of a user who saved
    // them in a row of their own, which the rows then change.
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    // The settings are read and written back with the same values before the check object is made,
    // so the row this creates counts as part of the starting state and not as a change made by the
    // dialog.
    OstrelGetTemporaryGroupConfigRequestMessage read;
    read.user_id = KptClient::getInstance()->m_nUserId;
    OstrelGetTemporaryGroupConfigResponseMessage config;
    QVERIFY(manager->getTemporaryGroupConfig(read, config));
    OstrelSetTemporaryGroupConfigRequestMessage again;
    again.user_id = read.user_id;
    again.save_time = config.save_time;
    again.show_photo = config.show_photo;
    again.name_rule = config.name_rule;
    OstrelSetTemporaryGroupConfigResponseMessage set;
    QVERIFY(manager->setTemporaryGroupConfig(again, set));
    // Built after the preparing save and before the dialog, because what it finds later is
    // measured from this point.
    const EditorSaveCheck check(*m_platform, "OstrelSetTemporaryGroupConfigRequestMessage");
    TempLibSetDialog dialog;
    dialog.showSetting();
    QVERIFY(dialog.okButton()->isEnabled());
    const QString why = applyEditorEdits(&dialog, edits);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    const QHash<QString, QComboBox *> boxes { { "save_time", dialog.saveTimeBox() },
        { "show_photo", dialog.photoBox() }, { "name_rule", dialog.nameRuleBox() } };
    // The expected value is taken from the edited box before the click. If the keeping time moved
    // to the entry with data 2, the check looks for "save_time=2" in the request and
    // "analysissettings_values.value.save_time = 2" in the store.
    const QString value = boxes.contains(sent) ? boxes.value(sent)->currentData().toString() : QString();
    QSignalSpy finished(&dialog, &TempLibSetDialog::tempSetFinished);
    dialog.okButton()->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(finished.count(), edits.isEmpty() ? 0 : 1);
    const QString what = edits.isEmpty() ? check.nothingSent() : check.oneSave(sent + "=" + value, { stored + " = " + value });
    QVERIFY2(what.isEmpty(), qPrintable(what));
}

void TestTempLibSet::showsPlatformValues()
{
    answerConfig(3, 2, 2);
    TempLibSetDialog dialog;
    dialog.showSetting();
    QCOMPARE(dialog.saveTimeBox()->currentText(), QStringLiteral("TK_OneMonth"));
    QCOMPARE(dialog.photoBox()->currentText(), QStringLiteral("TK_NewSnapPic"));
    QCOMPARE(dialog.nameRuleBox()->currentText(), QStringLiteral("TK_Stranger_%c"));
    // Rule 2 is shown as a pattern in the box and as a filled-in name in the example, where 1
    // stands in the place of %c.
    QCOMPARE(dialog.exampleLabel()->text(), QStringLiteral("TK_Example : TK_Stranger_1"));
    QVERIFY(dialog.okButton()->isEnabled());
}

void TestTempLibSet::unknownValueKeepsItem()
{
    TempLibSetDialog dialog;
    // Data 2 is chosen first, then the platform answers 7, which matches no entry. The box must
    // stay at 2, while the known photo value 2 and rule 3 are still taken over.
    dialog.saveTimeBox()->setCurrentIndex(1);
    answerConfig(7, 2, 3);
    dialog.showSetting();
    QCOMPARE(dialog.saveTimeBox()->currentData().toInt(), 2);
    QCOMPARE(dialog.photoBox()->currentData().toInt(), 2);
    QCOMPARE(dialog.nameRuleBox()->currentData().toInt(), 3);
}

void TestTempLibSet::ruleThreeExample()
{
    TempLibSetDialog dialog;
    // The example is already there before showSetting, for the entry a new dialog starts with.
    // Index 2 is rule 3, whose example is the bare number.
    QCOMPARE(dialog.exampleLabel()->text(), QStringLiteral("TK_Example : TK_Stranger_0601_1"));
    dialog.nameRuleBox()->setCurrentIndex(2);
    QCOMPARE(dialog.exampleLabel()->text(), QStringLiteral("TK_Example : 1"));
}

void TestTempLibSet::refusedSaveStaysOpen()
{
    TempLibSetDialog dialog;
    dialog.showSetting();
    QVERIFY(dialog.okButton()->isEnabled());
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelSetTemporaryGroupConfigRequestMessage", "--code", "-6047" }));
    // A save without a change would send nothing and never meet the refusal, so the rule moves to
    // the next entry; the modulo wraps the last one round to the first.
    dialog.nameRuleBox()->setCurrentIndex((dialog.nameRuleBox()->currentIndex() + 1) % dialog.nameRuleBox()->count());
    QSignalSpy finished(&dialog, &TempLibSetDialog::tempSetFinished);
    dialog.okButton()->click();
    QVERIFY(dialog.isVisible());
    QCOMPARE(finished.count(), 0);
}

void TestTempLibSet::okSavesAndEmits()
{
    TempLibSetDialog dialog;
    dialog.showSetting();
    dialog.saveTimeBox()->setCurrentIndex(1);
    dialog.photoBox()->setCurrentIndex(1);
    dialog.nameRuleBox()->setCurrentIndex(2);
    const int before = m_platform->journalOf("OstrelSetTemporaryGroupConfigRequestMessage").size();
    QSignalSpy finished(&dialog, &TempLibSetDialog::tempSetFinished);
    dialog.okButton()->click();
    QCOMPARE(finished.count(), 1);
    QVERIFY(!dialog.isVisible());
    const QJsonArray sent = m_platform->journalOf("OstrelSetTemporaryGroupConfigRequestMessage");
    QCOMPARE(sent.size(), before + 1);
    const QJsonObject fields = sent.last().toObject().value("fields").toObject();
    // Indexes 1, 1 and 2 carry the data 2, 2 and 3: the request holds the entries' data, not their
    // positions, and one request carries the three settings and the user together.
    QCOMPARE(fields.value("save_time").toInt(), 2);
    QCOMPARE(fields.value("show_photo").toInt(), 2);
    QCOMPARE(fields.value("name_rule").toInt(), 3);
    QCOMPARE(fields.value("user_id").toInt(), int(KptClient::getInstance()->m_nUserId));
}

void TestTempLibSet::languageChangeResets()
{
    answerConfig(3, 2, 3);
    TempLibSetDialog dialog;
    dialog.showSetting();
    // The event is sent straight to the dialog, so no translator is needed. The planted photo 2
    // and rule 3 sit at indexes 1 and 2, which makes the return to index 0 visible.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&dialog, &change);
    for (QComboBox *box : { dialog.saveTimeBox(), dialog.photoBox(), dialog.nameRuleBox() })
        QCOMPARE(box->currentIndex(), 0);
    QCOMPARE(dialog.exampleLabel()->text(), QStringLiteral("TK_Example : TK_Stranger_0601_1"));
}

// As written, OK after a failed read saved whatever the boxes held.
void TestTempLibSet::failedLoadDisablesOk()
{
    TempLibSetDialog dialog;
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelGetTemporaryGroupConfigRequestMessage", "--code", "-6047" }));
    dialog.showSetting();
    QVERIFY(!dialog.okButton()->isEnabled());
    // With the planted refusal gone the same dialog reads again, which shows that the disabled
    // button is not final.
    m_platform->control({ "answer", "--class", "OstrelGetTemporaryGroupConfigRequestMessage", "--clear" });
    dialog.showSetting();
    QVERIFY(dialog.okButton()->isEnabled());
}

// The test class is declared in a source file, so its moc output has to be included after it for
// the Q_OBJECT parts to link.
CORVANE_TEST_MAIN(TestTempLibSet)
#include "tst_templibset.moc"
