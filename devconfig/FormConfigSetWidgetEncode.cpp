// The encode tab of the configuration area: its three stream pages, the
// chained load (encode ability, stream parameters, audio ability), the
// encode write, and the prompt when the tab is left with changes.

#include "FormConfigSetWidget.h"

#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "VideoCodeInfoWidget.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqMessageDialog.h"

#include <OstrelMessages.h>

#include <QGridLayout>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Limit for the streams shown and written. The loops in this file call encodePage for 0 up to this
// value minus one and use the result without a null check, so raising it needs a further case in
// encodePage and a further page.
constexpr int kPageCount = 3;

} // namespace

// The pages are children of contents, which the scroll area takes over in setWidget, so none of
// them is deleted by hand. The grid is in place before setWidget, because a layout added
// afterwards would leave the contents invisible.
void FormConfigSetWidget::buildEncodeTab()
{
    QWidget *tab = addTabPage("VideoCodeTab");
    auto *layout = new QVBoxLayout(tab);
    auto *scroll = new QScrollArea(tab);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->resize(776, 2000);
    auto *grid = new QGridLayout(contents);
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_mainStreamWidget = new VideoCodeInfoWidget(contents);
    m_mainStreamWidget->setObjectName(QStringLiteral("MainStreamWidget"));
    m_subStreamWidget = new VideoCodeInfoWidget(contents);
    m_subStreamWidget->setObjectName(QStringLiteral("SubStreamWidget"));
    m_thirdStreamWidget = new VideoCodeInfoWidget(contents);
    grid->addWidget(m_mainStreamWidget, 0, 0);
    grid->addWidget(m_subStreamWidget, 0, 1);
    grid->addWidget(m_thirdStreamWidget, 1, 0);
    // Row 2 holds no page; as the one row with a stretch factor it takes the spare height and
    // keeps the pages at the top.
    grid->setRowStretch(2, 1);
    scroll->setWidget(contents);
    layout->addWidget(scroll);
    // How many streams the channel has is not known yet: handleAudioAbility shows the pages that
    // have one.
    for (VideoCodeInfoWidget *page : { m_mainStreamWidget, m_subStreamWidget, m_thirdStreamWidget })
        page->hide();
}

// The index is a position in m_encodeChannels, not the device's stream_no. Outside 0 to 2 the
// result is null.
VideoCodeInfoWidget *FormConfigSetWidget::encodePage(int stream) const
{
    switch (stream) {
    case 0:
        return m_mainStreamWidget;
    case 1:
        return m_subStreamWidget;
    case 2:
        return m_thirdStreamWidget;
    default:
        return nullptr;
    }
}

// First link of the chain. event() passes the answers to handleEncodeAbility, handleEncodeParam
// and handleAudioAbility in turn, and the first two send the next request. The loaded flag falls
// here and rises in the last link, so applyEncode refuses to write while the chain runs or after
// it broke off. The unnamed bool is ignored: the tab loads again whether forced or not.
void FormConfigSetWidget::loadEncode(OstrelChannel *channel, bool)
{
    m_loadedTab = VideoCodeTab;
    m_isTabLoaded[VideoCodeTab] = false;
    if (!m_curDevice)
        return;
    OstrelGetDeviceEncodeAbilityRequestMessage request;
    request.device_id = m_curDevice->get_id();
    sendRequest(request, channel, VideoCodeTab);
}

void FormConfigSetWidget::handleEncodeAbility(OstrelResponseMessage &answer)
{
    m_videoAbilities = static_cast<OstrelGetDeviceEncodeAbilityResponseMessage &>(answer).abilities;
    // Without a channel or device the chain ends here and the tab stays marked as not loaded.
    if (!m_curChannel || !m_curDevice)
        return;
    OstrelGetVideoEncodeParamRequestMessage request;
    request.device_id = m_curDevice->get_id();
    request.stream_no = -1;
    request.reserved = -1;
    sendRequest(request, m_curChannel, VideoCodeTab);
}

void FormConfigSetWidget::handleEncodeParam(OstrelResponseMessage &answer)
{
    // These records give the number of pages, the values a cancel puts back and the stream numbers
    // and names applyEncode sends.
    m_encodeChannels = static_cast<OstrelGetVideoEncodeParamResponseMessage &>(answer).get();
    if (!m_curChannel || !m_curDevice)
        return;
    OstrelGetAudioEncodeAbilityRequestMessage request;
    request.setDeviceID(m_curDevice->get_id());
    sendRequest(request, m_curChannel, VideoCodeTab);
}

void FormConfigSetWidget::handleAudioAbility(OstrelResponseMessage &answer)
{
    const int count = int(m_encodeChannels.size());
    // With two streams pages 0 and 1 show and page 2 hides. With four the first condition fails
    // and all three hide, which is the case applyEncode answers with its own message.
    for (int i = 0; i < kPageCount; ++i)
        encodePage(i)->setVisible(count <= kPageCount && i < count);
    fillEncodePages(&static_cast<OstrelGetAudioEncodeAbilityResponseMessage &>(answer).audio_types);
    m_isTabLoaded[VideoCodeTab] = true;
}

// The load order of the pages; a restore (audio null) keeps the audio lists.
void FormConfigSetWidget::fillEncodePages(const std::vector<OstrelAudioEncodeType> *audio)
{
    // The first ability entry serves all pages; without one they get an empty list.
    const std::vector<OstrelBaseStream> ability
        = m_videoAbilities.empty() ? std::vector<OstrelBaseStream>() : m_videoAbilities.front().streams;
    const int count = qMin(int(m_encodeChannels.size()), kPageCount);
    // A page gets its identity and current values first, then the ability lists, and
    // initEncodeItems runs after both. showParam follows in a second loop, when the items of all
    // shown streams have been set up.
    for (int i = 0; i < count; ++i) {
        const OstrelVideoEncodeChannel &stream = m_encodeChannels.at(i);
        VideoCodeInfoWidget *page = encodePage(i);
        page->setStreamId(stream.stream_no);
        page->setEncodeType(stream.encode_type);
        page->setResolutionWidth(stream.width);
        page->setResolutionHeight(stream.height);
        page->setParam(stream);
        page->setStreamAbility(ability);
        if (audio)
            page->setAudioEncodeAbility(*audio);
        page->initEncodeItems();
    }
    for (int i = 0; i < count; ++i)
        encodePage(i)->showParam(m_encodeChannels.at(i));
}

// Works in three steps: check the pages, collect their values into two parallel lists, send. One
// list goes to the device, the other back to the pages if the write succeeds.
void FormConfigSetWidget::applyEncode()
{
    if (!m_curDevice)
        return;
    // Without a completed load the pages hold nothing of this channel.
    if (!m_isTabLoaded[VideoCodeTab] || m_encodeChannels.empty()) {
        toast(QObject::tr("TK_Fail"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // A channel of more streams than pages shows none: nothing shown,
    // nothing written.
    if (int(m_encodeChannels.size()) > kPageCount) {
        toast(tr("TK_EncodeStreamsNotShown"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    const int count = int(m_encodeChannels.size());
    // The pages are checked before anything is collected, so one bad bit rate stops the whole
    // write and the first error found is the one shown.
    for (int i = 0; i < count; ++i) {
        QString error;
        if (!encodePage(i)->checkBitRate(error)) {
            toast(error, ZqMessageBoxFlowDownWidget::Warning);
            return;
        }
    }
    std::vector<ST_OstrelAVStreamInfo> streams;
    // Filled in step with streams, so that entry i belongs to page i in the loop after the write.
    std::vector<OstrelVideoEncodeChannel> written;
    for (int i = 0; i < count; ++i) {
        const OstrelVideoEncodeChannel &stream = m_encodeChannels.at(i);
        const VideoCodeInfoWidget *page = encodePage(i);
        ST_OstrelAVStreamInfo info;
        info.stream_no = stream.stream_no;
        info.stream_name = stream.stream_name;
        info.encode_type = page->getEncodeType();
        info.encode_level = page->getEncodeLevel();
        info.audio_type = page->getAudioEncodeType();
        // The map has the width as key and the height as value: an entry 1920 to 1080 gives width
        // 1920 and height 1080. firstKey and first must not be called on an empty map, hence the
        // check.
        QMap<int, int> resolution;
        page->getResolution(resolution);
        if (!resolution.isEmpty()) {
            info.width = resolution.firstKey();
            info.height = resolution.first();
        }
        info.frame_rate = page->getFrameRate();
        info.iframe_interval = page->getIFrameInterval();
        // Goes back to the device as it was loaded; the page has no part in it.
        info.carried = stream.carried;
        info.bit_rate_type = page->getBitRateType();
        info.max_bit_rate = page->getMaxBitRate();
        info.quality = page->getQuality();
        streams.push_back(info);
        OstrelVideoEncodeChannel record;
        record.channel_uid = stream.channel_uid;
        record.stream_no = stream.stream_no;
        record.encode_type = info.encode_type;
        record.encode_level = info.encode_level;
        record.audio_type = info.audio_type;
        record.height = info.height;
        record.width = info.width;
        record.frame_rate = info.frame_rate;
        record.iframe_interval = info.iframe_interval;
        record.bit_rate_type = info.bit_rate_type;
        record.max_bit_rate = info.max_bit_rate;
        record.quality = info.quality;
        written.push_back(record);
    }
    OstrelSetVideoEncodeParamRequestMessage request;
    // The first stream's own channel uid is preferred; the area's current uid stands in when the
    // record has none.
    const std::string &firstUid = m_encodeChannels.front().channel_uid;
    request.setChannelUID(firstUid.empty() ? m_curChannelUid : firstUid);
    request.setCMUID(std::to_string(m_curDevice->get_cmu_id()));
    request.device_id = m_curDevice->get_id();
    request.setAVStreamParamList(streams);
    // The pages take the written values as saved only once the device took
    // them: after a refusal the edits stay unsaved, and leaving still asks.
    if (KPTClientDeviceParamManager::getInstance()->setVideoEncodeParam(request)) {
        // setParam alone is enough here: the controls already show these values, and the call
        // makes them the page's saved state.
        for (int i = 0; i < count; ++i)
            encodePage(i)->setParam(written.at(i));
        toast(QObject::tr("TK_UpdateSuccess"), ZqMessageBoxFlowDownWidget::Success);
    } else {
        toast(QObject::tr("TK_Fail"), ZqMessageBoxFlowDownWidget::Warning);
    }
}

void FormConfigSetWidget::slot_VideoCodeSave()
{
    applyEncode();
}

// Fills the pages again from the records of the load, without a request. An empty ability list
// means that no load got far enough to leave anything to put back.
void FormConfigSetWidget::slot_VideoCodeCancel()
{
    if (m_videoAbilities.empty())
        return;
    fillEncodePages(nullptr);
}

// True means that the question was put, not how it was answered: the answer arrives through
// slot_VideoCodeSave or slot_VideoCodeCancel.
bool FormConfigSetWidget::checkVideoCodeChange()
{
    if (m_videoAbilities.empty())
        return false;
    // The count comes from the ability's stream list here. Outside 1 to 3 no question is asked;
    // with four streams encodePage(3) would be null in the loop below.
    const int streams = int(m_videoAbilities.front().streams.size());
    if (streams < 1 || streams > kPageCount)
        return false;
    bool isChanged = false;
    for (int i = 0; i < streams; ++i)
        isChanged = isChanged || encodePage(i)->isParamChanged();
    if (!isChanged)
        return false;
    prompt(m_videoCodeDialog, QObject::tr("TK_VideoCode"), tr("TK_IsSaveEncodeConfiguration"),
        &FormConfigSetWidget::slot_VideoCodeSave, &FormConfigSetWidget::slot_VideoCodeCancel);
    return true;
}
