#pragma once

#include "AppConfigRecords.h"
#include "ZqDialog.h"

class QComboBox;
class QLabel;
class QPushButton;
class ZqSwitchControl;

// The AI preview's settings: full-screen mode (cards in a carousel, or the
// whole list area), carousel card size, strangers shown, names spoken. OK
// stores them in [AIPreviewFullScreenParam] and announces them without
// closing; every show reloads what is stored, so Cancel forgets changes.
class PreviewSettings : public ZqDialog
{
    Q_OBJECT

public:
    explicit PreviewSettings(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;
    void doAfterWidgetHide() override;

    AIPreviewFullScreenParam param() const { return m_param; }

signals:
    void ParmChanged(AIPreviewFullScreenParam param);

public slots:
    void on_pushButtonOK_clicked();
    void on_pushButtonCancel_clicked();
    void on_pushButtonClose_clicked();
    void on_comboBoxFullScreenMode_currentIndexChanged(int index);

private:
    void loadParam();

    AIPreviewFullScreenParam m_param;
    QPushButton *m_pushButtonClose = nullptr;
    QLabel *m_labelFullScreenMode = nullptr;
    QComboBox *m_comboBoxFullScreenMode = nullptr;
    QLabel *m_label = nullptr;
    QComboBox *m_comboBoxCardSize = nullptr;
    QLabel *m_labelStranger = nullptr;
    ZqSwitchControl *m_widgetStranger = nullptr;
    QLabel *m_labelSpeech = nullptr;
    ZqSwitchControl *m_widgetSpeech = nullptr;
    QPushButton *m_pushButtonOK = nullptr;
    QPushButton *m_pushButtonCancel = nullptr;
};
