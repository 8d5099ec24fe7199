#pragma once

#include "BaseWidget.h"

#include <OstrelMessages.h>

class QCheckBox;
class QIntValidator;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

// The attendance rules: on which weekdays people work, the work-on and
// work-off times, the windows around them in which a clock-in or clock-out
// is accepted (shown as whole minutes before and after each time) and the
// absenteeism rules, which the platform sets and the page only shows. The
// attendance page hands it each strategy the platform sends; Save checks
// the input and stores the strategy synchronously. The page's copy keeps
// what was last sent, whether or not the platform took it. GUI thread only.
class AttendanceRulesSetting : public BaseWidget
{
    Q_OBJECT

public:
    explicit AttendanceRulesSetting(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;

    void setAttendanceStrategy(const OstrelAttendanceStrategy &strategy);
    // The first failed check's message, in the order the page checks them.
    bool checkInput(QString &error);
    void fillAttendanceStrategy(OstrelAttendanceStrategy &strategy);
    OstrelAttendanceStrategy attendanceStrategy() const { return m_strategy; }
    // The two time edits carry the style sheets' shared object name.
    QTimeEdit *workOnTimeEdit() const { return m_workOnTimeEdit; }
    QTimeEdit *workOffTimeEdit() const { return m_workOffTimeEdit; }
    // The help button's tool tip.
    static QString helpText();

public slots:
    void on_saveButton_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    QWidget *messageParent();

    OstrelAttendanceStrategy m_strategy;
    // The strategy as the platform holds it, once one was read or saved: a
    // save that would send it again sends nothing.
    OstrelAttendanceStrategy m_storedStrategy;
    bool m_hasStoredStrategy = false;
    QLabel *m_workScheduleText = nullptr;
    QLabel *m_commutingTimeText = nullptr;
    QLabel *m_workOnTimeText = nullptr;
    QLabel *m_workOffTimeText = nullptr;
    QTimeEdit *m_workOnTimeEdit = nullptr;
    QTimeEdit *m_workOffTimeEdit = nullptr;
    QLabel *m_workingDayText = nullptr;
    // Monday first, Sunday last: bit i of working_day.
    QCheckBox *m_dayBoxes[7] = {};
    QLabel *m_attendanceTimeText = nullptr;
    QLabel *m_checkInTimeText = nullptr;
    QLabel *m_workOnTimeBeforeText = nullptr;
    QLineEdit *m_checkInBeforeEdit = nullptr;
    QLabel *m_connectUnitText = nullptr;
    QLineEdit *m_checkInAfterEdit = nullptr;
    QLabel *m_minuteUnitText = nullptr;
    QPushButton *m_tipsButton = nullptr;
    QLabel *m_checkOutTimeText = nullptr;
    QLabel *m_workOffTimeBeforeText = nullptr;
    QLineEdit *m_checkOutBeforeEdit = nullptr;
    QLabel *m_connectUnitText2 = nullptr;
    QLineEdit *m_checkOutAfterEdit = nullptr;
    QLabel *m_minuteUnitText2 = nullptr;
    QLabel *m_absenteeismText = nullptr;
    QCheckBox *m_workOnWithoutCheckInBox = nullptr;
    QCheckBox *m_workOffWithoutCheckOutBox = nullptr;
    QPushButton *m_saveButton = nullptr;
    QIntValidator *m_validator = nullptr;
};
