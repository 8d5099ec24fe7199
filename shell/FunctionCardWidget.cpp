/*
 * Lays out one card as a fixed square picture beside a title above a remark, and fills it from a
 * CardInfo. The static lookup gives the picture path for a function id; the caller loads the
 * picture and passes it in through setCardInfo. The card handles no clicks itself and only changes
 * the cursor while the mouse is over it.
 */
#include "FunctionCardWidget.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

FunctionCardWidget::FunctionCardWidget(QWidget *parent)
    : BaseWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("FunctionCardWidget"));
    resize(400, 300);
    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 10, 0);
    m_labelPixmap = new QLabel(this);
    m_labelPixmap->setObjectName(QStringLiteral("labelPixmap"));
    // Equal minimum and maximum sizes pin the picture area, so the text column takes all remaining
    // width.
    m_labelPixmap->setMinimumSize(100, 100);
    m_labelPixmap->setMaximumSize(100, 100);
    m_labelPixmap->setAlignment(Qt::AlignCenter);
    row->addWidget(m_labelPixmap);
    auto *texts = new QVBoxLayout;
    texts->setObjectName(QStringLiteral("verticalLayout"));
    texts->setSpacing(0);
    texts->setContentsMargins(-1, -1, 0, -1);
    m_labelTitle = new QLabel(this);
    m_labelTitle->setObjectName(QStringLiteral("labelTitle"));
    m_labelTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_labelTitle->setWordWrap(true); // long titles ("Device configuration") take two lines
    m_labelRemark = new QLabel(this);
    m_labelRemark->setObjectName(QStringLiteral("labelRemark"));
    m_labelRemark->setWordWrap(true);
    m_labelRemark->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    texts->addWidget(m_labelTitle);
    texts->addWidget(m_labelRemark);
    row->addLayout(texts, 1);
    setAttribute(Qt::WA_TranslucentBackground);
}

void FunctionCardWidget::setCardInfo(const CardInfo &info)
{
    // The whole record is kept beside the labels, so getCardInfo returns what was last set,
    // including the function id, which is not displayed.
    m_info = info;
    m_labelPixmap->setPixmap(info.picture);
    m_labelTitle->setText(info.title);
    m_labelRemark->setText(info.remark);
    m_labelRemark->adjustSize();
}

QString FunctionCardWidget::picturePath(int functionId)
{
    // The table is built once, on the first call. Its strings become file names exactly as
    // spelled, so changing a spelling changes the file that is looked for.
    static const QHash<int, const char *> kPictures = {
        { 2, "card_playback" },
        { 3, "card_deviceManage" },
        { 4, "card_layout" },
        { 6, "card_log" },
        { 7, "card_map" },
        { 8, "card_alarm" },
        { 9, "card_organization" },
        { 10, "card_user" },
        { 11, "card_alarmSeach" },
        { 12, "card_statis" },
        { 13, "card_faceDatebase" },
        { 14, "card_faceAlarm" },
        { 15, "card_faceSeach" },
        { 16, "card_deviceSet" },
        { 17, "card_server" },
        { 18, "card_alarm_tem" },
        { 19, "card_temperatureSeach" },
        { 20, "card_temperatureSet" },
        { 21, "card_thermalTem" },
        { 22, "card_checking" },
        { 23, "card_mulit_object" },
        { 24, "card_healthArchive" },
        { 25, "card_car" },
    };
    // Id 7 gives image/functioncars/card_map.png. Ids missing from the table, such as 1 and 5,
    // fall back to the live-video picture, so the path is never empty.
    return QStringLiteral("image/functioncars/%1.png")
        .arg(QString::fromLatin1(kPictures.value(functionId, "card_liveVideo")));
}

void FunctionCardWidget::enterEvent(QEvent *event)
{
    setCursor(Qt::PointingHandCursor);
    BaseWidget::enterEvent(event);
}

void FunctionCardWidget::leaveEvent(QEvent *event)
{
    // An explicit arrow is set, so after the first hover the card no longer inherits a cursor from
    // its parent.
    setCursor(Qt::ArrowCursor);
    BaseWidget::leaveEvent(event);
}
