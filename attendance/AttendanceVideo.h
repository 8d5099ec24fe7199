#pragma once

#include "AppConfigRecords.h"
#include "BaseWidget.h"
#include "CompareCardInfo.h"
#include "PictureFlow.h"

#include <OstrelMessages.h>

#include <QMap>
#include <QPointer>

class AttendancePreviewSettings;
class CompareWidget;
class DeviceWidget;
class FormVideoPlayer;

class QPushButton;
class QTimer;
class QToolBox;
class SnapshotDownloads;

// The live attendance screen, the first tab of the attendance page: the
// tree of attendance devices, live video of the chosen channels and a
// column of attendance cards. The platform decides who clocked in where and
// pushes it as comparison notifications of the attendance kind; each event
// becomes a card, a slide of the full-screen carousel and a spoken greeting
// as the screen settings say. The screen judges nothing itself: no
// suppression of repeated events, no similarity threshold.
//
// Events are taken only while the screen is visible; one that arrives while
// it is hidden is lost. Each event's two pictures are fetched from the
// analysis server that took the snapshot; the download task owns a copy of
// the event until its final event (100 on the last file, or -1), and the
// destructor cancels the tasks and frees what is still pending.
// GUI thread only.
class AttendanceVideo : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kClearDelayMs = 7000;
    static constexpr int kSlideDelayMs = 200;
    static constexpr int kMaxSlides = 5;
    static constexpr int kStrangerId = -99999;

    explicit AttendanceVideo(QWidget *parent = nullptr);
    ~AttendanceVideo() override;

    void initTranslation() override;
    void doAfterWidgetShow() override;
    void doAfterWidgetHide() override { }
    void doBeforeWidgetClose() override;
    QVector<QPair<int, int>> getLayoutChannels() override;
    int getLayoutMode() override;

    // The cards one notification gives under the current settings.
    QVector<CompareCardInfo> processCompareNotify(const OstrelCompareNotifyInfo &element) const;
    // Starts the downloads of one event (only while visible).
    void compareFaceNotifyReceived(const CompareCardInfo &card);
    // Paints the event's slide and puts it first in the carousel.
    void addPictureFlowSlide(const CompareCardInfo &card, const QImage &snapshot);
    // The slide of one event; null when a picture does not load.
    static QImage paintSlide(const QImage &snapshot, const QString &name, const QString &time,
        const QString &group, const QString &device);

    // The greeting of an event under the settings; empty: nothing is said.
    static QString greetingText(const AttendancePreviewParm &parm, const QString &name, const QString &time, int kind);
    static QString buildSpeechText(const AttendancePreviewParm &parm, const QString &name, const QString &time, int kind);

    void applyCardSize(int kind);
    AttendancePreviewParm previewParm() const { return m_parm; }
    bool isSoundOn() const { return m_isSoundOn; }
    int pendingDownloads() const;

    FormVideoPlayer *videoPlayer() const { return m_videoPlayWidget; }
    DeviceWidget *deviceTree() const { return m_pageDevice; }
    CompareWidget *compareWidget() const { return m_widgetCompare; }
    PictureFlow *pictureFlow() const { return m_pictureFlow; }
    AttendancePreviewSettings *settingsDialog() const { return m_settings; }
    // Tests shorten the carousel's timers.
    void setTimerIntervalsForTest(int clearMs, int slideMs);

signals:
    void changeStream(int, int, bool);
    void startPlay(QVector<int>, bool);
    void doubleClickedPlay(int, bool);

public slots:
    void slotCompareNotifyReceived(OstrelCompareNotifyMessageList list);
    void slotAttendanceSuccess(QString name, QString time, int kind);
    void slotPreviewParmChanged(AttendancePreviewParm parm);
    void slot_changeStream(int stream, int channel);
    void slot_startPlay(QVector<int> channels);
    void slot_doubleClickedPlay(int channel);
    void slot_clearPictrueFlow();
    void slot_showSlice();
    void on_pushButtonSound_clicked();
    void on_pushButtonSet_clicked();

private:
    void buildForm();
    void initConnections();
    void processTransEvent(const CompareCardInfo &card);
    // One slide of the carousel: the event and its snapshot, painted again
    // in the new language when the language changes.
    struct Slide {
        CompareCardInfo card;
        QImage snapshot;
    };
    static QImage slideOf(const Slide &slide);

    QToolBox *m_toolBox = nullptr;
    DeviceWidget *m_pageDevice = nullptr;
    FormVideoPlayer *m_videoPlayWidget = nullptr;
    CompareWidget *m_widgetCompare = nullptr;
    QPushButton *m_pushButtonSound = nullptr;
    QPushButton *m_pushButtonSet = nullptr;
    QTimer *m_clearTimer = nullptr;
    QTimer *m_slideTimer = nullptr;
    AttendancePreviewSettings *m_settings = nullptr;
    QPointer<PictureFlow> m_pictureFlow;
    QVector<Slide> m_slides; // what the carousel's slides show, by index
    AttendancePreviewParm m_parm;
    bool m_isSoundOn = true;
    bool m_isShown = false;
    // The downloads of the events' pictures.
    SnapshotDownloads *m_downloads = nullptr;
};
