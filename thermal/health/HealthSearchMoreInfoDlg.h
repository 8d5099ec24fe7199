#pragma once

#include "ZqDialog.h"

#include <OstrelMessages.h>

#include <QImage>

class HealthBaseInfoWidget;
class HealthChartViewWidget;
class QLabel;
class QPrinter;
class QPushButton;
class QTextDocument;

// A person's health report: the base record read-only above the trend
// chart, printed on A4 or exported as a PDF from the same HTML. Every
// platform text in the report is HTML-escaped; the chart is the view shown
// at that moment.
class HealthSearchMoreInfoDlg : public ZqDialog
{
    Q_OBJECT

public:
    explicit HealthSearchMoreInfoDlg(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;

    void showPerson(int personId);
    bool exportPdf();
    static QString buildReportHtml(
        const QString &picturePath, const QString &chartPath, const PersonHealthRecord &record);
    // The report of what the widgets hold now: its HTML in a document
    // that carries the face and the chart as image resources.
    void buildReport(QTextDocument &document);
    // Prints the report on the printer, laid out on its page in points.
    void printReport(QPrinter &printer);

    HealthBaseInfoWidget *baseInfo() const { return m_baseInfo; }
    HealthChartViewWidget *chartView() const { return m_chartView; }
    QString lastHtml() const { return m_lastHtml; }

private slots:
    void on_pushButtonPrint_clicked();
    void on_pushButtonHealthExport_clicked();
    void on_pushButton_clicked();

private:
    HealthBaseInfoWidget *m_baseInfo = nullptr;
    HealthChartViewWidget *m_chartView = nullptr;
    QLabel *m_labelTitle = nullptr;
    QPushButton *m_buttonClose = nullptr;
    QPushButton *m_buttonPrint = nullptr;
    QPushButton *m_buttonExport = nullptr;
    QString m_lastHtml;
};
