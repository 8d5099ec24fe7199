#pragma once

#include "BaseWidget.h"
#include "TempLibFilterParam.h"

#include <QHash>
#include <QMetaObject>

class QComboBox;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class ZqCheckboxComboBox;

// The small frameless filter window of the temporary (stranger) library:
// cameras, a least number of occurrences and all capture times or a custom
// range of at most 28 days. OK hands the choice to the page through
// startFilterSearch; Reset puts the defaults back; Cancel hides the window.
// Every show refills the cameras (all checked) and resets the time choice;
// the occurrence text keeps what was typed. GUI thread only.
class TempLibFilterDlg : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kAllTimes = -99999;
    static constexpr int kMaxRangeDays = 28;

    explicit TempLibFilterDlg(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;
    void doAfterWidgetHide() override;

    // The camera entries as refreshChoices built them, and the channel uid
    // each one sends (for tests).
    QHash<QString, QString> entryChannelUids() const { return m_entryUids; }

signals:
    void startFilterSearch(TempLibFilterParam param);

public slots:
    void on_pushButtonOk_clicked();
    void on_pushButtonCancel_clicked();
    void on_pushButtonReset_clicked();
    void slotTimeTypeChanged(int index);
    void slotAdjustDatetime(const QDateTime &datetime);

private:
    void buildForm();
    void retranslateTexts();
    void refreshChoices();

    QLabel *m_labelDev = nullptr;
    ZqCheckboxComboBox *m_comboBoxDevList = nullptr;
    QLabel *m_labelOccurs = nullptr;
    QLineEdit *m_lineEditOccurs = nullptr;
    QLabel *m_labelTime = nullptr;
    QComboBox *m_comboBoxTime = nullptr;
    QLabel *m_labelStartTime = nullptr;
    QLabel *m_labelEndTime = nullptr;
    QDateTimeEdit *m_dateTimeEditStart = nullptr;
    QDateTimeEdit *m_dateTimeEditEnd = nullptr;
    QFrame *m_line = nullptr;
    QPushButton *m_pushButtonReset = nullptr;
    QPushButton *m_pushButtonOk = nullptr;
    QPushButton *m_pushButtonCancel = nullptr;
    QMetaObject::Connection m_timeTypeConnection;
    // Entry key (organization code "#" device id) -> the channel uid the
    // entry stands for: the one channel kept for its device.
    QHash<QString, QString> m_entryUids;
};
