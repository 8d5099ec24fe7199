#pragma once

#include "BaseWidget.h"

class FormPictureAdjust;
class QTabWidget;
class liveviewOperatorWinWidget;

// The operator item of the live view's tool box: the PTZ panel (tab 0, when
// its subsystem registered one in LiveViewToolRegistry) and the picture
// tab. Both register with the grid through sendServer when initForm runs,
// so that the grid tells them about the selected window. GUI thread only.
class OperatorWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit OperatorWidget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;

    QTabWidget *tabWidget() const { return m_tabs; }
    // Null when no PTZ panel is registered.
    liveviewOperatorWinWidget *ptzPanel() const { return m_ptz; }
    FormPictureAdjust *pictureAdjust() const { return m_picture; }

signals:
    void sendServer(liveviewOperatorWinWidget *);
    void signal_3dPtzEnable(int, bool);

private:
    QTabWidget *m_tabs = nullptr;
    liveviewOperatorWinWidget *m_ptz = nullptr;
    FormPictureAdjust *m_picture = nullptr;
};
