#include "AISearch.h"
#include "AppTranslationHelper.h"
#include "CorvaneResources.h"
#include "KPTClientAIManager.h"
#include "PersonCarSearchWidget.h"
#include "Piclab.h"
#include "PlatformHarness.h"
#include "RegisterFacePreview.h"
#include "SnapAttributeCodes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>

// The person and vehicle search: the codes its controls send, the request of
// a page, and searches against the demo platform.
class TestPersonCarSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void colourCodes();
    void vehicleRequest();
    void pedestrianRequest_data();
    void pedestrianRequest();
    void pageRequests_data();
    void pageRequests();
    void searchShowsCardsAndDetails();
    void refusedQuery();
    void frameTabs();

private:
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestPersonCarSearch::initTestCase()
{
    initCorvaneResources();
    registerFacePreviewPages();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

void TestPersonCarSearch::cleanupTestCase()
{
    m_platform.reset();
}

void TestPersonCarSearch::colourCodes()
{
    const QList<int> codes { 2, 6, 3, 5, 8, 9, 1, 4, 10, 0, 7, 11 };
    PersonCarSearchWidget page;
    page.allColourBox()->setChecked(false);
    for (int number = 1; number <= 12; ++number) {
        QVERIFY(page.colourButton(number));
        QCOMPARE(SnapAttributeCodes::kColourButtons[number - 1].code, codes.at(number - 1));
        QCOMPARE(SnapAttributeCodes::getColorPicPath(codes.at(number - 1)),
            QStringLiteral(":/images/default/ai/color_%1.png").arg(number));
    }
    QVERIFY(SnapAttributeCodes::getColorPicPath(12).isEmpty());
    QVERIFY(SnapAttributeCodes::getColorPicPath(-99999).isEmpty());
    QVERIFY(AppTranslationHelper::getColorText(12).isEmpty());
    QVERIFY(AppTranslationHelper::getCarBrandText(65).isEmpty());
    QCOMPARE(AppTranslationHelper::getCarBrandText(16), QString("DB.Target.Car.Brand.SUZAUKI"));
    QCOMPARE(AppTranslationHelper::getCarBrandText(38), QString("DB.Target.Car.Brand.GEERY"));
    QCOMPARE(page.brandBox()->count(), 65);
}

void TestPersonCarSearch::vehicleRequest()
{
    PersonCarSearchWidget page;
    OstrelGetSnapInfoRequestMessage request = page.buildRequest(1, 50);
    QCOMPARE(request.image_types, std::vector<int> { 4 });
    QCOMPARE(request.vehicle.colors, std::vector<int> { -99999 });
    QCOMPARE(request.vehicle.direction, -99999);
    QCOMPARE(request.vehicle.orientation, -99999);
    QVERIFY(request.vehicle.plate_number.empty());
    // Some colours, in button order; a typed plate as UTF-8.
    page.allColourBox()->setChecked(false);
    page.colourButton(4)->setChecked(true);
    page.colourButton(1)->setChecked(true);
    page.plateEdit()->setText(QStringLiteral("京A1"));
    page.brandBox()->setEditText(QStringLiteral("db.target.car.brand.bmw"));
    request = page.buildRequest(1, 50);
    QCOMPARE(request.vehicle.colors, (std::vector<int> { 2, 5 }));
    QCOMPARE(QString::fromStdString(request.vehicle.plate_number), QStringLiteral("京A1"));
    QCOMPARE(request.vehicle.brand, 24);
    // No colour checked asks for any.
    page.colourButton(4)->setChecked(false);
    page.colourButton(1)->setChecked(false);
    QCOMPARE(page.buildRequest(1, 50).vehicle.colors, std::vector<int> { -99999 });
}

void TestPersonCarSearch::pedestrianRequest_data()
{
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QVector<int>>("sent");
    QTest::newRow("all three") << QList<int> { 1, 2, 3 } << QVector<int> { -99999 };
    QTest::newRow("none") << QList<int> {} << QVector<int> { -99999 };
    QTest::newRow("bicycle") << QList<int> { 1 } << QVector<int> { 2 };
    QTest::newRow("motorcycle and none") << QList<int> { 2, 3 } << QVector<int> { 3, 1 };
}

void TestPersonCarSearch::pedestrianRequest()
{
    QFETCH(QList<int>, ticked);
    QFETCH(QVector<int>, sent);
    PersonCarSearchWidget page;
    page.personRadio()->click();
    for (int box = 1; box <= 3; ++box)
        page.nonMotorBox(box)->setChecked(ticked.contains(box));
    page.sexBox()->setCurrentIndex(2);
    const OstrelGetSnapInfoRequestMessage request = page.buildRequest(1, 50);
    QCOMPARE(request.image_types, std::vector<int> { 2 });
    QCOMPARE(request.person.gender, 2);
    QCOMPARE(request.person.age_group, -99999);
    QCOMPARE(QVector<int>(request.person.non_motor.begin(), request.person.non_motor.end()), sent);
}

void TestPersonCarSearch::pageRequests_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("askedPage");
    QTest::addColumn<int>("askedSize");
    QTest::newRow("(0, n)") << 0 << 100 << 1 << 50;
    QTest::newRow("(3, 5)") << 3 << 5 << 3 << 50;
    QTest::newRow("(2, 100)") << 2 << 100 << 2 << 100;
}

void TestPersonCarSearch::pageRequests()
{
    QFETCH(int, page);
    QFETCH(int, size);
    QFETCH(int, askedPage);
    QFETCH(int, askedSize);
    PersonCarSearchWidget widget;
    widget.slot_GoToPage(page, size);
    QCOMPARE(widget.lastRequestedPage(), askedPage);
    QCOMPARE(widget.lastRequestedSize(), askedSize);
}

void TestPersonCarSearch::searchShowsCardsAndDetails()
{
    PersonCarSearchWidget page;
    page.setTimingForTest(10, 60000);
    page.resize(1400, 800);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.doAfterWidgetShow();
    page.on_pushButtonsearch_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(page.cardCount() > 0, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!page.isSearching(), 30000);
    QCOMPARE(page.cardCount(), 50);
    Piclab *card = page.cards().first();
    QCOMPARE(card->size(), QSize(130, 160));
    // A pedestrian switch afterwards does not change how the record is shown.
    page.personRadio()->click();
    const int recordId = page.recordOf(card)->id;
    QMetaObject::invokeMethod(card, "singalClieck");
    QTRY_COMPARE_WITH_TIMEOUT(page.curRecordId(), recordId, 20000);
    QVERIFY(page.carInfoWidget()->isVisibleTo(&page));
    QVERIFY(!page.detailLabel("carLincenseInfoLabel")->text().isEmpty());
    QVERIFY(!page.rawPicPath().isEmpty());
}

void TestPersonCarSearch::refusedQuery()
{
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelGetSnapInfoRequestMessage", "--code", "-7011", "--times", "1" }));
    PersonCarSearchWidget page;
    page.setTimingForTest(10, 60000);
    page.show();
    page.doAfterWidgetShow();
    page.on_pushButtonsearch_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(!page.isSearching() && page.lastRequestedPage() == 1, 20000);
    QCOMPARE(page.cardCount(), 0);
    QCOMPARE(page.searchButton()->text(), QString("TK_Search"));
}

void TestPersonCarSearch::frameTabs()
{
    class AISearch frame;
    QTabWidget *tabs = frame.tabWidget();
    QVERIFY(tabs->count() >= 2);
    QCOMPARE(tabs->tabText(0), QString("TK_PersonFaceSearch"));
    QCOMPARE(tabs->tabText(1), QString("TK_PersonAndCarSearch"));
    QCOMPARE(tabs->widget(1)->objectName(), QString("personCarSearchTab"));
    tabs->setCurrentIndex(1);
    frame.processSpecialParam({ { QStringLiteral("url"), QString() } });
    QCOMPARE(tabs->currentIndex(), 0);
}

QTEST_MAIN(TestPersonCarSearch)
#include "tst_personcarsearch.moc"
