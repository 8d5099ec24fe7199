#pragma once

#include "PtzAbility.h"
#include "ZqDialog.h"

#include <ZqPTZCtrlManager.h>

#include <QHash>
#include <QPointer>

class FormPTZBallWidget;
class OstrelChannel;
class OstrelPTZAbilityResponseMessage;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

// A small PTZ dialog that a configuration page opens over its video window
// to steer the one camera it is bound to: the direction pad, zoom, focus,
// auto focus, north and the speed. A changed speed is sent at once with the
// action last sent. Its controls stay disabled until the camera's ability
// answer says it has PTZ and the user holds channel privilege 3 on it; a
// failure or a time-out leaves them disabled, and every send checks the
// privilege again. It can be dragged only within its host's parent. GUI
// thread only.
class PTZPopupWidget : public ZqDialog
{
    Q_OBJECT

public:
    // host: the widget within whose parent the dialog may be dragged.
    explicit PTZPopupWidget(QWidget *host = nullptr);

    void initForm() override;
    void initTranslation() override;

    // Binds the dialog to the channel (not owned; the page keeps it alive)
    // and asks the camera's ability.
    void setChannel(OstrelChannel *channel);
    const ZqPTZCtrlManager &record() const { return m_record; }
    // Whether the controls are enabled now.
    bool isSteerable() const;

public slots:
    void on_pushButtonClose_clicked();
    void slot_controlDirection(const int &code);
    void slot_changeSlider(int value);
    void slot_changeLineEdit();
    void slot_amplifier();
    void slot_shrink();
    void slot_perifocus();
    void slot_afocal();
    void slot_focus();
    void slot_north();
    void slot_allEndCommand();
    void slot_ringPlus() { }
    void slot_ringReduce() { }

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void buildForm();
    void setControlsEnabled(bool enabled);
    bool hasRight() const;
    void send(int code);
    void startMotion(int code);
    void handleAbility(int result, const OstrelPTZAbilityResponseMessage *answer);

    QLabel *m_pTitle = nullptr;
    QPushButton *m_pClose = nullptr;
    FormPTZBallWidget *m_pBall = nullptr;
    QSlider *m_pSlider = nullptr;
    QLineEdit *m_pLineEdit = nullptr;
    QPushButton *m_pAmplifier = nullptr;
    QPushButton *m_pShrink = nullptr;
    QPushButton *m_pPerifocus = nullptr;
    QPushButton *m_pAfocal = nullptr;
    QPushButton *m_pNorth = nullptr;
    QPushButton *m_pFocus = nullptr;

    bool m_isDragging = false;
    QPoint m_dragOffset;
    int m_nPendingStop = -1;
    ZqPTZCtrlManager m_record;
    PtzAbility m_ability;
    bool m_isAbilityKnown = false; // an ability answer arrived for the bound channel
    QPointer<QWidget> m_host;
    OstrelChannel *m_pChannel = nullptr;
    QHash<long, int> m_channelOfRequest; // requests in flight
};
