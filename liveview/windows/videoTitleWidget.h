#pragma once

#include "BaseWidget.h"

class QLabel;
class QPushButton;

// The strip over the top edge of a video window: the channel name and the
// buttons record, sound, intercom, 3D positioning, four-eye, fisheye and
// close. A frameless tool window the video window places while the mouse is
// in its top 30 pixels; it hides when the mouse leaves it. It reports clicks;
// the window sets the states back.
class videoTitleWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit videoTitleWidget(QWidget *parent = nullptr);

    void setTitleText(const QString &text);
    QString titleText() const;
    void setRecordState(bool on);
    void setAudioState(bool on);
    void setTalkState(bool on);
    void set3DState(bool on);
    void setFourEyeState(bool on);
    void setFishEyeState(bool on);
    void set3DEnabled(bool enabled);
    void setFourEyeAvailable(bool available);
    void setFishEyeAvailable(bool available);
    void hidePlaybackButtons();
    // Shows or hides the 3D button (hidden while no PTZ panel is registered).
    void set3DAvailable(bool available);
    // The window enables these together with their menu entries.
    void setRecordEnabled(bool enabled);
    void setAudioEnabled(bool enabled);
    void setTalkEnabled(bool enabled);

    bool isRecordOn() const { return m_bRecord; }
    QPushButton *recordButton() const { return m_pRecord; }
    QPushButton *audioButton() const { return m_pAudio; }
    QPushButton *intercomButton() const { return m_pIntercom; }
    QPushButton *closeButton() const { return m_pClose; }

    void initForm() override;
    void initTranslation() override;

signals:
    void startRecord();
    void openAudio();
    void startIntercom();
    void start3D();
    void startFourEye();
    void startFishEye();
    void closeVideo();

public slots:
    void slot_startRecord();
    void slot_openAudio();
    void slot_startIntercom();
    void slot_start3D();
    void slot_openFourEye();
    void slot_openFishEye();
    void slot_closeVideo();

protected:
    void changeEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    static void showState(QPushButton *button, bool on);

    QLabel *m_pTitle;
    QPushButton *m_pRecord;
    QPushButton *m_pAudio;
    QPushButton *m_pIntercom;
    QPushButton *m_p3D;
    QPushButton *m_pFourEye;
    QPushButton *m_pFishEye;
    QPushButton *m_pClose;
    bool m_bRecord = false;
    bool m_bAudio = false;
    bool m_bIntercom = false;
    bool m_b3D = false;
    bool m_b3DEnabled = false;
    bool m_bFourEye = false;
    bool m_bFourEyeAvailable = false;
    bool m_bFishEye = false;
    bool m_bFishEyeAvailable = false;
};
