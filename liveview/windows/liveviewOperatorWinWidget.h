#pragma once

#include "BaseWidget.h"

#include <QVector>

// The base of the operator panels beside a live grid (control bar, picture
// adjustment, PTZ panel): the window factory tells every panel what the
// selected window shows and hands it 3D boxes drawn in a window.
class liveviewOperatorWinWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit liveviewOperatorWinWidget(QWidget *parent = nullptr);

signals:
    // The panel asks the grid beside it to keep it informed (emitted from
    // its initForm).
    void sendServer(liveviewOperatorWinWidget *panel);

public slots:
    // The selected window: its channel (0 none), play status and whether it
    // belongs to a running tour.
    virtual void setCurrentWindow(const int &channelId, const int &playStatus, const bool &inTour) = 0;
    // A 3D box (X, Y, zoom) drawn in the window that shows the channel.
    virtual void start3DPositioning(const int &channelId, const int &playStatus, QVector<int> params) = 0;

public:
    int channelId = 0; // channel of the selected window
    int playStatus = 1; // its play status
    bool validChannel = false; // the panel acts on the channel
    bool refreshOnShow = false; // query the channel again at the next show
};
