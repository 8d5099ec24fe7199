/*
 * Keeps one map's scene and turns what the user does on it into signals. setMap empties the scene,
 * loads the picture, sizes the scene to it and creates the items, which two tables hold by id so
 * that adding a known id replaces its item. Deleting takes several steps: the context menu
 * remembers the item clicked, a message box asks, and the confirmation emits the signal. Edit mode
 * governs moving, dropping and the menu, while drawBackground locks the items whenever there is no
 * picture.
 */
#include "MapGraphWidget.h"

#include "BoundedImageReader.h"
#include "KptClient.h"
#include "MapGraphIpcButton.h"
#include "MapGraphicAddMapButton.h"
#include "MapGraphicSubMapButton.h"
#include "MapIpcConnectionLine.h"
#include "MapItemIpc.h"
#include "ZqMessageDialog.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDebug>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QGraphicsProxyWidget>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSvgWidget>
#include <QWheelEvent>

#include <cmath>

namespace {
constexpr double kZoomStep = 1.2;
// Only the user with this id is offered the add-map button on a map without a picture.
constexpr int kMapEditorId = 1;
} // namespace

MapGraphWidget::MapGraphWidget(QWidget *parent)
    : QGraphicsView(parent)
{
    m_pAddMapAction = new QAction(tr("TK_AddMap"), this);
    m_pDelMapAction = new QAction(tr("TK_DeleteMap"), this);
    m_pDelDevAction = new QAction(tr("TK_DeleteDev"), this);
    connect(m_pAddMapAction, &QAction::triggered, this, &MapGraphWidget::slotAddMap);
    connect(m_pDelMapAction, &QAction::triggered, this, &MapGraphWidget::slotDelteMap);
    connect(m_pDelDevAction, &QAction::triggered, this, &MapGraphWidget::slotDelteDev);
    setCacheMode(CacheBackground);
    // Only what changed is repainted: a drag over a map of hundreds of
    // cameras repaints the moving camera, not all of them.
    setViewportUpdateMode(MinimalViewportUpdate);
    setRenderHint(QPainter::Antialiasing);
    setTransformationAnchor(AnchorUnderMouse);
    setDragMode(ScrollHandDrag);
    setAcceptDrops(true);
    setMinimumSize(400, 400);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *scene = new QGraphicsScene(this);
    // Without an index the scene has no search tree to keep up to date while items are moved;
    // lookups go through the items one by one instead.
    scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    scene->setSceneRect(-200, -200, width(), height());
    setScene(scene);
    m_pDelDevBox = new ZqMessageDialog(this);
    m_pDelMapBox = new ZqMessageDialog(this);
    connect(m_pDelDevBox, &ZqMessageDialog::signalConfirmed, this, &MapGraphWidget::slotConfirmDelDev);
    connect(m_pDelMapBox, &ZqMessageDialog::signalConfirmed, this, &MapGraphWidget::slotConfirmDelMap);
    // Matches the initial edit mode 0; setEditMode(1) turns the menu on.
    setContextMenuPolicy(Qt::NoContextMenu);
}

MapGraphWidget::~MapGraphWidget()
{
    // Must happen here, while the scene still exists: the removals go through scene(), which Qt
    // deletes later as a child of this view.
    clearScene();
}

void MapGraphWidget::setMap(
    const QString &picturePath, const QVector<MapSubMapInfo> &subMaps, const QVector<MapIpcInfo> &cameras)
{
    clearScene();
    m_strBackground = picturePath;
    m_background = picturePath.isEmpty() ? QImage() : BoundedImageReader::read(picturePath);
    const int w = m_background.width();
    const int h = m_background.height();
    // The halving is done on whole numbers: a picture 801 pixels wide starts at -400 and ends at
    // 401. A null image gives an empty rectangle.
    scene()->setSceneRect(-w / 2, -h / 2, w, h);
    fitInView(sceneRect(), Qt::KeepAspectRatio);
    addSubMapButtons(subMaps);
    createIpcItems(cameras, false);
    // The background is cached by the view, so without this the previous map's picture could stay
    // visible.
    resetCachedContent();
    viewport()->update();
}

void MapGraphWidget::addIpcItems(const QVector<MapIpcInfo> &cameras)
{
    createIpcItems(cameras, false);
    viewport()->update();
}

void MapGraphWidget::addTrackIpcItems(const QVector<MapIpcInfo> &cameras)
{
    createIpcItems(cameras, true);
    viewport()->update();
}

// Creates the items for both plain and track cameras. Only a track call touches the line, which is
// given the camera centres in the order of the list.
void MapGraphWidget::createIpcItems(const QVector<MapIpcInfo> &cameras, bool withTrackLine)
{
    QVector<QPoint> points;
    for (const MapIpcInfo &info : cameras) {
        // Drops an earlier item of the same channel; otherwise the insert below would overwrite
        // its pointer and leave it on the scene with no way to remove it.
        removeIpcItem(info.channelId);
        auto *item = new MapItemIpc(this, info.centerX, info.centerY, info.firstX, info.firstY, info.secondX,
            info.secondY, info.channelId, info.name);
        item->setParent(this);
        connect(item, &MapItemIpc::signalIpcDoubleClicked, this, &MapGraphWidget::signalIpcButtonClicked);
        connect(item, &MapItemIpc::signalIpcButtonPress, this, &MapGraphWidget::signalIpcButtonPress);
        connect(item, &MapItemIpc::signalIpcInfoChanged, this, &MapGraphWidget::signalIpcInfoChanged);
        m_ipcItems.insert(info.channelId, item);
        points.append(QPoint(info.centerX, info.centerY));
    }
    if (withTrackLine) {
        if (m_pTrackLine) {
            scene()->removeItem(m_pTrackLine);
            delete m_pTrackLine;
        }
        m_pTrackLine = new MapIpcConnectionLine(this, points);
    }
}

void MapGraphWidget::addSubMapButtons(const QVector<MapSubMapInfo> &subMaps)
{
    for (const MapSubMapInfo &info : subMaps) {
        removeSubMapButton(info.mapId);
        auto *button = new MapGraphicSubMapButton(this, info.x, info.y, info.mapId, info.name);
        connect(button, &MapGraphButton::signalRightButtonDoubleClicked, this,
            &MapGraphWidget::signalSubMapButtonClicked);
        connect(button, &MapGraphicSubMapButton::signalSubMapInfoChanged, this,
            &MapGraphWidget::signalMapInfoChanged);
        m_subMapButtons.insert(info.mapId, button);
    }
    viewport()->update();
}

void MapGraphWidget::removeIpcItem(int channelId)
{
    // take() yields null for an unknown id, so callers may pass ids that are not on the scene.
    MapItemIpc *item = m_ipcItems.take(channelId);
    if (!item)
        return;
    // A delete box may still be open for this camera. The menu remembers the icon, not the whole
    // item, so the icon is compared, and forgetting it keeps the later confirmation from using a
    // deleted object.
    if (m_pRememberedItem == item->icon())
        m_pRememberedItem = nullptr;
    // Cut the signals first, so that taking the item apart cannot be reported as a user's change.
    item->disconnect();
    item->removeItems();
    delete item;
}

void MapGraphWidget::removeSubMapButton(int mapId)
{
    MapGraphicSubMapButton *button = m_subMapButtons.take(mapId);
    if (!button)
        return;
    if (m_pRememberedItem == button)
        m_pRememberedItem = nullptr;
    // removeItem hands the button back to the caller, which then has to delete it.
    scene()->removeItem(button);
    delete button;
}

void MapGraphWidget::removeIpcItems(const QVector<int> &channelIds)
{
    for (const int id : channelIds)
        removeIpcItem(id);
    viewport()->update();
}

void MapGraphWidget::removeSubMapButtons(const QVector<int> &mapIds)
{
    for (const int id : mapIds)
        removeSubMapButton(id);
    viewport()->update();
}

void MapGraphWidget::clearBubble()
{
    if (m_pBubbleProxy) {
        scene()->removeItem(m_pBubbleProxy);
        delete m_pBubbleProxy; // deletes the bubble and its label
    }
    m_pBubbleProxy = nullptr;
    m_pBubble = nullptr;
    m_pBubbleLabel = nullptr;
    // The next bubble starts with an empty label, so the path is forgotten to make showBubble load
    // the picture again, even if it is the same one.
    m_strBubblePicture.clear();
}

void MapGraphWidget::clearScene()
{
    if (m_pAddMapButton) {
        scene()->removeItem(m_pAddMapButton);
        delete m_pAddMapButton;
        m_pAddMapButton = nullptr;
    }
    // keys() returns a copy, so the table can shrink during the loop.
    for (const int id : m_subMapButtons.keys())
        removeSubMapButton(id);
    for (const int id : m_ipcItems.keys())
        removeIpcItem(id);
    if (m_pTrackLine) {
        scene()->removeItem(m_pTrackLine);
        delete m_pTrackLine;
        m_pTrackLine = nullptr;
    }
    clearBubble();
    m_pRememberedItem = nullptr;
}

// Mode 1 is editable, and any other value locks the items, refuses drops and hides the menu. On a
// map without a picture, drawBackground takes moving and dropping away again when it next runs.
void MapGraphWidget::setEditMode(int mode)
{
    const bool isEditable = mode == 1;
    setItemsMovable(isEditable);
    setContextMenuPolicy(isEditable ? Qt::DefaultContextMenu : Qt::NoContextMenu);
    if (m_pAddMapButton)
        m_pAddMapButton->setEnabled(isEditable);
    m_nEditMode = mode;
}

void MapGraphWidget::setItemsMovable(bool isMovable)
{
    for (MapGraphicSubMapButton *button : qAsConst(m_subMapButtons))
        button->setFlag(QGraphicsItem::ItemIsMovable, isMovable);
    for (MapItemIpc *item : qAsConst(m_ipcItems))
        item->setMovable(isMovable);
    // This flag also serves as the record of whether the items are unlocked; drawBackground, the
    // drag handlers and setEditMode rely on it being kept in step here.
    setAcceptDrops(isMovable);
}

void MapGraphWidget::showAlarm(int channelId)
{
    MapItemIpc *item = m_ipcItems.value(channelId);
    if (!item) {
        qDebug() << "showAlarm " << channelId << " not found!";
        return;
    }
    item->startAlarm(10);
}

void MapGraphWidget::stopAlarm(int channelId)
{
    MapItemIpc *item = m_ipcItems.value(channelId);
    if (!item) {
        qDebug() << "showAlarm " << channelId << " not found!";
        return;
    }
    item->stopAlarm();
}

// Gives the camera's centre in view coordinates, which are outdated once the view is scrolled or
// zoomed. For an unknown channel pos is left untouched.
bool MapGraphWidget::getIpcViewPos(int channelId, QPoint &pos) const
{
    const MapItemIpc *item = m_ipcItems.value(channelId);
    if (!item)
        return false;
    pos = mapFromScene(QPointF(item->center()));
    return true;
}

QWidget *MapGraphWidget::bubbleWidget() const
{
    return m_pBubble;
}

void MapGraphWidget::showBubble(const QString &picturePath, const QPoint &scenePoint)
{
    // Built on first use and then only moved, until clearBubble deletes it along with the rest of
    // the scene.
    if (!m_pBubble) {
        m_pBubble = new QSvgWidget(QStringLiteral(":images/default/map/bubble.svg"));
        m_pBubble->setStyleSheet(QStringLiteral("background-color: transparent;"));
        m_pBubbleLabel = new QLabel(m_pBubble);
        m_pBubbleLabel->setGeometry(10, 7, 50, 50);
        m_pBubbleLabel->setAlignment(Qt::AlignCenter);
        m_pBubbleProxy = scene()->addWidget(m_pBubble);
        m_pBubbleProxy->setZValue(999);
    }
    // The file is decoded only when the path changes, so moving the bubble with the same picture
    // stays cheap.
    if (picturePath != m_strBubblePicture) {
        // A pixmap, not a style sheet: any character of the path is safe.
        const QImage picture = BoundedImageReader::read(picturePath);
        m_pBubbleLabel->setPixmap(QPixmap::fromImage(
            picture.scaled(m_pBubbleLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        m_strBubblePicture = picturePath;
    }
    // Puts the middle of the bubble's lower edge on the point: for (100, 200) it spans 65 to 135
    // across and 130 to 200 down.
    m_pBubble->setGeometry(scenePoint.x() - 35, scenePoint.y() - 70, 70, 70);
}

bool MapGraphWidget::hasBackground() const
{
    // The file is looked up on each call, so a picture deleted from disk counts as missing
    // although its decoded image is still in memory.
    return !m_strBackground.isEmpty() && QFileInfo::exists(m_strBackground);
}

bool MapGraphWidget::scaleBy(double factor)
{
    // The width of a transformed unit square is the scale that would result. At scale 0.08 a
    // factor of 1/1.2 would give about 0.067, which is refused.
    const double s = transform().scale(factor, factor).mapRect(QRectF(0, 0, 1, 1)).width();
    if (s < 0.07 || s > 100)
        return false;
    // The percentage is tested before the step, so one step may pass the limit. From 100, five
    // steps of 1.2 reach 248.8, a sixth is still allowed and reaches 298.6, and the seventh is
    // refused. Steps back towards the middle remain possible.
    if ((m_dZoomPercent < 50 && factor < 1) || (m_dZoomPercent > 250 && factor > 1))
        return false;
    scale(factor, factor);
    m_dZoomPercent *= factor;
    emit scaled(m_dZoomPercent);
    return true;
}

void MapGraphWidget::zoomIn()
{
    scaleBy(kZoomStep);
}

void MapGraphWidget::zoomOut()
{
    scaleBy(1 / kZoomStep);
}

void MapGraphWidget::reset()
{
    // Set before the transform, because setTransform uses the anchor to decide which point stays
    // in place.
    setTransformationAnchor(AnchorViewCenter);
    const QTransform t = transform();
    setTransform(QTransform(1, t.m12(), t.m21(), 1, t.dx(), t.dy()));
}

// Also brings the item state in line with the picture. Since the background is cached, this runs
// when the cache is renewed, not on each repaint.
void MapGraphWidget::drawBackground(QPainter *painter, const QRectF &)
{
    if (hasBackground()) {
        // Drops being off in edit mode means the items were locked, for instance while there was
        // no picture; testing it avoids walking through all items on each call.
        if (m_nEditMode == 1 && !acceptDrops())
            setItemsMovable(true);
        painter->drawImage(sceneRect(), m_background, QRectF(m_background.rect()));
        return;
    }
    if (KptClient::getInstance()->m_nUserId == kMapEditorId)
        showAddMapButton();
    setItemsMovable(false);
}

void MapGraphWidget::showAddMapButton()
{
    // drawBackground asks again each time it finds no picture, so an existing button is kept.
    if (m_pAddMapButton)
        return;
    m_pAddMapButton = new MapGraphicAddMapButton(this, 0, 0, 0, QString());
    // Takes over the current mode; later changes reach the button through setEditMode.
    m_pAddMapButton->setEnabled(m_nEditMode == 1);
    connect(m_pAddMapButton, &MapGraphButton::signalButtonPress, this, &MapGraphWidget::slotAddButtonClicked);
}

void MapGraphWidget::slotAddButtonClicked(int)
{
    // The id is ignored; listeners get the button's place on the scene instead.
    if (m_pAddMapButton)
        emit signalAddButtonClicked(m_pAddMapButton->pos().toPoint());
}

void MapGraphWidget::wheelEvent(QWheelEvent *event)
{
    if (!hasBackground()) {
        qDebug() << "MapGraphWidget::wheelEvent failed! file not exist!" << m_strBackground;
        return;
    }
    // One usual notch of 120 away from the user gives 2 to the power -0.5, about 0.71, and so
    // zooms out; a notch towards the user gives about 1.41. Equal turns in both directions cancel
    // out.
    scaleBy(std::pow(2.0, -event->angleDelta().y() / 240.0));
}

// Picks the menu entry for a view point and stores what the entry's slot will need later: the
// point in scene coordinates and the item to delete, if there is one.
QAction *MapGraphWidget::chooseEntry(const QPoint &viewPos)
{
    QGraphicsItem *item = itemAt(viewPos);
    m_contextPoint = mapToScene(viewPos).toPoint();
    // Cleared first, so that a click on empty ground does not leave an earlier item to be deleted.
    m_pRememberedItem = nullptr;
    // The type number is what makes the cast valid: MapGraphIpcButton returns UserType + 2 and
    // derives from MapGraphButton.
    if (item && item->type() == QGraphicsItem::UserType + 2) {
        m_pRememberedItem = static_cast<MapGraphButton *>(item);
        return m_pDelDevAction;
    }
    if (item && item->type() == QGraphicsItem::UserType + 3) {
        m_pRememberedItem = static_cast<MapGraphButton *>(item);
        return m_pDelMapAction;
    }
    return m_pAddMapAction;
}

QStringList MapGraphWidget::contextEntriesAt(const QPoint &viewPos)
{
    // Qt calls contextMenuEvent only under the default policy, so a direct call has to test that
    // itself.
    if (contextMenuPolicy() != Qt::DefaultContextMenu || !hasBackground())
        return {};
    return { chooseEntry(viewPos)->text() };
}

void MapGraphWidget::contextMenuEvent(QContextMenuEvent *event)
{
    QAction *entry = chooseEntry(event->pos());
    if (!hasBackground())
        return;
    QMenu menu(this);
    menu.addAction(entry);
    // Blocks until the menu closes. The chosen action's slot reads the remembered point and item;
    // the action belongs to the view and outlives the menu.
    menu.exec(event->globalPos());
}

void MapGraphWidget::slotAddMap()
{
    emit signalAddMap(m_contextPoint);
}

void MapGraphWidget::slotDelteMap()
{
    // Nothing is reported yet: the signal follows from slotConfirmDelMap once the box is
    // confirmed.
    m_pDelMapBox->showMessage(tr("TK_Map"), tr("TK_MapDeleteConfim"), ZqMessageDialog::Question);
    // Over the program's window, not at the screen's corner.
    m_pDelMapBox->showInCenter();
}

void MapGraphWidget::slotDelteDev()
{
    m_pDelDevBox->showMessage(tr("TK_Map"), tr("TK_DevDeleteConfim"), ZqMessageDialog::Question);
    // Over the program's window, not at the screen's corner.
    m_pDelDevBox->showInCenter();
}

void MapGraphWidget::slotConfirmDelDev()
{
    // The pointer is null if the camera was removed while the box was open, and the confirmation
    // then does nothing. Otherwise only the signal goes out; the item stays until it is removed by
    // id.
    if (m_pRememberedItem)
        emit signalDelDevice(m_pRememberedItem->getId());
}

void MapGraphWidget::slotConfirmDelMap()
{
    if (m_pRememberedItem)
        emit signalDelMap(m_pRememberedItem->getId());
}

void MapGraphWidget::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptDrops())
        event->acceptProposedAction();
}

void MapGraphWidget::dragMoveEvent(QDragMoveEvent *event)
{
    // The base class would pass the move to the scene's items and refuse it where none accepts
    // drops; this makes the whole view a target.
    if (acceptDrops())
        event->acceptProposedAction();
}

bool MapGraphWidget::dropNodes(const QMimeData *data, const QPoint &viewPos)
{
    if (!data) {
        qDebug() << "MapGraphWidget::dropEvent mimedata is null";
        return false;
    }
    // The dragged nodes travel in the colour slot of the mime data, as a list of variants and not
    // as a colour.
    const QVariant colour = data->colorData();
    if (!colour.isValid()) {
        qDebug() << "MapGraphWidget::dropEvent curMineData is null";
        return false;
    }
    const QVariantList nodes = colour.toList();
    // Exactly one node can be placed at a time; an empty list or a multiple selection is refused.
    if (nodes.size() != 1)
        return false;
    emit signalAddDev(nodes.first().value<Node>(), mapToScene(viewPos).toPoint());
    return true;
}

void MapGraphWidget::dropEvent(QDropEvent *event)
{
    if (dropNodes(event->mimeData(), event->pos()))
        event->acceptProposedAction();
}
