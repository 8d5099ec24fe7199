/*
 * Drives a ThermalParameterWidget through its edits and combo boxes and compares what they show,
 * and what the page hands back, with fixed expectations. init() builds a new page before each data
 * row and loads it with the fixture block in unit 0, so a test may change the edits freely without
 * affecting the next one. Values go in through setParam() or by setting a widget, are checked by
 * verifyParam() and come out through getParam(). Widgets are found by object name, so renaming one
 * breaks the lookup at run time and not the build.
 */
#include "CorvaneTestMain.h"
#include "ThermalParameterWidget.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

// The base-parameter page: the checks of its edits, the unit switch, what a
// loaded block shows and what a set request receives.
class TestThermalParameterWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void editChecks_data();
    void editChecks();
    void unitSwitch_data();
    void unitSwitch();
    void loadedValuesAreNotConverted();
    void setKeepsUnmanagedMembers_data();
    void setKeepsUnmanagedMembers();

private:
    QLineEdit *edit(const char *name) const { return m_page->findChild<QLineEdit *>(QLatin1String(name)); }
    QComboBox *combo(const char *name) const { return m_page->findChild<QComboBox *>(QLatin1String(name)); }
    // The unit only labels the numbers: 36.5 and 25.0 are the same for unit 0 and unit 1, which
    // lets loadedValuesAreNotConverted() notice a conversion.
    static OstrelGetThermalBaseParamResponseMessage fixtureBlock(int unit)
    {
        OstrelGetThermalBaseParamResponseMessage response;
        ST_ThermalBaseParam param;
        param.enabled = true;
        param.alarm_display = true;
        param.measure_mode = 0;
        // 5 is the value behind the third entry of the combo, not its index.
        param.temperatures_shown = 5;
        param.correction = 1.0f;
        param.ambient_temperature = 25.0f;
        param.internal_temperature = 36.5f;
        param.display_position = 1;
        param.temperature_unit = unit;
        param.region_alarm_interval = 30.0f;
        response.setThermalBaseParam(param);
        return response;
    }

    ThermalParameterWidget *m_page = nullptr;
};

void TestThermalParameterWidget::init()
{
    m_page = new ThermalParameterWidget;
    // Starting from unit 0 makes the switch to index 1 in unitSwitch() a real change; setting the
    // current index again would signal nothing.
    m_page->setParam(fixtureBlock(0));
}

void TestThermalParameterWidget::cleanup()
{
    delete m_page;
    m_page = nullptr;
}

void TestThermalParameterWidget::editChecks_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isValid");
    QTest::addColumn<QString>("errorPart"); // a word of the placeholder when refused
    QTest::newRow("interval 0") << "RegionAlarmIntervalEdit" << "0" << false << "1";
    QTest::newRow("interval 1801") << "RegionAlarmIntervalEdit" << "1801" << false << "1800";
    QTest::newRow("interval 12345") << "RegionAlarmIntervalEdit" << "12345" << false << "1800";
    // 1.5 lies between the limits and is refused all the same, so the range alone does not decide.
    QTest::newRow("interval 1.5") << "RegionAlarmIntervalEdit" << "1.5" << false << "1800";
    QTest::newRow("interval 1800") << "RegionAlarmIntervalEdit" << "1800" << true << "";
    QTest::newRow("ambient -274") << "AmbientTemperatureEdit" << "-274" << false << "10000";
    // 1000.00 is inside the range but seven characters long, and its message has to name 6.
    // 10000.5 is just as long, yet its message has to name the limit 10000.
    QTest::newRow("ambient 1000.00 length") << "AmbientTemperatureEdit" << "1000.00" << false << "6";
    QTest::newRow("ambient 10000.5") << "AmbientTemperatureEdit" << "10000.5" << false << "10000";
    QTest::newRow("ambient 25.00") << "AmbientTemperatureEdit" << "25.00" << true << "";
    QTest::newRow("ambient -10.5") << "AmbientTemperatureEdit" << "-10.5" << true << "";
    QTest::newRow("ambient empty") << "AmbientTemperatureEdit" << "" << false << "TK_Empty";
}

void TestThermalParameterWidget::editChecks()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, isValid);
    QFETCH(QString, errorPart);
    QLineEdit *line = edit(field.toLatin1().constData());
    QVERIFY(line);
    line->setText(text);
    // verifyParam() answers for the whole page. The other edits still hold the fixture's values,
    // so the result depends on the edited field.
    QCOMPARE(m_page->verifyParam(), isValid);
    if (isValid) {
        // Accepted text stays as typed: -10.5 must not turn into -10.50.
        QCOMPARE(line->text(), text);
    } else {
        QVERIFY(line->text().isEmpty()); // emptied, the error as placeholder
        QVERIFY2(line->placeholderText().contains(errorPart), qPrintable(line->placeholderText()));
    }
}

void TestThermalParameterWidget::unitSwitch_data()
{
    QTest::addColumn<bool>("isEmpty");
    QTest::addColumn<QString>("toFahrenheit");
    QTest::addColumn<QString>("backToCelsius");
    // 36.5 * 1.8 + 32 = 97.70, and (97.70 - 32) / 1.8 leads back to 36.50. An empty edit counts as
    // 0 and gives 32.00, then 0.00.
    QTest::newRow("36.50 there and back") << false << "97.70" << "36.50";
    QTest::newRow("empty edits") << true << "32.00" << "0.00";
}

void TestThermalParameterWidget::unitSwitch()
{
    QFETCH(bool, isEmpty);
    QLineEdit *internal = edit("IntraTemperatureEdit");
    QLineEdit *ambient = edit("AmbientTemperatureEdit");
    if (isEmpty) {
        internal->clear();
        ambient->clear();
    }
    combo("TemperatureUintBox")->setCurrentIndex(1);
    QTEST(internal->text(), "toFahrenheit");
    combo("TemperatureUintBox")->setCurrentIndex(0);
    QTEST(internal->text(), "backToCelsius");
    if (isEmpty) {
        // Empty edits read as 0: Fahrenheit to Celsius gives -17.78.
        internal->clear();
        combo("TemperatureUintBox")->setCurrentIndex(1);
        // The switch has just written 32.00 into the edit. Without this second clear the way back
        // would give 0.00 instead of (0 - 32) / 1.8 = -17.78.
        internal->clear();
        combo("TemperatureUintBox")->setCurrentIndex(0);
        QCOMPARE(internal->text(), QStringLiteral("-17.78"));
    }
}

void TestThermalParameterWidget::loadedValuesAreNotConverted()
{
    // Loading unit 1 moves the unit combo just as a switch by hand does, but the numbers already
    // belong to that unit. A conversion here would turn 36.50 into 97.70.
    m_page->setParam(fixtureBlock(1));
    QCOMPARE(combo("TemperatureUintBox")->currentData().toInt(), 1);
    QCOMPARE(edit("IntraTemperatureEdit")->text(), QStringLiteral("36.50"));
    QCOMPARE(edit("AmbientTemperatureEdit")->text(), QStringLiteral("25.00"));
    QCOMPARE(edit("ConrrectionFactorEdit")->text(), QStringLiteral("1.00"));
    QCOMPARE(edit("RegionAlarmIntervalEdit")->text(), QStringLiteral("30"));
    QCOMPARE(combo("TempratureMeasureBox")->currentData().toInt(), 5);
}

void TestThermalParameterWidget::setKeepsUnmanagedMembers_data()
{
    // Index and sent value differ from the second entry on (1 sends 2, 2 sends 5), so sending the
    // index itself would fail.
    QTest::addColumn<int>("shownIndex");
    QTest::addColumn<int>("sent");
    QTest::newRow("highest") << 0 << 0;
    QTest::newRow("highest and lowest") << 1 << 2;
    QTest::newRow("all three") << 2 << 5;
}

void TestThermalParameterWidget::setKeepsUnmanagedMembers()
{
    QFETCH(int, shownIndex);
    combo("TempratureMeasureBox")->setCurrentIndex(shownIndex);
    ST_ThermalBaseParam param; // the frame's preset: every member unset
    m_page->getParam(param);
    QTEST(param.temperatures_shown, "sent");
    // The reserved members must leave getParam() with the preset they came with.
    QCOMPARE(param.reserved_int, -99999);
    QCOMPARE(param.reserved_float1, -99999.0f);
    QCOMPARE(param.reserved_float2, -99999.0f);
    QCOMPARE(param.internal_temperature, 36.5f);
    QCOMPARE(param.region_alarm_interval, 30.0f);
}

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included after it.
CORVANE_TEST_MAIN(TestThermalParameterWidget)
#include "tst_thermalparameterwidget.moc"
