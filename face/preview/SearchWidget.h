#pragma once

#include "BaseWidget.h"
#include "YXAChannelMap.h"

#include <OstrelMessages.h>

#include <QDateTime>
#include <QFutureWatcher>
#include <QImage>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPoint>

class EnterPerson;
class FileTransStateChangedEvent;
class Piclab;
class PictureBrowser;
class PromptWidget;
class QDateTimeEdit;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTimer;
class YXASearch;
class ZqFlowView;
class ZqLoaddingWidget;
class ZqTreeView;

// The face-search page: a sample face picture, a similarity threshold, a
// time window and cameras. With a sample the picture is uploaded to every
// analysis server that serves a chosen camera, each server searches its own
// cameras once its upload has ended and pushes its hits; without one the
// platform lists the snapshots of the chosen cameras. The two pictures of
// every hit are fetched from the server that holds them, and the cards are
// shown, sorted, when the search ends (all hits accounted for, stop, or the
// time limit).
//
// Downloads carry the page's own copy of their hit; the page deletes it at
// the task's final event, at a stop or time limit (the task is cancelled),
// and ignores events of tasks it no longer holds, so a search ends once.
// GUI thread only.
class SearchWidget : public BaseWidget
{
    Q_OBJECT

public:
    enum SortType { TimeAscending = 0, TimeDescending = 1, SimilarityAscending = 2, SimilarityDescending = 3 };

    static constexpr int kStartDelayMs = 200;
    static constexpr int kPlatformLimitMs = 20000;
    static constexpr int kPictureLimitMs = 60000;
    static constexpr int kDefaultSimilarity = 80;
    static constexpr int kMaxWindowDays = 28;
    static constexpr int kPageSize = 100;

    explicit SearchWidget(QWidget *parent = nullptr);
    ~SearchWidget() override;

    void processSpecialParam(ParamMap params) override;
    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;

    void setSamplePicture(const QString &path);
    QString samplePicPath() const { return m_samplePicPath; }

    // Tests shorten the three timers (0 restores the defaults).
    static void setTimerScale(int startMs, int platformMs, int pictureMs);

    // The page's parts, for tests.
    Piclab *sampleWidget() const { return m_sampleWidget; }
    QSlider *slider() const { return m_slider; }
    QSpinBox *spinBox() const { return m_spinBox; }
    QDateTimeEdit *startEdit() const { return m_startEdit; }
    QDateTimeEdit *endEdit() const { return m_endEdit; }
    ZqTreeView *treeView() const { return m_treeView; }
    QPushButton *searchButton() const { return m_searchButton; }
    QPushButton *resetButton() const { return m_resetButton; }
    QPushButton *selectButton() const { return m_selectButton; }
    QPushButton *trackButton() const { return m_trackButton; }
    // The e-map's track replay dialog, once the track button made it.
    QWidget *trackDialog() const { return m_trackDialog; }
    QPushButton *addToLibButton() const { return m_addToLibButton; }
    QStackedWidget *stackedWidget() const { return m_stacked; }
    QPushButton *picBrowserButton() const { return m_picBrowserBtn; }
    PictureBrowser *pictureBrowser() const { return m_pictureBrowser; }
    PromptWidget *promptWidget() const { return m_prompt; }
    ZqFlowView *flowView() const { return m_flowView; }
    QList<Piclab *> cards() const { return m_cardInfos.keys(); }
    OstrelSearchSnapFaceInfo cardInfo(Piclab *card) const { return m_cardInfos.value(card); }
    // The cards in the flow view, in their order there.
    QList<Piclab *> shownCards() const { return m_shownCards; }
    int duplicateCount() const { return m_duplicateCount; }
    bool isSearching() const { return m_searching; }
    // Downloads still running and faces still being read for their cards.
    int pendingDownloadCount() const { return m_pendingDownloads.size() + m_preparing.size(); }
    QString lastTipText() const { return m_lastTip; }
    int lastTipKind() const { return m_lastTipKind; }
    // Searches of this page that ended with every hit accounted for.
    int finishedCount() const { return m_finishedCount; }
    int sortType() const { return m_sortType; }

    // "x,y" as two integers; anything with fewer than two parts gives 0, 0.
    static QPoint parsePoint(const std::string &text);

    void setTips(const QString &text,
        ZqMessageBoxFlowDownWidget::MessageType kind = ZqMessageBoxFlowDownWidget::Success) override;

public slots:
    void on_resetPushButton_clicked();
    void on_uploadPushButton_clicked();
    void on_searchPushButton_clicked();
    void on_sequencePushButton_clicked();
    void on_similarityPushButton_clicked();
    void on_selectPushButton_clicked();
    void on_trackPushButton_clicked();
    void on_imageSearchPushButton_clicked();
    void on_addtoLibPushButton_clicked();
    void slotSelectPicChanged(bool checked);
    QList<Piclab *> sortByType(int type, QList<Piclab *> cards) const;
    void clearFlowLayout();
    void organizeDeviceTree();
    void slotSearchSnapFaceFromYXA(YXAChannelMap *map);
    void searchSnapFaceFromCMU();
    void processTransEvent(FileTransStateChangedEvent *event);
    void slotAddWidget(OstrelSearchSnapFaceInfo *info);
    // The same with the face already read and scaled for its card (null:
    // the picture does not load, and no card is made).
    void slotAddWidget(OstrelSearchSnapFaceInfo *info, const QImage &face);
    void slotSearchSnapFaceNotifyReceived(OstrelSearchSnapFaceInfoList list, int total, bool isEnd);
    void slotShowPicLab(Piclab *card);
    void stopSearch(long handle);
    void slotAdjustDatetime(const QDateTime &changed);
    void slotSearchOutTime();
    void slotAddPersonInfo(const QString &path);
    void slotPicWidgetClear();
    void slotFuzzyQuery();
    void setButtonEnable(bool on);
    void downloadFinished();
    void loadPicWidget();
    bool isYXASearchFinished();
    void searchByImage(const QString &path);
    void slot_deletePicOperate();
    void slot_showBigPicBrowser();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool preStartSearch();
    void offerTrack();
    int getYXAAndChannelsSelected();
    void uploadPic(const QString &path);
    void downloadPic(const QString &faceUrl, const QString &sceneUrl, const OstrelSearchSnapFaceInfo &info);
    void startAnimation();
    void stopAnimation();
    void stopAllSearch();
    void afterStopSearch(int total);
    void countFailure();
    void dropPendingDownloads();
    void uploadFailed(const QString &uid);
    void fillRequest(OstrelSearchSnapFaceRequestMessage &request) const;
    void showSorted(int type);

    Piclab *m_sampleWidget = nullptr;
    QSlider *m_slider = nullptr;
    QSpinBox *m_spinBox = nullptr;
    QDateTimeEdit *m_startEdit = nullptr;
    QDateTimeEdit *m_endEdit = nullptr;
    ZqTreeView *m_treeView = nullptr;
    QPushButton *m_resetButton = nullptr;
    QPushButton *m_searchButton = nullptr;
    QPushButton *m_sequenceButton = nullptr;
    QPushButton *m_similarityButton = nullptr;
    QPushButton *m_selectButton = nullptr;
    QPushButton *m_trackButton = nullptr;
    QPushButton *m_imageSearchButton = nullptr;
    QPushButton *m_addToLibButton = nullptr;
    QStackedWidget *m_stacked = nullptr;
    ZqFlowView *m_flowView = nullptr;
    PromptWidget *m_prompt = nullptr;
    QLabel *m_bigPicLabel = nullptr;
    QLabel *m_timeInfoLabel = nullptr;
    QLabel *m_deviceInfoLabel = nullptr;
    QList<QLabel *> m_keyLabels;

    QWidget *m_trackDialog = nullptr;
    EnterPerson *m_enterPerson = nullptr;
    QPushButton *m_picBrowserBtn = nullptr;
    PictureBrowser *m_pictureBrowser = nullptr;
    Piclab *m_currentCard = nullptr;
    QMap<Piclab *, OstrelSearchSnapFaceInfo> m_cardInfos;
    QList<Piclab *> m_selectedCards;
    QList<Piclab *> m_shownCards;
    QString m_samplePicPath;
    QString m_remotePicName;
    int m_sortType = SimilarityDescending;
    ZqLoaddingWidget *m_loading = nullptr;
    bool m_searching = false;
    bool m_bAddWidget = false;
    bool m_noSample = true;
    int m_totalCount = 0;
    int m_successCount = 0;
    int m_failCount = 0;
    int m_duplicateCount = 0;
    QList<int> m_downloadTaskIds;
    QTimer *m_searchTimer = nullptr;
    QTimer *m_startTimer = nullptr;
    YXAChannelMap m_yxaChannelMap;
    QHash<QString, YXASearch *> m_yxaSearches;
    QString m_bigPicPath;
    QString m_curChannelUid;
    QMap<int, OstrelSearchSnapFaceInfo *> m_pendingDownloads;
    // Downloaded hits whose face is being read and scaled on a worker; each
    // becomes a card (and counts) when its picture is ready.
    QHash<QFutureWatcher<QImage> *, OstrelSearchSnapFaceInfo *> m_preparing;
    void prepareCard(OstrelSearchSnapFaceInfo *info);
    // Faces read and waiting for their cards, in the order they got ready;
    // built for at most kCardSliceMs per turn of the event loop.
    static constexpr int kCardSliceMs = 20;
    QList<QFutureWatcher<QImage> *> m_readyFaces;
    QTimer *m_cardTimer = nullptr;
    void buildReadyCards();
    void cardPrepared(QFutureWatcher<QImage> *watcher, bool isCounted);
    // Waits for the faces being read and cards them (a stop or the time
    // limit shows every hit that had arrived).
    void cardPreparedFaces();
    bool m_isTreeBuilt = false;
    bool m_isAdjusting = false;
    QString m_lastTip;
    int m_lastTipKind = 0;
    int m_finishedCount = 0;
};
