#pragma once

#include "ZqDialog.h"

class QFrame;
class QLabel;
class QPushButton;

// The small dialog behind the plate library page's export button: it writes
// the empty plate template workbook itself, and for an export of the listed
// plates it only asks for the file and hands the path to the page. It sends
// no request. GUI thread only.
class ExportLicensePlateInfo : public ZqDialog
{
    Q_OBJECT

public:
    explicit ExportLicensePlateInfo(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    void showDialog();

    QPushButton *templateButton() const { return m_pushButtonTemplet; }
    QPushButton *exportButton() const { return m_pushButtonExport; }

signals:
    void signalStartExportLicensePlate(const QString &path);
    // The template workbook was written.
    void exportSuccess();

public slots:
    void on_pushButtonExportLicensePlateInfoTemplet_clicked();
    void on_pushButtonExportLicensePlateInfo_clicked();
    void on_pushButtonClose_clicked();
    void on_pushButtoncancel_clicked();

private:
    void buildForm();

    QLabel *m_labelTitle = nullptr;
    QPushButton *m_pushButtonClose = nullptr;
    QPushButton *m_pushButtonTemplet = nullptr;
    QPushButton *m_pushButtonExport = nullptr;
    QPushButton *m_pushButtonCancel = nullptr;
    QFrame *m_line = nullptr;
};
