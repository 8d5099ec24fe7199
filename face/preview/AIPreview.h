#pragma once

#include "AppConfigRecords.h"
#include "BaseWidget.h"
#include "CompareCardInfo.h"
#include "CompareWidgetItem.h"
#include "PictureFlow.h"

#include <QMap>
#include <QPointer>
#include <QRect>
#include <QThreadPool>
#include <vector>

class CompareWidget;
class DeviceWidget;
class FormVideoPlayer;
class PreviewSettings;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QToolBox;
class SnapWidget;
class SnapshotDownloads;

// The AI live preview (function 14): the device tree, the video grid with
// the over-temperature snapshot strip under it, and the list of comparison
// results. The platform pushes comparisons; the page filters them, fetches
// each result's two pictures from the analysis server (only while it is
// visible; what comes while it is hidden is not shown later) and shows the
// result once both are on disk and read: in the list, in the strip for a
// measured over-temperature face, and in card mode in the carousel over the
// full-screen video. Recognised names are spoken.
//
// The GUI thread only places what the picture worker prepared (pictures
// read and scaled, carousel card painted): every kShowIntervalMs the
// results that are ready, kCardsPerTurn a turn of the event loop, with one
// paint of the list at the end: a stream of dozens a second must leave the
// window answering.
//
// Each download task owns its card until the task's last event (or the
// page's destruction). List-mode full screen moves the whole main area into
// a frameless window; windows whose play rectangle got a new native handle
// are played again. The enumerator AIPreview of FunctionWidget names the
// page's id, so code outside the class names the type "class AIPreview".
// GUI thread only.
class AIPreview : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kClearDelayMs = 7000;
    static constexpr int kSlideDelayMs = 200;
    static constexpr int kMaxSlides = 5;
    static constexpr int kStrangerId = -99999;
    static constexpr int kShowIntervalMs = 200;
    static constexpr int kCardsPerTurn = 2;

    explicit AIPreview(QWidget *parent = nullptr);
    ~AIPreview() override;

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;
    void doBeforeWidgetClose() override;
    QVector<QPair<int, int>> getLayoutChannels() override;
    int getLayoutMode() override;

    // The cards one notification element gives under the current settings.
    QVector<CompareCardInfo> processCompareNotify(const OstrelCompareNotifyInfo &element) const;
    void applyFullScreenParam(const AIPreviewFullScreenParam &param);
    AIPreviewFullScreenParam fullScreenParam() const { return m_param; }
    int pendingDownloads() const;

    FormVideoPlayer *videoPlayer() const { return m_videoPlayWidget; }
    DeviceWidget *deviceTree() const { return m_pageDevice; }
    SnapWidget *snapWidget() const { return m_widgetSnap; }
    CompareWidget *compareWidget() const { return m_widgetCompare; }
    PictureFlow *carousel() const { return m_pictureFlow; }
    QWidget *mainArea() const { return m_widgetMain; }
    PreviewSettings *settingsDialog() const { return m_settings; }
    // Tests shorten the carousel's timers.
    void setTimerIntervalsForTest(int clearMs, int slideMs);

signals:
    void fullScreen();
    void changeStream(int, int, bool);
    void startPlay(QVector<int>, bool);
    void doubleClickedPlay(int, bool);

public slots:
    void slot_changeStream(int p_nStreamId, int p_nChannelId);
    void slot_startPlay(QVector<int> p_vecChannelId);
    void slot_doubleClickedPlay(int p_nChannelId);
    void slot_fullScreen();
    void slotSearch(QString url);
    void on_toolBox_currentChanged(int index);
    void slotCompareNotifyReceived(OstrelCompareNotifyMessageList compareNotifys);
    void slotCompareNotifyReceived(CompareCardInfo card);
    void slot_processOverTemperatureAlarm(std::vector<int> p_AlarmIdList);
    void slot_controllRefresh(bool p_bFlag);
    void slotStopRefresh();
    void slotRefresh();
    void slotFullScreenButtonClicked(bool fullscreen);
    void slot_showSlice();
    void slot_clearPictrueFlow();
    void on_pushButtonConfig_clicked();
    void slotPreviewParmChanged(AIPreviewFullScreenParam parm);
    void slot_FaceRecognitionSuccess(QString name, QString temp, bool p_bOverTemp);

private:
    void buildForm();
    void initConnect();
    void restoreLayout();
    void initPictureFlow();
    // Both pictures are read and scaled, and in card mode the carousel card
    // is painted, on the page's picture worker; the result waits for the
    // next round of showReadyCards, in the order the downloads ended.
    void processTransEvent(const CompareCardInfo &card);
    void showReadyCards();
    void addPictureFlowCard(const QImage &slide);
    void connectCompareNotify(bool isConnected);

    bool m_isRefreshing = true;
    bool m_isBuilt = false;
    QRect m_savedGeometry;
    QPointer<PictureFlow> m_pictureFlow;
    QTimer *m_clearTimer = nullptr;
    QTimer *m_slideTimer = nullptr;
    AIPreviewFullScreenParam m_param;
    PreviewSettings *m_settings = nullptr;
    bool m_isFullScreen = false;
    bool m_isPendingRelease = false;
    SnapshotDownloads *m_downloads = nullptr;
    // Results prepared and waiting for their round, oldest first, at most as
    // many as the list holds.
    struct ReadyCard {
        CompareCardInfo info;
        CompareWidgetItem::Pictures pictures;
        QImage stripPicture;
        QImage slide;
    };
    QVector<ReadyCard> m_readyCards;
    // The round being shown, and how many of it are shown.
    QVector<ReadyCard> m_round;
    int m_roundShown = 0;
    QTimer *m_showTimer = nullptr;
    // One thread, so that results keep their order; destroyed (and waited
    // for) before the page's children.
    QThreadPool m_pictureWorker;

    QToolBox *m_toolBox = nullptr;
    DeviceWidget *m_pageDevice = nullptr;
    QWidget *m_widgetMain = nullptr;
    FormVideoPlayer *m_videoPlayWidget = nullptr;
    SnapWidget *m_widgetSnap = nullptr;
    QLabel *m_labelCompare = nullptr;
    QPushButton *m_pushButtonConfig = nullptr;
    QFrame *m_line = nullptr;
    CompareWidget *m_widgetCompare = nullptr;
};
