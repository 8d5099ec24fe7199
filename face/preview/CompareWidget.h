#pragma once

#include "BaseWidget.h"
#include "CompareCardInfo.h"
#include "CompareWidgetItem.h"

#include <QSize>

class QListWidget;

// The vertical list of at most 30 comparison cards, newest on top. The
// attendance screen puts its own cards into the same list through
// addAttendanceCard, which builds them through the registered neighbour
// (NeighbourRegistry::AttendanceCard). GUI thread only.
//
// Once the list is full, the oldest comparison card moves to the top and
// shows the new result: at dozens of results a second, making and deleting
// a card each time was most of the GUI thread's work.
class CompareWidget : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxCount = 30;

    explicit CompareWidget(QWidget *parent = nullptr);

    // Both pictures of a result, already read, scaled as this list's cards
    // show them. Any thread.
    static CompareWidgetItem::Pictures scalePictures(const QImage &snapshot, const QImage &person);

    // Without complete pictures the card reads them itself (see
    // CompareWidgetItem).
    void addCompareItem(const CompareCardInfo &info,
        const CompareWidgetItem::Pictures &pictures = CompareWidgetItem::Pictures());
    // While held, the list is neither laid out nor painted: cards added
    // meanwhile show together, with one paint, when it is let go.
    void holdPainting(bool isHeld);
    void addAttendanceCard(const CompareCardInfo &info);
    void removeOldestIfFull();
    void setCardSizeType(int type);
    void setHorizontalScrollEnabled(bool isEnabled);

    QListWidget *listWidget() const { return m_listWidget; }
    QSize cardSize() const { return m_cardSize; }

signals:
    void signalSearch(QString url);
    void attendanceSuccess(QString name, QString time, int type);
    void faceRecognitionSuccess(QString name, QString time, bool p_bOverTemp);

private:
    QListWidget *m_listWidget = nullptr;
    QSize m_cardSize { 336, 156 };
};
