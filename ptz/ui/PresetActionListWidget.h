#pragma once

#include "PTZActionWidget.h"

#include <PtzPresetItem.h>

class QComboBox;
class QLineEdit;

// The preset editor: picks a preset number (1 up to the camera's maximum,
// each shown with its name when it has one) and edits its name. Save hands
// back the whole preset list with the chosen preset renamed or added.
class PresetActionListWidget : public PTZActionWidget
{
    Q_OBJECT

public:
    explicit PresetActionListWidget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    void setActionData(const int &key, QVariant data) override;
    QVariant getActionData(int *number) override;
    void clearActionData() override;
    void setMaxCount(int count) override;

private slots:
    void slot_presetIndexChanged(int p_nIndex);
    // Taking the name as it is typed is left to save.
    void slot_getPresetName();

private:
    QComboBox *m_pComboPreset = nullptr;
    QLineEdit *m_pLineEditName = nullptr;
    int m_nMaxCount = -1;
    PtzPresetList m_presets;
};
