/*
 * Joins the tool box and the video frame mostly by signals: requests from the tree, list and panel
 * go to the frame, some through slots here that add a flag. Start-up has two stages:
 * setPreviewConfigParam stores the saved state and sets the grid mode, then the first
 * doAfterWidgetShow runs initForm, which picks the tool box page and may replay the saved
 * channels. The parameters must therefore arrive before the first show to take part in it. The
 * page lookups can give null, so each use tests them.
 */
#include "LiveViewWidget.h"

#include "AppConfigHelper.h"
#include "DeviceWidget.h"
#include "FormVideoPlayer.h"
#include "Layoutwidget.h"
#include "LiveViewToolRegistry.h"
#include "OperatorWidget.h"
#include "ZqToolBox.h"
#include "liveviewOperatorWinWidget.h"

#include <QDebug>
#include <QHBoxLayout>

namespace {
constexpr int kLivePlayerType = 1;
} // namespace

LiveViewWidget::LiveViewWidget(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("LiveViewWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(912, 541);
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout_2"));
    QMargins margins = layout->contentsMargins();
    margins.setLeft(0);
    margins.setTop(5);
    layout->setContentsMargins(margins);
    m_toolBox = new ZqToolBox(this);
    m_toolBox->setObjectName(QStringLiteral("widget"));
    m_frame = new FormVideoPlayer(this);
    m_frame->setObjectName(QStringLiteral("VideoPlayWidget"));
    // The stretch factors share the width at about 1 to 5 between tool box and frame.
    layout->addWidget(m_toolBox, 1);
    layout->addWidget(m_frame, 5);
    // The connections below look their pages up in the tool box, so it has to be set up first.
    m_toolBox->initPages(false, true, true, true, true, 3);

    FormVideoPlayer *frame = m_frame;
    // A page that is absent is left unwired, and the rest of the live view works without it. Stop
    // requests go straight to the frame; play and stream requests pass through this page's slots.
    if (DeviceWidget *tree = deviceTree()) {
        connect(tree, &DeviceWidget::changeStream, this, &LiveViewWidget::slot_changeStream);
        connect(frame, &FormVideoPlayer::winSelected, tree, &DeviceWidget::slot_winSelected);
        connect(tree, &DeviceWidget::startPlay, this, &LiveViewWidget::slot_startPlay);
        connect(tree, &DeviceWidget::stopPlay, frame, &FormVideoPlayer::stopPlay);
        connect(tree, &DeviceWidget::doubleClickedPlay, this, &LiveViewWidget::slot_doubleClickedPlay);
    }
    connect(this, &LiveViewWidget::changeStream, frame, &FormVideoPlayer::changeStream);
    connect(this, &LiveViewWidget::startPlay, frame, &FormVideoPlayer::startPlay);
    connect(this, &LiveViewWidget::doubleClickedPlay, frame, &FormVideoPlayer::doubleClickedPlay);
    if (Layoutwidget *list = layoutList()) {
        // The frame is also the context object, so the connection ends with it and the captured
        // pointer is not used afterwards.
        connect(list, &Layoutwidget::sendSelectedLayout, frame,
            [frame](QVector<LayoutinfoStruct> cells, const int &mode, const int &seconds) {
                emit frame->sendSelectedLayout(cells, mode, seconds);
            });
        connect(list, &Layoutwidget::stopAllPlayer, frame, &FormVideoPlayer::stopAllPlayer);
        connect(list, &Layoutwidget::layoutChannelsRemoved, frame, &FormVideoPlayer::removeLayoutChannels);
        connect(frame, &FormVideoPlayer::gridClosed, list, &Layoutwidget::slot_gridClosed);
    }
    if (OperatorWidget *panel = operatorPanel()) {
        connect(panel, &OperatorWidget::sendServer, frame, &FormVideoPlayer::sendServer);
        connect(panel, &OperatorWidget::signal_3dPtzEnable, frame, &FormVideoPlayer::signal_3dPtzEnable);
    }
    connect(this, &LiveViewWidget::fullScreen, frame, &FormVideoPlayer::slot_fullScreen);
    connect(this, &LiveViewWidget::snapshoot, frame, &FormVideoPlayer::snapshoot);
    connect(this, &LiveViewWidget::ctrlRecord, frame, &FormVideoPlayer::ctrlRecord);
    connect(frame, &FormVideoPlayer::lockscreen, this, &LiveViewWidget::lockscreen);
    // Removes every link from this signal to the frame before making the one wanted, so that one
    // move calls the slot once.
    disconnect(this, &LiveViewWidget::moveNavigatiomWidget, frame, nullptr);
    connect(this, &LiveViewWidget::moveNavigatiomWidget, frame, &FormVideoPlayer::slot_moveNavigatiomWidget);
    connect(frame, &FormVideoPlayer::openTemperatureCurve, this, &LiveViewWidget::openTemperatureCurve);
    connect(this, &LiveViewWidget::closeTemperatureCurve, frame, &FormVideoPlayer::closeTemperatureCurve);
    frame->setPlayerType(kLivePlayerType);
    connect(m_toolBox, &ZqToolBox::currentChanged, this, &LiveViewWidget::on_toolBox_currentChanged);
}

Layoutwidget *LiveViewWidget::layoutList() const
{
    // The cast gives null for a missing page as well as for a widget of another class.
    return qobject_cast<Layoutwidget *>(m_toolBox->getLayoutWidget());
}

DeviceWidget *LiveViewWidget::deviceTree() const
{
    return qobject_cast<DeviceWidget *>(m_toolBox->getDeviceWidget());
}

OperatorWidget *LiveViewWidget::operatorPanel() const
{
    return qobject_cast<OperatorWidget *>(m_toolBox->getOperatorWidget());
}

void LiveViewWidget::slot_moveNavigatiomWidget()
{
    // Passed on even when the page is hidden, unlike the shortcut slots below, which ask
    // isActivePage first.
    emit moveNavigatiomWidget();
}

bool LiveViewWidget::isActivePage() const
{
    // Keeps a shortcut from acting on a live-view page that is hidden behind another tab or lies
    // in a window without the focus.
    return window()->isActiveWindow() && isVisible();
}

void LiveViewWidget::slot_fullScreen()
{
    if (isActivePage())
        emit fullScreen();
}

void LiveViewWidget::slot_snapshoot()
{
    if (isActivePage())
        emit snapshoot();
}

void LiveViewWidget::slot_ctrlRecord()
{
    if (isActivePage())
        emit ctrlRecord();
}

void LiveViewWidget::slot_startPlay(QVector<int> p_vecChannelId)
{
    // The tree's signal carries only the channels; the page adds the flag the frame's signal
    // expects.
    emit startPlay(p_vecChannelId, true);
}

void LiveViewWidget::slot_doubleClickedPlay(int p_nChannelId)
{
    emit doubleClickedPlay(p_nChannelId, true);
}

void LiveViewWidget::slot_changeStream(int p_nStreamId, int p_nChannelId)
{
    emit changeStream(p_nStreamId, p_nChannelId, true);
}

void LiveViewWidget::setPreviewConfigParam(const PreviewConfigParam &param)
{
    // Kept even when the layout id is empty, because initForm reads the id, mode and channels
    // again at the first show.
    m_param = param;
    if (param.layoutId.isEmpty())
        return;
    // The tool box shows its first item for a moment while it sets up, and
    // the layout list plays its current layout after its first show. With
    // RestoreLayout off the saved layout must wait until the operator opens
    // the list, so the list learns the id only then.
    const int layoutId = param.layoutId.toInt();
    // An id of 0 or less names no saved layout, so there is nothing to hold back. Text that is not
    // a number also becomes 0 here.
    if (AppConfigHelper::getInstance()->getLoginConfig().RestoreLayout || layoutId <= 0) {
        if (Layoutwidget *list = layoutList())
            list->setCurrentLayoutId(layoutId);
    } else {
        m_pendingLayoutId = layoutId;
    }
    m_frame->setLayoutMode(param.layoutMode.toInt());
}

void LiveViewWidget::doAfterWidgetShow()
{
    // Later shows return here, so coming back to the page does not reset the tool box or replay
    // the saved channels over what the operator has opened since.
    if (m_isInitDone)
        return;
    // Set before the call, so that a nested call during initForm returns at once.
    m_isInitDone = true;
    initForm();
}

void LiveViewWidget::initForm()
{
    const int deviceItem = 3;
    const int layoutItem = 2;
    // With id \"7\" and RestoreLayout on, the layout list opens; with it off, the device tree
    // does. Id \"0\" opens the tree and replays the saved channels, while an empty id opens the
    // tree and replays nothing.
    if (!m_param.id.isEmpty()) {
        const int layoutId = m_param.layoutId.isEmpty() ? -1 : m_param.layoutId.toInt();
        const bool restoreLayout = AppConfigHelper::getInstance()->getLoginConfig().RestoreLayout;
        m_toolBox->setCurrentPage(restoreLayout && layoutId > 0 ? layoutItem : deviceItem);
        if (!m_param.layoutId.isEmpty() && layoutId <= 0) {
            // toInt gives 0 for unreadable text, which would pass as a mode; the flag tells it
            // from a real 0.
            bool isNumber = false;
            const int mode = m_param.layoutMode.toInt(&isNumber);
            if (isNumber && mode >= 0 && !m_param.channels.isEmpty())
                m_frame->setLayoutAndPlay(mode, m_param.channels);
        }
    } else {
        m_toolBox->setCurrentPage(deviceItem);
    }
    if (Layoutwidget *list = layoutList())
        list->initForm();
    if (OperatorWidget *panel = operatorPanel())
        panel->initForm();
}

int LiveViewWidget::getCurrentLayoutId()
{
    // The list has not been given a held-back id yet, so its own answer would miss the layout this
    // page was opened with.
    if (m_pendingLayoutId > 0)
        return m_pendingLayoutId;
    Layoutwidget *list = layoutList();
    return list ? list->getCurrentLayoutId() : -1;
}

void LiveViewWidget::on_toolBox_currentChanged(int)
{
    Layoutwidget *list = layoutList();
    if (!m_isInitDone || m_pendingLayoutId <= 0 || !list || m_toolBox->currentWidget() != list)
        return;
    list->setCurrentLayoutId(m_pendingLayoutId);
    m_pendingLayoutId = 0;
    // Lists again and plays the layout now current.
    list->doAfterWidgetShow();
}

QVector<QPair<int, int>> LiveViewWidget::getLayoutChannels()
{
    return m_frame->getLayoutChannels();
}

int LiveViewWidget::getLayoutMode()
{
    return m_frame->getLayoutMode();
}

void LiveViewWidget::doBeforeWidgetClose()
{
    m_frame->doBeforeWidgetClose();
    // Only hidden, not deleted. The guarded pointer is null if the dialog was never opened or is
    // already gone.
    if (m_temperatureCurve)
        m_temperatureCurve->hide();
    if (Layoutwidget *list = layoutList())
        list->disconnectSignals();
}

void LiveViewWidget::openTemperatureCurve(int channelId)
{
    qDebug() << "LiveViewWidget::openTemperatureCurve " << channelId;
    // Created at the first request and then reused for other channels. The pointer turns null if
    // the dialog is destroyed, and the next request creates another.
    if (!m_temperatureCurve) {
        m_temperatureCurve
            = LiveViewToolRegistry::createTool(LiveViewToolRegistry::TemperatureCurveTool, this);
        if (!m_temperatureCurve)
            return; // the thermal subsystem is not part of this program
    }
    QWidget *dialog = m_temperatureCurve;
    // The dialog is known here only as a QWidget, so its signal is found by text and the spelling
    // must match exactly. Disconnecting first keeps one link per dialog: without it, after three
    // openings one close would be reported three times.
    if (dialog->metaObject()->indexOfSignal("closeWiget(int)") >= 0) {
        disconnect(dialog, SIGNAL(closeWiget(int)), this, SIGNAL(closeTemperatureCurve(int)));
        connect(dialog, SIGNAL(closeWiget(int)), this, SIGNAL(closeTemperatureCurve(int)));
    }
    // Called by name, so the dialog must offer it as a slot or invokable method taking an int. It
    // comes before show(), so the dialog appears with its channel already set.
    QMetaObject::invokeMethod(dialog, "setChannelUid", Q_ARG(int, channelId));
    if (dialog->isHidden()) {
        dialog->show();
    } else if (auto *page = qobject_cast<BaseWidget *>(dialog)) {
        // show() has no effect on a dialog already visible, so the page's after-show step is
        // called directly for the new channel.
        page->doAfterWidgetShow();
    }
}
