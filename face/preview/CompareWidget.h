#pragma once

#include "BaseWidget.h"
#include "CompareCardInfo.h"

#include <QSize>

class QListWidget;

// The vertical list of at most 30 comparison cards, newest on top. The
// attendance screen puts its own cards into the same list through
// addAttendanceCard, which builds them through the registered neighbour
// (NeighbourRegistry::AttendanceCard). GUI thread only.
class CompareWidget : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxCount = 30;

    explicit CompareWidget(QWidget *parent = nullptr);

    void addCompareItem(const CompareCardInfo &info);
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
