#pragma once

#include "PtzToolDialog.h"

class QButtonGroup;
class QLabel;
class QPushButton;

// The panorama (four-eye) tool of the live view: five display modes and an
// auto cruise for the video window it is bound to. The player area binds it
// by signal text and calls its operations by name.
class PanoramaToolWidget : public PtzToolDialog
{
    Q_OBJECT

public:
    explicit PanoramaToolWidget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;

    // Checks the mode's button (0..4; others change nothing); emits nothing.
    Q_INVOKABLE void setFourEyeMode(int mode);
    // Takes the window's auto-cruise state; emits nothing.
    Q_INVOKABLE void setAutoCruiseChecked(bool on);
    bool isAutoCruise() const { return m_isAutoCruise; }

signals:
    void sendFourEyeMode(const int &mode);
    void sendFourEyeAutoCurise(const bool &on);

public slots:
    void slot_changeFourEyeMode();
    void slot_openAutoCurise();

private:
    void updateCruiseTip();

    QLabel *m_pTitle = nullptr;
    QPushButton *m_pClose = nullptr;
    QPushButton *m_pModes[5] = {};
    QPushButton *m_pCruise = nullptr;
    QButtonGroup *m_pGroup = nullptr;
    bool m_isAutoCruise = false;
};
