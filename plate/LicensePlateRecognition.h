#pragma once

#include "BaseWidget.h"
#include "CompareCardInfo.h"
#include "ZqTableRecords.h"

#include <QList>
#include <QMap>
#include <QRect>
#include <QThreadPool>
#include <QVector>

class AddLicensePlateInfo;
class DeviceWidget;
class FormVideoPlayer;
class LicensePlateDetails;
class QToolBox;
class SnapshotDownloads;
class ZqTableView;

// Live plate recognition (function 25): the device tree of the plate
// cameras, their live video with the detail panel of the latest hit beside
// it, and under them the newest 50 plate hits.
//
// The platform pushes comparison notifications; the page keeps the vehicle
// snapshots (target type 3) while it is visible and makes one hit of every
// match (or one without a match). Each hit's snapshot is fetched from its
// analysis server; the download task owns its copy of the hit until the
// task's last event (done or failed). A hit whose picture arrived and reads
// becomes the top row and fills the panel. A row's key indexes the page's
// own list of shown hits, so the dialogs get the hit's own texts whatever
// they contain. Full screen moves video, panel and list into a frameless
// window on the screen that shows them. GUI thread only.
class LicensePlateRecognition : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxRows = 50;

    // One hit in the list: its key, the hit (snapshot address already the
    // local picture), its camera and its library's name.
    struct ShownHit {
        int key = 0;
        CompareCardInfo hit;
        QString camera;
        QString library;
    };

    explicit LicensePlateRecognition(QWidget *parent = nullptr);
    ~LicensePlateRecognition() override;

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;

    // The hits one notification element gives: none unless it is a vehicle
    // snapshot, else one per match, or one without a match.
    static QVector<CompareCardInfo> platesOf(const OstrelCompareNotifyInfo &element);
    // The columns of the hit list, with their header keys translated.
    static QList<ZqTableColumn> columns();

    const QMap<int, CompareCardInfo *> &pendingHits() const;
    // Downloaded snapshots still being decoded for their rows.
    int pendingPictures() const { return m_pendingPictures; }
    const QList<ShownHit> &shownHits() const { return m_shownHits; }
    ZqTableView *table() const { return m_tableView; }
    LicensePlateDetails *details() const { return m_licensePlateDetails; }
    DeviceWidget *deviceTree() const { return m_pageDevice; }
    FormVideoPlayer *videoPlayer() const { return m_videoPlayWidget; }
    QWidget *mainArea() const { return m_widgetMain; }
    AddLicensePlateInfo *addDialog() const { return m_addDialog; }
    AddLicensePlateInfo *viewDialog() const { return m_viewDialog; }

signals:
    void changeStream(int, int, bool);
    void startPlay(QVector<int>, bool);
    void doubleClickedPlay(int, bool);
    // A row's button asks for the plate record dialog: 512 to add the
    // plate to a library, 1024 to view the matched record with its
    // library. Carries the hit's own texts.
    void plateRecordRequested(int operation, const QString &plate, const QString &validBegin,
        const QString &validEnd, const QString &library);

public slots:
    void slot_changeStream(int p_nStreamId, int p_nChannelId);
    void slot_startPlay(QVector<int> p_vecChannelId);
    void slot_doubleClickedPlay(int p_nChannelId);
    void slot_FullScreenHandle(bool fullscreen);
    void slot_CompareNotifyReceived(OstrelCompareNotifyMessageList compareNotifys);
    void slotOperatorButtonClicked(ZqOperatorType type, const QString &userData);

private:
    void buildForm();
    void downloadHitPicture(const CompareCardInfo &hit);
    void processTransEvent(const CompareCardInfo &hit);
    void addPlateHitRow(const CompareCardInfo &hit);
    // A hit's table row in the current language.
    ZqTableDataList rowOf(const ShownHit &shown) const;
    // The name of the hit's plate library in the current language.
    static QString libraryOf(const CompareCardInfo &hit);
    QString cameraNameOf(const QString &channelUid) const;

    QRect m_savedGeometry;
    QString m_lastCamera;
    SnapshotDownloads *m_downloads = nullptr;
    QList<ShownHit> m_shownHits; // newest first, as the rows were pushed
    int m_nextKey = 1;
    bool m_isConnected = false;
    // Made on first use without a parent, kept for the page's lifetime.
    AddLicensePlateInfo *m_addDialog = nullptr;
    AddLicensePlateInfo *m_viewDialog = nullptr;
    QThreadPool m_pictureWorker; // one thread: hits keep their order
    int m_pendingPictures = 0;

    QToolBox *m_toolBox = nullptr;
    DeviceWidget *m_pageDevice = nullptr;
    QWidget *m_widgetMain = nullptr;
    FormVideoPlayer *m_videoPlayWidget = nullptr;
    LicensePlateDetails *m_licensePlateDetails = nullptr;
    ZqTableView *m_tableView = nullptr;
};
