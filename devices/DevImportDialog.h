#pragma once

#include "ZqDialog.h"

class QLineEdit;

// Asks for the device-list workbook (.xlsx or .xls) to import; the device
// page runs the import. GUI thread only.
class DevImportDialog : public ZqDialog
{
    Q_OBJECT

public:
    explicit DevImportDialog(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    bool checkLineEdit(QLineEdit *lineEdit, QString &error) override;

    void clearPath();
    QLineEdit *pathEdit() const { return m_lineEditMapPath; }

signals:
    void signalFileSelected(const QString &filePath);

public slots:
    void on_pushButtonClose_clicked();
    void on_pushButtonConfirm_clicked();
    void on_pushButtonCancel_clicked();
    void on_pushButtonSelectImportFile_clicked();

private:
    QLineEdit *m_lineEditMapPath = nullptr;
};
