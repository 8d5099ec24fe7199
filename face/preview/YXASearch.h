#pragma once

#include "YXAChannelMap.h"

#include <QObject>
#include <QString>

class FileTransStateChangedEvent;
class QTimer;
struct OstrelSearchSnapFaceInfo;

// One search by picture on one analysis server: follows the upload of the
// sample to that server, tells the page when the upload has ended so it can
// send the search request, keeps the server's answer state and announced
// total, and limits the time the server may take to close its search.
//
// The task owns its small channel map from setYXAChannelMap until the
// upload's final event (success or failure); the page matches tasks to
// servers by uid only. GUI thread only.
class YXASearch : public QObject
{
    Q_OBJECT

public:
    enum State { Searching = 0, Failed = 1, Answered = 2 };

    static constexpr int kDefaultAnswerLimitMs = 20000;

    explicit YXASearch(QObject *parent = nullptr);
    ~YXASearch() override;

    // Takes ownership of the map; the uid comes from its first handle.
    void setYXAChannelMap(YXAChannelMap *map);
    // The small map while the upload runs; null after its final event.
    YXAChannelMap *getChannelMap() const { return m_channelMap; }
    QString getUid() const { return m_uid; }
    int getTotal() const { return m_total; }
    void setTotal(int total) { m_total = total; }
    int getState() const { return m_state; }
    void setState(int state) { m_state = state; }
    void stopTimer();
    bool isTimerActive() const;

    // Tests shorten the time a server may take after its upload.
    static void setAnswerLimitMs(int ms);
    static int answerLimitMs();

signals:
    void upLoadSuccess(YXAChannelMap *map);
    void downLoadSuccess(OstrelSearchSnapFaceInfo *info);
    void upLoadFail(QString uid);
    void downLoadFail(QString uid);
    void signalTimeOut();

public slots:
    void processTransEvent(FileTransStateChangedEvent *event);
    void slotSearchOutTime();

protected:
    bool event(QEvent *event) override;

private:
    YXAChannelMap *m_channelMap = nullptr;
    int m_total = 0;
    int m_state = Searching;
    QString m_uid;
    QTimer *m_timer = nullptr;
};
