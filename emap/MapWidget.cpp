/*
 * Runs the map page: it shows one map with its sub-maps and cameras, lets the editor change them,
 * and plays camera video in windows beside the map. Choosing a map leads to slotMapSelected, which
 * loads the map's children and cameras and then calls showScene, at once or after the picture has
 * been downloaded. Edits gather in m_mapPendingMaps and m_mapPendingIpcs until savePendingChanges
 * sends them, on leaving edit mode, switching maps, adding a map or closing the page. A new map
 * passes from the dialog through an upload polled by timer to addMapRecord. layoutMapArea shares
 * the space between map and video windows, and m_winRects keeps the windows' places for the lines
 * drawn from camera to window.
 */
#include "MapWidget.h"

#include "AddNewMapDialog.h"
#include "AppGlobalCache.h"
#include "BoundedImageReader.h"
#include "CuKPTClientDeviceManager.h"
#include "DeviceWidget.h"
#include "FormAlarmVideoWidget.h"
#include "InputValidators.h"
#include "KPTClientMapManager.h"
#include "KPTErrorCodeTranslator.h"
#include "KptClient.h"
#include "KptClientAlarmManager.h"
#include "MapGraphWidget.h"
#include "MapLineOverlay.h"
#include "MapRules.h"
#include "MapTreeView.h"
#include "MapUtil.h"
#include "MapZoomControl.h"
#include "StyleType.h"
#include "VideoSubWin.h"
#include "VideoSubWinFactory.h"
#include "ZqLoaddingWidget.h"
#include "ZqMessageDialog.h"
#include "ZqToolBox.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace {

// The one user id that gets the edit buttons; for other users initForm hides them.
constexpr int kMapEditorId = 1;
constexpr int kLiveStream = 2; // the secondary stream
constexpr int kWindowCount = 6;
// How long a line from camera to window stays visible. It is read each time showLine runs, so a
// change applies from the next line on.
int lineMs = 3000;

bool isEditor()
{
    return KptClient::getInstance()->m_nUserId == kMapEditorId;
}

QString errorOf(CuKPTClientManager *manager)
{
    return manager->getLastErrorString();
}

} // namespace

int MapWidget::lineTimeMs()
{
    return lineMs;
}

void MapWidget::setLineTimeMsForTest(int ms)
{
    lineMs = ms;
}

// Builds the widgets and connections only. The map list is taken up in showEvent, when the page is
// first shown.
MapWidget::MapWidget(QWidget *parent)
    : BaseWidget(parent)
{
    m_ui.setupUi(this);
    connect(m_ui.pushButtonAdd, &QPushButton::clicked, this, &MapWidget::on_pushButtonAdd_clicked);
    connect(m_ui.pushButtonDelete, &QPushButton::clicked, this, &MapWidget::on_pushButtonDelete_clicked);
    connect(m_ui.pushButtonEdit, &QPushButton::clicked, this, &MapWidget::on_pushButtonEdit_clicked);
    connect(m_ui.mapLayout[0], &QPushButton::clicked, this, &MapWidget::on_mapLayout1_clicked);
    connect(m_ui.mapLayout[1], &QPushButton::clicked, this, &MapWidget::on_mapLayout2_clicked);
    connect(m_ui.mapLayout[2], &QPushButton::clicked, this, &MapWidget::on_mapLayout3_clicked);
    initForm();
}

// A running upload timer means this page opened the manager's upload, so it must close it. The
// temporary folder is a member and goes after this body, when the transfer no longer reads from
// it.
MapWidget::~MapWidget()
{
    if (m_nUploadTimerId != 0)
        KPTClientMapManager::getInstance()->closeUpload();
}

// Refers to the manager's own list, not a copy, so maps added or deleted there are seen on the
// next call. Before the first show the pointer is null and an empty list stands in, so callers
// need no check.
const std::vector<OstrelLocalMap> &MapWidget::maps() const
{
    static const std::vector<OstrelLocalMap> none;
    return m_pMaps ? *m_pMaps : none;
}

// Null when the tool box has no map tree page of this type, so callers test the result.
MapTreeView *MapWidget::mapTree() const
{
    return qobject_cast<MapTreeView *>(m_ui.toolbox->getMapTreeView());
}

bool MapWidget::isLineShown() const
{
    return m_pLineOverlay->isLineShown();
}

QPoint MapWidget::lineCameraPoint() const
{
    return m_pLineOverlay->cameraPoint();
}

QPoint MapWidget::lineWindowPoint() const
{
    return m_pLineOverlay->windowPoint();
}

QWidget *MapWidget::zoomControl() const
{
    return m_pZoom;
}

QLabel *MapWidget::percentLabel() const
{
    return m_pZoom->percentLabel();
}

DeviceWidget *MapWidget::deviceTree() const
{
    return qobject_cast<DeviceWidget *>(m_ui.toolbox->getDeviceWidget());
}

void MapWidget::buildZoomControl()
{
    m_pZoom = new MapZoomControl(m_ui.widgetMap);
    connect(m_pZoom, &MapZoomControl::zoomIn, m_ui.widgetMap, &MapGraphWidget::zoomIn);
    connect(m_pZoom, &MapZoomControl::zoomOut, m_ui.widgetMap, &MapGraphWidget::zoomOut);
    connect(m_ui.widgetMap, &MapGraphWidget::scaled, this, &MapWidget::scaled);
}

// Runs once from the constructor, and the order matters: the window factory must exist before the
// device tree is connected to it, and the overlay and zoom control are made as children of the map
// view, so their coordinates are those of the view.
void MapWidget::initForm()
{
    setWidgetStyle(m_ui.labelMapName, LabelTitleLevel2);
    for (QPushButton *button : { m_ui.pushButtonAdd, m_ui.pushButtonDelete, m_ui.pushButtonEdit })
        setWidgetStyle(button, ButtonLight);
    m_pMapUtil = new MapUtil(this);
    connect(m_pMapUtil, &MapUtil::downloadFinished, this, &MapWidget::slotDownloadMapFinished);
    m_ui.toolbox->initPages(true, false, true, false, true, 1);
    m_pNewMapDialog = new AddNewMapDialog(this);
    connect(
        m_pNewMapDialog, &AddNewMapDialog::signalMapSelectFinished, this, &MapWidget::slotMapSelectFinished);

    MapGraphWidget *view = m_ui.widgetMap;
    connect(view, &MapGraphWidget::signalSubMapButtonClicked, this, &MapWidget::slotSubMapButtonClicked);
    connect(view, &MapGraphWidget::signalIpcButtonClicked, this, &MapWidget::slotIpcButtonClicked);
    connect(view, &MapGraphWidget::signalIpcButtonPress, this, &MapWidget::slotIpcButtonPress);
    connect(view, &MapGraphWidget::signalAddButtonClicked, this, &MapWidget::slotAddButtonClicked);
    connect(view, &MapGraphWidget::signalAddMap, this, &MapWidget::slotAddButtonClicked);
    // A delete asked for on the map itself also has to remove the sub-map's button, hence true.
    connect(view, &MapGraphWidget::signalDelMap, this, [this](int id) { deleteMap(id, true); });
    connect(view, &MapGraphWidget::signalAddDev, this, &MapWidget::slotAddDev);
    connect(view, &MapGraphWidget::signalDelDevice, this, &MapWidget::slotDelDevClicked);
    connect(view, &MapGraphWidget::signalIpcInfoChanged, this, &MapWidget::slotDevInfoChanged);
    connect(view, &MapGraphWidget::signalMapInfoChanged, this, &MapWidget::slotMapInfoChanged);
    if (MapTreeView *tree = mapTree()) {
        connect(tree, &MapTreeView::signalMapSelected, this, &MapWidget::slotMapSelected);
        connect(tree, &MapTreeView::signalAddMap, this, &MapWidget::slotAddButtonClicked);
        connect(tree, &MapTreeView::signalDelMap, this, &MapWidget::slotDelMapClicked);
        connect(tree, &MapTreeView::signalRenameMap, this, &MapWidget::slotRenameMapClicked);
    }
    connect(KptClient::getInstance(), &KptClient::signalDeviceInfoChanged, this,
        &MapWidget::slot_signalDeviceInfoChanged);
    m_strMapsDir = MapUtil::mapsDir();
    // Hiding the Edit button here lasts, because view mode in setEditMode hides Delete and Add but
    // does not touch Edit.
    if (!isEditor()) {
        m_ui.pushButtonEdit->hide();
        m_ui.pushButtonDelete->hide();
        m_ui.pushButtonAdd->hide();
    }

    m_pFactory = new VideoSubWinFactory(m_ui.widgetMapContainer);
    m_pFactory->createSubWins(m_nPlayerType, 1, kWindowCount);
    // layoutMapArea gives cell 1 to the map, so window 2 is the first one left for video.
    m_pFactory->selectWindow(2, false);
    qDebug() << "maps local dir " << m_strMapsDir;
    connect(KptClientAlarmManager::getInstance(), &KptClientAlarmManager::signalAlarmNotifyReceived, this,
        &MapWidget::slotAlarmNotifyReceived);
    connect(this, &MapWidget::devPlay, m_pFactory, &VideoSubWinFactory::slot_devPlay);
    connect(this, &MapWidget::doubleClickedPlay, m_pFactory,
        qOverload<int, int>(&VideoSubWinFactory::slot_doubleClickedPlay));
    connect(m_pFactory, &VideoSubWinFactory::sendWarning, this, &MapWidget::slot_sendWarning);
    connect(m_pFactory, &VideoSubWinFactory::winSelected, this, &MapWidget::slot_winSelected);
    connect(m_pFactory, &VideoSubWinFactory::closeAll, this, &MapWidget::slot_closeAll);
    connect(m_pFactory, &VideoSubWinFactory::close, this, &MapWidget::slot_close);

    auto *player = new FormAlarmVideoWidget(this);
    player->setIconStyle(QStringLiteral("QLabel{image:url(:/images/default/map/map_device.png);}"));
    player->hide();
    m_pPopupPlayer = player;

    // Without focus the button cannot be pressed by the space key; it takes a mouse click.
    m_ui.pushButtonDelete->setFocusPolicy(Qt::NoFocus);
    m_pDeleteBox = new ZqMessageDialog(this);
    connect(m_pDeleteBox, &ZqMessageDialog::signalConfirmed, this, &MapWidget::slotConfirmDeleteMapMain);
    setTitle(tr("TK_Map"));
    m_ui.pushButtonAdd->setText(tr("TK_Add"));
    m_ui.pushButtonAdd->setIcon(QIcon(QStringLiteral(":images/default/devmanage/add_16.png")));

    if (DeviceWidget *devices = deviceTree()) {
        devices->setMultiSelection(false);
        connect(devices, &DeviceWidget::startPlay, this, &MapWidget::slot_startPlay);
        connect(devices, &DeviceWidget::doubleClickedPlay, this, &MapWidget::slot_doubleClickedPlay);
        connect(devices, &DeviceWidget::changeStream, this, &MapWidget::slot_changeStream);
        connect(devices, &DeviceWidget::stopPlay, m_pFactory, &VideoSubWinFactory::slot_stopPlay);
        connect(m_pFactory, &VideoSubWinFactory::winSelected, devices, &DeviceWidget::slot_winSelected);
        devices->setChannelShowType(0);
    }

    m_pLineOverlay = new MapLineOverlay(m_ui.widgetMap);
    m_pLineTimer = new QTimer(this);
    // The timer repeats by default; slotClearDrawLine stops it, so each line is cleared once.
    connect(m_pLineTimer, &QTimer::timeout, this, &MapWidget::slotClearDrawLine);
    buildZoomControl();
    initTranslation();
}

void MapWidget::initTranslation()
{
    setTitle(tr("TK_Map"));
    m_ui.pushButtonDelete->setText(tr("TK_Delete"));
    // The hidden state of the Delete button stands for the mode. isHidden() reports an explicit
    // hide(), so the answer is right even before the page itself is visible.
    m_ui.pushButtonEdit->setText(m_ui.pushButtonDelete->isHidden() ? tr("TK_Edit") : tr("TK_ExitEdit"));
    m_ui.pushButtonAdd->setText(tr("TK_Add"));
    m_ui.mapLayout[0]->setToolTip(tr("TK_OneLayout"));
    m_ui.mapLayout[1]->setToolTip(tr("TK_FourLayout"));
    m_ui.mapLayout[2]->setToolTip(tr("TK_SixLayout"));
    for (QPushButton *button : m_ui.mapLayout)
        button->setText(QString());
}

void MapWidget::setTips(const QString &text, ZqMessageBoxFlowDownWidget::MessageType kind)
{
    // Kept so that the last message can be read back after the base class has shown it.
    m_strLastTip = text;
    BaseWidget::setTips(text, kind);
}

// --- Showing maps -----------------------------------------------------------

void MapWidget::showEvent(QShowEvent *event)
{
    BaseWidget::showEvent(event);
    if (!m_bFirstShow)
        return;
    // The rest is done on the first show only; later shows keep the chosen map, mode and layout.
    m_bFirstShow = false;
    // Must be set before the root map is selected, since slotMapSelected searches maps(), which is
    // empty until now.
    m_pMaps = &KPTClientMapManager::getInstance()->getMapList();
    if (MapTreeView *tree = mapTree())
        tree->selectRootMap();
    // An editor without maps starts in edit mode, where setEditMode leaves just the Add button
    // visible. In the other cases the page starts in view mode.
    setEditMode(maps().empty() && isEditor() ? 1 : 0);
    layoutMapArea();
    restoreSavedLayout();
}

// Makes a map current. Choosing the map already shown does nothing, so its scene and zoom are not
// reset by a second click.
void MapWidget::slotMapSelected(int mapId)
{
    if (mapId == m_objCurrentMap.get_id())
        return;
    hideLine();
    // Done before the lists below are cleared and read again, so edits made on the old map are
    // sent first. Entries that fail stay pending and are tried again at the next save.
    savePendingChanges();
    m_mapSubMaps.clear();
    m_mapIpcs.clear();
    // One pass finds both the map itself and its direct children; deeper descendants are not shown
    // on it.
    for (const OstrelLocalMap &map : maps()) {
        if (map.get_id() == mapId)
            m_objCurrentMap = map;
        else if (map.get_parent_map_id() == mapId)
            m_mapSubMaps.insert(map.get_id(), map);
    }
    KptClient::getInstance()->getChannelsByMapId(m_objCurrentMap.get_id(), m_mapIpcs);
    const QString name = QString::fromStdString(m_objCurrentMap.get_local_map_url());
    // A picture already in the maps folder is shown at once. For a missing one the scene waits for
    // slotDownloadMapFinished, and until then the view keeps its earlier content.
    if (MapUtil::fileExists(name)) {
        showScene();
    } else if (!m_pMapUtil->download(name)) {
        KPTClientMapManager *manager = KPTClientMapManager::getInstance();
        // A name that is not plain is refused before the manager is asked, so the manager holds no
        // error about it and the page uses its own text.
        setTips(MapUtil::isPlainName(name) ? errorOf(manager) : tr("TK_ImageLoadFaile"),
            ZqMessageBoxFlowDownWidget::Error);
    }
    updatePathLabel();
}

void MapWidget::slotDownloadMapFinished(int code)
{
    if (code == 0) {
        showScene();
        return;
    }
    setTips(
        KPTErrorCodeTranslator::getInstance()->translateErrorCode(code), ZqMessageBoxFlowDownWidget::Error);
}

// Rebuilds the view from m_mapSubMaps and m_mapIpcs. A channel keeps its centre and its two points
// as texts such as "0,100", which textToPoint turns into coordinates.
void MapWidget::showScene()
{
    QVector<MapSubMapInfo> subMaps;
    for (const OstrelLocalMap &map : qAsConst(m_mapSubMaps))
        subMaps.append({ map.get_id(), QString::fromStdString(map.get_local_map_name()),
            map.get_local_map_postion_x(), map.get_local_map_position_y() });
    QVector<MapIpcInfo> cameras;
    for (const OstrelChannel &channel : qAsConst(m_mapIpcs)) {
        const QPoint center = MapRules::textToPoint(channel.get_position());
        const QPoint first = MapRules::textToPoint(channel.get_point1());
        const QPoint second = MapRules::textToPoint(channel.get_point2());
        cameras.append({ channel.get_id(), QString::fromStdString(channel.get_channel_name()), center.x(),
            center.y(), first.x(), first.y(), second.x(), second.y() });
    }
    m_ui.widgetMap->setMap(
        MapUtil::localPath(QString::fromStdString(m_objCurrentMap.get_local_map_url())), subMaps, cameras);
    // setMap has just placed new items, so the current mode is applied again to make them follow
    // it.
    setEditMode(m_nEditMode);
}

// A map without a code, such as the blank record left after a delete, keeps the label as it was.
void MapWidget::updatePathLabel()
{
    const QString code = QString::fromStdString(m_objCurrentMap.get_local_map_code());
    if (code.isEmpty())
        return;
    m_ui.labelMapName->setText(MapRules::pathLabel(maps(), code));
}

// Goes through the tree instead of loading the map here, so the tree's selection and the shown map
// stay together.
void MapWidget::slotSubMapButtonClicked(int mapId)
{
    OstrelLocalMap map;
    if (!KPTClientMapManager::getInstance()->getMapInfoById(mapId, map)) {
        setTips(tr("TK_SubMapNotFound"), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    if (MapTreeView *tree = mapTree())
        tree->selectMapByCode(QString::fromStdString(map.get_local_map_code()));
    hideLine();
}

// In layout 0 there is no window beside the map, so the video opens in the popup player; in the
// other layouts the factory gets it. Either way the click ends the camera's alarm display.
void MapWidget::slotIpcButtonClicked(int channelId)
{
    if (m_nLayoutMode != 0)
        emit devPlay(kLiveStream, { channelId });
    else
        showPopupPlayer(channelId);
    m_ui.widgetMap->stopAlarm(channelId);
}

// A channel the client does not know leads to an empty uid and name; the player is still shown.
// The cast relies on initForm having stored a FormAlarmVideoWidget in m_pPopupPlayer.
void MapWidget::showPopupPlayer(int channelId)
{
    const OstrelChannel *channel = KptClient::getInstance()->getChannelById(channelId);
    const QString uid = channel ? QString::fromStdString(channel->get_channel_uid()) : QString();
    const QString name = channel ? QString::fromStdString(channel->get_channel_name()) : QString();
    auto *player = static_cast<FormAlarmVideoWidget *>(m_pPopupPlayer);
    player->showAlarmVideo(32, uid, QString(), name, true);
    player->show();
}

// Marks the camera whose uid matches the alarm. Cameras on other maps are not searched, and a
// hidden page ignores the alarm altogether; nothing is kept for later.
void MapWidget::slotAlarmNotifyReceived(OstrelAlarmMessage alarm, int)
{
    if (!isVisible())
        return;
    const std::string uid = alarm.get_uid();
    qDebug() << "slotAlarmNotifyReceived alarm_uid " << QString::fromStdString(uid);
    for (const OstrelChannel &channel : qAsConst(m_mapIpcs)) {
        qDebug() << "slotAlarmNotifyReceived uid " << QString::fromStdString(channel.get_channel_uid());
        if (channel.get_channel_uid() == uid) {
            m_ui.widgetMap->showAlarm(channel.get_id());
            return;
        }
    }
}

void MapWidget::slot_signalDeviceInfoChanged(OstrelDevice device, OstrelOperatorType type)
{
    if (type != OstrelOperatorDelete)
        return;
    // The ids are collected first because takeCameraOff removes entries from m_mapIpcs, which must
    // not change while it is being walked.
    QVector<int> channelIds;
    for (const OstrelChannel &channel : qAsConst(m_mapIpcs)) {
        if (channel.get_device_id() == device.get_id())
            channelIds.append(channel.get_id());
    }
    for (const int id : channelIds)
        takeCameraOff(id);
}

void MapWidget::scaled(double percent)
{
    m_pZoom->setPercent(percent);
}

// --- Editing -------------------------------------------------------------------

void MapWidget::setEditMode(int mode)
{
    // Mode 1 is editing; any other value is treated as viewing. Buttons, map view and the tree's
    // context menu are switched together here, so m_nEditMode should not be set elsewhere.
    MapTreeView *tree = mapTree();
    if (mode == 1) {
        m_ui.pushButtonEdit->setText(tr("TK_ExitEdit"));
        m_ui.pushButtonEdit->setIcon(QIcon(QStringLiteral(":images/default/map/saved.svg")));
        m_ui.pushButtonDelete->setIcon(QIcon(QStringLiteral(":images/default/map/delete.svg")));
        for (QPushButton *button : { m_ui.pushButtonDelete, m_ui.pushButtonEdit, m_ui.pushButtonAdd })
            button->show();
        m_ui.widgetMap->setEditMode(1);
        if (tree)
            tree->setContextMenuEnabled(1);
        // Without maps there is nothing to delete and no reason to leave edit mode, so Add alone
        // remains of the three buttons shown above.
        if (maps().empty() && isEditor()) {
            m_ui.pushButtonDelete->hide();
            m_ui.pushButtonEdit->hide();
        }
    } else {
        m_ui.pushButtonEdit->setText(tr("TK_Edit"));
        m_ui.pushButtonEdit->setIcon(QIcon(QStringLiteral(":images/default/map/modify.svg")));
        m_ui.pushButtonDelete->hide();
        m_ui.pushButtonAdd->hide();
        m_ui.widgetMap->setEditMode(0);
        if (tree)
            tree->setContextMenuEnabled(0);
    }
    m_nEditMode = mode;
}

void MapWidget::on_pushButtonEdit_clicked()
{
    if (m_nEditMode != 1) {
        setEditMode(1);
        return;
    }
    // A failed save keeps the page in edit mode with the failed entries.
    if (!savePendingChanges())
        return;
    setTips(tr("TK_SaveSuccess"), ZqMessageBoxFlowDownWidget::Success);
    setEditMode(0);
    // After saving, an editor without maps is put back into edit mode, as at the first show,
    // because view mode would hide the Add button.
    if (maps().empty() && isEditor()) {
        m_ui.pushButtonDelete->hide();
        m_ui.pushButtonEdit->hide();
        setEditMode(1);
    }
}

// Sends the pending edits one at a time and drops each entry the platform accepted. If the second
// of three maps fails, just that one stays pending, the other two are not sent again, and the
// result is false. When several fail, the last error is the one shown. With nothing pending it
// returns true without showing the loading widget.
bool MapWidget::savePendingChanges()
{
    if (m_mapPendingMaps.isEmpty() && m_mapPendingIpcs.isEmpty())
        return true;
    ZqLoaddingWidget loading(this);
    loading.startLoadding(0);
    QString error;
    KPTClientMapManager *mapManager = KPTClientMapManager::getInstance();
    for (auto it = m_mapPendingMaps.begin(); it != m_mapPendingMaps.end();) {
        if (mapManager->modifyMap(it.value())) {
            // erase() already returns the next entry, so the iterator is advanced by hand only
            // when the entry stays.
            it = m_mapPendingMaps.erase(it);
        } else {
            error = errorOf(mapManager);
            ++it;
        }
    }
    CuKPTClientDeviceManager *deviceManager = CuKPTClientDeviceManager::getInstance();
    for (auto it = m_mapPendingIpcs.begin(); it != m_mapPendingIpcs.end();) {
        // A reference into the pending entry, valid until the erase below; the request is
        // therefore filled completely before it is sent. It carries name and site along with the
        // position, taken from the same copy.
        const OstrelChannel &channel = it.value();
        OstrelModifyChannelRequestMessage request;
        request.channel_id = channel.get_id();
        request.map_id = channel.get_map_id();
        request.setName(channel.get_channel_name());
        request.setPoint1(channel.get_point1());
        request.setPoint2(channel.get_point2());
        request.setPosition(channel.get_position());
        request.setSite(channel.get_site());
        if (deviceManager->updateChannel(request)) {
            it = m_mapPendingIpcs.erase(it);
        } else {
            error = errorOf(deviceManager);
            ++it;
        }
    }
    if (error.isEmpty())
        return true;
    setTips(error, ZqMessageBoxFlowDownWidget::Error);
    return false;
}

void MapWidget::on_pushButtonAdd_clicked()
{
    slotAddButtonClicked(QPoint(0, 0));
}

// First half of adding a map: the position is stored in m_objNewMap now, and slotMapSelectFinished
// fills in the rest once the dialog is confirmed. The depth check comes first so that the user
// does not pick a picture in vain.
void MapWidget::slotAddButtonClicked(QPoint pos)
{
    if (MapRules::isNestedTooDeep(maps(), m_objCurrentMap.get_id())) {
        setTips(tr("TK_TooMuchSubMap"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    qDebug() << "slotAddButtonClicked " << pos;
    m_objNewMap.set_local_map_postion_x(pos.x());
    m_objNewMap.set_local_map_position_y(pos.y());
    m_pNewMapDialog->showDialog();
}

// Second half of adding a map: checks the picture, writes a scaled copy into a temporary folder
// and starts its upload. The map record itself is created only after the upload has succeeded, in
// checkUploadState.
void MapWidget::slotMapSelectFinished(QString name, QString path)
{
    savePendingChanges();
    // The first map has no current map to hang under, so it gets 1 as its parent.
    const int parentId = maps().empty() ? 1 : m_objCurrentMap.get_id();
    QString readError;
    const QImage picture = BoundedImageReader::read(path, &readError);
    if (picture.isNull()) {
        qCritical() << "load " + path + " failed!" << readError;
        setTips(tr("TK_ImageLoadFaile"), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    // The code names both the record and the picture file, so no upload can start without a free
    // one.
    const QString code = MapRules::newMapCode(maps(), parentId);
    if (code.isEmpty()) {
        setTips(tr("TK_NoFreeMapCode"), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    // One upload at a time. The check has to come before m_uploadDir is replaced, since that would
    // delete the folder the running upload reads from.
    if (m_nUploadTimerId != 0) {
        setTips(tr("TK_ImageLoadFaile"), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    // A private folder per add: nothing of the shared temporary folder is
    // touched.
    m_uploadDir = std::make_unique<QTemporaryDir>();
    const QString suffix = QFileInfo(path).suffix();
    // The file takes the map's code and the last suffix of the chosen file: with code 12,
    // "plan.v2.png" becomes "12.png". The suffix also tells QImage::save which format to write.
    const QString fileName = code + QLatin1Char('.') + suffix;
    m_strUploadPath = m_uploadDir->isValid() ? m_uploadDir->filePath(fileName) : QString();
    // Fits the picture into 1024 by 768 without distorting it: 4000 x 2000 becomes 1024 x 512.
    // Smaller pictures are enlarged in the same way, so 800 x 400 also becomes 1024 x 512.
    const QImage scaled = picture.scaled(1024, 768, Qt::KeepAspectRatio, Qt::FastTransformation);
    if (m_strUploadPath.isEmpty() || !scaled.save(m_strUploadPath) || !QFileInfo::exists(m_strUploadPath)) {
        qCritical() << m_strUploadPath + " not exist!";
        setTips(tr("TK_ImageLoadFaile"), ZqMessageBoxFlowDownWidget::Error);
        m_uploadDir.reset();
        return;
    }
    m_objNewMap.set_local_map_name(name.toStdString());
    m_objNewMap.set_local_map_code(code.toStdString());
    // Width and height are those of the chosen picture, not of the scaled copy that is uploaded.
    m_objNewMap.set_local_map_width(picture.width());
    m_objNewMap.set_local_map_height(picture.height());
    m_objNewMap.set_local_map_note(std::string());
    m_objNewMap.set_local_map_url(fileName.toStdString());
    m_objNewMap.set_parent_map_id(parentId);
    KPTClientMapManager *manager = KPTClientMapManager::getInstance();
    if (!manager->uploadMap(m_strUploadPath, MapUtil::remotePath(fileName))) {
        // The upload is closed before the folder with its source file is removed.
        manager->closeUpload();
        setTips(errorOf(manager), ZqMessageBoxFlowDownWidget::Error);
        m_uploadDir.reset();
        return;
    }
    // From here checkUploadState follows the transfer; a timer id other than 0 also marks the
    // upload as this page's own.
    m_nUploadTimerId = startTimer(MapUtil::pollIntervalMs(), Qt::CoarseTimer);
}

void MapWidget::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_nUploadTimerId)
        checkUploadState();
    else
        BaseWidget::timerEvent(event);
}

// States 1 to 3 mean the upload is still going on; 4 and 5 are taken as success and everything
// else as failure. Only after success is the record added, so no record points to a picture that
// was not transferred.
void MapWidget::checkUploadState()
{
    KPTClientMapManager *manager = KPTClientMapManager::getInstance();
    const MapTransInfo info = manager->getTransInfo();
    qDebug() << "trans state changed! "
             << "m_nFileTransState " << info.m_nFileTransState << "m_nTransSize " << info.m_nTransSize
             << "m_nFileSize " << info.m_nFileSize << "m_objFileName " << info.m_objFileName;
    const int state = info.m_nFileTransState;
    if (state >= 1 && state <= 3)
        return;
    killTimer(m_nUploadTimerId);
    // Cleared as soon as the transfer has ended, so that the next add is accepted and the
    // destructor does not close an upload it no longer owns.
    m_nUploadTimerId = 0;
    manager->closeUpload();
    if (state != 4 && state != 5) {
        setTips(KPTErrorCodeTranslator::getInstance()->translateErrorCode(
                    KPTErrorCodeTranslator::kFileTransferFailed),
            ZqMessageBoxFlowDownWidget::Error);
        m_uploadDir.reset();
        return;
    }
    const QString name = QString::fromStdString(m_objNewMap.get_local_map_url());
    const QString local = MapUtil::localPath(name);
    // The uploaded copy goes into the maps folder before the new map is selected, so
    // slotMapSelected finds it and needs no download. The old file is removed first because
    // QFile::copy does not overwrite, and the temporary folder must last until the copy is made.
    QFile::remove(local);
    QFile::copy(m_strUploadPath, local);
    m_uploadDir.reset();
    // addMapRecord works on a copy, so m_objNewMap is not altered by the add.
    OstrelLocalMap map = m_objNewMap;
    // A hidden Delete button here means the page had no maps before; with the first one added, the
    // three buttons are shown again.
    if (addMapRecord(map) && m_ui.pushButtonDelete->isHidden()) {
        for (QPushButton *button : { m_ui.pushButtonDelete, m_ui.pushButtonEdit, m_ui.pushButtonAdd })
            button->show();
    }
    if (map.get_id() > 0)
        setTips(tr("TK_AddSuccess"), ZqMessageBoxFlowDownWidget::Success);
}

// Returns false and shows the manager's error when the record is refused. On success the map is
// selected by its code, which was known before the add.
bool MapWidget::addMapRecord(OstrelLocalMap &map)
{
    KPTClientMapManager *manager = KPTClientMapManager::getInstance();
    if (!manager->addMap(map)) {
        qDebug() << "slotMapSelectFinished failed " << errorOf(manager);
        setTips(errorOf(manager), ZqMessageBoxFlowDownWidget::Error);
        return false;
    }
    if (MapTreeView *tree = mapTree())
        tree->selectMapByCode(QString::fromStdString(map.get_local_map_code()));
    return true;
}

bool MapWidget::hasSubMap(int mapId) const
{
    return MapRules::hasSubMap(maps(), mapId);
}

void MapWidget::on_pushButtonDelete_clicked()
{
    m_pDeleteBox->showMessage(tr("TK_Map"), tr("TK_MapDeleteConfim"), ZqMessageDialog::Question);
    // Over the program's window, not at the screen's corner.
    m_pDeleteBox->showInCenter();
}

// The list may have become empty while the question was open, so it is checked again on
// confirmation.
void MapWidget::slotConfirmDeleteMapMain()
{
    if (maps().empty()) {
        setTips(tr("TK_NoMapToDelete"), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    deleteMap(m_objCurrentMap.get_id(), false);
}

void MapWidget::slotDelMapClicked(int mapId)
{
    deleteMap(mapId, true);
}

// Deletes a map that has no sub-maps. The platform is asked first, and local state changes only
// after it agreed, so a refused delete leaves the page as it was.
void MapWidget::deleteMap(int mapId, bool fromScene)
{
    if (hasSubMap(mapId)) {
        setTips(tr("TK_HaveSubMap"), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    if (!KPTClientMapManager::getInstance()->deleteMap({ mapId })) {
        setTips(tr("TK_ImageDeleteFaile"), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    // Otherwise the next save would try to modify a map that no longer exists.
    m_mapPendingMaps.remove(mapId);
    if (fromScene)
        m_ui.widgetMap->removeSubMapButtons({ mapId });
    closeWindowsOfMap(mapId);
    // Reset before the root is selected, because slotMapSelected returns early when the id equals
    // the current one.
    if (mapId == m_objCurrentMap.get_id())
        m_objCurrentMap = OstrelLocalMap();
    if (MapTreeView *tree = mapTree())
        tree->selectRootMap();
    clearIfNoMaps();
    setTips(tr("TK_DeleteSuccess"), ZqMessageBoxFlowDownWidget::Success);
}

// Empties view, label and lists after the last map is gone. While maps remain it does nothing, and
// the selected root map fills the page.
void MapWidget::clearIfNoMaps()
{
    if (!maps().empty())
        return;
    m_ui.widgetMap->setMap(QString(), {}, {});
    m_ui.labelMapName->clear();
    m_ui.pushButtonDelete->hide();
    m_objCurrentMap = OstrelLocalMap();
    m_mapIpcs.clear();
    m_mapSubMaps.clear();
}

// The first rule that fails supplies the message. A blank anywhere is refused, so "Hall 2" does
// not pass. The branch for hasSpecialChar is empty because that call writes the error itself.
bool MapWidget::checkMapName(const QString &name)
{
    QString error;
    if (name.isEmpty())
        error = tr("TK_MapNameEmpty");
    else if (name.contains(QLatin1Char(' ')))
        error = tr("TK_IllegalCharacters");
    else if (hasSpecialChar(name, error))
        ;
    else
        checkStringLength(name, error, 0, 20);
    if (error.isEmpty())
        return true;
    setTips(error, ZqMessageBoxFlowDownWidget::Warning);
    return false;
}

void MapWidget::slotRenameMapClicked(int mapId, QString name)
{
    OstrelLocalMap stored;
    const bool isStored = KPTClientMapManager::getInstance()->getMapInfoById(mapId, stored);
    // The name the platform holds is kept as it is, blanks and all
    // ("Building A"); only a new name is checked.
    const bool isStoredName = isStored && name.toStdString() == stored.get_local_map_name();
    // The tree already displays the refused text, so it is given back the pending name if the map
    // was renamed earlier and not yet saved, otherwise the stored one.
    if (!isStoredName && !checkMapName(name)) {
        // The tree shows the map's own name again.
        if (MapTreeView *tree = mapTree(); tree && isStored)
            tree->restoreName(m_mapPendingMaps.value(mapId, stored));
        return;
    }
    // An earlier pending entry is extended, so a moved position is not lost. Without one the
    // current map is copied, so the renamed map must be the current one; the tree's context menu
    // asks for that selection before offering the rename.
    OstrelLocalMap renamed = m_mapPendingMaps.value(mapId, m_objCurrentMap);
    renamed.set_local_map_name(name.toStdString());
    m_mapPendingMaps.insert(mapId, renamed);
    if (mapId == m_objCurrentMap.get_id())
        m_objCurrentMap.set_local_map_name(name.toStdString());
    const QString label = m_ui.labelMapName->text();
    // Only the last part of the path is replaced: in "City>>Hall>>Floor" the last ">>" is at 10,
    // so left(12) keeps "City>>Hall>>" and the new name follows. A label without ">>" is replaced
    // whole.
    const int last = label.lastIndexOf(QStringLiteral(">>"));
    m_ui.labelMapName->setText(last < 0 ? name : label.left(last + 2) + name);
    setTips(tr("TK_ModifySuccess"), ZqMessageBoxFlowDownWidget::Success);
}

// Returns the channel's entry among the pending edits and creates it from the client's record when
// missing, so calling this already marks the channel for the next save. Null means the client does
// not know the channel. The pointer leads into m_mapPendingIpcs and must not be kept after that
// map changes.
OstrelChannel *MapWidget::pendingCopy(int channelId)
{
    auto it = m_mapPendingIpcs.find(channelId);
    if (it != m_mapPendingIpcs.end())
        return &it.value();
    const OstrelChannel *cached = KptClient::getInstance()->getChannelById(channelId);
    if (!cached)
        return nullptr;
    return &m_mapPendingIpcs.insert(channelId, *cached).value();
}

// Places a camera dragged onto the map. Only a single camera is accepted; other node types and
// drags of several are ignored with a log line.
void MapWidget::slotAddDev(Node node, QPoint pos)
{
    if (!KptClient::isIPCDevice(node.type) || node.count > 1) {
        qDebug() << "MapWidget::slotAddDev signal channel device support only!";
        return;
    }
    OstrelChannel *channel = pendingCopy(node.id);
    if (!channel) {
        qCritical() << "MapWidget::slotAddDev ipc " << node.id << " not found!";
        return;
    }
    // The two points start 100 to the right of the camera, 45 below and 45 above it: dropped at
    // (200, 100), they are (300, 145) and (300, 55).
    const QPoint first(pos.x() + 100, pos.y() + 45);
    const QPoint second(pos.x() + 100, pos.y() - 45);
    m_ui.widgetMap->addIpcItems(
        { { node.id, node.name, pos.x(), pos.y(), first.x(), first.y(), second.x(), second.y() } });
    channel->set_position(MapRules::pointToText(pos));
    channel->set_point1(MapRules::pointToText(first));
    channel->set_point2(MapRules::pointToText(second));
    channel->set_map_id(m_objCurrentMap.get_id());
    m_mapIpcs.insert(node.id, *channel);
    // The camera was just added to the view, so the mode is applied again to include it.
    m_ui.widgetMap->setEditMode(m_nEditMode);
}

void MapWidget::slotDevInfoChanged(int channelId, QPoint center, QPoint first, QPoint second)
{
    qDebug() << "slotDevInfoChanged " << channelId << center << first << second;
    OstrelChannel *channel = pendingCopy(channelId);
    if (!channel) {
        qCritical() << "MapWidget::slotDevInfoChanged " << channelId << " not found!";
        return;
    }
    channel->set_point1(MapRules::pointToText(first));
    channel->set_point2(MapRules::pointToText(second));
    channel->set_position(MapRules::pointToText(center));
    channel->set_map_id(m_objCurrentMap.get_id());
    // The scene's list is updated only if the camera is still in it, so a late change does not
    // bring back one already taken off.
    if (m_mapIpcs.contains(channelId))
        m_mapIpcs.insert(channelId, *channel);
}

// Takes a camera off the map and closes the windows playing it. The removal is a pending edit like
// the others and reaches the platform with the next save. If the client no longer knows the
// channel, it just disappears from the view and the list.
void MapWidget::takeCameraOff(int channelId)
{
    m_ui.widgetMap->removeIpcItems({ channelId });
    OstrelChannel *channel = pendingCopy(channelId);
    if (!channel) {
        qCritical() << "MapWidget::slotAddDev ipc " << channelId << " not found!";
        m_mapIpcs.remove(channelId);
        return;
    }
    // Map id 0 puts the channel on no map; position and points go back to fixed values.
    channel->set_map_id(0);
    channel->set_position("0,0");
    channel->set_point1("0,100");
    channel->set_point2("100,0");
    m_mapIpcs.remove(channelId);
    // There is no break, since the same camera may play in more than one window.
    for (auto it = m_winRects.constBegin(); it != m_winRects.constEnd(); ++it) {
        if (m_pFactory->getChannelIdByWinId(it.key()) == channelId) {
            if (VideoSubWin *win = m_pFactory->getSubWin(it.key()))
                win->slot_close();
        }
    }
}

void MapWidget::slotDelDevClicked(int channelId)
{
    qDebug() << "slotDelDevClicked " << channelId;
    takeCameraOff(channelId);
}

void MapWidget::slotMapInfoChanged(int mapId, QPoint pos)
{
    qDebug() << "slotMapInfoChanged " << mapId << pos;
    auto pending = m_mapPendingMaps.find(mapId);
    // A map already pending, after a rename for example, keeps its other changes and gets the new
    // position. Otherwise its sub-map record is moved and copied as a new pending entry.
    if (pending != m_mapPendingMaps.end()) {
        pending->set_local_map_postion_x(pos.x());
        pending->set_local_map_position_y(pos.y());
        return;
    }
    auto sub = m_mapSubMaps.find(mapId);
    if (sub == m_mapSubMaps.end())
        return;
    sub->set_local_map_postion_x(pos.x());
    sub->set_local_map_position_y(pos.y());
    m_mapPendingMaps.insert(mapId, *sub);
}

// --- Video area ----------------------------------------------------------------

void MapWidget::setLayoutMode(int mode)
{
    // Stored first because layoutMapArea reads it. An old line is hidden, as its end points no
    // longer fit the new layout.
    m_nLayoutMode = mode;
    layoutMapArea();
    hideLine();
}

void MapWidget::on_mapLayout1_clicked()
{
    setLayoutMode(0);
}

void MapWidget::on_mapLayout2_clicked()
{
    setLayoutMode(9);
}

void MapWidget::on_mapLayout3_clicked()
{
    setLayoutMode(3);
}

// Divides the container between the map and the video windows. It runs on each resize and layout
// change, and does nothing until the factory exists.
void MapWidget::layoutMapArea()
{
    if (!m_pFactory)
        return;
    const QRect area = m_ui.widgetMapContainer->rect().translated(-m_ui.widgetMapContainer->rect().topLeft());
    QMap<int, QRect> rects;
    m_pFactory->calcLayout(m_nLayoutMode, area, rects);
    // take() removes cell 1 from the list, so m_winRects and the factory calls below cover video
    // windows only. If the layout has no cell 1, the map fills the whole area.
    m_ui.widgetMap->setGeometry(rects.contains(1) ? rects.take(1) : area);
    m_winRects = rects;
    m_pFactory->hideAllSubWins();
    m_pFactory->setSubWinGeometry(rects);
    m_pFactory->resizePlayWnds(rects);
    // Overlay and zoom control depend on the map view's new size, so they follow its geometry. The
    // zoom control is raised last to lie above the overlay; on a map of 1000 x 700 it sits at
    // (960, 595).
    m_pLineOverlay->setGeometry(QRect(QPoint(0, 0), m_ui.widgetMap->size()));
    m_pLineOverlay->raise();
    m_pZoom->move(m_ui.widgetMap->width() - 40, m_ui.widgetMap->height() - 105);
    m_pZoom->raise();
}

void MapWidget::resizeEvent(QResizeEvent *event)
{
    BaseWidget::resizeEvent(event);
    layoutMapArea();
}

void MapWidget::slot_startPlay(QVector<int> channelIds)
{
    if (!channelIds.isEmpty())
        emit devPlay(kLiveStream, channelIds);
}

void MapWidget::slot_doubleClickedPlay(int channelId)
{
    emit doubleClickedPlay(kLiveStream, channelId);
}

void MapWidget::slot_changeStream(int streamId, int channelId)
{
    emit devPlay(streamId, { channelId });
}

void MapWidget::slot_sendWarning(QString text)
{
    setTips(text, ZqMessageBoxFlowDownWidget::Success);
}

// The overlay is made near the end of initForm; a call before that does nothing.
void MapWidget::hideLine()
{
    if (m_pLineOverlay)
        m_pLineOverlay->hideLine();
}

// Draws a line from the camera to its window. A window without a rectangle in the current layout
// gets none.
void MapWidget::showLine(const QPoint &cameraPoint, int winId)
{
    QRect rect;
    if (!m_pFactory->getSubWinRect(winId, rect))
        return;
    // The window's rectangle is in the container; the line is drawn over the
    // map view.
    const QPoint anchor = MapRules::windowAnchor(m_nLayoutMode, winId, rect) - m_ui.widgetMap->pos();
    m_pLineOverlay->showLine(cameraPoint, anchor);
    // Starting a running timer restarts it, so a new line gets its full time even if an older one
    // was about to be cleared.
    m_pLineTimer->start(lineMs);
}

// Draws the line to the first window, in order of window id, that plays this camera. A camera that
// is not playing gets none.
void MapWidget::slotIpcButtonPress(int channelId)
{
    QPoint pos;
    if (!m_ui.widgetMap->getIpcViewPos(channelId, pos))
        return;
    for (auto it = m_winRects.constBegin(); it != m_winRects.constEnd(); ++it) {
        if (m_pFactory->getChannelIdByWinId(it.key()) == channelId) {
            showLine(pos, it.key());
            return;
        }
    }
}

// The way back from window to camera. If the camera is not on the shown map, the other maps are
// searched, the first one holding it is opened, and its position is asked for again.
void MapWidget::slot_winSelected(QString uid)
{
    if (uid.isEmpty())
        return;
    const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(uid.toStdString());
    if (!channel)
        return;
    const int channelId = channel->get_id();
    const int winId = m_pFactory->getSelectedWinId();
    QPoint pos;
    if (!m_ui.widgetMap->getIpcViewPos(channelId, pos)) {
        bool isSwitched = false;
        for (const OstrelLocalMap &map : maps()) {
            QMap<int, OstrelChannel> placed;
            KptClient::getInstance()->getChannelsByMapId(map.get_id(), placed);
            if (placed.contains(channelId)) {
                slotSubMapButtonClicked(map.get_id());
                isSwitched = true;
                break;
            }
        }
        // The second lookup also fails while the new map's picture is still being downloaded, as
        // the cameras are placed by showScene; then no line is drawn.
        if (!isSwitched || !m_ui.widgetMap->getIpcViewPos(channelId, pos))
            return;
    }
    showLine(pos, winId);
}

void MapWidget::slot_close(int)
{
    hideLine();
}

void MapWidget::slot_closeAll()
{
    hideLine();
}

void MapWidget::slotClearDrawLine()
{
    m_pLineTimer->stop();
    hideLine();
}

// Closes each window playing a camera placed on the given map, as the client lists them.
void MapWidget::closeWindowsOfMap(int mapId)
{
    QMap<int, OstrelChannel> placed;
    KptClient::getInstance()->getChannelsByMapId(mapId, placed);
    for (const int channelId : placed.keys()) {
        for (auto it = m_winRects.constBegin(); it != m_winRects.constEnd(); ++it) {
            if (m_pFactory->getChannelIdByWinId(it.key()) == channelId) {
                if (VideoSubWin *win = m_pFactory->getSubWin(it.key()))
                    win->slot_close();
            }
        }
    }
}

QVector<QPair<int, int>> MapWidget::getLayoutChannels()
{
    QVector<QPair<int, int>> pairs;
    for (auto it = m_winRects.constBegin(); it != m_winRects.constEnd(); ++it) {
        const int channelId = m_pFactory->getChannelIdByWinId(it.key());
        // Channel id 0 stands for a window without a camera, which is left out of the (channel,
        // window) pairs.
        if (channelId != 0)
            pairs.append({ channelId, it.key() });
    }
    return pairs;
}

// Brings back a layout left in the cache; an empty layout id means there is none.
void MapWidget::restoreSavedLayout()
{
    AppGlobalCache *cache = AppGlobalCache::getInstance();
    PreviewConfigParam param = cache->getMapConfigParam();
    if (param.layoutId.isEmpty())
        return;
    const int mode = param.layoutMode.toInt();
    if (mode >= 0) {
        // Layouts 0 and 9 are taken as they are and other positive values become 3, so a stored 4
        // gives layout 3. A negative value leaves the layout alone.
        setLayoutMode(mode == 0 ? 0 : mode == 9 ? 9 : 3);
        m_pFactory->slot_sendSelectedLayout(param.channels);
    }
    // The used entry is blanked in the cache, so the same layout is not restored a second time.
    param.id.clear();
    param.layoutId.clear();
    param.layoutMode.clear();
    cache->setMapConfigParam(param);
}

void MapWidget::doBeforeWidgetClose()
{
    // Pending edits are stored as a map switch would store them.
    savePendingChanges();
    // The players are stopped before the windows they draw in are deleted.
    if (m_pFactory) {
        m_pFactory->slot_stopAllPlayerVideo(LivePlayer, true, false);
        m_pFactory->deleteAllSubWins();
    }
}
