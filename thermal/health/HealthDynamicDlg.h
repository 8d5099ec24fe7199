/*
 * Declares the enlarged view of one diagnosis, which keeps its own copy of the data so that the
 * illness text can be translated again.
 */
#pragma once

#include "HealthDynamicInfo.h"
#include "ZqDialog.h"

class QLabel;
class QPushButton;

// One diagnosis shown larger; OK and the close button only close it.
class HealthDynamicDlg : public ZqDialog
{
    Q_OBJECT

public:
    explicit HealthDynamicDlg(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    void showDynamic(const HealthDynamicInfo &info);

private slots:
    void on_pushButtonOk_clicked();
    void on_pushButtonClose_clicked();

private:
    QLabel *m_labelImg = nullptr;
    QLabel *m_labelTitle = nullptr;
    QPushButton *m_buttonOk = nullptr;
    QPushButton *m_buttonClose = nullptr;
    // Empty until the first showDynamic(); illnessText() then gives an empty string.
    HealthDynamicInfo m_info;
};
