#include "ZqFlowView.h"

#include "ZqFlowLayout.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

ZqFlowView::ZqFlowView(
    QWidget *parent, QMargins margins, int horizontalSpacing, int verticalSpacing, int minimumSpacing)
    : BaseWidget(parent)
    , m_margins(margins)
    , m_horizontalSpacing(horizontalSpacing)
    , m_verticalSpacing(verticalSpacing)
    , m_minimumSpacing(minimumSpacing)
{
    initForm();
}

void ZqFlowView::initForm()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_root = new BaseWidget(this);
    m_root->setObjectName(QStringLiteral("flowViewRoot"));
    layout->addWidget(m_root);
    // Made without parent: a layout made with the view as parent would try
    // to become the view's own layout and could then not go to the root.
    m_flowLayout
        = new ZqFlowLayout(nullptr, m_margins, m_horizontalSpacing, m_verticalSpacing, m_minimumSpacing);
    m_root->setLayout(m_flowLayout);
    // Not managed by the view's layout: adjustContentSize sizes it.
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("flowViewScrollArea"));
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidget(m_root);
    m_scrollArea->show();
}

void ZqFlowView::doAfterWidgetHide()
{
    qDebug() << "ZqFlowView::doAfterWidgetHide this size " << size();
    qDebug() << "ZqFlowView::doAfterWidgetHide parent size "
             << (parentWidget() ? parentWidget()->size() : QSize());
}

void ZqFlowView::addWidget(QWidget *widget)
{
    if (!widget || !m_flowLayout) {
        qDebug() << " ZqFlowView::addWidget fail";
        return;
    }
    m_flowLayout->addWidget(widget);
    adjustContentSize(size());
}

void ZqFlowView::setWidgets(const QList<QWidget *> &widgets)
{
    // One pass and one layout: adding the widgets one by one would lay out
    // every widget already there again at each add.
    const QSet<QWidget *> kept(widgets.begin(), widgets.end());
    while (QLayoutItem *item = m_flowLayout->takeAt(0)) {
        QWidget *widget = item->widget();
        delete item;
        if (widget && !kept.contains(widget))
            widget->setParent(nullptr);
    }
    for (QWidget *widget : widgets) {
        if (widget)
            m_flowLayout->addWidget(widget);
    }
    adjustContentSize(size());
    m_flowLayout->setGeometry(m_root->rect());
}

void ZqFlowView::clear()
{
    QElapsedTimer elapsed;
    elapsed.start();
    m_root->hide();
    while (QLayoutItem *item = m_flowLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            m_flowLayout->removeWidget(widget);
            widget->setParent(nullptr);
        }
        delete item;
    }
    m_root->show();
    adjustContentSize(size());
    qDebug() << "ZqFlowView::clear  elapsed " << elapsed.elapsed();
}

QWidget *ZqFlowView::contentWidget() const
{
    return m_root;
}

int ZqFlowView::count() const
{
    return m_flowLayout->count();
}

int ZqFlowView::indexOf(QWidget *widget) const
{
    return m_flowLayout->indexOf(widget);
}

int ZqFlowView::indexAt(const QPoint &pos) const
{
    // mapFrom also counts the scroll area's frame, which the scroll bar
    // values alone would miss.
    const QPoint content = m_root->mapFrom(this, pos);
    return m_flowLayout->indexAt(content);
}

QWidget *ZqFlowView::widgetAt(const QPoint &pos) const
{
    const int index = indexAt(pos);
    QLayoutItem *item = index < 0 ? nullptr : m_flowLayout->itemAt(index);
    return item ? item->widget() : nullptr;
}

void ZqFlowView::removeWidgetAt(int index)
{
    if (QLayoutItem *item = m_flowLayout->itemAt(index)) {
        m_flowLayout->removeItem(item);
        delete item; // removeItem hands the item back; the layout no longer owns it
    }
}

bool ZqFlowView::switchItemAt(int from, int to)
{
    return m_flowLayout->switchItemAt(from, to);
}

void ZqFlowView::updateSize()
{
    adjustContentSize(size());
}

void ZqFlowView::adjustContentSize(const QSize &size)
{
    const int contentHeight = m_flowLayout->totalHeightForWidth(size.width());
    m_root->setFixedSize(size.width(), contentHeight);
    m_scrollArea->setFixedSize(size);
}

void ZqFlowView::resizeEvent(QResizeEvent *event)
{
    adjustContentSize(event->size());
    QWidget::resizeEvent(event);
}
