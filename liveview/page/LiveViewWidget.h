#pragma once

#include "BaseWidget.h"
#include "PreviewConfigParam.h"

#include <QPointer>

class DeviceWidget;
class FormVideoPlayer;
class Layoutwidget;
class OperatorWidget;
class ZqToolBox;

// The live-preview page (function 1): the tool box (saved layouts, device
// tree, operator panel) on the left and the video frame on the right. It
// relays every request of the tree, the layout list and the operator panel
// to the frame, brings the last grid back at its first show and opens the
// temperature curve of thermal channels when that tool is registered.
// The tab frame wires the shortcut slots and the lockscreen signal by
// signature text. GUI thread only.
class LiveViewWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit LiveViewWidget(QWidget *parent = nullptr);

    FormVideoPlayer *videoFrame() const { return m_frame; }
    ZqToolBox *toolBox() const { return m_toolBox; }
    // Null when the tool box has no such page (kind not registered).
    Layoutwidget *layoutList() const;
    DeviceWidget *deviceTree() const;
    OperatorWidget *operatorPanel() const;
    QWidget *temperatureCurve() const { return m_temperatureCurve; }
    PreviewConfigParam previewConfigParam() const { return m_param; }

    // Called by the tab frame on every live-view page when its navigation
    // window moves; emits moveNavigatiomWidget().
    void slot_moveNavigatiomWidget();

    void initForm() override;
    void initTranslation() override { }
    void doAfterWidgetShow() override;
    void setPreviewConfigParam(const PreviewConfigParam &param) override;
    int getCurrentLayoutId() override;
    QVector<QPair<int, int>> getLayoutChannels() override;
    int getLayoutMode() override;
    void doBeforeWidgetClose() override;

signals:
    void moveNavigatiomWidget();
    void fullScreen();
    void snapshoot();
    void ctrlRecord();
    void lockscreen();
    void startPlay(QVector<int>, bool);
    void doubleClickedPlay(int, bool);
    void changeStream(int, int, bool);
    void closeTemperatureCurve(int channelId);

public slots:
    void slot_fullScreen();
    void slot_snapshoot();
    void slot_ctrlRecord();
    void slot_startPlay(QVector<int> p_vecChannelId);
    void slot_doubleClickedPlay(int p_nChannelId);
    void slot_changeStream(int p_nStreamId, int p_nChannelId);
    void openTemperatureCurve(int channelId);
    void on_toolBox_currentChanged(int) { }

private:
    // The page's window is the active one and the page is shown.
    bool isActivePage() const;

    ZqToolBox *m_toolBox = nullptr;
    FormVideoPlayer *m_frame = nullptr;
    PreviewConfigParam m_param;
    QPointer<QWidget> m_temperatureCurve;
    bool m_isInitDone = false;
};
