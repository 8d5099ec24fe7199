#pragma once

#include "ZqDialog.h"

// Offers the export of the user's device list and of the empty template.
// The device page writes the export; the template is written here.
// GUI thread only.
class DevExportDialog : public ZqDialog
{
    Q_OBJECT

public:
    explicit DevExportDialog(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;

signals:
    void signalStartExportDevices(const QString &filePath);
    void signalExportTmpSuccess();
    // The template could not be written where it was asked for.
    void signalExportFailed();

public slots:
    void on_pushButtonClose_clicked();
    void on_pushButtonExportTemplet_clicked();
    void on_pushButtonExportDev_clicked();
    void on_pushButtonCancel_clicked();
};
