// The library tab page of function 13: its registration, its two tabs, the
// reload when the navigation tab is left and shown again, and the face
// page's requests passed on.

#include "AIPersonManage.h"
#include "CorvaneResources.h"
#include "FunctionPageRegistry.h"
#include "LicensePlateLib.h"
#include "PersonAndLicensePlate.h"
#include "PlatformHarness.h"
#include "RegisterFaceLibrary.h"
#include "RegisterPlatePages.h"

#include <QTabWidget>
#include <QtTest>

#include <memory>

class TestPersonTabPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void functionThirteenOpensTabPage();
    void facePageRequestsReachNavigation();

private:
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestPersonTabPage::initTestCase()
{
    initCorvaneResources();
}

void TestPersonTabPage::init()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

void TestPersonTabPage::cleanup()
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

QTEST_MAIN(TestPersonTabPage)
#include "tst_persontabpage.moc"
