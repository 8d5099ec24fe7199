#pragma once

#include "AppConfigRecords.h"
#include "BaseWidget.h"
#include "CompareCardInfo.h"

#include <QMap>
#include <QRect>
#include <QThreadPool>
#include <QVector>

class CompareWidget;
class DeviceWidget;
class FormVideoPlayer;
class IntelligentSnapConfigWidget;
class IntelligentSnapWidget;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QPushButton;
class QStackedWidget;
class QToolBox;
class SnapshotDownloads;

// The intelligent preview (function 23): the device tree of the vehicle and
// multi-object cameras and recorders, the video grid with the real-time
// snapshot rows under it, and on the right the face comparison list or, when
// the statistics subsystem registered one, its snapshot statistics.
//
// The platform pushes comparison notifications; the page keeps those of
// device types 16 and 18 that the snap configuration admits, fetches each
// one's pictures from its analysis server while the page is visible (pushes
// that arrive while it is hidden are lost) and shows it once they are on
// disk: faces in the list, persons and vehicles in the rows. Each download
// task owns its card until the task's last event. Full screen moves the main
// area into a frameless window; windows whose play rectangle got a new native
// handle are played again. GUI thread only.
class IntelligentPreview : public BaseWidget
{
    Q_OBJECT

public:
    explicit IntelligentPreview(QWidget *parent = nullptr);
    ~IntelligentPreview() override;

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;
    void doBeforeWidgetClose() override;

    // The cards one notification element gives under the current snap
    // configuration and stop-refresh box (before the visibility check).
    QVector<CompareCardInfo> processCompareNotify(const OstrelCompareNotifyInfo &element) const;

    IntelligentSnapConfigParam snapConfig() const { return m_snapConfig; }
    const QMap<int, CompareCardInfo *> &pendingCards() const;
    SnapshotDownloads *downloads() const { return m_downloads; }

    FormVideoPlayer *videoPlayer() const { return m_videoPlayWidget; }
    DeviceWidget *deviceTree() const { return m_pageDevice; }
    IntelligentSnapWidget *snapWidget() const { return m_widgetSnapShot; }
    CompareWidget *compareWidget() const { return m_widgetCompare; }
    QStackedWidget *stackedWidget() const { return m_stackedWidget; }
    QPushButton *faceButton() const { return m_pushButtonFace; }
    QPushButton *statisticsButton() const { return m_pushButtonStatisical; }
    QWidget *statisticsWidget() const { return m_widgetStatisicalData; }
    QCheckBox *stopRefreshCheckBox() const { return m_stopRefreshCheckBox; }
    IntelligentSnapConfigWidget *snapConfigWidget() const { return m_snapConfigWidget; }
    QWidget *mainArea() const { return m_widgetMain; }

signals:
    void fullScreen();
    void changeStream(int, int, bool);
    void startPlay(QVector<int>, bool);
    void stopPlay(QVector<int>);
    void doubleClickedPlay(int, bool);

public slots:
    void slot_OpenSnapConfigWidget();
    void slot_startPlay(QVector<int> channels);
    void slot_doubleClickedPlay(int channel);
    void slot_changeStream(int stream, int channel);
    void slot_FullScreenHandle(bool isOn);
    void slot_snapConfigParam(IntelligentSnapConfigParam param);
    void slot_CompareNotifyReceived(OstrelCompareNotifyMessageList list);
    void slot_switchTabWidget(QAbstractButton *button);
    void slot_Search(QString url);

private:
    void buildForm();
    void initConnect();
    void restoreLayout();
    void queueCard(const CompareCardInfo &card);
    // The pictures of a downloaded card are read and scaled on the page's
    // picture worker; the card shows whole, in the order the downloads
    // ended.
    void showFinishedCard(const CompareCardInfo &card);

    QRect m_savedGeometry;
    IntelligentSnapConfigParam m_snapConfig;
    SnapshotDownloads *m_downloads = nullptr;
    // One thread, so that cards keep their order; destroyed (and waited
    // for) before the page's children.
    QThreadPool m_pictureWorker;
    IntelligentSnapConfigWidget *m_snapConfigWidget = nullptr;
    bool m_isConnected = false;

    QToolBox *m_toolBox = nullptr;
    DeviceWidget *m_pageDevice = nullptr;
    QWidget *m_widgetMain = nullptr;
    FormVideoPlayer *m_videoPlayWidget = nullptr;
    IntelligentSnapWidget *m_widgetSnapShot = nullptr;
    QPushButton *m_pushButtonFace = nullptr;
    QPushButton *m_pushButtonStatisical = nullptr;
    QButtonGroup *m_tabButtons = nullptr;
    QFrame *m_line = nullptr;
    QStackedWidget *m_stackedWidget = nullptr;
    CompareWidget *m_widgetCompare = nullptr;
    QCheckBox *m_stopRefreshCheckBox = nullptr;
    // The statistics subsystem's page, when it registered one.
    BaseWidget *m_widgetStatisicalData = nullptr;
};
