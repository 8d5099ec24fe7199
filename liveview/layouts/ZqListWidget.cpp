/*
 * Keeps layout records in list items and turns mouse input on them into signals or a drag. The
 * record sits in each item's data under kLayoutRole, and lookups compare its id through
 * layoutIdOf; text and icon are for display. QListWidget's click signals go out again carrying the
 * record instead of the item, so receivers need no item pointer. A drag starts from the press
 * position kept by mousePressEvent, passes the distance check in mouseMoveEvent and ends in
 * execDrag.
 */
#include "ZqListWidget.h"

#include "ZqLayoutInfo.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>

ZqListWidget::ZqListWidget(QWidget *parent)
    : QListWidget(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setResizeMode(QListView::Adjust);
    setWordWrap(true);
    setAutoScroll(true);
    setAcceptDrops(false);
    connect(this, &QListWidget::itemClicked, this, &ZqListWidget::slot_itemClicked);
    connect(this, &QListWidget::itemDoubleClicked, this, &ZqListWidget::slot_chgItemDoubleClicked);
}

ZqListWidget::~ZqListWidget()
{
    clearItems();
}

QIcon ZqListWidget::layoutIcon(int layoutMode)
{
    // The picture number is the mode plus one: mode 5 loads tree_layout6.png, while modes 0, -1
    // and 9 load tree_layout1.png.
    const int number = layoutMode >= 1 && layoutMode <= 8 ? layoutMode + 1 : 1;
    return QIcon(QStringLiteral(":/images/default/liveview/tree_layout%1.png").arg(number));
}

int ZqListWidget::layoutIdOf(const QListWidgetItem *item)
{
    const QVariant data = item->data(kLayoutRole);
    // Data that is no layout record gives -1, so such an item never matches a layout with a
    // positive id.
    return data.canConvert<ZqLayoutInfo>() ? data.value<ZqLayoutInfo>().getLayoutId() : -1;
}

void ZqListWidget::addLayoutItem(const QVariant &data, const QString &text, const QIcon &icon, bool selected)
{
    auto *item = new QListWidgetItem(icon, text);
    item->setSizeHint(QSize(0, 50));
    item->setData(kLayoutRole, data);
    addItem(item);
    // Selection lives in the list's selection model, so the item must be in the list before
    // setSelected has an effect.
    item->setSelected(selected);
}

void ZqListWidget::clearItems()
{
    // takeItem hands ownership to the caller, hence the delete; the rows below move up, so row 0
    // is the next one.
    while (count() > 0)
        delete takeItem(0);
}

bool ZqListWidget::findLayoutItem(const ZqLayoutInfo &layout, QVariant &out) const
{
    for (int row = 0; row < count(); ++row) {
        if (layoutIdOf(item(row)) == layout.getLayoutId()) {
            out = item(row)->data(kLayoutRole);
            return true;
        }
    }
    out = QVariant();
    return false;
}

void ZqListWidget::updateLayoutItem(const ZqLayoutInfo &layout)
{
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem *listed = item(row);
        if (layoutIdOf(listed) != layout.getLayoutId())
            continue;
        listed->setData(kLayoutRole, QVariant::fromValue(layout));
        const QString name = QString::fromUtf8(layout.getLayoutName());
        if (listed->text() != name)
            listed->setText(name);
        return;
    }
}

void ZqListWidget::removeChannels(const QVector<int> &channelIds)
{
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem *listed = item(row);
        const QVariant data = listed->data(kLayoutRole);
        if (!data.canConvert<ZqLayoutInfo>())
            continue;
        // The variant yields a copy, so the edited record has to be written back with setData.
        ZqLayoutInfo layout = data.value<ZqLayoutInfo>();
        QVector<LayoutinfoStruct> cells = layout.getLayoutInfo();
        const int before = cells.size();
        // With channels 10 and 11 given, cells for channels 10, 4 and 11 shrink to the one for 4.
        cells.erase(std::remove_if(cells.begin(), cells.end(),
                        [&](const LayoutinfoStruct &cell) { return channelIds.contains(cell.channelId); }),
            cells.end());
        // Removal can only shorten the vector, so an equal size means that this record needs no
        // write.
        if (cells.size() == before)
            continue;
        layout.setLayoutInfo(cells);
        listed->setData(kLayoutRole, QVariant::fromValue(layout));
    }
}

void ZqListWidget::removeLayoutItems(int layoutId)
{
    // Going backwards keeps the row numbers still to visit valid, since taking a row shifts only
    // those after it.
    for (int row = count() - 1; row >= 0; --row) {
        if (layoutIdOf(item(row)) == layoutId)
            delete takeItem(row);
    }
}

void ZqListWidget::replaceLayoutItem(const QVariant &data)
{
    if (!data.canConvert<ZqLayoutInfo>())
        return;
    const ZqLayoutInfo layout = data.value<ZqLayoutInfo>();
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem *listed = item(row);
        if (layoutIdOf(listed) != layout.getLayoutId())
            continue;
        listed->setData(kLayoutRole, data);
        listed->setText(QString::fromUtf8(layout.getLayoutName()));
        listed->setSelected(true);
    }
}

void ZqListWidget::clearItemSelection()
{
    // The current item stays current, so setCurrentItemSelected(true) can select it again later.
    for (int row = 0; row < count(); ++row)
        item(row)->setSelected(false);
}

void ZqListWidget::setCurrentItemSelected(bool selected)
{
    if (QListWidgetItem *current = currentItem())
        current->setSelected(selected);
}

void ZqListWidget::slot_itemClicked(QListWidgetItem *item)
{
    const QVariant data = item ? item->data(kLayoutRole) : QVariant();
    if (data.isValid())
        emit clickedLayout(data);
}

void ZqListWidget::slot_chgItemDoubleClicked(QListWidgetItem *item)
{
    const QVariant data = item ? item->data(kLayoutRole) : QVariant();
    if (data.isValid())
        emit selectedLayout(data);
}

void ZqListWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_nPressX = event->pos().x();
        m_nPressY = event->pos().y();
    }
    QListWidget::mousePressEvent(event);
}

void ZqListWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        QListWidget::mouseMoveEvent(event);
        return;
    }
    // Horizontal and vertical travel are added: from (10, 10) to (14, 17) is 4 + 7 = 11 pixels.
    const int distance = qAbs(event->pos().x() - m_nPressX) + qAbs(event->pos().y() - m_nPressY);
    if (distance < QApplication::startDragDistance())
        return;
    QVariantList records;
    // The base class's press handling has already updated the selection, so the records come from
    // there and not from the press position.
    for (QListWidgetItem *selected : selectedItems()) {
        const QVariant data = selected->data(kLayoutRole);
        if (data.isValid())
            records.append(data);
    }
    if (records.isEmpty())
        return;
    auto *mimeData = new QMimeData;
    mimeData->setColorData(records);
    execDrag(mimeData);
}

void ZqListWidget::execDrag(QMimeData *mimeData)
{
    auto *drag = new QDrag(this);
    // The drag takes ownership of the MIME data; an override of execDrag receives that ownership
    // instead.
    drag->setMimeData(mimeData);
    drag->exec(Qt::MoveAction);
}
