#pragma once

#include "BaseWidget.h"
#include "ZqLayoutInfo.h"

#include <OstrelMessages.h>
#include <OstrelOperatorType.h>

#include <QVariant>
#include <QVector>

class QHBoxLayout;
class ZqListWidget;

// The live view's page of saved layouts (the side tool box's layout page).
// A double click hands the layout's cells, division mode and tour seconds
// to the video grid; the list follows layouts added, changed and deleted
// anywhere in the program, marks the layout the grid shows and stops the
// grid when that layout is deleted. Layouts are told apart by id. GUI
// thread only.
//
// Only a double click (or a restored page's first show) plays a layout.
// Once the operator has closed the grid's windows (slot_gridClosed) the
// list shows no layout as current, and nothing later plays it again: a
// deleted device only takes its channels out of the layouts and out of
// the grid's tour (layoutChannelsRemoved), a changed layout is played
// again only while the grid still shows it.
//
// The live-view page calls initForm, connects sendSelectedLayout,
// stopAllPlayer and layoutChannelsRemoved to its grid and the grid's
// gridClosed to slot_gridClosed, hands a restored page's layout id to
// setCurrentLayoutId, reads getCurrentLayoutId when the tabs are saved and
// calls disconnectSignals before its tab closes.
class Layoutwidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit Layoutwidget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override { }
    void doAfterWidgetShow() override;
    int getCurrentLayoutId() override { return m_nCurrentLayoutId; }
    void setCurrentLayoutId(int layoutId) { m_nCurrentLayoutId = layoutId; }
    // Lists the layouts through the store and follows its updates and
    // deletes from then on.
    QVector<ZqLayoutInfo> loadLayouts();
    void disconnectSignals();

    // Tour seconds of a polling index: 5, 10, 30, 60 for 1..4, else 0.
    static int pollingSeconds(int pollingTime);

    ZqListWidget *listWidget() const { return m_listWidget; }

signals:
    void sendSelectedLayout(QVector<LayoutinfoStruct> cells, const int &layoutMode, const int &seconds);
    void stopAllPlayer();
    // Channels of a deleted device left the layout the grid shows.
    void layoutChannelsRemoved(const QVector<int> &channelIds);

public slots:
    void slot_selectedLayout(const QVariant &data);
    void slot_addLayoutInfo(ZqLayoutInfo &layout, const int &functionId);
    void slot_updateLayoutInfo(const ZqLayoutInfo &layout);
    void slot_deleteLayoutInfo(const QVector<ZqLayoutInfo> &layouts);
    void slot_signalDeviceInfoChanged(OstrelDevice device, OstrelOperatorType type);
    // The grid shows no layout any more: none is current.
    void slot_gridClosed();

private:
    // Runs once the event loop turns after a device's kind-1 announcement:
    // a modify announces 1 and then 0 for the same device, a delete only 1.
    // Only a device that is gone by then takes its channels out of the
    // layouts.
    void removeChannelsOfDeletedDevice(int deviceId, const QVector<int> &channelIds);

    QHBoxLayout *m_horizontalLayout = nullptr;
    ZqListWidget *m_listWidget = nullptr;
    ZqLayoutInfo m_objCurrentLayout; // the record last sent to the grid
    int m_nCurrentLayoutId = -1; // the layout the grid shows; -1 none
};
