/*
 * Checks the table that turns a style kind into a widget property, the way a new kind replaces an
 * older one, and that images named in the default sheets exist. The kinds are passed as plain
 * numbers, so the tests can also go outside the valid range. Colours are read back from the
 * palette to show that a property reaches the style sheet.
 */
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "StyleSheet.h"
#include "StyleType.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QDir>
#include <QtTest>

class TestStyleType : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initCorvaneResources(); }

    void everyKindSetsItsProperty_data();
    void everyKindSetsItsProperty();
    void unknownKindChangesNothing_data();
    void unknownKindChangesNothing();
    void laterKindOfTheSamePropertyWins();
    void everyImageOfTheSheetsExists();
};

void TestStyleType::everyKindSetsItsProperty_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");
    // The position in this list is the number of the kind, so its order must match StyleType. It
    // runs from 0 to 16; a kind added in the middle shifts the ones after it.
    const QList<QPair<QString, QString>> table = {
        { "buttonType", "default" },
        { "buttonType", "import" },
        { "buttonType", "danger" },
        { "buttonType", "Light" },
        { "buttonType", "TextBtn" },
        { "labelType", "TitleLevel1" },
        { "labelType", "TitleLevel2" },
        { "labelType", "Text" },
        { "labelType", "Content" },
        { "lineEditType", "lineEditDisable" },
        { "comboBox", "comboBoxDisable" },
        { "frame", "frameCutLine" },
        { "frame", "frameDashedLine" },
        { "tabWidget", "tabWidget1" },
        { "ListWidget", "ListWidget_Style1" },
        { "ListWidget", "ListWidget_Style2" },
        { "buttonType", "Radio1" },
    };
    for (int kind = 0; kind < table.size(); ++kind)
        QTest::addRow("%d", kind) << kind << table[kind].first << table[kind].second;
}

void TestStyleType::everyKindSetsItsProperty()
{
    QFETCH(int, kind);
    QFETCH(QString, property);
    QFETCH(QString, value);
    // A plain QWidget is enough even for button or label kinds, since the property is set whatever
    // the widget's class.
    QWidget widget;
    setWidgetStyle(&widget, StyleType(kind));
    QCOMPARE(widget.property(property.toLatin1().constData()).toString(), value);
}

void TestStyleType::unknownKindChangesNothing_data()
{
    QTest::addColumn<int>("kind");
    // The two numbers just outside the range 0 to 16.
    QTest::newRow("17") << 17;
    QTest::newRow("-1") << -1;
}

void TestStyleType::unknownKindChangesNothing()
{
    QFETCH(int, kind);
    QPushButton button;
    // The text must match the logged one letter for letter, its spelling included. One call covers
    // one message, so it is repeated for the second lookup below.
    QTest::ignoreMessage(QtDebugMsg, "getStyleInfo faile! unkonw style type!");
    setWidgetStyle(&button, StyleType(kind));
    QVERIFY(button.dynamicPropertyNames().isEmpty());

    QString name = "n", value = "v";
    QTest::ignoreMessage(QtDebugMsg, "getStyleInfo faile! unkonw style type!");
    QVERIFY(!getStyleInfo(name, value, StyleType(kind)));
    // Both strings are passed for writing; joined they still read "nv", so neither was touched.
    QCOMPARE(name + value, QString("nv"));
}

// Both kinds write buttonType, so the second replaces the first instead of adding to it.
void TestStyleType::laterKindOfTheSamePropertyWins()
{
    loadDefaultStyleSheet();
    QPushButton button;
    setWidgetStyle(&button, ButtonDanger);
    QCOMPARE(button.property("buttonType").toString(), QString("danger"));
    QCOMPARE(button.palette().color(QPalette::Button), QColor(250, 75, 62));
    setWidgetStyle(&button, ButtonDefault);
    QCOMPARE(button.property("buttonType").toString(), QString("default"));
    // The test does not polish the button again, so setWidgetStyle has to bring the new look
    // itself.
    QCOMPARE(button.palette().color(QPalette::Button), QColor(45, 48, 51));
}

void TestStyleType::everyImageOfTheSheetsExists()
{
    const QString sheets = readStyleSheetList(QString::fromLatin1(kDefaultStyleIndex));
    // Captures what stands between the brackets of url(...), up to the first closing one.
    const QRegularExpression url(QStringLiteral("url\\(([^)]+)\\)"));
    int count = 0;
    for (auto it = url.globalMatch(sheets); it.hasNext(); ++count) {
        const QString path = it.next().captured(1);
        // A resource, or a file the program finds beside itself.
        const QString file = path.startsWith(QLatin1Char(':'))
            ? path
            : QDir(QStringLiteral(CORVANE_PROGRAM_DIR)).filePath(path);
        QVERIFY2(QFile::exists(file), qPrintable(path));
    }
    // Guards against an empty pass: without sheets or matches the loop would check nothing.
    QVERIFY(count > 50);
}

CORVANE_TEST_MAIN(TestStyleType)
#include "tst_styletype.moc"
