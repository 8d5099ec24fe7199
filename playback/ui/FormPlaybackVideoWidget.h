#pragma once

#include "BaseWidget.h"
#include "PlayCtrlParam.h"
#include "RecordInfoBySegment.h"

#include <QDate>
#include <QRect>

class FormPlayer;
class FormRecordResultList;
class widgetCtrlPlay;

// Normal playback: the player grid (FormPlayer with playback windows), the
// control bar and the record result list, wired to each other and to the
// page. In full screen the grid fills the screen and the control bar floats
// over its bottom edge while the pointer is near it. GUI thread only.
class FormPlaybackVideoWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit FormPlaybackVideoWidget(QWidget *parent = nullptr);

    void setPlayerType(int kind);
    quint32 getShownTime() const;
    QString getSelectedChannelUid() const;
    FormPlayer *player() const { return m_pPlayer; }
    widgetCtrlPlay *controlBar() const { return m_pCtrl; }
    FormRecordResultList *resultList() const { return m_pList; }

    void initForm() override;
    void initTranslation() override { }
    void doAfterWidgetShow() override;
    void doBeforeWidgetClose() override;

    // Where the floating bar goes over a full-screen grid of the given size:
    // along its bottom edge on the first screen, across the whole screen on
    // any other.
    static QRect floatingBarRect(
        const QSize &player, int barHeight, int screenNumber, const QRect &screenGeometry);

signals:
    void selectedLayoutMode(int mode);
    void winSelected(const QString &channelUid);
    void speedPlay(const int &speedIndex, const bool &alarm);
    void frameForward(const bool &forward);
    void continuePlay(const bool &alarm);
    void pause(const bool &alarm);
    void restorePlay();
    void stop();
    void close(const int &channelId);
    void lockscreen();
    void fullScreen(bool isFullScreen);
    void showtime(const unsigned long &time);
    void browse(const unsigned long &time);
    void queryError(const QString &text, const QString &channelUid);
    void download(const QVector<RecordInfoBySegment> &records);
    void addChannel(const QVector<int> &channelIds);
    void deleteChannel(const QVector<int> &channelIds);
    void clearAllChannel();
    void stopAllPlayerVideo(const PlayerType &type);
    void dateChanged(const QDate &date);
    void locateTime(const unsigned long &time);

public slots:
    void slot_fullScreen();
    void slot_hideWnd();
    void slot_showWnd();
    void slot_sendMousePos(const int &y);
    void slot_showDownloadError(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    FormPlayer *m_pPlayer;
    widgetCtrlPlay *m_pCtrl;
    FormRecordResultList *m_pList;
    bool m_bInitDone = false;
};
