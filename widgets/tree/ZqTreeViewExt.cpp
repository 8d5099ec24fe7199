/*
 * Shows a tree over a model that the view creates and deletes itself, and hands the node calls
 * straight to that model. The view's own logic is the timing of the refusal warning. Each show
 * cuts the link to the model's errorOperation signal, and a single-shot timer makes it again, so
 * refusals signalled while the link is down bring up no message.
 */
#include "ZqTreeViewExt.h"

#include "KitTreeViewSetup.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqTreeModelExt.h"

#include <QHeaderView>
#include <QTimer>

namespace {
constexpr int kErrorConnectDelayMs = 1000;
constexpr int kNameColumnWidthPx = 150;
constexpr int kOperationColumnWidthPx = 70;
} // namespace

ZqTreeViewExt::ZqTreeViewExt(QWidget *parent)
    : QTreeView(parent)
    , m_headers { QStringLiteral("head"), QStringLiteral("add"), QStringLiteral("delete"),
        QStringLiteral("modify") }
{
    setUpKitTreeView(this);
    // Without a parent object the view deletes it (see the destructor).
    m_model = new ZqTreeModelExt(m_headers);
    setModel(m_model);
    setColumnWidth(0, kNameColumnWidthPx);
    for (int column = 1; column < m_model->columnCount(); ++column)
        setColumnWidth(column, kOperationColumnWidthPx);
}

ZqTreeViewExt::~ZqTreeViewExt()
{
    // Detach first, so that the view drops its indexes and selection before the model goes.
    setModel(nullptr);
    delete m_model;
}

bool ZqTreeViewExt::appendItemData(const QVector<Node> &nodes)
{
    return m_model->appendItemData(nodes);
}

void ZqTreeViewExt::clearItemData()
{
    m_model->clearItemData();
}

void ZqTreeViewExt::getAllItemData(QVector<Node> &out) const
{
    m_model->getAllItemData(out);
}

void ZqTreeViewExt::showEvent(QShowEvent *event)
{
    // Has no effect on the first show, as nothing is connected before the first timer fires.
    disconnect(m_model, &ZqTreeModelExt::errorOperation, this, &ZqTreeViewExt::slotErrorOperation);
    QTimer::singleShot(kErrorConnectDelayMs, this, &ZqTreeViewExt::afterWidgetShow);
    QTreeView::showEvent(event);
}

void ZqTreeViewExt::afterWidgetShow()
{
    // Two shows within 1000 ms leave two timers pending; the unique connection stops the second
    // from doubling the warning.
    connect(m_model, &ZqTreeModelExt::errorOperation, this, &ZqTreeViewExt::slotErrorOperation,
        Qt::UniqueConnection);
}

void ZqTreeViewExt::slotErrorOperation()
{
    ZqMessageBoxFlowDownWidget::showMessage(
        QObject::tr("TK_MustSelectQuery"), this, ZqMessageBoxFlowDownWidget::Warning, 0);
}
