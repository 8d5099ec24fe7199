/*
 * Shows the functions the user may open as cards in a flow view, and lets the user open one by a
 * click or reorder them by dragging. m_privileges and m_cards describe the same set of cards:
 * initForm fills both, initTranslation walks them to rewrite the texts, and dropCards removes from
 * both when privileges are revoked. A press, the moves and the release share the drag state; the
 * release decides between a click, which can emit clickedItem, and a move, which also saves the
 * new order.
 */
#include "CardWidget.h"

#include "AppConfigHelper.h"
#include "AppGlobalCache.h"
#include "FunctionCardWidget.h"
#include "FunctionPageRegistry.h"
#include "KptClient.h"
#include "PlatformValueTexts.h"
#include "ZqFlowView.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

CardWidget::CardWidget(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("CardWidget"));
    initForm();
}

CardInfo CardWidget::cardInfoOf(const OstrelMenuPrivilege &privilege) const
{
    CardInfo info;
    info.functionId = privilege.get_id();
    info.picture = QPixmap(FunctionCardWidget::picturePath(info.functionId));
    // The card names the function as the role editor names the privilege.
    const QString name = QString::fromStdString(privilege.get_menu_privilege_name());
    info.title = PlatformValueTexts::getMenuPrivilegeName(name);
    info.remark
        = PlatformValueTexts::getMenuPrivilegeNote(name, QString::fromStdString(privilege.get_menu_privilege_note()));
    return info;
}

void CardWidget::initForm()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_flowView = new ZqFlowView(this, QMargins(60, 30, 60, 10), -1, 20, 20);
    m_flowView->setObjectName(QStringLiteral("navigationFlowView"));
    layout->addWidget(m_flowView);

    std::vector<OstrelMenuPrivilege> held;
    KptClient::getInstance()->getCurUserMenuPrivilege(held);
    // Sorted before the filter below, which keeps the order, so the cards are added in the sorted
    // order.
    AppConfigHelper::getInstance()->sortMenuPrivileges(held);
    // Only functions whose page the program has are offered.
    for (const OstrelMenuPrivilege &privilege : held) {
        if (FunctionPageRegistry::hasPage(privilege.get_id()))
            m_privileges.push_back(privilege);
    }
    for (const OstrelMenuPrivilege &privilege : m_privileges) {
        auto *card = new FunctionCardWidget(this);
        card->setCardInfo(cardInfoOf(privilege));
        m_cards[privilege.get_id()] = card;
        m_flowView->addWidget(card);
    }
    connect(KptClient::getInstance(), &KptClient::signalPrivilegesRevoked, this,
        [this](const OstrelRevokedChannelList &, const std::vector<int32_t> &menuIds) { dropCards(menuIds); });
}

void CardWidget::dropCards(const std::vector<int32_t> &menuIds)
{
    for (int32_t menuId : menuIds) {
        // take() also removes the entry and gives null for an id with no card, so unknown or
        // repeated ids are skipped.
        FunctionCardWidget *card = m_cards.take(menuId);
        if (!card)
            continue;
        // A drag under way would move by an index this changes: it ends.
        if (m_isPressed)
            endDrag();
        m_flowView->removeWidgetAt(m_flowView->indexOf(card));
        // Hidden now, because deleteLater() waits for the event loop.
        card->hide();
        card->deleteLater();
        m_privileges.erase(std::remove_if(m_privileges.begin(), m_privileges.end(),
                               [menuId](const OstrelMenuPrivilege &p) { return p.get_id() == menuId; }),
            m_privileges.end());
    }
    m_flowView->updateSize();
}

void CardWidget::initTranslation()
{
    for (const OstrelMenuPrivilege &privilege : m_privileges) {
        if (FunctionCardWidget *card = m_cards.value(privilege.get_id()))
            card->setCardInfo(cardInfoOf(privilege));
    }
    if (m_flowView && !m_flowView->isVisible())
        m_flowView->updateSize();
}

// A hide in mid-press may swallow the release. With m_isPressed left set, the next press would be
// ignored.
void CardWidget::doAfterWidgetHide()
{
    m_isPressed = false;
    m_isMoved = false;
    endDrag();
}

// Drops the dragged card and the thumbnail but leaves m_isPressed as it is: if the button is still
// down, a later drag step picks up the card then under the pointer, with a fresh index.
void CardWidget::endDrag()
{
    m_draggedCard = nullptr;
    if (m_dragThumbnail) {
        m_dragThumbnail->close();
        m_dragThumbnail->deleteLater();
        m_dragThumbnail = nullptr;
    }
}

void CardWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !m_isPressed) {
        m_isPressed = true;
        m_pressPos = event->pos();
        // The view finds cards by its own coordinates, not this widget's.
        const QPoint inView = m_flowView->mapFrom(this, event->pos());
        m_draggedCard = m_flowView->widgetAt(inView);
        if (m_draggedCard)
            m_dragIndex = m_flowView->indexAt(inView);
    }
    QWidget::mousePressEvent(event);
}

void CardWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_isPressed)
        return;
    // The drag starts 5 pixels before Qt's distance: with a distance of 10, a move of 4 gives 9
    // and is still a click, a move of 5 gives 10 and drags.
    if ((event->pos() - m_pressPos).manhattanLength() + 5 < QApplication::startDragDistance())
        return;
    m_isMoved = true;
    dragStep(event->pos());
}

void CardWidget::dragStep(const QPoint &pos)
{
    const QPoint inView = m_flowView->mapFrom(this, pos);
    // After a press between cards, the first card the pointer reaches becomes the dragged one.
    if (!m_draggedCard) {
        m_draggedCard = m_flowView->widgetAt(inView);
        m_dragIndex = m_flowView->indexAt(inView);
    }
    if (!m_dragThumbnail) {
        // A window without a parent, so no parent deletes it: endDrag or the release does.
        m_dragThumbnail = new QLabel;
        m_dragThumbnail->setWindowOpacity(0.95);
        m_dragThumbnail->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        m_dragThumbnail->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (m_draggedCard) {
            m_dragThumbnail->setPixmap(m_draggedCard->grab());
            m_dragThumbnail->resize(m_draggedCard->size());
        }
        m_dragThumbnail->show();
    }
    if (!m_draggedCard)
        return;
    m_dragThumbnail->move(mapToGlobal(pos));
    // A release over another card moves the card; anywhere else it changes
    // nothing, and the cursor says so.
    QWidget *target = m_flowView->widgetAt(inView);
    setCursor(target && target != m_draggedCard ? Qt::ClosedHandCursor : Qt::ForbiddenCursor);
    if (m_dragThumbnail->isHidden())
        m_dragThumbnail->show();
}

void CardWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_isPressed) {
        if (m_dragThumbnail) {
            m_dragThumbnail->close();
            m_dragThumbnail->deleteLater();
            m_dragThumbnail = nullptr;
        }
        const QPoint inView = m_flowView->mapFrom(this, event->pos());
        if (m_isMoved) {
            QWidget *target = m_flowView->widgetAt(inView);
            if (target && m_draggedCard && target != m_draggedCard)
                moveCard(target, inView);
            m_isMoved = false;
            m_draggedCard = nullptr;
        } else {
            auto *card = qobject_cast<FunctionCardWidget *>(m_flowView->widgetAt(inView));
            AppGlobalCache *cache = AppGlobalCache::getInstance();
            if (card && cache->isFunctionClickEnabled()) {
                // Switched off before the signal, so further clicks emit nothing until the flag is
                // set again.
                cache->setFunctionClickEnabled(false);
                emit clickedItem(card->getCardInfo().functionId);
            }
        }
        m_isPressed = false;
    }
    setCursor(Qt::ArrowCursor);
    unsetCursor();
    QWidget::mouseReleaseEvent(event);
}

void CardWidget::moveCard(QWidget *target, const QPoint &pos)
{
    auto *dragged = qobject_cast<FunctionCardWidget *>(m_draggedCard);
    auto *onto = qobject_cast<FunctionCardWidget *>(target);
    if (!dragged || !onto)
        return;
    const int draggedId = dragged->getCardInfo().functionId;
    const int targetId = onto->getCardInfo().functionId;
    const int to = m_flowView->indexAt(pos);
    const bool isMovedLeft = to < m_dragIndex;
    // The saved order changes only if the view accepted the move.
    if (!m_flowView->switchItemAt(m_dragIndex, to))
        return;
    AppConfigHelper *config = AppConfigHelper::getInstance();
    config->setFunctionalOrder(movedOrder(config->getFunctionalOrder(), draggedId, targetId, isMovedLeft));
}

// Puts draggedId next to targetId: before it on a move to the left, after it otherwise. With 1, 2,
// 3, 4, dragging 1 onto 3 gives 2, 3, 1, 4 and dragging 4 onto 2 gives 1, 4, 2, 3. An order
// without the target comes back unchanged; a dragged id not yet in it is added.
QVector<int> CardWidget::movedOrder(QVector<int> order, int draggedId, int targetId, bool isMovedLeft)
{
    if (draggedId == targetId || !order.contains(targetId))
        return order;
    order.removeOne(draggedId);
    // Looked up after the removal, which shifts the target when the dragged id stood before it.
    const int target = order.indexOf(targetId);
    order.insert(isMovedLeft ? target : target + 1, draggedId);
    return order;
}
