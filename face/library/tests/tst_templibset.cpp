#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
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
    void showsPlatformValues();
    void unknownValueKeepsItem();
    void ruleThreeExample();
    void refusedSaveStaysOpen();
    void okSavesAndEmits();
    void languageChangeResets();
    void failedLoadDisablesOk();

private:
    void answerConfig(int saveTime, int photo, int rule);
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestTempLibSet::initTestCase()
{
    initCorvaneResources();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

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
// adding beside them kept too); the dialog just closes. A change is sent.
void TestTempLibSet::seededSettingsSaveUnchanged()
{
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
    QCOMPARE(finished.count(), 0);
    QVERIFY(PlatformHarness::settleRequests());
    QCOMPARE(m_platform->journalOf(set).size(), sets);
    QCOMPARE(m_platform->journalOf("OstrelAddUserLogRequestMessage").size(), logsBefore);
    const QString changed = PlatformHarness::firstRowChange(rowsBefore, m_platform->storedRows());
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
    QCOMPARE(stored(), before);
    // Another name rule is sent.
    dialog.showSetting();
    dialog.nameRuleBox()->setCurrentIndex((dialog.nameRuleBox()->currentIndex() + 1) % dialog.nameRuleBox()->count());
    dialog.okButton()->click();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(m_platform->journalOf(set).size(), sets + 1);
}

void TestTempLibSet::showsPlatformValues()
{
    answerConfig(3, 2, 2);
    TempLibSetDialog dialog;
    dialog.showSetting();
    QCOMPARE(dialog.saveTimeBox()->currentText(), QStringLiteral("TK_OneMonth"));
    QCOMPARE(dialog.photoBox()->currentText(), QStringLiteral("TK_NewSnapPic"));
    QCOMPARE(dialog.nameRuleBox()->currentText(), QStringLiteral("TK_Stranger_%c"));
    QCOMPARE(dialog.exampleLabel()->text(), QStringLiteral("TK_Example : TK_Stranger_1"));
    QVERIFY(dialog.okButton()->isEnabled());
}

void TestTempLibSet::unknownValueKeepsItem()
{
    TempLibSetDialog dialog;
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
    m_platform->control({ "answer", "--class", "OstrelGetTemporaryGroupConfigRequestMessage", "--clear" });
    dialog.showSetting();
    QVERIFY(dialog.okButton()->isEnabled());
}

CORVANE_TEST_MAIN(TestTempLibSet)
#include "tst_templibset.moc"
