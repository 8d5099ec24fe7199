#pragma once

#include "MapIpcInfo.h"
#include "MapSubMapInfo.h"
#include "Node.h"

#include <QGraphicsView>
#include <QImage>
#include <QMap>
#include <QPointer>

class QAction;
class QMimeData;
class QGraphicsProxyWidget;
class QLabel;
class QSvgWidget;
class MapGraphButton;
class MapGraphicAddMapButton;
class MapGraphicSubMapButton;
class MapIpcConnectionLine;
class MapItemIpc;
class ZqMessageDialog;

// The view of one map: its picture as background (scene unit = one
// picture pixel, origin at the picture's centre), a button per sub-map,
// the cameras with their view sectors, an optional track line and a
// picture bubble. It zooms, takes devices dropped from a device tree and
// offers a one-entry context menu while editable; every user action is
// reported as a signal, never sent as a request. GUI thread only.
class MapGraphWidget : public QGraphicsView
{
    Q_OBJECT

public:
    explicit MapGraphWidget(QWidget *parent = nullptr);
    ~MapGraphWidget() override;

    void setMap(const QString &picturePath, const QVector<MapSubMapInfo> &subMaps,
        const QVector<MapIpcInfo> &cameras);
    void addIpcItems(const QVector<MapIpcInfo> &cameras);
    // A second track replaces the earlier line.
    void addTrackIpcItems(const QVector<MapIpcInfo> &cameras);
    // A map id already on the scene gets its button replaced.
    void addSubMapButtons(const QVector<MapSubMapInfo> &subMaps);
    void removeIpcItems(const QVector<int> &channelIds);
    void removeSubMapButtons(const QVector<int> &mapIds);
    void clearScene();
    void setEditMode(int mode);
    void setItemsMovable(bool isMovable);
    void showAlarm(int channelId);
    void stopAlarm(int channelId);
    bool getIpcViewPos(int channelId, QPoint &pos) const;
    void showBubble(const QString &picturePath, const QPoint &scenePoint);
    bool hasBackground() const;
    // Zooms by the factor within the limits; false when refused.
    bool scaleBy(double factor);

    // For the owner and the tests.
    int editMode() const { return m_nEditMode; }
    double zoomPercent() const { return m_dZoomPercent; }
    QString backgroundPath() const { return m_strBackground; }
    MapItemIpc *ipcItem(int channelId) const { return m_ipcItems.value(channelId); }
    MapGraphicSubMapButton *subMapButton(int mapId) const { return m_subMapButtons.value(mapId); }
    QList<int> ipcIds() const { return m_ipcItems.keys(); }
    QList<int> subMapIds() const { return m_subMapButtons.keys(); }
    MapIpcConnectionLine *trackLine() const { return m_pTrackLine; }
    MapGraphicAddMapButton *addMapButton() const { return m_pAddMapButton; }
    QLabel *bubbleLabel() const { return m_pBubbleLabel; }
    QWidget *bubbleWidget() const;
    // The entries the context menu would offer at a view point; also
    // remembers the item and the point as the menu does.
    QStringList contextEntriesAt(const QPoint &viewPos);
    // Handles a drop of these mime data at a view point, as a drop does.
    bool dropNodes(const QMimeData *data, const QPoint &viewPos);

signals:
    void signalAddButtonClicked(QPoint pos);
    void signalAddMap(QPoint pos);
    void signalDelMap(int mapId);
    void signalSubMapButtonClicked(int mapId);
    void signalMapInfoChanged(int mapId, QPoint pos);
    void signalAddDev(Node node, QPoint pos);
    void signalDelDevice(int channelId);
    void signalIpcButtonClicked(int channelId);
    void signalIpcButtonPress(int channelId);
    void signalIpcInfoChanged(int channelId, QPoint center, QPoint first, QPoint second);
    void scaled(double percent);

public slots:
    void zoomIn();
    void zoomOut();
    void reset();
    void slotAddMap();
    void slotDelteMap();
    void slotDelteDev();
    void slotAddButtonClicked(int id);
    void slotConfirmDelDev();
    void slotConfirmDelMap();

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createIpcItems(const QVector<MapIpcInfo> &cameras, bool withTrackLine);
    void removeIpcItem(int channelId);
    void removeSubMapButton(int mapId);
    void showAddMapButton();
    void clearBubble();
    QAction *chooseEntry(const QPoint &viewPos);

    QString m_strBackground;
    QImage m_background; // decoded once per setMap
    QMap<int, MapGraphicSubMapButton *> m_subMapButtons;
    QMap<int, MapItemIpc *> m_ipcItems;
    MapGraphicAddMapButton *m_pAddMapButton = nullptr;
    QAction *m_pAddMapAction;
    QAction *m_pDelMapAction;
    QAction *m_pDelDevAction;
    MapGraphButton *m_pRememberedItem = nullptr;
    QPoint m_contextPoint;
    int m_nEditMode = 0;
    MapIpcConnectionLine *m_pTrackLine = nullptr;
    QSvgWidget *m_pBubble = nullptr;
    QLabel *m_pBubbleLabel = nullptr;
    QGraphicsProxyWidget *m_pBubbleProxy = nullptr;
    QString m_strBubblePicture;
    ZqMessageDialog *m_pDelDevBox;
    ZqMessageDialog *m_pDelMapBox;
    double m_dZoomPercent = 100;
};
