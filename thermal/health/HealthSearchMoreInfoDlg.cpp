/*
 * Builds one person's report from what the dialog's two panels hold, and sends it to a printer or
 * into a PDF. showPerson() gives both panels the same person id and must come first, since the
 * report methods take none. buildReport() then collects the record, the face and the chart, has
 * buildReportHtml() turn them into HTML and puts that into a QTextDocument. Printing and exporting
 * share this document and the scaling by reportPageSize(); they differ in the paint device and the
 * checks around it.
 */
#include "HealthSearchMoreInfoDlg.h"

#include "HealthBaseInfoWidget.h"
#include "HealthChartViewWidget.h"
#include "HealthDialogs.h"
#include "HealthTexts.h"
#include "StyleType.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The report's pieces: the fixed HTML around each value.
const char *const kPieces[] = {
    "<!DOCTYPE html>\r\n<html>\r\n<body>\r\n",
    "<h2 align=\"left\"><font color=black>%1</font></h2>\r\n",
    "<table width=\"700\" height=\"140\" border=\"0\" cellspacing=\"30\">  \r\n  <tr>\r\n    ",
    "<th rowspan=\"3\"><img src=\"%1\" ",
    "width=\"100\" height=\"100\"/></th>\r\n    ",
    "<td>%1:</td>  \r\n    ",
    "<td>%1</td>\r\n\t",
    "<td>%1:</td>  \r\n   ",
    "<td>%1</td>  \r\n  </tr>  \r\n  <tr>  \r\n    ",
    "<td>%1:</td>  \r\n    ",
    "<td>%1</td> \r\n\t",
    "<td>%1:</td>  \r\n    ",
    "<td>%1</td>  \r\n  </tr>  \r\n  <tr>  \r\n    ",
    "<td>%1:</td>  \r\n    ",
    "<td>%1</td>\r\n\t",
    "<td>%1:</td>  \r\n    ",
    "<td>%1</td>  \r\n  </tr>\r\n</table>\r\n",
    "<h4><font color=black>%1</font></h4>\r\n",
    "<table width=\"700\" height=\"140\" border=\"0\" cellspacing=\"30\">  \r\n  <tr>\r\n  ",
    "<td>%1:</td>  \r\n  ",
    "<td>%1cm</td>\r\n  ",
    "<td>%1:</td>  \r\n  ",
    "<td>%1kg</td>\r\n  ",
    "<td>%1:</td>  \r\n  ",
    "<td>%1</td>\r\n  </tr>\r\n  ",
    "<tr>\r\n  <td>%1:</td>\r\n  ",
    "<td>%1</td>\r\n  </tr>\r\n  <tr>\r\n  ",
    "<td>%1:</td>\r\n  ",
    "<td>%1</td>\r\n  </tr>\r\n</table><br>\r\n",
    "<h4><font color=black>%1</font></h4><br>\r\n",
    "<img src=\"%1\" ",
    "width=\"700\" height=\"320\"/>\r\n</body>\r\n</html>\r\n",
};
// The pieces and the values in buildReportHtml() are matched by index, so a piece added or removed
// here needs its value changed there at the same place. The assert notices a changed count but not
// a changed order; the loop's unit pieces 20 and 22 are fixed indices too.
constexpr int kPieceCount = int(sizeof(kPieces) / sizeof(kPieces[0]));
static_assert(kPieceCount == 32, "the report has 32 pieces");
// Stands in for pieces 20 and 22 when there is no exam entry, so the cell stays empty instead of
// showing a bare cm or kg.
const char kWithoutUnit[] = "<td>%1</td>\r\n  ";

// The report's tables are 700 wide: the page in points, enlarged with its
// aspect ratio kept until they fit; printing scales it back to the page.
constexpr qreal kReportWidth = 760;

// A page 380 wide and 500 high gets the factor 760 / 380 = 2 and becomes 760 by 1000. A width of
// zero or less gives no usable factor and comes back unchanged, as does one of 760 or more.
QSizeF reportPageSize(const QSizeF &pagePoints)
{
    if (pagePoints.width() <= 0 || pagePoints.width() >= kReportWidth)
        return pagePoints;
    return pagePoints * (kReportWidth / pagePoints.width());
}

// Double quotes are escaped too, which the two picture paths need because they stand inside a
// quoted src attribute.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QImage reportPicture(const QString &path)
{
    QImage image(path);
    if (image.isNull())
        image.load(QLatin1String(HealthBaseInfoWidget::kNoDataPicture));
    return image;
}

} // namespace

// Layouts made without a parent are adopted by addLayout(), and the widgets have the dialog as
// parent, so nothing is deleted by hand. initForm() comes last because it works on the widgets
// created above.
HealthSearchMoreInfoDlg::HealthSearchMoreInfoDlg(QWidget *parent)
    : ZqDialog(parent)
{
    setObjectName(QStringLiteral("HealthSearchMoreInfoDlg"));
    resize(722, 700);
    auto *outer = new QVBoxLayout(this);
    auto *column = new QVBoxLayout;
    outer->addLayout(column);
    auto *titleRow = new QHBoxLayout;
    m_labelTitle = new QLabel(this);
    m_labelTitle->setObjectName(QStringLiteral("labelTitle"));
    m_buttonClose = new QPushButton(this);
    m_buttonClose->setObjectName(QStringLiteral("pushButton"));
    m_buttonClose->setMinimumSize(30, 30);
    m_buttonClose->setIcon(QIcon(QStringLiteral(":/images/default/servermanager/delete_16.png")));
    titleRow->addWidget(m_labelTitle);
    titleRow->addStretch();
    titleRow->addWidget(m_buttonClose);
    column->addLayout(titleRow);
    m_baseInfo = new HealthBaseInfoWidget(this);
    m_baseInfo->setObjectName(QStringLiteral("widgetBaseInfo"));
    column->addWidget(m_baseInfo, 2);
    m_chartView = new HealthChartViewWidget(this);
    m_chartView->setObjectName(QStringLiteral("widgetChartView"));
    m_chartView->setMinimumHeight(280);
    column->addWidget(m_chartView, 4);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedHeight(1);
    column->addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_buttonPrint = new QPushButton(this);
    m_buttonPrint->setObjectName(QStringLiteral("pushButtonPrint"));
    m_buttonExport = new QPushButton(this);
    m_buttonExport->setObjectName(QStringLiteral("pushButtonHealthExport"));
    m_buttonPrint->setMinimumWidth(80);
    m_buttonExport->setMinimumWidth(80);
    buttons->addWidget(m_buttonPrint);
    buttons->addWidget(m_buttonExport);
    column->addLayout(buttons);
    connect(m_buttonPrint, &QPushButton::clicked, this, &HealthSearchMoreInfoDlg::on_pushButtonPrint_clicked);
    connect(m_buttonExport, &QPushButton::clicked, this, &HealthSearchMoreInfoDlg::on_pushButtonHealthExport_clicked);
    connect(m_buttonClose, &QPushButton::clicked, this, &HealthSearchMoreInfoDlg::on_pushButton_clicked);
    hide();
    initForm();
}

void HealthSearchMoreInfoDlg::initForm()
{
    m_baseInfo->setReadOnlyMode();
    setWidgetStyle(m_buttonPrint, ButtonDefault);
    setWidgetStyle(m_buttonExport, ButtonDefault);
    setWidgetStyle(m_buttonClose, ButtonLight);
    // The line has no member of its own, so the object name set in the constructor must stay the
    // same as the one looked up here.
    setWidgetStyle(findChild<QFrame *>(QStringLiteral("line")), FrameCutLine);
    initTranslation();
    resize(1200, 650);
}

void HealthSearchMoreInfoDlg::initTranslation()
{
    setWindowTitle(QStringLiteral("Form"));
    m_labelTitle->setText(QObject::tr("TK_HealthRecords"));
    m_buttonPrint->setText(QObject::tr("TK_Print"));
    m_buttonExport->setText(QObject::tr("TK_Export"));
}

void HealthSearchMoreInfoDlg::showPerson(int personId)
{
    showInCenter();
    m_chartView->showPersonTemperature(personId);
    m_baseInfo->queryHealthArchive(personId);
    // The requests above may have handed the focus back to the page.
    raise();
    activateWindow();
}

QString HealthSearchMoreInfoDlg::buildReportHtml(
    const QString &picturePath, const QString &chartPath, const PersonHealthRecord &record)
{
    const bool hasEntry = !record.exam_entries.empty();
    // Only the front exam entry is reported. Without one, a default entry takes its place so the
    // code below can read it, and hasEntry blanks the numbers, which would otherwise show defaults
    // as measurements.
    const HealthExamEntry entry = hasEntry ? record.exam_entries.front() : HealthExamEntry();
    auto text = [](const std::string &value) { return QString::fromStdString(value); };
    const QString values[kPieceCount] = {
        QString(),
        QObject::tr("TK_HealthRecords"),
        QString(),
        escaped(picturePath),
        QString(),
        QObject::tr("TK_Name"),
        escaped(text(record.name)),
        QObject::tr("TK_Gender"),
        escaped(HealthTexts::genderText(record.gender)),
        QObject::tr("TK_Birthday"),
        escaped(HealthTexts::datePart(text(record.birthday))),
        QObject::tr("TK_IDcard"),
        escaped(text(record.certificate_no)),
        QObject::tr("TK_Class"),
        escaped(HealthTexts::groupText(record.person_group_id)),
        QObject::tr("TK_CreatTime"),
        escaped(HealthTexts::datePart(text(record.create_time))),
        QObject::tr("TK_BodyExamData"),
        QString(),
        QObject::tr("TK_Height"),
        hasEntry ? HealthTexts::examNumber(entry.height) : QString(),
        QObject::tr("TK_Weight"),
        hasEntry ? HealthTexts::examNumber(entry.weight) : QString(),
        QObject::tr("TK_Sight"),
        hasEntry ? HealthTexts::sightText(entry.left_eyesight, entry.right_eyesight) : QString(),
        QObject::tr("TK_ImportantIllness"),
        escaped(text(entry.past_medical)),
        QObject::tr("TK_FamilyIllness"),
        escaped(text(entry.family_medical)),
        QObject::tr("TK_TempChartView"),
        escaped(chartPath),
        QString(),
    };
    QString html;
    for (int i = 0; i < kPieceCount; ++i) {
        const bool isUnitPiece = i == 20 || i == 22;
        const QString piece = QLatin1String(isUnitPiece && !hasEntry ? kWithoutUnit : kPieces[i]);
        // arg() runs on each piece alone, before joining, so a name that itself contains %1 is not
        // filled in again by a later value. Pieces without the marker skip arg(), which would log
        // a missing argument.
        html += piece.contains(QLatin1String("%1")) ? piece.arg(values[i]) : piece;
    }
    return html;
}

// The pictures are registered under the paths that the HTML names in its src attributes, and
// before setHtml(), so the document finds them among its own resources.
void HealthSearchMoreInfoDlg::buildReport(QTextDocument &document)
{
    QString picturePath;
    PersonHealthRecord record;
    m_baseInfo->getShowData(picturePath, record);
    const QString chartPath = m_chartView->saveTrendImage();
    // The document takes both pictures as they are now, whatever the
    // files hold.
    document.addResource(QTextDocument::ImageResource, QUrl(picturePath), reportPicture(picturePath));
    document.addResource(QTextDocument::ImageResource, QUrl(chartPath), m_chartView->grabTrendImage());
    m_lastHtml = buildReportHtml(picturePath, chartPath, record);
    document.setHtml(m_lastHtml);
}

// With a page size set, print() keeps this layout and scales it to the printer instead of laying
// out a copy for the printer's page. An area 500 points wide is laid out 760 wide and printed at
// 500 / 760, about 0.66 of its size.
void HealthSearchMoreInfoDlg::printReport(QPrinter &printer)
{
    QTextDocument document;
    buildReport(document);
    document.setPageSize(reportPageSize(printer.pageRect(QPrinter::Point).size()));
    document.print(&printer);
}

void HealthSearchMoreInfoDlg::on_pushButtonPrint_clicked()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setOutputFormat(QPrinter::NativeFormat);
    if (!HealthDialogs::choosePrinter(this, &printer))
        return;
    // No printer, unless the dialog's print-to-file was chosen.
    if (printer.printerName().isEmpty() && printer.outputFileName().isEmpty()) {
        ZqMessageBoxFlowDownWidget::showMessage(
            QObject::tr("TK_NoPrinter"), this, ZqMessageBoxFlowDownWidget::Warning, 0);
        return;
    }
    // Of the four printer states only Idle goes on to print.
    const QPrinter::PrinterState state = printer.printerState();
    if (state == QPrinter::Active || state == QPrinter::Aborted || state == QPrinter::Error) {
        ZqMessageBoxFlowDownWidget::showMessage(
            QObject::tr("TK_PrinterStatusError"), this, ZqMessageBoxFlowDownWidget::Warning, 0);
        return;
    }
    printReport(printer);
}

// Returns false both when the file dialog is cancelled and when writing fails; a failure has shown
// its message by then. The report is built before the dialog opens, so a cancelled export has
// already replaced m_lastHtml.
bool HealthSearchMoreInfoDlg::exportPdf()
{
    QTextDocument document;
    buildReport(document);
    QString fileName = HealthDialogs::saveFile(
        this, QStringLiteral("export health report"), QStringLiteral("HealthArchive"), QStringLiteral("*.pdf"));
    if (fileName.isEmpty())
        return false;
    // The name report becomes report.pdf, while report.v2 already counts as having a suffix and is
    // kept.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".pdf");
    // Written beside the target and put in its place only when complete,
    // so a failed export leaves an older file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        ZqMessageBoxFlowDownWidget::showMessage(
            QObject::tr("TK_ExportFailed"), this, ZqMessageBoxFlowDownWidget::Warning, 0);
        return false;
    }
    {
        // The inner block ends the writer's life before the size is read and the file committed,
        // so nothing holds the device any more when commit() closes it.
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Portrait);
        document.setPageSize(reportPageSize(writer.pageLayout().paintRect(QPageLayout::Point).size()));
        document.print(&writer);
    }
    // An empty file counts as a failure; the size is tested first, so such a file is never
    // committed.
    if (file.size() <= 0 || !file.commit()) {
        file.cancelWriting();
        ZqMessageBoxFlowDownWidget::showMessage(
            QObject::tr("TK_ExportFailed"), this, ZqMessageBoxFlowDownWidget::Warning, 0);
        return false;
    }
    return true;
}

// Only success is announced here, as exportPdf() reports its own failures and a cancel needs no
// message.
void HealthSearchMoreInfoDlg::on_pushButtonHealthExport_clicked()
{
    if (exportPdf())
        ZqMessageBoxFlowDownWidget::showMessage(
            QObject::tr("TK_ExportSuccess"), this, ZqMessageBoxFlowDownWidget::Success, 0);
}

void HealthSearchMoreInfoDlg::on_pushButton_clicked()
{
    closeDialog();
}
