#pragma once

#include "PtzAbility.h"
#include "liveviewOperatorWinWidget.h"

#include <PtzPresetItem.h>
#include <ZqMessageBoxFlowDownWidget.h>
#include <ZqPTZCtrlManager.h>

#include <QHash>

class FormPTZBallWidget;
class KeyboardWidget;
class PTZActionListWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QWidget;

// The PTZ tab of the live view's operator panel. It follows the selected
// video window: for a window that plays a channel it asks the camera's PTZ
// ability once, then enables what the camera supports and the user may use
// (channel privilege 3) and steers the camera with the direction pad, zoom,
// iris, focus, north, light, wiper and the speed, calls, edits and deletes
// presets and starts, stops, edits and deletes cruises.
//
// Every command is one asynchronous request built from the panel's command
// record. The panel keeps which channel each request in flight was for, so
// that a late answer for an earlier channel changes nothing; nothing is
// sent for a channel whose ability has not arrived, that has no PTZ or that
// the user may not steer, nor while the selected window is stopped, touring
// or empty. GUI thread only.
class PTZControlWidget : public liveviewOperatorWinWidget
{
    Q_OBJECT

public:
    explicit PTZControlWidget(QWidget *parent = nullptr);

    // Connects the form once and emits sendServer(this) at every call: the
    // host runs it after it connected that signal.
    void initForm() override;
    void initTranslation() override;

    // The record, for tests and for the pop-ups sharing its rules.
    const ZqPTZCtrlManager &record() const { return m_record; }
    const PtzPresetList &presets() const { return m_presets; }
    const OstrelTourList &tours() const { return m_tours; }
    PTZActionListWidget *editorFrame() const { return m_pEditorFrame; }

public slots:
    void setCurrentWindow(const int &channelId, const int &playStatus, const bool &inTour) override;
    void start3DPositioning(const int &channelId, const int &playStatus, QVector<int> params) override;

signals:
    // sendServer(liveviewOperatorWinWidget *) comes with the base.
    void signal_3dPtzEnable(int channelId, bool enabled);
    void signal_stopHorizontalRotation();

private slots:
    void slot_controlDirection(const int &code);
    void slot_saveData(const int &index, QVariant data);
    void slot_delData(QVariant data);
    void slot_quitUi();
    void slot_keyboard();
    void slot_reply();
    void slot_Edit();
    void slot_Delete();
    void slot_functionIndexChanged(int index);
    void slot_subFunctionIndexChanged(int index);
    void slot_changeSlider(int value);
    void slot_changeLineEdit();
    void slot_amplifier();
    void slot_shrink();
    void slot_ringPlus();
    void slot_ringReduce();
    void slot_perifocus();
    void slot_afocal();
    void slot_focus();
    void slot_north();
    void slot_brush(bool);
    void slot_light(bool);
    void slot_allEndCommand();
    void slot_StopCruise();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    // Fills the record from the channel cache; false for an unknown channel.
    // Moving to another channel forgets the ability, the presets and the
    // cruises and disables the controls until the new ability arrives.
    bool refillRecord(int channelId);
    void askAbility();
    // The controls as the ability and the user's right allow.
    void applyEnabledState();
    // The record's channel has its ability, PTZ and the user's right.
    bool isChannelSteerable() const;
    // That, and it is the selected window's channel, which plays.
    bool isSteerable() const;
    // Why the panel cannot steer, in the operator's words; empty while the
    // camera's ability is still awaited.
    QString disabledReason() const;
    // Sends the stop a running motion still owes the record's channel.
    void releaseMotion();
    // Sends the code when the record's channel may be steered; otherwise
    // shows "TK_CtrlDirectionFail" and sends nothing.
    bool sendAction(int code);
    bool checkSteerable();
    void startMotion(int code);
    void rebuildFunctionList();
    void showFunction(int function);
    void refreshPresetEditor();
    void track(long requestId);
    void toast(const QString &text, ZqMessageBoxFlowDownWidget::MessageType kind);
    void handleAbility(int result, const OstrelPTZAbilityResponseMessage &answer);

    FormPTZBallWidget *m_pBall = nullptr;
    QSlider *m_pSlider = nullptr;
    QLineEdit *m_pLineEdit = nullptr;
    QLabel *m_pLabel = nullptr;
    QPushButton *m_pAmplifier = nullptr;
    QPushButton *m_pShrink = nullptr;
    QPushButton *m_pRingPlus = nullptr;
    QPushButton *m_pRingReduce = nullptr;
    QPushButton *m_pPerifocus = nullptr;
    QPushButton *m_pAfocal = nullptr;
    QPushButton *m_pFocus = nullptr;
    QPushButton *m_pNorth = nullptr;
    QPushButton *m_pBrush = nullptr;
    QPushButton *m_pLight = nullptr;
    QComboBox *m_pComboFunction = nullptr;
    QPushButton *m_pKeyboard = nullptr;
    QWidget *m_pEditRow = nullptr;
    QComboBox *m_pComboSub = nullptr;
    QPushButton *m_pReply = nullptr;
    QPushButton *m_pStopCruise = nullptr;
    QPushButton *m_pEdited = nullptr;
    QPushButton *m_pDel = nullptr;
    PTZActionListWidget *m_pEditorFrame = nullptr;
    KeyboardWidget *m_pKeyboardWidget = nullptr;

    ZqPTZCtrlManager m_record;
    PtzAbility m_ability;
    int m_nAbilityChannel = -1; // the channel m_ability belongs to; -1 none
    PtzPresetList m_presets;
    OstrelTourList m_tours;
    int m_nFunction = 0;
    int m_nSubIndex = -1;
    int m_nPendingStop = -1;
    int m_nMotionStop = -1; // stop code of a motion sent and not yet stopped
    bool m_isWiperOn = false;
    bool m_isLightOn = false;
    bool m_isDisableAll = false;
    int m_nEditorRow = 0;
    bool m_isJustSaved = false;
    bool m_isFormReady = false;
    QHash<long, int> m_channelOfRequest; // requests in flight
    QHash<long, int> m_presetOfDelete; // preset number of each delete in flight
};
