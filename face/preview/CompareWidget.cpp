/*
 * Keeps a capped list of result cards with the newest in row 0. A comparison result either takes
 * over the card in the last row or gets a new row and card; an attendance card comes from a
 * factory and gets a new row. A card is tied to its row with setItemWidget, and the row's size
 * hint is set along with the card's size so that the two agree. The cards' signals are passed on
 * as signals of the list, so a user of the list connects once and not per card.
 */
#include "CompareWidget.h"

#include "CompareWidgetItem.h"
#include "NeighbourRegistry.h"

#include <QDebug>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

constexpr int kComparisonCardKind = 11;
const QSize kComparisonHint(300, 160);

} // namespace

CompareWidget::CompareWidget(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("CompareWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(274, 210);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_listWidget = new QListWidget(this);
    m_listWidget->setObjectName(QStringLiteral("listWidget"));
    m_listWidget->setFocusPolicy(Qt::NoFocus);
    m_listWidget->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(m_listWidget);
}

CompareWidgetItem::Pictures CompareWidget::scalePictures(const QImage &snapshot, const QImage &person)
{
    return CompareWidgetItem::scalePictures(snapshot, person, kComparisonCardKind);
}

void CompareWidget::removeOldestIfFull()
{
    // Leaves at most 29 rows, so the insertion that follows ends at 30 or fewer.
    while (m_listWidget->count() >= kMaxCount) {
        const int last = m_listWidget->count() - 1;
        // The card is fetched while its item is still in the list, because the link from row to
        // widget goes with the row.
        if (QWidget *card = m_listWidget->itemWidget(m_listWidget->item(last)))
            card->deleteLater();
        // takeItem hands the item over to the caller, so it is deleted here.
        delete m_listWidget->takeItem(last);
    }
}

void CompareWidget::addCompareItem(const CompareCardInfo &info, const CompareWidgetItem::Pictures &pictures)
{
    const int last = m_listWidget->count() - 1;
    if (m_listWidget->count() >= kMaxCount) {
        // The oldest card takes the new result at the top; its widget moves
        // with its row.
        auto *oldest = qobject_cast<CompareWidgetItem *>(m_listWidget->itemWidget(m_listWidget->item(last)));
        // An attendance card in the last row fails the cast and takes the other way: it is removed
        // below and a new comparison card is made.
        if (oldest && m_listWidget->model()->moveRow(QModelIndex(), last, QModelIndex(), 0)) {
            // The connections made with the card stay in place, so none are made again.
            oldest->setInfo(info, pictures);
            return;
        }
    }
    removeOldestIfFull();
    auto *item = new QListWidgetItem;
    item->setSizeHint(kComparisonHint);
    // The item has to be in the list before setItemWidget can attach a card to it.
    m_listWidget->insertItem(0, item);
    auto *card = new CompareWidgetItem(info, m_listWidget, kComparisonCardKind, pictures);
    card->resize(kComparisonHint);
    connect(card, &CompareWidgetItem::signalSearch, this, &CompareWidget::signalSearch);
    connect(card, &CompareWidgetItem::faceRecognitionSuccess, this, &CompareWidget::faceRecognitionSuccess);
    m_listWidget->setItemWidget(item, card);
}

void CompareWidget::holdPainting(bool isHeld)
{
    m_listWidget->setUpdatesEnabled(!isHeld);
}

// Arguments of the attendance card's factory: the CompareCardInfo as a
// QVariant, the card width and the card height. The card must offer the
// signal attendanceSuccess(QString,QString,int).
void CompareWidget::addAttendanceCard(const CompareCardInfo &info)
{
    // Checked before the oldest card is removed, so without a factory the list stays as it was.
    if (!NeighbourRegistry::hasNeighbour(NeighbourRegistry::AttendanceCard)) {
        qWarning() << "CompareWidget::addAttendanceCard no attendance card is registered";
        return;
    }
    removeOldestIfFull();
    QWidget *card = NeighbourRegistry::createNeighbour(NeighbourRegistry::AttendanceCard, m_listWidget,
        { QVariant::fromValue(info), m_cardSize.width(), m_cardSize.height() });
    if (!card) {
        qWarning() << "CompareWidget::addAttendanceCard the factory made no card";
        return;
    }
    auto *item = new QListWidgetItem;
    item->setSizeHint(m_cardSize);
    m_listWidget->insertItem(0, item);
    card->setFixedSize(m_cardSize);
    // The card's class is not known here, so the signals are connected by name; a mismatch shows
    // at run time and not when building.
    connect(card, SIGNAL(attendanceSuccess(QString, QString, int)), this,
        SIGNAL(attendanceSuccess(QString, QString, int)));
    m_listWidget->setItemWidget(item, card);
}

void CompareWidget::setCardSizeType(int type)
{
    switch (type) {
    case 0:
        m_cardSize = QSize(336, 156);
        break;
    case 1:
        m_cardSize = QSize(280, 130);
        break;
    case 2:
        m_cardSize = QSize(448, 208);
        break;
    // Other values keep the current size, which is still applied to the rows below.
    default:
        break;
    }
    for (int row = 0; row < m_listWidget->count(); ++row) {
        QListWidgetItem *item = m_listWidget->item(row);
        item->setSizeHint(m_cardSize);
        if (QWidget *card = m_listWidget->itemWidget(item)) {
            // A comparison card's own minimum would otherwise win.
            card->setMinimumSize(0, 0);
            card->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            card->setFixedSize(m_cardSize);
        }
    }
    m_listWidget->setMinimumWidth(m_cardSize.width());
}

void CompareWidget::setHorizontalScrollEnabled(bool isEnabled)
{
    m_listWidget->setHorizontalScrollBarPolicy(isEnabled ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}
