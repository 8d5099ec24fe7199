#pragma once

#include "BaseWidget.h"
#include "ZqLayoutInfo.h"

#include <QMap>
#include <QVariant>

class LayoutSubWin;

// The grid of the layout editor: one LayoutSubWin per window of the
// division mode, placed like the live grid (AppGlobalCache::getLayoutRects).
// Channels dropped from the device tree land in the window under the drop
// (at most 5 each); the windows' rows turn into the cells of a layout and
// back. GUI thread only.
class LayoutWindow : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxChannelsPerWindow = 5;

    explicit LayoutWindow(QWidget *parent = nullptr);

    // A new mode replaces the windows (true); the current mode only empties
    // them and makes them editable (false).
    bool setLayoutMode(int mode);
    void clearLayout();
    void clearChannels(bool isEditable);
    void setEditable(bool isEditable);
    int getLayoutMode() const { return m_nLayoutMode; }
    // The rows as cells, window by window and row by row. False, with the
    // toast "TK_LayoutWithoutChannel", when there is none.
    bool getLayoutCells(QVector<LayoutinfoStruct> &cells);
    LayoutSubWin *window(int number) const { return m_windows.value(number); }
    int windowCount() const { return m_windows.size(); }

public slots:
    void slot_setLayoutModel(const int &mode);
    // Shows a stored layout. A cell naming a window the mode does not have
    // is skipped (and logged); the cells after it are still shown.
    void slot_sendSelectedLayout(
        const QVector<LayoutinfoStruct> &cells, const int &mode, const bool &isEditable);
    void slot_removeChannel(QVariant pair);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void placeWindows();

    QMap<int, LayoutSubWin *> m_windows;
    int m_nLayoutMode = -1;
};
