/*
 * Builds the attendance rules page and translates between its controls and a strategy record, in
 * which times and window bounds are minutes since midnight and the working days are a bit mask.
 * The constructor creates the controls with default values, and setAttendanceStrategy later
 * replaces these with a received strategy. A click on Save runs checkInput, then
 * fillAttendanceStrategy, then a comparison with the last stored strategy, and only a difference
 * reaches KPTClientAttendanceManager. The order matters because filling does no checks of its own.
 * Two copies carry the state: m_strategy follows the controls at each save that passes the checks,
 * while m_storedStrategy moves only when a strategy is received or a save succeeds.
 */
#include "AttendanceRulesSetting.h"

#include <InputValidators.h>
#include <KPTClientAttendanceManager.h>
#include <OstrelJson.h>
#include <StyleType.h>

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// 1440 is one past the last minute a QTime can show, so showMinutes excludes it. As the end of a
// window it means midnight, so the field limits count up to it.
constexpr int kDayMinutes = 24 * 60;
// The index is the day's bit in working_day, so this order, m_dayBoxes and the keys in
// initTranslation must stay aligned.
const char *const kDayBoxNames[7]
    = { "MondayBox", "TuesdayBox", "WednesdayBox", "ThursdayBox", "FridayBox", "SaturdayBox", "SundayBox" };

// The parent owns the new widget. The object name is what findChild and style sheet selectors go
// by, so renaming one here can break a lookup elsewhere.
template <typename T> T *named(QWidget *parent, const char *name)
{
    auto *widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QFrame *line(QWidget *parent, const char *name)
{
    auto *frame = named<QFrame>(parent, name);
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

// Seconds are ignored: 8:30 gives 8 * 60 + 30 = 510.
int minutesOf(const QTimeEdit *edit)
{
    return edit->time().hour() * 60 + edit->time().minute();
}

// The reverse of minutesOf: 1080 becomes 18:00. A value outside 0 to 1439 has no valid QTime, so
// the edit then keeps the time it already shows.
void showMinutes(QTimeEdit *edit, int minutes)
{
    if (minutes < 0 || minutes >= kDayMinutes)
        return;
    edit->setTime(QTime(minutes / 60, minutes % 60, 0));
}

// One window's range check; false with the message framed by the window's
// and the time's names.
bool checkWindow(int value, int maximum, const QString &window, const QString &time, QString &error)
{
    // Receives the text about the permitted range from checkIntRange, which goes into the message
    // between the field's name and the unit.
    QString range;
    if (checkIntRange(0, maximum, value, range))
        return true;
    error = window + QLatin1Char(' ') + time + QLatin1Char(':') + range + AttendanceRulesSetting::tr("TK_Minute");
    return false;
}

} // namespace

// The order is fixed: initForm styles, translates and installs a filter on widgets that are still
// null until buildForm has run.
AttendanceRulesSetting::AttendanceRulesSetting(QWidget *parent)
    : BaseWidget(parent)
{
    buildForm();
    initForm();
}

// Runs once, from the constructor. The values set here are what the page shows, and what Save
// would send, until a strategy arrives.
void AttendanceRulesSetting::buildForm()
{
    setObjectName(QStringLiteral("AttendanceRulesSetting"));
    setWindowTitle(QStringLiteral("Form"));
    resize(988, 826);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_4"));
    outer->setContentsMargins(0, -1, 0, -1);
    auto *container = named<QWidget>(this, "widget");
    outer->addWidget(container);
    auto *sections = new QVBoxLayout(container);
    sections->setObjectName(QStringLiteral("verticalLayout_3"));
    sections->setSpacing(20);
    sections->setContentsMargins(0, 9, -1, 0);

    // Work schedule.
    m_workScheduleText = named<QLabel>(container, "WorkScheduleText");
    m_workScheduleText->setMaximumWidth(130);
    sections->addWidget(m_workScheduleText);
    sections->addWidget(line(container, "line"));
    auto *schedule = new QGridLayout;
    schedule->setObjectName(QStringLiteral("gridLayout_4"));
    m_commutingTimeText = named<QLabel>(container, "CommutingTimeText");
    schedule->addWidget(m_commutingTimeText, 0, 0);
    auto *times = new QGridLayout;
    times->setObjectName(QStringLiteral("gridLayout"));
    m_workOnTimeText = named<QLabel>(container, "WorkOnTimeText");
    m_workOnTimeEdit = named<QTimeEdit>(container, "WorkOnTimeEdit");
    m_workOffTimeText = named<QLabel>(container, "WorkOffTimeText");
    m_workOffTimeEdit = named<QTimeEdit>(container, "WorkOffTimeEdit");
    for (QTimeEdit *edit : { m_workOnTimeEdit, m_workOffTimeEdit }) {
        edit->setMaximumWidth(50);
        // The arrows would leave no room for "hh:mm" in 50 px; the keys
        // and the wheel still step it.
        edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
        // Only until the first strategy arrives: setAttendanceStrategy switches to "hh:mm", so
        // 8:30 is then shown as 08:30.
        edit->setDisplayFormat(QStringLiteral("H:mm"));
    }
    m_workOnTimeEdit->setTime(QTime(8, 30));
    m_workOffTimeEdit->setTime(QTime(18, 0));
    times->addWidget(m_workOnTimeText, 0, 0);
    times->addWidget(m_workOnTimeEdit, 0, 1);
    times->addWidget(m_workOffTimeText, 0, 2);
    times->addWidget(m_workOffTimeEdit, 0, 3);
    times->setColumnStretch(4, 1);
    schedule->addLayout(times, 0, 1);
    m_workingDayText = named<QLabel>(container, "WorkingDayText");
    schedule->addWidget(m_workingDayText, 1, 0);
    auto *days = new QHBoxLayout;
    for (int day = 0; day < 7; ++day) {
        m_dayBoxes[day] = named<QCheckBox>(container, kDayBoxNames[day]);
        // Indices 0 to 4 are Monday to Friday, so the default mask is 1 + 2 + 4 + 8 + 16 = 31.
        m_dayBoxes[day]->setChecked(day < 5);
    }
    days->addWidget(m_dayBoxes[6]); // Sunday first, as a calendar shows it
    for (int day = 0; day < 6; ++day)
        days->addWidget(m_dayBoxes[day]);
    days->addStretch();
    schedule->addLayout(days, 1, 1);
    sections->addLayout(schedule);

    // Attendance time.
    m_attendanceTimeText = named<QLabel>(container, "AttendanceTimeText");
    m_attendanceTimeText->setMaximumWidth(130);
    sections->addWidget(m_attendanceTimeText);
    sections->addWidget(line(container, "line_2"));
    auto *windows = new QGridLayout;
    windows->setObjectName(QStringLiteral("gridLayout_3"));
    windows->setHorizontalSpacing(15);
    windows->setVerticalSpacing(18);
    // One validator serves all four minute fields. It only limits typing to the widest possible
    // range and lets a field be left empty; the tighter limits depend on the two times, so
    // checkInput applies them at save.
    m_validator = new QIntValidator(0, kDayMinutes, this);
    const auto windowEdit = [this, container](const char *name, const char *text) {
        auto *edit = named<QLineEdit>(container, name);
        edit->setMaximumWidth(50);
        edit->setValidator(m_validator);
        edit->setText(QLatin1String(text));
        return edit;
    };
    m_checkInTimeText = named<QLabel>(container, "CheckInTimeText");
    m_workOnTimeBeforeText = named<QLabel>(container, "WorkOnTimeBeforeText");
    // With work from 8:30, 90 before and 30 after give a check-in window of 7:00 to 9:00. The
    // check-out defaults of 30 and 240 around 18:00 give 17:30 to 22:00.
    m_checkInBeforeEdit = windowEdit("CheckInBeforeEdit", "90");
    m_connectUnitText = named<QLabel>(container, "ConnectUnitText");
    m_connectUnitText->setMinimumWidth(80);
    m_checkInAfterEdit = windowEdit("CheckInAfterEdit", "30");
    m_minuteUnitText = named<QLabel>(container, "MinuteUnitText");
    m_tipsButton = named<QPushButton>(container, "tipsButton");
    m_tipsButton->setFixedWidth(25);
    m_tipsButton->setIcon(QIcon(QStringLiteral(":/images/default/sys/drop_help.png")));
    // Without this attribute Qt sends the button no hover events, and eventFilter would have no
    // HoverMove to show the help on.
    m_tipsButton->setAttribute(Qt::WA_Hover);
    m_checkOutTimeText = named<QLabel>(container, "CheckOutTimeText");
    m_workOffTimeBeforeText = named<QLabel>(container, "WorkOffTimeBeforeText");
    m_checkOutBeforeEdit = windowEdit("CheckOutBeforeEdit", "30");
    m_connectUnitText2 = named<QLabel>(container, "ConnectUnitText2");
    m_connectUnitText2->setMinimumWidth(80);
    m_checkOutAfterEdit = windowEdit("CheckOutAfterEdit", "240");
    m_minuteUnitText2 = named<QLabel>(container, "MinuteUnitText2");
    // Each array row is a grid row, so matching fields line up. The null fills the place of the
    // help button, which only the check-in row has, and the loop skips it.
    const QWidget *rows[2][7] = { { m_checkInTimeText, m_workOnTimeBeforeText, m_checkInBeforeEdit,
                                      m_connectUnitText, m_checkInAfterEdit, m_minuteUnitText, m_tipsButton },
        { m_checkOutTimeText, m_workOffTimeBeforeText, m_checkOutBeforeEdit, m_connectUnitText2,
            m_checkOutAfterEdit, m_minuteUnitText2, nullptr } };
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 7; ++c) {
            if (rows[r][c])
                windows->addWidget(const_cast<QWidget *>(rows[r][c]), r, c);
        }
    }
    // Column 7 lies past the last widget and takes the spare width, which keeps the fields
    // together on the left.
    windows->setColumnStretch(7, 1);
    sections->addLayout(windows);

    // Absenteeism.
    m_absenteeismText = named<QLabel>(container, "AbsenteeismText");
    m_absenteeismText->setMaximumWidth(130);
    sections->addWidget(m_absenteeismText);
    sections->addWidget(line(container, "line_3"));
    m_workOnWithoutCheckInBox = named<QCheckBox>(container, "WorkOnWithoutCheckInBox");
    m_workOffWithoutCheckOutBox = named<QCheckBox>(container, "WorkOffWithoutCheckOutBox");
    m_workOnWithoutCheckInBox->setChecked(true);
    m_workOffWithoutCheckOutBox->setChecked(true);
    sections->addWidget(m_workOnWithoutCheckInBox);
    sections->addWidget(m_workOffWithoutCheckOutBox);

    auto *save = new QHBoxLayout;
    m_saveButton = named<QPushButton>(container, "saveButton");
    m_saveButton->setMinimumWidth(80);
    save->addWidget(m_saveButton);
    save->addStretch();
    sections->addLayout(save);
    sections->addStretch();
    // The slot's name and the button's object name also fit QMetaObject::connectSlotsByName;
    // calling that as well would run the slot twice for each click.
    connect(m_saveButton, &QPushButton::clicked, this, &AttendanceRulesSetting::on_saveButton_clicked);
}

void AttendanceRulesSetting::initForm()
{
    for (QLabel *title : { m_workScheduleText, m_attendanceTimeText, m_absenteeismText })
        title->setStyleSheet(QStringLiteral("QLabel{font-size:14px;}"));
    // These names must match the ones buildForm gives the separators, since findChild returns null
    // for a name it can't find.
    for (const char *name : { "line", "line_2", "line_3" })
        setWidgetStyle(findChild<QFrame *>(QLatin1String(name)), FrameCutLine);
    setWidgetStyle(m_tipsButton, ButtonLight);
    setWidgetStyle(m_saveButton, ButtonDefault);
    for (QTimeEdit *edit : { m_workOnTimeEdit, m_workOffTimeEdit }) {
        // Replaces the separate names from buildForm, so the two edits can no longer be told apart
        // by findChild; use the members or their accessors.
        edit->setObjectName(QStringLiteral("CustomTimeEdit"));
        // Stepping past the end of a section's range goes on from its other end, such as from 23
        // hours to 0.
        edit->setWrapping(true);
    }
    initTranslation();
    // Disabling stops the user's clicks only. setChecked still works on these boxes, and
    // fillAttendanceStrategy still reads them, so the received values go back with a save.
    m_workOnWithoutCheckInBox->setEnabled(false);
    m_workOffWithoutCheckOutBox->setEnabled(false);
    m_tipsButton->installEventFilter(this);
}

void AttendanceRulesSetting::initTranslation()
{
    // QT_TR_NOOP marks the keys for translation without translating them. The static array
    // therefore holds no language, and each call looks the texts up afresh.
    static const char *const dayKeys[7] = { QT_TR_NOOP("TK_Monday"), QT_TR_NOOP("TK_Tuesday"),
        QT_TR_NOOP("TK_Wednesday"), QT_TR_NOOP("TK_Thursday"), QT_TR_NOOP("TK_Friday"), QT_TR_NOOP("TK_Saturday"),
        QT_TR_NOOP("TK_Sunday") };
    const QString gap = QStringLiteral("   ");
    m_workScheduleText->setText(tr("TK_WorkSchedule"));
    m_commutingTimeText->setText(tr("Tk_CommutingTime") + QLatin1Char(':'));
    m_workOnTimeText->setText(tr("TK_WorkOnTime"));
    m_workOffTimeText->setText(tr("TK_WorkOffTime"));
    m_workingDayText->setText(tr("TK_WorkingDay") + QLatin1Char(':'));
    for (int day = 0; day < 7; ++day)
        m_dayBoxes[day]->setText(tr(dayKeys[day]));
    m_attendanceTimeText->setText(tr("TK_AttendanceTime"));
    m_checkInTimeText->setText(tr("TK_CheckInTime") + QLatin1Char(':'));
    m_workOnTimeBeforeText->setText(tr("TK_WorkOnTimeBefore"));
    // This one label stands between the two fields, so it carries the unit of the first, the word
    // joining them and the lead-in to the second.
    m_connectUnitText->setText(tr("TK_Minute") + gap + tr("TK_Till") + gap + tr("TK_WorkOnTimeAfter"));
    m_minuteUnitText->setText(tr("TK_Minute"));
    m_checkOutTimeText->setText(tr("TK_CheckOutTime") + QLatin1Char(':'));
    m_workOffTimeBeforeText->setText(tr("TK_WorkOffTimeBefore"));
    m_connectUnitText2->setText(tr("TK_Minute") + gap + tr("TK_Till") + gap + tr("TK_WorkOffTimeAfter"));
    m_minuteUnitText2->setText(tr("TK_Minute"));
    m_absenteeismText->setText(tr("TK_Absenteeism"));
    m_workOnWithoutCheckInBox->setText(tr("TK_WorkOnWithoutCheckIn"));
    m_workOffWithoutCheckOutBox->setText(tr("TK_WorkOffWithoutCheckOut"));
    m_saveButton->setText(tr("TK_Save"));
}

// Both copies start equal. Fields that the page has no control for stay in m_strategy and are sent
// back as they came, because filling overwrites only what the page shows.
void AttendanceRulesSetting::setAttendanceStrategy(const OstrelAttendanceStrategy &strategy)
{
    m_strategy = strategy;
    m_storedStrategy = strategy;
    m_hasStoredStrategy = true;
    for (QTimeEdit *edit : { m_workOnTimeEdit, m_workOffTimeEdit })
        edit->setDisplayFormat(QStringLiteral("hh:mm"));
    showMinutes(m_workOnTimeEdit, strategy.get_clock_in_time());
    showMinutes(m_workOffTimeEdit, strategy.get_clock_out_time());
    // Bit 0 is Monday and bit 6 Sunday: a mask of 65 ticks those two days and clears the rest.
    for (int day = 0; day < 7; ++day)
        m_dayBoxes[day]->setChecked((strategy.get_working_day() >> day) & 1);
    // The record holds absolute bounds, the page distances: a lower bound of 420 for a time of 510
    // shows as 90. Widening to 64 bits keeps the subtraction from overflowing for extreme values.
    const auto distance = [](int bound, int time) { return QString::number(qAbs(qint64(bound) - time)); };
    m_checkInBeforeEdit->setText(distance(strategy.get_clock_in_time_min(), strategy.get_clock_in_time()));
    m_checkInAfterEdit->setText(distance(strategy.get_clock_in_time_max(), strategy.get_clock_in_time()));
    m_checkOutBeforeEdit->setText(distance(strategy.get_clock_out_time_min(), strategy.get_clock_out_time()));
    m_checkOutAfterEdit->setText(distance(strategy.get_clock_out_time_max(), strategy.get_clock_out_time()));
    m_workOnWithoutCheckInBox->setChecked(strategy.get_absenteeism_with_out_clock_in() == 1);
    m_workOffWithoutCheckOutBox->setChecked(strategy.get_absenteeism_with_out_clock_out() == 1);
}

// Each limit builds on values checked before it, so the order can't be changed freely. Emptiness
// is tested first because toInt turns an empty text into 0, which would pass as a real entry. On
// success error holds nothing of use to the caller.
bool AttendanceRulesSetting::checkInput(QString &error)
{
    const int on = minutesOf(m_workOnTimeEdit);
    const int off = minutesOf(m_workOffTimeEdit);
    // Equal times pass, which leaves no minutes between them for the windows to share. Work past
    // midnight, such as 22:00 to 6:00, is refused.
    if (on > off) {
        error = tr("TK_WorkOffTimeGreaterWorkOnTime");
        return false;
    }
    if (m_checkInBeforeEdit->text().isEmpty()) {
        error = tr("TK_Empty");
        return false;
    }
    // The limit is the work-on time itself, so the window can't open before midnight: for 8:30 it
    // is 510 minutes.
    if (!checkWindow(m_checkInBeforeEdit->text().toInt(), on, tr("TK_WorkOnTimeBefore"), tr("TK_CheckInTime"), error))
        return false;
    if (m_checkInAfterEdit->text().isEmpty()) {
        error = tr("TK_Empty");
        return false;
    }
    const int after = m_checkInAfterEdit->text().toInt();
    // The check-in window may not run past the work-off time: for 8:30 to 18:00 the limit is 1080
    // - 510 = 570.
    if (!checkWindow(after, off - on, tr("TK_WorkOnTimeAfter"), tr("TK_CheckInTime"), error))
        return false;
    if (m_checkOutBeforeEdit->text().isEmpty()) {
        error = tr("TK_Empty");
        return false;
    }
    // What the check-in window leaves of the working time. With 510, 1080 and 30 it is 540, and
    // limiting the check-out lead to that keeps the two windows from overlapping.
    const int rest = off - on - after;
    const int before = m_checkOutBeforeEdit->text().toInt();
    // With no minutes left, a range of 0 to 0 would explain little, so this case gets its own
    // message. A lead of 0 goes on to the range check.
    if (rest == 0 && before > 0) {
        error = tr("TK_AttendanceTimeConflict");
        return false;
    }
    if (!checkWindow(before, rest, tr("TK_WorkOffTimeBefore"), tr("TK_CheckOutTime"), error))
        return false;
    if (m_checkOutAfterEdit->text().isEmpty()) {
        error = tr("TK_Empty");
        return false;
    }
    // The check-out window must end by midnight: for 18:00 the limit is 1440 - 1080 = 360.
    return checkWindow(
        m_checkOutAfterEdit->text().toInt(), kDayMinutes - off, tr("TK_WorkOffTimeAfter"), tr("TK_CheckOutTime"), error);
}

// Expects input that checkInput accepted, since it converts without testing. Whatever has no
// control on the page is left untouched in the record.
void AttendanceRulesSetting::fillAttendanceStrategy(OstrelAttendanceStrategy &strategy)
{
    const int on = minutesOf(m_workOnTimeEdit);
    const int off = minutesOf(m_workOffTimeEdit);
    strategy.set_clock_in_time(on);
    strategy.set_clock_out_time(off);
    // Starts from zero, not from the old mask, so an unticked day loses its bit. Monday to Friday
    // plus Sunday gives 31 + 64 = 95.
    int days = 0;
    for (int day = 0; day < 7; ++day) {
        if (m_dayBoxes[day]->isChecked())
            days |= 1 << day;
    }
    strategy.set_working_day(days);
    // Turns the distances back into minutes since midnight: 510 with 90 before and 30 after is
    // stored as 420 and 540.
    strategy.set_clock_in_time_min(on - m_checkInBeforeEdit->text().toInt());
    strategy.set_clock_in_time_max(on + m_checkInAfterEdit->text().toInt());
    strategy.set_clock_out_time_min(off - m_checkOutBeforeEdit->text().toInt());
    strategy.set_clock_out_time_max(off + m_checkOutAfterEdit->text().toInt());
    strategy.set_absenteeism_with_out_clock_in(m_workOnWithoutCheckInBox->isChecked() ? 1 : 0);
    strategy.set_absenteeism_with_out_clock_out(m_workOffWithoutCheckOutBox->isChecked() ? 1 : 0);
}

// Messages appear over the enclosing widget when there is one, and over the page itself when it
// stands alone.
QWidget *AttendanceRulesSetting::messageParent()
{
    return parentWidget() ? parentWidget() : this;
}

void AttendanceRulesSetting::on_saveButton_clicked()
{
    QString error;
    if (!checkInput(error)) {
        ZqMessageBoxFlowDownWidget::showMessage(error, messageParent(), ZqMessageBoxFlowDownWidget::Warning, 0);
        return;
    }
    // Done before the outcome is known. If the save fails, m_strategy already differs from
    // m_storedStrategy, so another click isn't taken for an unchanged one and sends again.
    fillAttendanceStrategy(m_strategy);
    // Rules left as they were read are not sent again (nor logged).
    if (m_hasStoredStrategy && ostrel::recordToJson(m_strategy) == ostrel::recordToJson(m_storedStrategy)) {
        ZqMessageBoxFlowDownWidget::showMessage(
            tr("TK_NothingChanged"), messageParent(), ZqMessageBoxFlowDownWidget::Success, 0);
        return;
    }
    OstrelSetAttendanceStrategyRequestMessage request;
    request.setCmd("set_attendance_strategy");
    request.setAttendanceStrategy(m_strategy);
    OstrelSetAttendanceStrategyResponseMessage response;
    // A failed exchange leaves the answer's code at 0: only an exchange that
    // succeeded and a code of 0 are a saved strategy.
    const bool isSaved
        = KPTClientAttendanceManager::getInstance()->SetAttendanceStrategy(request, response) && response.getCode() == 0;
    if (isSaved) {
        // Only a confirmed save moves the baseline for the comparison above. It also sets one for
        // a page that never received a strategy.
        m_storedStrategy = m_strategy;
        m_hasStoredStrategy = true;
        ZqMessageBoxFlowDownWidget::showMessage(
            tr("TK_UpdateSuccess"), messageParent(), ZqMessageBoxFlowDownWidget::Success, 0);
    } else
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_Fail"), messageParent(), ZqMessageBoxFlowDownWidget::Warning, 0);
}

// The tool tip is rich text, so the translations are escaped to show characters such as <
// literally. Passing both to a single arg call keeps a %2 inside the first text from being
// replaced.
QString AttendanceRulesSetting::helpText()
{
    return QStringLiteral("<style>p{line-height=10px}</style>"
                          "<p style=\"font-size:14px;\"> %1</p><p style=\"font-size:12px;\"> %2</p>")
        .arg(tr("TK_AttendanceHelp").toHtmlEscaped(), tr("TK_AttendanceHelp2").toHtmlEscaped());
}

bool AttendanceRulesSetting::eventFilter(QObject *watched, QEvent *event)
{
    // The base class's answer is returned unchanged, so showing the help doesn't keep the event
    // from the button.
    const bool result = BaseWidget::eventFilter(watched, event);
    if (watched == m_tipsButton && event->type() == QEvent::HoverMove) {
        // The button is 25 pixels wide, so x = 70 lies 45 pixels to the right of it, and the tip
        // doesn't cover it. mapTo needs an ancestor of the button, which this page is.
        const QPoint at = m_tipsButton->mapTo(this, QPoint(70, m_tipsButton->height() - 10));
        QToolTip::showText(mapToGlobal(at), helpText(), m_tipsButton);
    }
    return result;
}
