#pragma once

#include "BaseWidget.h"
#include "DeviceFilterParam.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The drop-down panel of the device page that narrows the list by type,
// online state and name. The page places and toggles it; Ok reports the
// filter, Reset and Cancel report nothing. GUI thread only.
class DeviceFilterDlg : public BaseWidget
{
    Q_OBJECT

public:
    explicit DeviceFilterDlg(QWidget *parent = nullptr);

    void initTranslation() override;
    // The type list is read when the panel is first shown.
    void doAfterWidgetShow() override;

    QComboBox *typeCombo() const { return m_comboBoxType; }
    QComboBox *stateCombo() const { return m_comboBoxState; }
    QLineEdit *nameEdit() const { return m_lineEditDevName; }

signals:
    void startFilterSearch(DeviceFilterParam param);

public slots:
    void on_pushButtonOk_clicked();
    void on_pushButtonCancel_clicked();
    void on_pushButtonReset_clicked();

private:
    void initComboBoxes();
    void setLabelTexts();

    QLabel *m_labelType = nullptr;
    QLabel *m_labelState = nullptr;
    QLabel *m_labelDevName = nullptr;
    QComboBox *m_comboBoxType = nullptr;
    QComboBox *m_comboBoxState = nullptr;
    QLineEdit *m_lineEditDevName = nullptr;
    QPushButton *m_pushButtonReset = nullptr;
    QPushButton *m_pushButtonOk = nullptr;
    QPushButton *m_pushButtonCancel = nullptr;
};
