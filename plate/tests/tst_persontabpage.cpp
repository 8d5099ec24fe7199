// The library tab page of function 13: its registration, its two tabs, the
// reload when the navigation tab is left and shown again, and the face
// page's requests passed on.

#include "AIPersonManage.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "FunctionPageRegistry.h"
#include "LicensePlateLib.h"
#include "PersonAndLicensePlate.h"
#include "PlatformHarness.h"
#include "RegisterFaceLibrary.h"
#include "RegisterPlatePages.h"
#include "TimerMarker.h"

#include <QJsonObject>
#include <QTabWidget>
#include <QtTest>

#include <memory>

class TestPersonTabPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void functionThirteenOpensTabPage();
    void facePageRequestsReachNavigation();
    void returningReloadsSwitchingDoesNot();

private:
    void passAfterShowDelay();
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestPersonTabPage::initTestCase()
{
    initCorvaneResources();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

void TestPersonTabPage::cleanupTestCase()
{
    m_platform.reset();
}

void TestPersonTabPage::functionThirteenOpensTabPage()
{
    registerFaceLibrary();
    registerPlatePages();
    std::unique_ptr<BaseWidget> page(FunctionPageRegistry::createPage(AIPersonManagement));
    auto *tabPage = qobject_cast<PersonAndLicensePlate *>(page.get());
    QVERIFY(tabPage);
    QTabWidget *tabs = tabPage->tabWidget();
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->tabText(0), QString("TK_facelib"));
    QCOMPARE(tabs->tabText(1), QString("TK_LicensePlateLib"));
    QCOMPARE(tabs->widget(0)->objectName(), QString("tabFace"));
    QVERIFY(qobject_cast<AIPersonManage *>(tabs->widget(0)));
    QCOMPARE(tabs->widget(1)->objectName(), QString("tabLicensePlate"));
    QVERIFY(qobject_cast<LicensePlateLib *>(tabs->widget(1)));
}

void TestPersonTabPage::facePageRequestsReachNavigation()
{
    PersonAndLicensePlate page;
    QList<QPair<FunctionWidget, ParamMap>> asked;
    connect(&page, &BaseWidget::gotoFunctionCard, this,
        [&asked](FunctionWidget id, const ParamMap &params) { asked.append({ id, params }); });
    const ParamMap params { { "picture", "faces/alice.jpg" } };
    emit page.facePage()->gotoFunctionCard(AISearch, params);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().first, AISearch);
    QCOMPARE(asked.first().second, params);
}

// Returns once every page shown before has had its after-show step (a timer
// of the same delay, started now, ends after theirs) and the platform has
// taken what those steps sent.
void TestPersonTabPage::passAfterShowDelay()
{
    QVERIFY(TimerMarker::passInterval(BaseWidget::kAfterShowDelayMs));
    QVERIFY(PlatformHarness::roundTrip());
}

void TestPersonTabPage::returningReloadsSwitchingDoesNot()
{
    auto count = [this](const char *name) { return m_platform->journalOf(QLatin1String(name)).size(); };
    PersonAndLicensePlate page;
    page.resize(1200, 800);
    const int persons = count("OstrelGetPersonRequestMessage");
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The face page, shown first, loads.
    QTRY_VERIFY(count("OstrelGetPersonRequestMessage") > persons);
    passAfterShowDelay();
    const int faceLoads = count("OstrelGetPersonRequestMessage");
    const int archives = count("OstrelGetArchiveRequestMessage");
    page.tabWidget()->setCurrentIndex(1);
    QTRY_VERIFY(count("OstrelGetArchiveRequestMessage") > archives);
    passAfterShowDelay();
    // Switching between the inner tabs reloads neither page.
    const int plates = count("OstrelGetArchiveRequestMessage");
    page.tabWidget()->setCurrentIndex(0);
    page.tabWidget()->setCurrentIndex(1);
    passAfterShowDelay();
    QCOMPARE(count("OstrelGetArchiveRequestMessage"), plates);
    QCOMPARE(count("OstrelGetPersonRequestMessage"), faceLoads);
    // Leaving the navigation tab and coming back reloads page 1.
    page.hide();
    page.show();
    QTRY_COMPARE(count("OstrelGetArchiveRequestMessage"), plates + 1);
    const QJsonObject sent = m_platform->journalOf("OstrelGetArchiveRequestMessage").last().toObject()
        .value("fields").toObject();
    QCOMPARE(sent.value("page_num").toInt(), 1);
}

CORVANE_TEST_MAIN(TestPersonTabPage)
#include "tst_persontabpage.moc"
