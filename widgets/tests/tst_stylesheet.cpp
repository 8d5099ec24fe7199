/*
 * Checks how style sheets are read from an index, joined and set on the application, and then that
 * widgets really take colours from them. The expected text is built from the same resource files,
 * so editing a sheet does not break the joining tests. The application's style sheet is shared by
 * the tests, so it is emptied before each one.
 */
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "StyleSheet.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The result of open is not looked at: a file that cannot be read gives an empty string.
QString contents(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// The order matters, as later rules win over equal earlier ones. Each sheet, the last included, is
// followed by a line break.
QString defaultSheets()
{
    return contents(":/qss/default/OstrelBase.css") + "\r\n" + contents(":/qss/default/OstrelCommon.css")
        + "\r\n" + contents(":/qss/default/OstrelWidget.css") + "\r\n";
}

} // namespace

class TestStyleSheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initCorvaneResources(); }
    void init() { qApp->setStyleSheet(QString()); }

    void defaultSheetsAreJoinedInOrder();
    void missingIndexEntryIsSkipped();
    void extraSheetIsAppended();
    void missingExtraSheetChangesNothing();
    void dangerButtonIsRed();
    void disabledSliderIsGrey();
};

void TestStyleSheet::defaultSheetsAreJoinedInOrder()
{
    loadDefaultStyleSheet();
    QCOMPARE(qApp->styleSheet(), defaultSheets());
    // Looks for a colour of the real sheets, because two texts without content would also compare
    // equal.
    QVERIFY(qApp->styleSheet().contains("#0E0F13"));
}

void TestStyleSheet::missingIndexEntryIsSkipped()
{
    QTemporaryDir dir;
    QFile index(dir.filePath("index"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    // Four lines: a sheet, an empty one, a missing file, another sheet. The two bad lines each
    // give a warning and leave neither text nor line break behind.
    index.write(":/qss/default/OstrelBase.css\n\n/nonexistent/missing.css\n:/qss/default/OstrelWidget.css\n");
    index.close();

    QTest::ignoreMessage(QtWarningMsg, "load style sheet failed \"\"");
    QTest::ignoreMessage(QtWarningMsg, "load style sheet failed \"/nonexistent/missing.css\"");
    QCOMPARE(readStyleSheetList(index.fileName()),
        contents(":/qss/default/OstrelBase.css") + "\r\n" + contents(":/qss/default/OstrelWidget.css")
            + "\r\n");

    // With the index itself missing, the application keeps the empty sheet set by init().
    QTest::ignoreMessage(QtWarningMsg, "load style sheet failed \"/nonexistent/index\"");
    loadStyleSheetList("/nonexistent/index");
    QCOMPARE(qApp->styleSheet(), QString());
}

void TestStyleSheet::extraSheetIsAppended()
{
    // The defaults are not loaded here first, yet they are expected in front: loadStyleSheet
    // brings them along.
    loadStyleSheet(":qss/itemsize/rus.css");
    QCOMPARE(qApp->styleSheet(), defaultSheets() + "\r\n" + contents(":qss/itemsize/rus.css"));
}

void TestStyleSheet::missingExtraSheetChangesNothing()
{
    qApp->setStyleSheet("QWidget { color: red; }");
    QTest::ignoreMessage(QtWarningMsg, "load style sheet failed,  \"/nonexistent/extra.css\"");
    loadStyleSheet("/nonexistent/extra.css");
    QCOMPARE(qApp->styleSheet(), QString("QWidget { color: red; }"));
    // An empty name is treated like a missing file: the sheet stays as it was.
    loadStyleSheet(QString());
    QCOMPARE(qApp->styleSheet(), QString("QWidget { color: red; }"));
}

void TestStyleSheet::dangerButtonIsRed()
{
    loadDefaultStyleSheet();
    QPushButton button;
    // Set before polishing, because the sheet's property selectors are matched at that moment.
    // ensurePolished does this without showing the button.
    button.setProperty("buttonType", "danger");
    button.ensurePolished();
    QCOMPARE(button.palette().color(QPalette::Button), QColor(250, 75, 62));
}

// A slider turned off with the controls around it (the PTZ panel's speed)
// loses its blue: it looked usable.
void TestStyleSheet::disabledSliderIsGrey()
{
    loadDefaultStyleSheet();
    QSlider slider(Qt::Horizontal);
    slider.setRange(0, 100);
    // At 60 of 100 part of the groove is filled, which gives the blue something to show in.
    slider.setValue(60);
    slider.resize(200, 24);
    const auto bluePixels = [&slider] {
        const QImage image = slider.grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == QColor(0x32, 0x96, 0xFA) ? 1 : 0;
        }
        return count;
    };
    // Without this check, a slider that is never blue would pass the test below.
    QVERIFY(bluePixels() > 0);
    slider.setEnabled(false);
    QCOMPARE(bluePixels(), 0);
}

CORVANE_TEST_MAIN(TestStyleSheet)
#include "tst_stylesheet.moc"
