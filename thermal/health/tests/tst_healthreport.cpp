/*
 * Checks the health report at two levels: the static buildReportHtml is fed hand-made records,
 * while a real HealthSearchMoreInfoDlg is filled by showPerson and driven through its buttons. The
 * cases share one logged-in PlatformHarness and one temporary folder, so each writes under its own
 * file name. The file and print dialogs are replaced by callbacks, and a replaced callback stays
 * in place until another case or cleanupTestCase changes it. Outcomes are read from the files
 * written and from the toast text, which init clears before each case and each data row.
 */
#include "CorvaneTestMain.h"
#include "HealthBaseInfoWidget.h"
#include "HealthChartViewWidget.h"
#include "HealthClock.h"
#include "HealthDialogs.h"
#include "HealthSearchMoreInfoDlg.h"
#include "KPTClientAIManager.h"
#include "PlatformHarness.h"
#include "TimerMarker.h"
#include "ToastSeen.h"

#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

// kCarla serves the case that expects empty height and weight cells, kBruno the one that clicks on
// chart points.
constexpr int kBruno = 2;
constexpr int kCarla = 3;

// A file that cannot be opened gives an empty array, so a missing export fails the comparison with
// "%PDF" like a wrong one does.
QByteArray head(const QString &path, int size)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(size) : QByteArray();
}

// The path is captured by value because the callback is called long after this function has
// returned. An empty path stands for a cancelled dialog.
void answerSave(const QString &path)
{
    HealthDialogs::setSaveChooser([path](QWidget *, const QString &, const QString &, const QString &) { return path; });
}

} // namespace

// The health report: its HTML, the PDF export, printing and what a failed
// or cancelled export leaves.
class TestHealthReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void htmlWithoutEntries();
    void platformTextsAreEscaped();
    void exportWritesAndReplacesPdf();
    void cancelledDialogsShowNothing();
    void unwritableTargetKeepsTheOldFile_data();
    void unwritableTargetKeepsTheOldFile();
    void chartIsTheViewShownNow();
    void printsToThePrinterChosen();

private:
    std::unique_ptr<PlatformHarness> m_platform;
    QTemporaryDir m_dir;
};

// If the login check fails here, Qt Test runs none of the cases, since they depend on the harness.
void TestHealthReport::initTestCase()
{
    HealthClock::setProvider([] { return QDateTime::currentDateTime(); });
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    KPTClientAIManager::getInstance()->initPersonGroup();
}

void TestHealthReport::cleanupTestCase()
{
    HealthDialogs::setSaveChooser(nullptr);
    HealthDialogs::setPrintChooser(nullptr);
    HealthClock::setProvider(nullptr);
    m_platform.reset();
}

void TestHealthReport::init()
{
    forgetToasts();
}

void TestHealthReport::htmlWithoutEntries()
{
    HealthSearchMoreInfoDlg dialog;
    dialog.showPerson(kCarla);
    QTextDocument document;
    dialog.buildReport(document);
    const QString html = dialog.lastHtml();
    QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<body>\r\n")));
    QVERIFY(html.contains(QStringLiteral("Carla Wu")));
    QVERIFY(html.contains(QStringLiteral("<td>TK_Height:</td>  \r\n  <td></td>\r\n  ")));
    // Units must come with a value: an empty height or weight may not leave a bare "cm" or "kg" in
    // its cell.
    QVERIFY(!html.contains(QStringLiteral("cm</td>")));
    QVERIFY(!html.contains(QStringLiteral("kg</td>")));

    PersonHealthRecord record;
    record.gender = 0;
    const QString unknown = HealthSearchMoreInfoDlg::buildReportHtml(QString(), QString(), record);
    QVERIFY(unknown.contains(QStringLiteral("<td>TK_Unknown</td>  \r\n  </tr>")));
    dialog.hide();
}

// The name, the medical text and the image path are put in as markup. Each must appear escaped,
// and the raw form of the two texts must be absent, which also catches a second, unescaped copy
// elsewhere in the page.
void TestHealthReport::platformTextsAreEscaped()
{
    PersonHealthRecord record;
    record.name = "<b>X</b>";
    HealthExamEntry entry;
    entry.past_medical = "<img src=x>";
    entry.height = 170;
    record.exam_entries.push_back(entry);
    const QString html
        = HealthSearchMoreInfoDlg::buildReportHtml(QStringLiteral("a\"b.png"), QStringLiteral("c.png"), record);
    QVERIFY(html.contains(QStringLiteral("&lt;b&gt;X&lt;/b&gt;")));
    QVERIFY(html.contains(QStringLiteral("&lt;img src=x&gt;")));
    QVERIFY(!html.contains(QStringLiteral("<b>X")));
    QVERIFY(!html.contains(QStringLiteral("<img src=x>")));
    QVERIFY(html.contains(QStringLiteral("<img src=\"a&quot;b.png\" ")));
    QVERIFY(html.contains(QStringLiteral("<td>170cm</td>")));
}

void TestHealthReport::exportWritesAndReplacesPdf()
{
    HealthSearchMoreInfoDlg dialog;
    dialog.showPerson(kBruno);
    // The chosen name has no extension; the export is expected to add ".pdf" itself, giving r.pdf.
    const QString base = m_dir.filePath(QStringLiteral("r"));
    answerSave(base);
    dialog.findChild<QPushButton *>(QStringLiteral("pushButtonHealthExport"))->click();
    QCOMPARE(head(base + QStringLiteral(".pdf"), 4), QByteArray("%PDF"));
    QTRY_COMPARE(toastText(), QStringLiteral("TK_ExportSuccess"));

    // WriteOnly truncates, so the file now holds just "old". If the second export left it alone,
    // the first four bytes would not read "%PDF".
    QFile old(base + QStringLiteral(".pdf"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QVERIFY(dialog.exportPdf());
    QCOMPARE(head(base + QStringLiteral(".pdf"), 4), QByteArray("%PDF"));
    dialog.hide();
}

void TestHealthReport::cancelledDialogsShowNothing()
{
    HealthSearchMoreInfoDlg dialog;
    dialog.showPerson(kBruno);
    answerSave(QString());
    dialog.findChild<QPushButton *>(QStringLiteral("pushButtonHealthExport"))->click();
    HealthDialogs::setPrintChooser([](QWidget *, QPrinter *) { return false; });
    dialog.findChild<QPushButton *>(QStringLiteral("pushButtonPrint"))->click();
    // A tip's delay timer, started now, ends after any the clicks started.
    QVERIFY(TimerMarker::passInterval(BaseWidget::kTipDelayMs));
    QVERIFY(toastText().isEmpty());
    dialog.hide();
}

// "target" is the name given to the export, "kept" a file that must survive it; an empty "kept"
// means there is nothing to preserve.
void TestHealthReport::unwritableTargetKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("kept");
    // A folder where the file should be; a folder that does not exist.
    QTest::newRow("a folder in the way") << "taken.pdf" << "taken.pdf/keep.txt";
    QTest::newRow("no such folder") << "missing/r.pdf" << "";
}

void TestHealthReport::unwritableTargetKeepsTheOldFile()
{
    QFETCH(QString, target);
    QFETCH(QString, kept);
    if (!kept.isEmpty()) {
        // For "taken.pdf/keep.txt" this creates a folder named taken.pdf, so the export meets a
        // directory under its own file name. The file written into it is closed at the end of the
        // block, before the export starts.
        QVERIFY(QDir(m_dir.path()).mkpath(QFileInfo(m_dir.filePath(kept)).path()));
        QFile file(m_dir.filePath(kept));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    HealthSearchMoreInfoDlg dialog;
    dialog.showPerson(kCarla);
    answerSave(m_dir.filePath(target));
    QVERIFY(!dialog.exportPdf());
    QTRY_COMPARE(toastText(), QStringLiteral("TK_ExportFailed"));
    if (!kept.isEmpty())
        QCOMPARE(head(m_dir.filePath(kept), 10), QByteArray("kept"));
    dialog.hide();
}

// A click on a day point switches the chart to its hours, and the report must carry that view. The
// image is fetched from the document under the path saveTrendImage returns, so the case relies on
// buildReport having registered it under the same path.
void TestHealthReport::chartIsTheViewShownNow()
{
    HealthSearchMoreInfoDlg dialog;
    dialog.showPerson(kBruno);
    HealthChartViewWidget *chart = dialog.chartView();
    chart->slotPointClicked(QPointF(2, 37.0));
    QVERIFY(!chart->isDayView());
    const QImage hours = chart->grabTrendImage();
    QTextDocument document;
    dialog.buildReport(document);
    const QString chartPath = chart->saveTrendImage();
    const QImage inReport = document.resource(QTextDocument::ImageResource, QUrl(chartPath)).value<QImage>();
    // QImage comparison also looks at the pixel format, so both sides are brought to RGB32 first.
    QCOMPARE(inReport.convertToFormat(QImage::Format_RGB32), hours.convertToFormat(QImage::Format_RGB32));
    // The second click goes back to the day view, whose image has to differ; otherwise the
    // equality above would prove nothing about which view was taken.
    chart->slotPointClicked(QPointF(2, 37.0));
    QVERIFY(chart->isDayView());
    QVERIFY(chart->grabTrendImage().convertToFormat(QImage::Format_RGB32)
        != inReport.convertToFormat(QImage::Format_RGB32));
    dialog.hide();
}

void TestHealthReport::printsToThePrinterChosen()
{
    HealthSearchMoreInfoDlg dialog;
    dialog.showPerson(kBruno);
    // No printer on this machine: the warning, nothing printed.
    HealthDialogs::setPrintChooser([](QWidget *, QPrinter *printer) {
        printer->setPrinterName(QString());
        return true;
    });
    dialog.findChild<QPushButton *>(QStringLiteral("pushButtonPrint"))->click();
    QTRY_COMPARE(toastText(), QStringLiteral("TK_NoPrinter"));
    // A printer writing to a file: the A4 report arrives.
    const QString file = m_dir.filePath(QStringLiteral("printed.pdf"));
    HealthDialogs::setPrintChooser([file](QWidget *, QPrinter *printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        return true;
    });
    // The "TK_NoPrinter" toast of the first half would otherwise still be there and fail the check
    // for an empty toast below.
    forgetToasts();
    dialog.findChild<QPushButton *>(QStringLiteral("pushButtonPrint"))->click();
    QCOMPARE(head(file, 4), QByteArray("%PDF"));
    QVERIFY(toastText().isEmpty());
    dialog.hide();
}

CORVANE_TEST_MAIN(TestHealthReport)
#include "tst_healthreport.moc"
