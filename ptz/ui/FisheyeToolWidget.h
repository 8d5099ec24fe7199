#pragma once

#include "PtzToolDialog.h"

class QButtonGroup;
class QLabel;
class QPushButton;

// The fisheye tool of the live view: the camera's mount (ceiling, desktop,
// wall) and eleven display modes for the video window it is bound to; a
// wall mount offers only the original and 180 views. The player area binds
// it by signal text and calls its operations by name.
class FisheyeToolWidget : public PtzToolDialog
{
    Q_OBJECT

public:
    static constexpr int kNone = 999;

    explicit FisheyeToolWidget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;

    // Stores the mount and checks its button (0 ceiling, 1 desktop, 2 wall);
    // shows and hides nothing, emits nothing.
    Q_INVOKABLE void setMountType(int mount);
    // Stores the mode and checks its button; emits nothing.
    Q_INVOKABLE void setDisplayMode(int mode);
    int mountType() const { return m_nMount; }
    int displayMode() const { return m_nDisplayMode; }

signals:
    void sendFishEyeMountMode(const int &mount);
    void sendFishEyeDisplayMode(const int &mount, const int &mode);

public slots:
    void slot_changeFisheyeMount();
    void slot_changeFisheyeMode();

private:
    // Names the checked mount and view under the icons.
    void showChosen();

    QLabel *m_pTitle = nullptr;
    QLabel *m_pChosen = nullptr;
    QPushButton *m_pClose = nullptr;
    QPushButton *m_pMounts[3] = {}; // ceiling, wall, desktop, as laid out
    QList<QPushButton *> m_displayButtons; // in the order of the mode table
    QButtonGroup *m_pMountGroup = nullptr;
    QButtonGroup *m_pDisplayGroup = nullptr;
    int m_nMount = kNone;
    int m_nDisplayMode = kNone;
};
