/*
 * Shows downloaded snapshots as small cards in two horizontal rows, one for vehicles and one for
 * persons. The target type decides everything about a card: its row, its size and the row's limit,
 * while a type outside both groups is dropped. scaledPicture does the scaling without touching a
 * widget, so a caller can prepare the picture elsewhere and pass it to appendPersonInfo, which
 * otherwise reads and scales the file itself. A new card enters at the left, after the rightmost
 * one of a full row has been removed.
 */
#include "IntelligentSnapWidget.h"

#include "BoundedImageReader.h"
#include "Piclab.h"

#include <PictureCache.h>
#include <StyleType.h>

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QSize kPersonCardSize(68, 71);
constexpr QSize kCarCardSize(93, 58);
// Given both to scaledFor and to the card's setType, so that a picture is scaled for the kind of
// card that displays it; the two uses must stay equal.
constexpr int kCardKind = 10;

// Together with isVehicleType this splits the accepted types: 0 and 2 here, 3 and 4 there. Type 1
// is in neither group.
bool isPersonType(int targetType)
{
    return targetType == 0 || targetType == 2;
}

bool isVehicleType(int targetType)
{
    return targetType == 3 || targetType == 4;
}

QListWidget *snapRow(QWidget *parent, const char *name)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setFlow(QListView::LeftToRight);
    list->setSpacing(5);
    return list;
}

void setRowOptions(QListWidget *list)
{
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFocusPolicy(Qt::NoFocus);
    list->setSelectionMode(QAbstractItemView::NoSelection);
}

} // namespace

IntelligentSnapWidget::IntelligentSnapWidget(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("IntelligentSnapWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(554, 249);
    auto *vertical = new QVBoxLayout(this);
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    vertical->setSpacing(0);
    const QMargins margins = vertical->contentsMargins();
    vertical->setContentsMargins(margins.left(), 3, margins.right(), 0);
    auto *head = new QHBoxLayout;
    head->setObjectName(QStringLiteral("horizontalLayout"));
    m_snapText = new QLabel(this);
    m_snapText->setObjectName(QStringLiteral("snapText"));
    head->addWidget(m_snapText);
    head->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pushButtonFilter = new QPushButton(this);
    m_pushButtonFilter->setObjectName(QStringLiteral("pushButtonFilter"));
    m_pushButtonFilter->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/sheet_filter.png")));
    head->addWidget(m_pushButtonFilter);
    vertical->addLayout(head);

    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setVerticalSpacing(0);
    m_labelCar = new QLabel(this);
    m_labelCar->setObjectName(QStringLiteral("labelCar"));
    m_labelCar->setMinimumWidth(60);
    m_labelCar->setStyleSheet(QStringLiteral("image: url(:/images/default/ai/AI_car.png);"));
    m_listWidget = snapRow(this, "listWidget");
    m_labelPerson = new QLabel(this);
    m_labelPerson->setObjectName(QStringLiteral("labelPerson"));
    m_labelPerson->setMinimumWidth(60);
    m_labelPerson->setStyleSheet(QStringLiteral("image: url(:/images/default/ai/AI_other.png);"));
    m_listWidget_2 = snapRow(this, "listWidget_2");
    grid->addWidget(m_labelCar, 0, 0);
    grid->addWidget(m_listWidget, 0, 1);
    grid->addWidget(m_labelPerson, 1, 0);
    grid->addWidget(m_listWidget_2, 1, 1);
    vertical->addLayout(grid);

    initTranslation();
    setWidgetStyle(m_pushButtonFilter, ButtonLight);
    setRowOptions(m_listWidget);
    setRowOptions(m_listWidget_2);
}

// Repeats the constructor's last steps; they only set fixed values, so running them again changes
// nothing.
void IntelligentSnapWidget::initForm()
{
    initTranslation();
    setWidgetStyle(m_pushButtonFilter, ButtonLight);
    setRowOptions(m_listWidget);
    setRowOptions(m_listWidget_2);
}

void IntelligentSnapWidget::initTranslation()
{
    m_snapText->setText(tr("TK_RealTimeSnap"));
    m_pushButtonFilter->setText(tr("TK_Filter"));
}

QImage IntelligentSnapWidget::scaledPicture(const QImage &picture, int targetType)
{
    if (isPersonType(targetType))
        return Piclab::scaledFor(picture, kPersonCardSize, kCardKind);
    if (isVehicleType(targetType))
        return Piclab::scaledFor(picture, kCarCardSize, kCardKind);
    return QImage();
}

void IntelligentSnapWidget::appendPersonInfo(const QString &picturePath, int targetType, const QImage &scaled)
{
    // Tested first, so that no file is read for a type without a row.
    if (!isPersonType(targetType) && !isVehicleType(targetType))
        return;
    // A null scaled picture means the file is read and scaled right here, which holds up the GUI
    // thread for that time.
    const QImage picture
        = scaled.isNull() ? scaledPicture(BoundedImageReader::read(picturePath), targetType) : scaled;
    // Leaves before a row is touched, so an unreadable file does not cost an old card its place.
    if (picture.isNull()) {
        qDebug() << " SnapWidget::appendPersonInfo pixmap is null url " << picturePath;
        return;
    }
    QListWidget *row = nullptr;
    int cap = 0;
    QSize size;
    if (isPersonType(targetType)) {
        row = m_listWidget_2;
        cap = kMaxPersonCards;
        size = kPersonCardSize;
    } else {
        row = m_listWidget;
        cap = kMaxCarCards;
        size = kCarCardSize;
    }
    // Making room before the insert keeps the row within its cap: with 40 person cards, index 39
    // goes and the new card brings the count back to 40.
    if (row->count() >= cap) {
        const int last = row->count() - 1;
        // The card must be fetched while its item is still in the list, since itemWidget finds
        // nothing for a removed item. deleteLater lets events already under way for the card
        // finish.
        if (QWidget *card = row->itemWidget(row->item(last)))
            card->deleteLater();
        // takeItem hands the item over to the caller, so it has to be deleted here.
        delete row->takeItem(last);
    }
    auto *item = new QListWidgetItem;
    // The item has no text or icon to take a size from; the hint reserves the card's space in the
    // row.
    item->setSizeHint(size);
    // The item has to be in the list before setItemWidget below can attach a card to it.
    row->insertItem(0, item);
    auto *card = new Piclab(this);
    card->setObjectName(QStringLiteral("Simple"));
    card->setType(kCardKind);
    card->resize(size);
    // The picture already has the card's scale, made by scaledPicture for this type.
    card->setPicScaledContents(false);
    card->setScaledPicture(picturePath, picture);
    // The card opens and saves its file while it is shown.
    PictureCache::instance()->pinFor(card, picturePath);
    // Passes ownership of the card to the list, although it was created with this widget as
    // parent.
    row->setItemWidget(item, card);
}
