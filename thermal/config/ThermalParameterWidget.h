#pragma once

#include "BaseWidget.h"

#include <OstrelMessages.h>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The thermometry base parameters of one thermal channel: thermometry on or
// off, unit, ambient and internal temperature, correction factor, what the
// camera overlays, measure mode, alarm display and the region alarm
// interval. It sends nothing: the configuration frame hands it the device's
// block (setParam), asks it to check the form (verifyParam) and to fill the
// block of the set request (getParam). Loaded values are shown as the device
// reports them, never converted. GUI thread only.
class ThermalParameterWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit ThermalParameterWidget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    bool checkLineEdit(QLineEdit *lineEdit, QString &error) override;

    void setParam(const OstrelGetThermalBaseParamResponseMessage &response);
    // Writes the managed members; the others stay as the caller preset them.
    void getParam(ST_ThermalBaseParam &param) const;
    // Checks all four edits every time; a failing edit is emptied and shows
    // its error as placeholder.
    bool verifyParam();

public slots:
    void slot_SwitchemperatureUint(int index);

private:
    void buildForm();
    void initComboBox();
    void clearParam();
    static void selectData(QComboBox *box, int data);

    QCheckBox *m_enableCheckBox = nullptr;
    QCheckBox *m_displayAlarmBox = nullptr;
    QComboBox *m_unitBox = nullptr;
    QComboBox *m_displayModeBox = nullptr;
    QComboBox *m_measureBox = nullptr;
    QComboBox *m_measureModeBox = nullptr;
    QLineEdit *m_ambientEdit = nullptr;
    QLineEdit *m_internalEdit = nullptr;
    QLineEdit *m_correctionEdit = nullptr;
    QLineEdit *m_intervalEdit = nullptr;
    QLabel *m_unitText = nullptr;
    QLabel *m_ambientText = nullptr;
    QLabel *m_internalText = nullptr;
    QLabel *m_correctionText = nullptr;
    QLabel *m_displayModeText = nullptr;
    QLabel *m_measureText = nullptr;
    QLabel *m_measureModeText = nullptr;
    QLabel *m_intervalText = nullptr;
};
