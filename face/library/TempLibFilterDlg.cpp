/*
 * Collects the conditions of a stranger search in a window-modal form and emits them as one
 * TempLibFilterParam. refreshChoices loads devices and channels from the client, reduces each
 * device to one entry and notes in m_entryUids which channel uid the entry sends. The OK slot
 * later looks up the keys of the checked entries in that table. Showing the window and changing
 * the language both go through refreshChoices, so the box and the table are rebuilt together. The
 * two date editors are held in step by slotAdjustDatetime, and the time box switches them on and
 * off.
 */
#include "TempLibFilterDlg.h"

#include <KptClient.h>
#include <StyleType.h>
#include <ZqCheckboxComboBox.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExp>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace {

// Display format of both editors and also the text form of the times in the emitted parameter, so
// a change here reaches the search request too.
const char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";
constexpr int kDeviceFilterKind = 10;
// Written into the channel kept for a device that has several; a device with one channel keeps its
// own type.
constexpr int kKeptChannelType = 14;
constexpr int kChannelPrivilege = 1;

} // namespace

TempLibFilterDlg::TempLibFilterDlg(QWidget *parent)
    : BaseWidget(parent)
{
    buildForm();
    retranslateTexts();
    hide();
    // The dialog flag makes this child a window of its own, so the page can place it in screen
    // coordinates. Window modality blocks the page behind it while it is open.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
}

void TempLibFilterDlg::buildForm()
{
    setObjectName(QStringLiteral("TempLibFilterDlg"));
    setWindowTitle(QStringLiteral("Form"));
    resize(377, 281);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setContentsMargins(24, 24, 24, 12);
    auto *inner = new QVBoxLayout;
    inner->setObjectName(QStringLiteral("verticalLayout"));
    inner->setSpacing(18);
    outer->addLayout(inner);
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    inner->addLayout(grid, 1);
    const auto label = [this](const char *name) {
        auto *widget = new QLabel(this);
        widget->setObjectName(QLatin1String(name));
        return widget;
    };
    const auto editor = [this](const char *name) {
        auto *edit = new QDateTimeEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setDisplayFormat(QLatin1String(kTimeFormat));
        edit->setCalendarPopup(true);
        return edit;
    };
    m_labelDev = label("labelDev");
    m_comboBoxDevList = new ZqCheckboxComboBox(this);
    m_comboBoxDevList->setObjectName(QStringLiteral("comboBoxDevList"));
    grid->addWidget(m_labelDev, 0, 0);
    grid->addWidget(m_comboBoxDevList, 0, 1);
    m_labelOccurs = label("labelOccurs");
    m_lineEditOccurs = new QLineEdit(this);
    m_lineEditOccurs->setObjectName(QStringLiteral("lineEditOccurs"));
    grid->addWidget(m_labelOccurs, 1, 0);
    grid->addWidget(m_lineEditOccurs, 1, 1);
    m_labelTime = label("labelTime");
    m_comboBoxTime = new QComboBox(this);
    m_comboBoxTime->setObjectName(QStringLiteral("comboBoxTime"));
    grid->addWidget(m_labelTime, 2, 0);
    grid->addWidget(m_comboBoxTime, 2, 1);
    m_labelStartTime = label("labelStartTime");
    m_labelEndTime = label("labelEndTime");
    m_dateTimeEditStart = editor("dateTimeEditStart");
    m_dateTimeEditEnd = editor("dateTimeEditEnd");
    grid->addWidget(m_labelStartTime, 3, 0);
    grid->addWidget(m_dateTimeEditStart, 3, 1);
    grid->addWidget(m_labelEndTime, 4, 0);
    grid->addWidget(m_dateTimeEditEnd, 4, 1);
    m_line = new QFrame(this);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    m_line->setFixedHeight(1);
    inner->addWidget(m_line);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(6);
    buttons->addStretch();
    // Buttons stand in the order of the calls, after the stretch that pushes them to the right.
    const auto button = [this, buttons](const char *name) {
        auto *push = new QPushButton(this);
        push->setObjectName(QLatin1String(name));
        push->setFixedWidth(80);
        buttons->addWidget(push);
        return push;
    };
    m_pushButtonReset = button("pushButtonReset");
    m_pushButtonOk = button("pushButtonOk");
    m_pushButtonCancel = button("pushButtonCancel");
    inner->addLayout(buttons);
    connect(m_pushButtonReset, &QPushButton::clicked, this, &TempLibFilterDlg::on_pushButtonReset_clicked);
    connect(m_pushButtonOk, &QPushButton::clicked, this, &TempLibFilterDlg::on_pushButtonOk_clicked);
    connect(m_pushButtonCancel, &QPushButton::clicked, this, &TempLibFilterDlg::on_pushButtonCancel_clicked);
}

// Sets more than texts: it also disables the date editors and writes 0 as the number of
// occurrences. That fits the all-times choice refreshChoices leaves, but it replaces a typed
// number.
void TempLibFilterDlg::retranslateTexts()
{
    m_labelDev->setText(tr("TK_DevName"));
    m_labelOccurs->setText(tr("TK_Occurs") + QStringLiteral("(%1)").arg(tr("TK_MoreThan")));
    m_labelTime->setText(tr("TK_CaptureTime"));
    m_pushButtonReset->setText(tr("TK_Default"));
    m_pushButtonOk->setText(tr("TK_Confirm"));
    m_pushButtonCancel->setText(tr("TK_Cancel"));
    for (QLabel *label : { m_labelDev, m_labelOccurs, m_labelTime })
        setWidgetStyle(label, LabelText);
    setWidgetStyle(m_line, FrameCutLine);
    for (QPushButton *push : { m_pushButtonReset, m_pushButtonOk, m_pushButtonCancel })
        setWidgetStyle(push, ButtonDefault);
    m_dateTimeEditStart->setEnabled(false);
    m_dateTimeEditEnd->setEnabled(false);
    m_lineEditOccurs->setText(QStringLiteral("0"));
}

void TempLibFilterDlg::initForm()
{
    retranslateTexts();
    hide();
}

void TempLibFilterDlg::initTranslation()
{
    // The time box holds translated item texts, which only a refill renews.
    refreshChoices();
    retranslateTexts();
    m_lineEditOccurs->setPlaceholderText(QString());
    setWindowTitle(tr("Form"));
}

void TempLibFilterDlg::doAfterWidgetShow()
{
    refreshChoices();
}

void TempLibFilterDlg::doAfterWidgetHide()
{
    // Makes the next show count as a first one, so that the choices are loaded afresh each time
    // the window opens.
    setFirstShowFlag(true);
}

void TempLibFilterDlg::refreshChoices()
{
    KptClient *client = KptClient::getInstance();
    // Box and table are emptied together; an old key left in m_entryUids could send a channel that
    // is no longer offered.
    m_comboBoxDevList->setNodes({});
    m_entryUids.clear();

    std::vector<OstrelDevice> devices = client->getCurUserDevices();
    KptClient::filterDevices(devices, kDeviceFilterKind);
    ClientCache::ChannelVectors channels = client->getCurUserChannels();
    // Reduces a device with several channels to its first one, in the local copy of the lists. A
    // device with three channels goes on with the first alone and its type replaced; one with a
    // single channel or none is left as it is.
    for (const OstrelDevice &device : devices) {
        auto found = channels.find(device.get_id());
        if (found == channels.end() || found->second.size() <= 1)
            continue;
        OstrelChannel first = found->second.front();
        first.set_channel_type_id(kKeptChannelType);
        found->second = { first };
    }
    QVector<Node> nodes;
    client->organizeDevicesNodes(nodes, devices, channels, kChannelPrivilege);
    QVector<Node> entries;
    for (const Node &node : nodes) {
        // A key with exactly one # is a device entry, such as 12#7 with device id 7. Keys with
        // fewer or more parts, for instance a plain 12, are left out of the box.
        const QStringList parts = node.key.split(QLatin1Char('#'));
        if (parts.size() != 2)
            continue;
        entries.append(node);
        // The entry stands for the one channel kept for its device, whether
        // the node carries that channel's id (a camera) or the device's id
        // (a device shown with channel children): a device id is never
        // looked up as a channel id.
        bool isNumber = false;
        const int deviceId = parts.at(1).toInt(&isNumber);
        // An entry without a numeric id, a known device or a channel stays in the box but gets no
        // uid, and the OK slot passes over it.
        const auto found = isNumber ? channels.find(deviceId) : channels.end();
        if (found != channels.end() && !found->second.empty())
            m_entryUids.insert(node.key, QString::fromStdString(found->second.front().get_channel_uid()));
    }
    if (!entries.isEmpty()) {
        m_comboBoxDevList->setNodes(entries);
        m_comboBoxDevList->AllCheckBoxState(true);
        m_comboBoxDevList->setCurrentIndex(0);
        m_comboBoxDevList->setStyleSheet(QStringLiteral("background-color: #14171C;"));
    } else {
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_NoDevice"), this, ZqMessageBoxFlowDownWidget::Warning, 0);
    }

    // clear() and addItem() change the current index, and a live connection would report each
    // change. Dropping the stored connection also keeps one refill after another from stacking up
    // several.
    QObject::disconnect(m_timeTypeConnection);
    m_comboBoxTime->clear();
    m_comboBoxTime->addItem(tr("TK_ALL"), kAllTimes);
    m_comboBoxTime->addItem(tr("TK_Custom"), 1);
    m_comboBoxTime->setCurrentIndex(0);
    // Called by hand, since the signal is not connected at this point, to disable both editors for
    // the all-times default.
    slotTimeTypeChanged(0);
    m_timeTypeConnection = connect(m_comboBoxTime, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &TempLibFilterDlg::slotTimeTypeChanged);

    const QDateTime now = QDateTime::currentDateTime();
    for (QDateTimeEdit *edit : { m_dateTimeEditStart, m_dateTimeEditEnd }) {
        // Cuts the editors' signals to this dialog before their values change: otherwise
        // slotAdjustDatetime would react to half-set values, and each refill would add one more
        // connection.
        edit->disconnect(this);
        edit->setDisplayFormat(QLatin1String(kTimeFormat));
        // Without the popup calendarWidget() returns null, and the weekend colours below could not
        // be set.
        edit->setCalendarPopup(true);
        // The limit comes before the values, because an editor cuts a later time down to its
        // maximum, and the one from an earlier show may lie before now.
        edit->setMaximumDateTime(now.addDays(1));
    }
    m_dateTimeEditStart->setDateTime(now.addDays(-1));
    m_dateTimeEditEnd->setDateTime(now);
    for (QDateTimeEdit *edit : { m_dateTimeEditStart, m_dateTimeEditEnd }) {
        if (QCalendarWidget *calendar = edit->calendarWidget()) {
            // Starts from Monday's format, so that the weekend gets a weekday's look with its own
            // text colour.
            QTextCharFormat weekend = calendar->weekdayTextFormat(Qt::Monday);
            weekend.setForeground(QColor(QStringLiteral("#CCCCCC")));
            calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
            calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
        }
        connect(edit, &QDateTimeEdit::dateTimeChanged, this, &TempLibFilterDlg::slotAdjustDatetime);
    }
}

// Reads the box's data and ignores the argument, so a signal and the direct call in refreshChoices
// have the same effect. A value other than kAllTimes means a custom range.
void TempLibFilterDlg::slotTimeTypeChanged(int)
{
    const bool isCustom = m_comboBoxTime->currentData().toInt() != kAllTimes;
    m_dateTimeEditStart->setEnabled(isCustom);
    m_dateTimeEditEnd->setEnabled(isCustom);
}

void TempLibFilterDlg::slotAdjustDatetime(const QDateTime &datetime)
{
    // One day from now, worked out again at each change, so a window left open is not bound to the
    // time it was shown.
    const QDateTime latest = QDateTime::currentDateTime().addDays(1);
    m_dateTimeEditStart->setMaximumDateTime(latest);
    m_dateTimeEditEnd->setMaximumDateTime(latest);
    // sender() tells which editor changed, and the other one is moved if needed. In a direct call
    // it is null, and neither branch runs.
    if (sender() == m_dateTimeEditStart) {
        // daysTo counts date changes and ignores the time of day: 1 March to 29 March is 28 and is
        // left alone, while 30 March makes 29 and moves the end.
        const QDateTime end = m_dateTimeEditEnd->dateTime();
        if (datetime > end || datetime.daysTo(end) > kMaxRangeDays)
            m_dateTimeEditEnd->setDateTime(datetime.addMonths(1));
    } else if (sender() == m_dateTimeEditEnd) {
        const QDateTime start = m_dateTimeEditStart->dateTime();
        if (start > datetime || start.daysTo(datetime) > kMaxRangeDays)
            m_dateTimeEditStart->setDateTime(datetime.addMonths(-1));
    }
}

void TempLibFilterDlg::on_pushButtonOk_clicked()
{
    const QString text = m_lineEditOccurs->text();
    if (text.isEmpty()) {
        m_lineEditOccurs->clear();
        m_lineEditOccurs->setPlaceholderText(tr("TK_StrCanNotEmpty"));
        return;
    }
    // exactMatch tests the whole text, so a sign, a space or a decimal point is refused.
    QRegExp digits(QStringLiteral("[0-9]{1,}"));
    if (!digits.exactMatch(text)) {
        // Cleared so that the placeholder with the reason becomes visible.
        m_lineEditOccurs->clear();
        m_lineEditOccurs->setPlaceholderText(tr("TK_FormatError"));
        return;
    }
    TempLibFilterParam param;
    param.occurs = text.toInt();
    QVector<Node> checked;
    m_comboBoxDevList->getCheckedNodes(checked);
    for (const Node &node : checked) {
        const auto found = m_entryUids.constFind(node.key);
        if (found != m_entryUids.constEnd())
            param.channelUids.push_back(found.value().toStdString());
    }
    // For all times both strings stay empty, and the page takes an empty start as a search without
    // a time range.
    if (m_comboBoxTime->currentData().toInt() != kAllTimes) {
        param.startTime = m_dateTimeEditStart->dateTime().toString(QLatin1String(kTimeFormat));
        param.endTime = m_dateTimeEditEnd->dateTime().toString(QLatin1String(kTimeFormat));
    }
    // Hidden before the signal, because the page loads and shows its message while the emit is
    // still running.
    hide();
    emit startFilterSearch(param);
}

void TempLibFilterDlg::on_pushButtonCancel_clicked()
{
    hide();
}

// Puts the defaults back but leaves the window open and sends nothing; the page learns of them
// only after OK.
void TempLibFilterDlg::on_pushButtonReset_clicked()
{
    m_lineEditOccurs->setText(QStringLiteral("0"));
    // If the box stood on custom, this fires slotTimeTypeChanged, which disables the editors; on
    // all times they already are.
    m_comboBoxTime->setCurrentIndex(0);
    m_comboBoxDevList->AllCheckBoxState(true);
    const QDateTime now = QDateTime::currentDateTime();
    m_dateTimeEditStart->setMaximumDateTime(now);
    m_dateTimeEditEnd->setMaximumDateTime(now);
    // The start goes first: slotAdjustDatetime may move the end in answer, and the next line then
    // puts the end on now. With one day between them the start needs no further move.
    m_dateTimeEditStart->setDateTime(now.addDays(-1));
    m_dateTimeEditEnd->setDateTime(now);
}
