#pragma once

#include "BaseWidget.h"
#include "FunctionCardWidget.h"

#include <OstrelMenuPrivilege.h>

#include <QMap>
#include <QPoint>

#include <vector>

class FunctionCardWidget;
class QLabel;
class ZqFlowView;

// The function-card page: the new-function tab of every navigation window.
// One card per function the user holds and the program offers, in the
// stored order. A click asks for the function (clickedItem); dragging a card
// onto another moves it there and stores the new order. Built once with the
// privileges of the user logged in at that moment; the card of a menu the
// platform takes away goes. GUI thread only.
class CardWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit CardWidget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetHide() override;

    ZqFlowView *flowView() const { return m_flowView; }
    FunctionCardWidget *card(int functionId) const { return m_cards.value(functionId); }

    // The stored order after the card of draggedId was dropped on the card of
    // targetId: draggedId goes just before targetId when it moved left, just
    // after it when it moved right; every other id keeps its place.
    static QVector<int> movedOrder(QVector<int> order, int draggedId, int targetId, bool isMovedLeft);

signals:
    void clickedItem(const int &functionId);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    CardInfo cardInfoOf(const OstrelMenuPrivilege &privilege) const;
    void dropCards(const std::vector<int32_t> &menuIds);
    void dragStep(const QPoint &pos);
    void endDrag();
    void moveCard(QWidget *target, const QPoint &pos);

    bool m_isPressed = false;
    bool m_isMoved = false;
    QPoint m_pressPos;
    QLabel *m_dragThumbnail = nullptr;
    QWidget *m_draggedCard = nullptr;
    int m_dragIndex = -1;
    QMap<int, FunctionCardWidget *> m_cards;
    std::vector<OstrelMenuPrivilege> m_privileges;
    ZqFlowView *m_flowView = nullptr;
};
