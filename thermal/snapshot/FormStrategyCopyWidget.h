#pragma once

#include "ZqDialog.h"

#include <OstrelMessages.h>

#include <QMap>

class QLabel;
class QListWidget;
class QPushButton;
class ZqCheckboxComboBox;

// The dialog that copies an over-temperature snapshot policy to other
// thermal cameras: every other thermal camera's first channel is a checked
// target; OK modifies each target's existing policy (one query of all
// policies first decides) or adds one. Failed targets are listed by channel
// name with the error text; a run without failures closes the dialog.
// GUI thread only; the requests are synchronous.
class FormStrategyCopyWidget : public ZqDialog
{
    Q_OBJECT

public:
    explicit FormStrategyCopyWidget(QWidget *parent);

    void initForm() override;
    void initTranslation() override;

    // Prepares the targets (all but the source channel) and shows the dialog.
    void showCopyDialog(int sourceChannelId, const ST_MSGThermalStrategyParamsInfo &policy);

public slots:
    void slot_ok();
    void slot_cancel();

private:
    ST_MSGThermalStrategyParamsInfo m_policy;
    // Failed channel uid -> error text of the last run.
    QMap<QString, QString> m_failures;

    QLabel *m_labelDev = nullptr;
    ZqCheckboxComboBox *m_combo = nullptr;
    QListWidget *m_listWidgetError = nullptr;
    QPushButton *m_pushButtonOk = nullptr;
    QPushButton *m_pushButtonCancel = nullptr;
};
