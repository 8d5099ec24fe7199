#pragma once

#include "BaseWidget.h"
#include "RecordInfoBySegment.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QStringList>

class FormDeviceWidget;
class FormGridWidget;
class FormPlaybackVideoWidget;
class FormRecordSearchWidget;
class QStackedWidget;

// The playback page (function 2): the channel tree and the calendar panel
// on the left; normal playback (page 0) or grid playback (page 1) on the
// right. It keeps the checked channels, asks the platform for each
// channel's record days in the calendar's month and marks their union, and
// switches between normal and grid playback. GUI thread only.
class PlaybackWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit PlaybackWidget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override { }
    void doAfterWidgetShow() override;
    void doBeforeWidgetClose() override;

    FormDeviceWidget *deviceWidget() const { return m_pDevice; }
    FormRecordSearchWidget *searchWidget() const { return m_pSearch; }
    FormPlaybackVideoWidget *videoWidget() const { return m_pVideo; }
    FormGridWidget *gridWidget() const { return m_pGrid; }
    QStackedWidget *stackedWidget() const { return m_pStack; }
    QStringList markedDays() const { return m_listMarkedDays; }
    QStringList channelUids() const { return m_listChannelUid; }
    int pendingQueries() const { return m_nQueryCount; }

signals:
    void treeEnabled(const bool &enabled);
    void pause(const bool &alarm);
    void locateTime(const unsigned long &time);
    void fullScreen();
    void download(QVector<RecordInfoBySegment> records);
    void lockscreen();

public slots:
    void slot_queryRecordDays();
    void slot_addChannel(const QVector<int> &channelIds);
    void slot_refreshRecordDays(const QVector<int> &channelIds);
    void slot_clearAllChannel();
    void slot_checkedCountIsFull();
    void slot_queryError(const QString &text, const QString &channelUid);
    void slot_fullScreen();
    void slot_gridHandle();
    void slot_backToPlayback(const int &winId);

protected:
    bool event(QEvent *event) override;

private:
    void queryRecordDays(const QStringList &uids);
    QStringList uidsOf(const QVector<int> &channelIds) const;
    void countAnswer();
    void mergeMarks();

    int m_nQueryCount = 0;
    QDate m_objQueryDate { 2001, 1, 1 };
    QStringList m_listMarkedDays;
    QStringList m_listChannelUid;
    // The uid of each channel checked, by id: one whose right the platform
    // took away is no longer found by id in the client's cache.
    QHash<int, QString> m_uidOfChannel;
    QMap<QString, QStringList> m_mapRecordDays;
    bool m_bInitDone = false;
    FormDeviceWidget *m_pDevice;
    FormRecordSearchWidget *m_pSearch;
    QStackedWidget *m_pStack;
    FormPlaybackVideoWidget *m_pVideo;
    FormGridWidget *m_pGrid;
    QMetaObject::Connection m_showtimeConnection;
};
