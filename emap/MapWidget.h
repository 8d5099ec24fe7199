#pragma once

#include "BaseWidget.h"
#include "MapIpcInfo.h"
#include "MapSubMapInfo.h"
#include "MapWidgetForm.h"
#include "Node.h"

#include <OstrelMessages.h>

#include <QMap>
#include <QPointer>
#include <QRect>

#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QTemporaryDir;
class QTimer;
class AddNewMapDialog;
class DeviceWidget;
class MapGraphWidget;
class MapTreeView;
class MapLineOverlay;
class MapUtil;
class MapZoomControl;
class VideoSubWinFactory;
class ZqMessageDialog;
class ZqToolBox;

// The e-map page (function 7): the map tree and the device tree on the left;
// on the right the path of the shown map, the map with its sub-maps and
// cameras beside up to five live video windows, and the zoom control. The
// user with id 1 edits: maps are added with a picture, deleted and renamed;
// cameras are placed, moved, turned and removed. Renames, moves and
// placements wait for a save (Exit edit, another map, a new map, closing the
// page); an entry leaves the pending lists only when its request succeeded.
// Adds and deletes go at once. GUI thread only.
class MapWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit MapWidget(QWidget *parent = nullptr);
    ~MapWidget() override;

    // The camera-to-window line's time; tests shorten it.
    static int lineTimeMs();
    static void setLineTimeMsForTest(int ms);

    void initForm() override;
    void initTranslation() override;
    QVector<QPair<int, int>> getLayoutChannels() override;
    int getLayoutMode() override { return m_nLayoutMode; }
    void doBeforeWidgetClose() override;

    void setEditMode(int mode);
    // Sends the pending changes; false when any failed (they stay pending).
    bool savePendingChanges();
    bool checkMapName(const QString &name);
    bool hasSubMap(int mapId) const;
    bool addMapRecord(OstrelLocalMap &map);
    void checkUploadState();
    void closeWindowsOfMap(int mapId);
    void clearIfNoMaps();
    void layoutMapArea();
    void restoreSavedLayout();

    // For the tests and the operator's tools.
    int editMode() const { return m_nEditMode; }
    const OstrelLocalMap &currentMap() const { return m_objCurrentMap; }
    const QMap<int, OstrelChannel> &cameras() const { return m_mapIpcs; }
    const QMap<int, OstrelChannel> &pendingCameras() const { return m_mapPendingIpcs; }
    const QMap<int, OstrelLocalMap> &pendingMaps() const { return m_mapPendingMaps; }
    MapGraphWidget *mapView() const { return m_ui.widgetMap; }
    MapTreeView *mapTree() const;
    DeviceWidget *deviceTree() const;
    VideoSubWinFactory *factory() const { return m_pFactory; }
    AddNewMapDialog *newMapDialog() const { return m_pNewMapDialog; }
    QLabel *pathLabel() const { return m_ui.labelMapName; }
    QLabel *percentLabel() const;
    QPushButton *addButton() const { return m_ui.pushButtonAdd; }
    QPushButton *deleteButton() const { return m_ui.pushButtonDelete; }
    QPushButton *editButton() const { return m_ui.pushButtonEdit; }
    QWidget *zoomControl() const;
    QWidget *popupPlayer() const { return m_pPopupPlayer; }
    QMap<int, QRect> windowRects() const { return m_winRects; }
    bool isLineShown() const;
    QPoint lineCameraPoint() const;
    QPoint lineWindowPoint() const;
    QString lastTip() const { return m_strLastTip; }
    bool isUploading() const { return m_nUploadTimerId != 0; }

signals:
    void devPlay(const int &streamId, const QVector<int> &channelIds);
    void doubleClickedPlay(const int &streamId, const int &channelId);

public slots:
    void slotMapSelected(int mapId);
    void slotDownloadMapFinished(int code);
    void slotSubMapButtonClicked(int mapId);
    void slotIpcButtonClicked(int channelId);
    void slotAlarmNotifyReceived(OstrelAlarmMessage alarm, int count);
    void slot_signalDeviceInfoChanged(OstrelDevice device, OstrelOperatorType type);
    void scaled(double percent);
    void slotAddButtonClicked(QPoint pos);
    void slotDelMapClicked(int mapId);
    void slotRenameMapClicked(int mapId, QString name);
    void slotMapSelectFinished(QString name, QString path);
    void slotAddDev(Node node, QPoint pos);
    void slotDelDevClicked(int channelId);
    void slotDevInfoChanged(int channelId, QPoint center, QPoint first, QPoint second);
    void slotMapInfoChanged(int mapId, QPoint pos);
    void slotConfirmDeleteMapMain();
    void on_pushButtonAdd_clicked();
    void on_pushButtonDelete_clicked();
    void on_pushButtonEdit_clicked();
    void on_mapLayout1_clicked();
    void on_mapLayout2_clicked();
    void on_mapLayout3_clicked();
    void slotIpcButtonPress(int channelId);
    void slot_startPlay(QVector<int> channelIds);
    void slot_doubleClickedPlay(int channelId);
    void slot_changeStream(int streamId, int channelId);
    void slot_winSelected(QString uid);
    void slot_close(int winId);
    void slot_closeAll();
    void slot_sendWarning(QString text);
    void slotClearDrawLine();
    // Shows a toast and keeps its text for the tests.
    void setTips(const QString &text, ZqMessageBoxFlowDownWidget::MessageType kind) override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void buildZoomControl();
    void showScene();
    void updatePathLabel();
    void setLayoutMode(int mode);
    void hideLine();
    void showLine(const QPoint &cameraPoint, int winId);
    OstrelChannel *pendingCopy(int channelId);
    void takeCameraOff(int channelId);
    void deleteMap(int mapId, bool fromScene);
    void showPopupPlayer(int channelId);
    const std::vector<OstrelLocalMap> &maps() const;

    MapWidgetForm m_ui;

    AddNewMapDialog *m_pNewMapDialog = nullptr;
    const std::vector<OstrelLocalMap> *m_pMaps = nullptr; // the map manager's cache
    int m_nUploadTimerId = 0;
    std::unique_ptr<QTemporaryDir> m_uploadDir; // one per add, removed with it
    QString m_strUploadPath;
    QString m_strMapsDir;
    OstrelLocalMap m_objNewMap;
    OstrelLocalMap m_objCurrentMap;
    QMap<int, OstrelLocalMap> m_mapSubMaps;
    QMap<int, OstrelChannel> m_mapIpcs;
    QMap<int, OstrelLocalMap> m_mapPendingMaps;
    QMap<int, OstrelChannel> m_mapPendingIpcs;
    int m_nEditMode = 0;
    VideoSubWinFactory *m_pFactory = nullptr;
    QMap<int, QRect> m_winRects;
    int m_nLayoutMode = 3;
    int m_nPlayerType = 7;
    bool m_bFirstShow = true;
    MapUtil *m_pMapUtil = nullptr;
    QWidget *m_pPopupPlayer = nullptr;
    ZqMessageDialog *m_pDeleteBox = nullptr;
    MapLineOverlay *m_pLineOverlay = nullptr;
    QTimer *m_pLineTimer = nullptr;
    MapZoomControl *m_pZoom = nullptr;
    QString m_strLastTip;
};
