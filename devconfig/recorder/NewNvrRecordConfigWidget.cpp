/*
 * Shows one channel's record policy at a time out of a set that is read and written as a whole.
 * loadRecordPolicy stores each received record in m_channels under a key that the combo item
 * carries too, and slotChannelChanged uses that key to bring the record into the controls.
 * saveRecordPolicy sends copies of all records, with the controls merged into the current one. The
 * controls reach m_channels only after the recorder accepts a save, so choosing another channel
 * shows stored values, not edits.
 */
#include "NewNvrRecordConfigWidget.h"

#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "NVRScheduleTime.h"
#include "ScheduleTimeText.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqSwitchControl.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The combo item's role that holds the record's key; Qt::UserRole holds the
// channel number.
constexpr int kKeyRole = Qt::UserRole + 1;

std::string loginCmuId()
{
    return KptClient::getInstance()->getLoginCMUID().toUtf8().toStdString();
}

} // namespace

NewNvrRecordConfigWidget::NewNvrRecordConfigWidget(QWidget *parent)
    : BaseWidget(parent, Qt::WindowFlags())
{
    buildForm();
    initTranslation();
    connect(m_pChannelBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &NewNvrRecordConfigWidget::slotChannelChanged);
    connect(m_pRecordSwitch, &ZqSwitchControl::toggled, this, &NewNvrRecordConfigWidget::slot_recordEnabled);
}

void NewNvrRecordConfigWidget::buildForm()
{
    resize(554, 338);
    auto *outer = new QHBoxLayout(this);
    auto *column = new QVBoxLayout;
    // The caption is a reference to the pointer, so the label created here lands in the member
    // that initTranslation later fills.
    auto addRow = [&](QLabel *&caption, const char *labelName, QWidget *control, int width) {
        caption = new QLabel(this);
        caption->setObjectName(QLatin1String(labelName));
        control->setFixedWidth(width);
        auto *row = new QHBoxLayout;
        row->addWidget(caption);
        row->addStretch(1);
        row->addWidget(control);
        column->addLayout(row);
    };
    m_pChannelBox = new QComboBox(this);
    m_pChannelBox->setObjectName(QStringLiteral("comboBoxChannel"));
    m_pRecordSwitch = new ZqSwitchControl(this);
    m_pRecordSwitch->setObjectName(QStringLiteral("widgetRecord"));
    m_pAudioSwitch = new ZqSwitchControl(this);
    m_pAudioSwitch->setObjectName(QStringLiteral("widgetAudio"));
    addRow(m_pChannelLabel, "labelChannel", m_pChannelBox, 180);
    addRow(m_pRecordLabel, "labelRecord", m_pRecordSwitch, 50);
    addRow(m_pAudioLabel, "labelAudio", m_pAudioSwitch, 50);
    m_pRecordSwitch->setFixedHeight(24);
    m_pAudioSwitch->setFixedHeight(24);
    m_pSchedule = new NVRScheduleTime(this);
    m_pSchedule->setObjectName(QStringLiteral("widgetSchedule"));
    m_pSchedule->setFixedHeight(216);
    column->addWidget(m_pSchedule);
    column->addStretch(1);
    outer->addLayout(column, 1);
}

void NewNvrRecordConfigWidget::initTranslation()
{
    setWindowTitle(QStringLiteral("Form"));
    m_pChannelLabel->setText(tr("TK_Channel"));
    m_pRecordLabel->setText(tr("TK_Record"));
    m_pAudioLabel->setText(tr("TK_Audio"));
}

void NewNvrRecordConfigWidget::toast(const QString &text, int kind)
{
    ZqMessageBoxFlowDownWidget::showMessage(text, this, ZqMessageBoxFlowDownWidget::MessageType(kind));
}

void NewNvrRecordConfigWidget::loadRecordPolicy(int deviceId)
{
    // Emptied before the request, so a failed read leaves no old records behind and
    // saveRecordPolicy refuses to write.
    m_channels.clear();
    OstrelGetRecordPolicyRequestMessage request;
    request.setCMUID(loginCmuId());
    request.device_id = deviceId;
    request.scope = 1;
    OstrelGetRecordPolicyResponseMessage response;
    KPTClientDeviceParamManager *manager = KPTClientDeviceParamManager::getInstance();
    const bool isRead = manager->getRecordStrategy(request, response);
    m_pChannelBox->clear();
    if (!isRead) {
        toast(manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    int key = 0;
    for (const ST_MSGRecordPolicy &policy : response.policies) {
        ++key;
        m_channels[key] = policy;
        m_pChannelBox->addItem(QIcon(), QString::fromStdString(policy.channel_name), policy.channel_no);
        // The first addItem already makes its item current and calls slotChannelChanged before
        // this key is set, so that call finds key 0 and shows nothing. The explicit
        // showRecordPolicy below fills the controls instead.
        m_pChannelBox->setItemData(m_pChannelBox->count() - 1, key, kKeyRole);
    }
    if (!m_channels.empty())
        showRecordPolicy(m_channels.begin()->second);
}

int NewNvrRecordConfigWidget::currentKey() const
{
    const int index = m_pChannelBox->currentIndex();
    // Keys start at 1, so 0 stands for no current item, or one that has no key yet, and matches no
    // loaded record.
    return index < 0 ? 0 : m_pChannelBox->itemData(index, kKeyRole).toInt();
}

void NewNvrRecordConfigWidget::showRecordPolicy(ST_MSGRecordPolicy policy)
{
    m_pRecordSwitch->setToggled(policy.record_enabled);
    m_pAudioSwitch->setToggled(policy.audio);
    QVector<ScheduleTimeSegment> segments;
    // The recorder's times are text while the schedule editor works in seconds; saveRecordPolicy
    // converts them back.
    for (const ST_TimeSection &section : policy.time_sections)
        segments.append(
            ScheduleTimeSegment(section.day, timeStringToSeconds(QString::fromStdString(section.start_time)),
                timeStringToSeconds(QString::fromStdString(section.end_time))));
    m_schedule.setTimeSegments(segments);
    m_pSchedule->setScheduleTime(m_schedule);
}

void NewNvrRecordConfigWidget::slotChannelChanged(int)
{
    const auto found = m_channels.find(currentKey());
    if (found != m_channels.end())
        showRecordPolicy(found->second);
}

void NewNvrRecordConfigWidget::slot_recordEnabled(bool on)
{
    // Only the display changes. The hidden controls keep their values and saveRecordPolicy still
    // reads them, so switching recording off does not erase the audio choice or the schedule.
    m_pAudioLabel->setVisible(on);
    m_pAudioSwitch->setVisible(on);
    m_pSchedule->setVisible(on);
}

bool NewNvrRecordConfigWidget::saveRecordPolicy(int deviceId)
{
    // Tells the caller whether a warning was already shown here. A refusal by the recorder leaves
    // it false, and reporting that is left to the caller.
    m_isFailureReported = false;
    // Without a loaded policy a write would clear every channel's policy.
    if (m_channels.empty()) {
        m_isFailureReported = true;
        toast(QObject::tr("TK_Fail"), ZqMessageBoxFlowDownWidget::Warning);
        return false;
    }
    OstrelSetRecordPolicyRequestMessage request;
    request.setCMUID(loginCmuId());
    request.device_id = deviceId;
    const int key = currentKey();
    ST_MSGRecordPolicy changed;
    bool isChangedSent = false;
    for (const auto &entry : m_channels) {
        // Works on a copy, so that a refused save leaves m_channels as last read or saved.
        ST_MSGRecordPolicy copy = entry.second;
        if (entry.first == key) {
            copy.record_enabled = m_pRecordSwitch->isToggled();
            copy.audio = m_pAudioSwitch->isToggled();
            m_pSchedule->getScheduleTime(m_schedule);
            // The sections are rebuilt from the grid, so their times are multiples of half an
            // hour. Without the clear, the old ones would be sent along with them.
            copy.time_sections.clear();
            for (const ScheduleTimeSegment &segment : m_schedule.getTimeSegments()) {
                ST_TimeSection section;
                section.day = segment.getDay();
                section.start_time = secondsToTimeString(segment.getStartTime()).toStdString();
                section.end_time = secondsToTimeString(segment.getEndTime()).toStdString();
                copy.time_sections.push_back(section);
            }
            changed = copy;
            isChangedSent = true;
        }
        request.addRecordPolicy(copy);
    }
    OstrelSetRecordPolicyResponseMessage response;
    const bool isSaved = KPTClientDeviceParamManager::getInstance()->setRecordStrategy(request, response);
    // Without isChangedSent, a key of 0 would insert an empty record here, and the next save would
    // send it as another policy.
    if (isSaved && isChangedSent)
        m_channels[key] = changed;
    return isSaved;
}
