#pragma once

#include "BaseWidget.h"

class FormDevConfigWidget;
class FormDevTreeWidget;
class QHBoxLayout;
class QLabel;

// The device configuration page (function 16): the device tree on the left,
// the device information page on the right, and in place of the right side
// a centred reason text while nothing reachable is chosen. Other pages open
// it with a parameter map ("deviceUid" with an optional "tabIndex"; or
// "devId", "channelId", "type" and "codeId" from the live-view tree), which
// becomes a pre-selection in the tree. GUI thread only.
class DevConfigWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit DevConfigWidget(QWidget *parent = nullptr);

    void processSpecialParam(ParamMap params) override;

    FormDevTreeWidget *treeWidget() const { return m_pTreeWidget; }
    FormDevConfigWidget *configWidget() const { return m_pConfigWidget; }
    BaseWidget *abnormalArea() const { return m_pAbnormalArea; }
    QLabel *abnormalLabel() const { return m_pAbnormalLabel; }

public slots:
    void showOrHideDevConfigAreaSlot(bool isShown, QString text = QString());
    void deviceErrorInfoSlot();
    // The navigation window moved: the configuration previews' drawing
    // overlays follow. Invoked by name by the tab frame.
    void refreshVideoOverlays();

protected:
    void initForm() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void centreLabel();

    QHBoxLayout *m_pInnerLayout = nullptr;
    FormDevTreeWidget *m_pTreeWidget = nullptr;
    FormDevConfigWidget *m_pConfigWidget = nullptr;
    BaseWidget *m_pAbnormalArea = nullptr;
    QLabel *m_pAbnormalLabel = nullptr;
};
