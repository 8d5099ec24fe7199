#pragma once

#include <QGraphicsRectItem>
#include <QList>
#include <QObject>
#include <QVector>

class RecordPixmapItem;

// The check column at the left edge of the time bar, shown while ranges
// are cut for download: one box per row, from a pool made up front. It
// paints nothing of its own. GUI thread only.
class ToolBarRect : public QObject, public QGraphicsRectItem
{
    Q_OBJECT

public:
    explicit ToolBarRect(QGraphicsItem *parent = nullptr);

    void createBoxes(int count);
    void addRow(const QString &uid, bool enabled, int maxRows, int rowHeight);
    void removeRow(const QString &uid);
    void clearAll();
    void uncheckAll();
    void setChecked(const QString &uid);
    void setAllEnabled(bool enabled);
    QVector<QString> checkedUids() const;
    const QList<RecordPixmapItem *> &shownBoxes() const { return m_shown; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    void selectRecordUid(const QString &uid, const bool &checked);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void placeShown();

    QList<RecordPixmapItem *> m_shown;
    QList<RecordPixmapItem *> m_pool;
    int m_nRowHeight = 0;
};
