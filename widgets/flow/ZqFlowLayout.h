#pragma once

#include <QLayout>
#include <QList>
#include <QMargins>

// Places its widgets left to right in rows and wraps when the next one does
// not fit. A negative horizontal spacing spreads the widgets of a row evenly
// over its width, never closer than the minimum spacing. Each widget is
// placed at its current size (not its size hint). The layout owns its items,
// never their widgets. GUI thread only.
class ZqFlowLayout : public QLayout
{
    Q_OBJECT

public:
    ZqFlowLayout(QWidget *parent, const QMargins &margins, int horizontalSpacing, int verticalSpacing,
        int minimumSpacing);
    ~ZqFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return m_items.size(); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return false; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    QSize minimumSize() const override;
    QSize sizeHint() const override { return minimumSize(); }

    // The index of the first item whose widget's rectangle in the parent
    // widget holds pos (edges included), or -1.
    int indexAt(const QPoint &pos) const;
    // Moves the item at from to position to (the items between shift by
    // one). Refused, with a debug line, when from is outside the items, to is
    // negative or past the end, or both are equal. False when refused.
    bool switchItemAt(int from, int to);

public slots:
    // Clears the hover look that the moved cards keep after a drag.
    void doClearFocus();

private:
    int doLayout(const QRect &rect, bool isMeasureOnly) const;
    int horizontalGap(const QWidget *widget, int rowWidth) const;
    int verticalGap(const QWidget *widget) const;

    QList<QLayoutItem *> m_items;
    int m_horizontalSpacing;
    int m_verticalSpacing;
    int m_minimumSpacing;
    int m_fromIndex = 0;
    int m_toIndex = 0;
};
