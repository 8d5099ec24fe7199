#pragma once

#include "ZqDialog.h"

class QComboBox;
class QLabel;
class QPushButton;

// The temporary library's settings: how long a stranger is kept, which
// snapshot is its photo and the rule the platform names strangers by, with
// an example of the rule. Every opening reads the user's settings from the
// platform; OK stays disabled until that read succeeded, so a failed read
// never saves values the operator did not choose. Kept by its page, closed
// (never destroyed) by OK, Close and Cancel. GUI thread only.
class TempLibSetDialog : public ZqDialog
{
    Q_OBJECT

public:
    explicit TempLibSetDialog(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;

    // Shows the dialog and loads the settings.
    void showSetting();

    QComboBox *saveTimeBox() const { return m_comboBoxSaveTime; }
    QComboBox *photoBox() const { return m_comboBoxPhoto; }
    QComboBox *nameRuleBox() const { return m_comboBoxNameRule; }
    QLabel *exampleLabel() const { return m_labelExample; }
    QPushButton *okButton() const { return m_pushButtonOk; }

signals:
    void tempSetFinished();

public slots:
    void on_pushButtonOk_clicked();
    void on_pushButtonClose_clicked();
    void on_pushButtonCancel_clicked();
    void slotNameRuleChanged(int index);

private:
    void buildForm();
    void initComboItems();

    QLabel *m_labelTitle = nullptr;
    QLabel *m_labelSaveTime = nullptr;
    QLabel *m_labelPhoto = nullptr;
    QLabel *m_labelNameRule = nullptr;
    QComboBox *m_comboBoxSaveTime = nullptr;
    QComboBox *m_comboBoxPhoto = nullptr;
    QComboBox *m_comboBoxNameRule = nullptr;
    QLabel *m_labelExample = nullptr;
    QPushButton *m_pushButtonClose = nullptr;
    QPushButton *m_pushButtonOk = nullptr;
    QPushButton *m_pushButtonCancel = nullptr;
    // Save time, photo and name rule as this opening read them: OK that
    // would send them again sends nothing.
    QList<int> m_readValues;
};
