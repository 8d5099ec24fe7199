#pragma once

#include "BaseWidget.h"

#include <QMargins>

class QScrollArea;
class ZqFlowLayout;

// A vertically scrolling area whose content carries a ZqFlowLayout: pages
// put cards into it, take them out, find the card under the mouse and move
// cards. The cards become children of the content widget. GUI thread only.
class ZqFlowView : public BaseWidget
{
    Q_OBJECT

public:
    ZqFlowView(
        QWidget *parent, QMargins margins, int horizontalSpacing, int verticalSpacing, int minimumSpacing);

    void initForm() override;
    void doAfterWidgetHide() override;

    void addWidget(QWidget *widget);
    // Shows exactly these widgets, in this order, laid out once: those
    // already shown keep their parent (only their places change), the
    // others that were shown are taken out as clear() does.
    void setWidgets(const QList<QWidget *> &widgets);
    // Takes every card out; the cards survive parentless and hidden.
    void clear();
    int count() const;
    // The widget the cards live in: a card made as its child (and hidden)
    // joins the view later without a change of parent, which costs a
    // styled card its style again.
    QWidget *contentWidget() const;
    // pos is a point of the view; the index of the card under it, or -1.
    int indexAt(const QPoint &pos) const;
    QWidget *widgetAt(const QPoint &pos) const;
    // The index of a card in the view, or -1.
    int indexOf(QWidget *widget) const;
    // Takes the card at index out of the layout and deletes its layout item;
    // the card stays a child of the content widget.
    void removeWidgetAt(int index);
    bool switchItemAt(int from, int to);
    void updateSize();
    void adjustContentSize(const QSize &size);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QMargins m_margins;
    int m_horizontalSpacing;
    int m_verticalSpacing;
    int m_minimumSpacing;
    BaseWidget *m_root = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    ZqFlowLayout *m_flowLayout = nullptr;
};
