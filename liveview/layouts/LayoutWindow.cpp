/*
 * Builds a grid of channel windows for a division mode and converts between their rows and stored
 * layout cells. The mode's rectangles, keyed by window number, decide which windows exist, and
 * that number links a window to the cells it shows and yields. Stored layouts come in through
 * slot_sendSelectedLayout and dragged channels through dropEvent; getLayoutCells reads the result
 * back from the rows themselves.
 */
#include "LayoutWindow.h"

#include "AppGlobalCache.h"
#include "KptClient.h"
#include "LayoutSubWin.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <Node.h>

#include <QDebug>
#include <QDragEnterEvent>
#include <QMimeData>

LayoutWindow::LayoutWindow(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("LayoutWindow"));
    setAcceptDrops(true);
    registerNodeMetaTypes();
}

void LayoutWindow::slot_setLayoutModel(const int &mode)
{
    setLayoutMode(mode);
}

bool LayoutWindow::setLayoutMode(int mode)
{
    if (mode == m_nLayoutMode) {
        clearChannels(true);
        return false;
    }
    clearLayout();
    m_nLayoutMode = mode;
    QMap<int, QRect> rects;
    AppGlobalCache::getLayoutRects(mode, rect(), rects);
    for (auto it = rects.cbegin(); it != rects.cend(); ++it) {
        auto *window = new LayoutSubWin(this);
        window->setWindowNumber(it.key());
        // Has to come before the window is shown, since its painting uses the scroll bars made
        // here.
        window->createChildren();
        window->setEditable(true);
        connect(window, &LayoutSubWin::removeChannel, this, &LayoutWindow::slot_removeChannel);
        window->setGeometry(it.value());
        window->show();
        m_windows.insert(it.key(), window);
    }
    return true;
}

void LayoutWindow::clearLayout()
{
    // Detaching takes a window out of the grid at once, so childAt no longer finds it. deleteLater
    // keeps the object alive until control is back in the event loop, in case one of its own
    // handlers is still running.
    for (LayoutSubWin *window : qAsConst(m_windows)) {
        window->hide();
        window->setParent(nullptr);
        window->deleteLater();
    }
    m_windows.clear();
    m_nLayoutMode = -1;
}

void LayoutWindow::clearChannels(bool isEditable)
{
    for (LayoutSubWin *window : qAsConst(m_windows)) {
        window->clearRows();
        window->setEditable(isEditable);
    }
}

void LayoutWindow::setEditable(bool isEditable)
{
    for (LayoutSubWin *window : qAsConst(m_windows))
        window->setEditable(isEditable);
}

bool LayoutWindow::getLayoutCells(QVector<LayoutinfoStruct> &cells)
{
    // Cells the caller already had in the vector do not count as channels of this layout. The new
    // cells carry ids but an empty name.
    const int before = cells.size();
    for (LayoutSubWin *window : qAsConst(m_windows)) { // in window-number order
        for (const QPair<int, int> &pair : window->rowDataList())
            cells.append({ pair.first, pair.second, QString() });
    }
    if (cells.size() > before)
        return true;
    ZqMessageBoxFlowDownWidget::showMessage(
        tr("TK_LayoutWithoutChannel"), this, ZqMessageBoxFlowDownWidget::Warning);
    return false;
}

void LayoutWindow::slot_sendSelectedLayout(
    const QVector<LayoutinfoStruct> &cells, const int &mode, const bool &isEditable)
{
    if (mode != m_nLayoutMode)
        setLayoutMode(mode);
    // Needed after a mode change too: setLayoutMode makes its windows editable, while isEditable
    // may be false.
    clearChannels(isEditable);
    for (const LayoutinfoStruct &cell : cells) {
        LayoutSubWin *window = m_windows.value(cell.winId);
        if (!window) {
            qWarning() << "LayoutWindow::slot_sendSelectedLayout no window" << cell.winId << "in mode" << mode
                       << "for channel" << cell.channelId;
            continue;
        }
        window->appendChannel(cell.channelName, cell.channelId);
    }
}

void LayoutWindow::slot_removeChannel(QVariant)
{
    // The rows are the layout: nothing else keeps the removed channel.
}

void LayoutWindow::resizeEvent(QResizeEvent *event)
{
    BaseWidget::resizeEvent(event);
    placeWindows();
}

void LayoutWindow::placeWindows()
{
    if (m_windows.isEmpty())
        return;
    // The rows are left alone; a window whose size changes marks itself dirty and lays them out at
    // its next paint.
    QMap<int, QRect> rects;
    AppGlobalCache::getLayoutRects(m_nLayoutMode, rect(), rects);
    for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it)
        it.value()->setGeometry(rects.value(it.key()));
}

// The dragged nodes travel as the color data of the mime object. Its presence is enough here;
// dropEvent checks what it holds.
void LayoutWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->source() != this && event->mimeData()->hasColor())
        event->acceptProposedAction();
    else
        event->ignore();
}

void LayoutWindow::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() != this && event->mimeData()->hasColor())
        event->acceptProposedAction();
    else
        event->ignore();
}

void LayoutWindow::dropEvent(QDropEvent *event)
{
    // childAt gives the deepest child, so a drop on a window's scroll bar or close button fails
    // the cast and is ignored.
    auto *window = qobject_cast<LayoutSubWin *>(childAt(event->pos()));
    if (!window || m_windows.value(window->windowNumber()) != window) {
        event->ignore();
        return;
    }
    if (window->rowCount() >= kMaxChannelsPerWindow) {
        ZqMessageBoxFlowDownWidget::showMessage(
            tr("TK_MaxDeviceCount"), this, ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    const QVariantList items = event->mimeData()->colorData().toList();
    if (items.isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    // Only the first of several dropped items is placed.
    if (!items.first().canConvert<Node>())
        return;
    const Node node = items.first().value<Node>();
    if (!KptClient::isChannelNode(node.key, node.type, node.count))
        return;
    // The node must stand for a cached channel record (not a map or library).
    const OstrelChannel *channel = KptClient::getInstance()->getChannelById(node.id);
    if (!channel || node.object != channel)
        return;
    // Name and id are taken from the cached record, not from the node.
    window->appendChannel(QString::fromStdString(channel->get_channel_name()), channel->get_id());
    event->acceptProposedAction();
}
