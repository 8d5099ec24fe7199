#pragma once

#include "AppConfigRecords.h"
#include "ZqDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class ZqSwitchControl;

// The live attendance screen's settings: card size, whether strangers are
// shown, and which parts of the greeting are spoken when, for sign-in,
// sign-out, other events and strangers. OK stores them in
// [AttendanceSettings] of config.ini and, once the file took them,
// announces them through ParmChanged without closing; every show reloads
// what is stored, so Cancel forgets changes. GUI thread only.
class AttendancePreviewSettings : public ZqDialog
{
    Q_OBJECT

public:
    explicit AttendancePreviewSettings(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;
    void doAfterWidgetHide() override;

    // Reads the controls into the dialog's copy and stores it; true when
    // config.ini took it.
    bool savePreviewParm();
    void showPreviewParm(const AttendancePreviewParm &parm);
    AttendancePreviewParm parm() const { return m_parm; }

signals:
    void ParmChanged(AttendancePreviewParm parm);

public slots:
    void on_pushButtonOK_clicked();
    void on_pushButtonCancel_clicked();
    void on_pushButtonClose_clicked();

private:
    // The four controls of one greeting kind.
    struct TextControls {
        QLabel *label = nullptr;
        QCheckBox *name = nullptr;
        QCheckBox *time = nullptr;
        QCheckBox *suffix = nullptr;
        QLineEdit *text = nullptr;
    };
    void buildForm();
    QWidget *buildLibraryTab();
    QWidget *buildStrangerTab();
    TextControls addTextRows(QWidget *tab, class QVBoxLayout *layout, const char *labelName, const char *suffix);
    static void showText(const TextControls &controls, const AttendanceTextSetting &setting);
    static AttendanceTextSetting readText(const TextControls &controls);

    AttendancePreviewParm m_parm;
    QPushButton *m_pushButtonClose = nullptr;
    QLabel *m_label = nullptr;
    QComboBox *m_comboBoxCardSize = nullptr;
    QLabel *m_labelStranger = nullptr;
    ZqSwitchControl *m_widgetStranger = nullptr;
    QTabWidget *m_tabWidget = nullptr;
    QLabel *m_labelPeriod = nullptr;
    QComboBox *m_comboBoxPeriod = nullptr;
    TextControls m_signIn;
    TextControls m_signOut;
    TextControls m_other;
    QLabel *m_labelPeriodStranger = nullptr;
    QComboBox *m_comboBoxPeriodStranger = nullptr;
    QLabel *m_labelVoice = nullptr;
    QCheckBox *m_checkBoxVoiceStrange = nullptr;
    QLineEdit *m_lineEditVoiceStranger = nullptr;
    QPushButton *m_pushButtonOK = nullptr;
    QPushButton *m_pushButtonCancel = nullptr;
};
