#pragma once

#include "BaseWidget.h"

#include <QMap>
#include <QPair>
#include <QRect>
#include <QVariant>

class QListWidget;
class QPushButton;
class QScrollBar;

// One window of the layout grid editor: instead of video it lists the
// channels placed in it, one 25-pixel row each ("position:name"), drawn
// with QPainter and centred. While editable, a close button beside the row
// under the mouse removes it and a row can be dragged to another place.
// Scroll bars appear when the rows do not fit. Each row carries the pair
// (channel id, window number). GUI thread only.
class LayoutSubWin : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 25;
    static constexpr int kPairRole = Qt::UserRole + 1;

    explicit LayoutSubWin(QWidget *parent = nullptr);

    // Makes the hidden row list, the close button and the scroll bars.
    void createChildren();
    void setWindowNumber(int number) { m_nWindowNumber = number; }
    int windowNumber() const { return m_nWindowNumber; }
    void setEditable(bool isEditable);
    bool isEditable() const { return m_isEditable; }

    // Row operations; positions are 0-based, texts as shown.
    int insertRow(int position, const QString &text);
    // Appends "n:name" with its pair; returns the row's position.
    int appendChannel(const QString &name, int channelId);
    void setRowData(int row, const QPair<int, int> &pair);
    QPair<int, int> rowData(int row) const;
    QVector<QPair<int, int>> rowDataList() const;
    QString rowText(int row) const;
    void takeRow(int row);
    int rowCount() const;
    void clearRows();
    // Each row's text becomes its 1-based position followed by its text
    // from the first ":" on.
    void renumberRows();

    // Recomputes the row rectangles and scroll bars; runs before painting
    // when the rows or the size changed.
    void layoutRows();
    bool isDirty() const { return m_isDirty; }
    QRect rowRect(int row) const { return m_rowRects.value(row); }
    // The row's text as painted, scroll applied.
    QRect shownTextRect(int row) const;
    QRect rowsBlock() const { return m_rowsBlock; }
    int hoveredRow() const { return m_nHoveredRow; }
    QScrollBar *verticalBar() const { return m_vScrollBar; }
    QScrollBar *horizontalBar() const { return m_hScrollBar; }
    QPushButton *closeButton() const { return m_closeButton; }

signals:
    void removeChannel(QVariant pair);

public slots:
    void DeleteButtonClicked();
    void VScrollValueChanged(int value);
    void HScrollValueChanged(int value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void markDirty();
    void placeCloseButton();
    void moveRow(int from, int to);
    int rowAtText(const QPoint &pos) const;

    int m_nWindowNumber = 0;
    QListWidget *m_listRows = nullptr;
    QPushButton *m_closeButton = nullptr;
    QScrollBar *m_vScrollBar = nullptr;
    QScrollBar *m_hScrollBar = nullptr;
    QMap<int, QRect> m_rowRects;
    QMap<int, QRect> m_textRects;
    QRect m_rowsBlock;
    int m_nHoveredRow = -1;
    int m_nHValue = 0;
    int m_nVValue = 0;
    int m_nCentreOffset = 0;
    bool m_isDirty = true;
    bool m_isDragging = false;
    bool m_isEditable = true;
};
