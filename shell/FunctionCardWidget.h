#pragma once

#include "BaseWidget.h"

#include <QPixmap>

class QLabel;

// What a function card shows.
struct CardInfo {
    QPixmap picture;
    QString title;
    QString remark;
    int functionId = 0;
};

// One card of the function-card page: picture, title and remark of a
// function. The style sheets give it its size, background and hover image.
class FunctionCardWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit FunctionCardWidget(QWidget *parent = nullptr);

    void setCardInfo(const CardInfo &info);
    CardInfo getCardInfo() const { return m_info; }

    // The picture file of a function's card, relative to the program folder.
    static QString picturePath(int functionId);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QLabel *m_labelPixmap = nullptr;
    QLabel *m_labelTitle = nullptr;
    QLabel *m_labelRemark = nullptr;
    CardInfo m_info;
};
