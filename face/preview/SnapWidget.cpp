/*
 * Builds a horizontal strip of face cards and stores each snapshot's record on its card as a
 * property, so that clicks, searches and finished alarms can work from the card alone.
 * appendPersonInfo puts a new card in front after dropping cards at the end to keep the limit.
 * m_isRefreshing gates it: the cards' signals and the closing of the add-person dialog switch the
 * flag, and each switch is passed on as a signal of the strip. Double clicks come in through the
 * event filter, which chooses between the temperature dialog and the add-person dialog.
 */
#include "SnapWidget.h"

#include "EnterPerson.h"
#include "BoundedImageReader.h"
#include "CuKPTClientUserManager.h"
#include "FunctionPageRegistry.h"
#include "FunctionWidget.h"
#include "OverTemperatureProcessDialog.h"
#include "Piclab.h"

#include <KPTClientAIManager.h>
#include <PictureCache.h>

#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// The key under which a card carries its record. appendPersonInfo writes it and recordOf reads it,
// so both must use this constant.
const char kSourceProperty[] = "snapFaceSouce";
// One size for the list item, the card and the scaled picture, so a picture prepared in advance by
// scaledPicture fits the card made later.
const QSize kCardSize(100, 110);

// The card of a measured face shows its temperature.
int cardKindOf(const OstrelSnapTargetSource &source)
{
    // Only the value 1 counts as measured. The scaling and the card's type both come from here, so
    // a picture is scaled for the kind of card that shows it.
    return source.temperature_valid == 1 ? 8 : 6;
}

} // namespace

SnapWidget::SnapWidget(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("SnapWidget"));
    setWindowTitle(QStringLiteral("Form"));
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QVBoxLayout;
    inner->setObjectName(QStringLiteral("verticalLayout"));
    inner->setSpacing(3);
    outer->addLayout(inner);
    auto *head = new QHBoxLayout;
    head->setObjectName(QStringLiteral("horizontalLayout"));
    head->setSpacing(0);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setMinimumHeight(30);
    m_infoLabel = new QLabel(this);
    m_infoLabel->setObjectName(QStringLiteral("infoLabel"));
    m_stopRefreshCheckBox = new QCheckBox(this);
    m_stopRefreshCheckBox->setObjectName(QStringLiteral("stopRefreshCheckBox"));
    head->addWidget(m_label);
    head->addWidget(m_infoLabel);
    head->addStretch();
    head->addWidget(m_stopRefreshCheckBox);
    inner->addLayout(head);
    m_listWidget = new QListWidget(this);
    m_listWidget->setObjectName(QStringLiteral("listWidget"));
    m_listWidget->setFlow(QListView::LeftToRight);
    m_listWidget->setFocusPolicy(Qt::NoFocus);
    m_listWidget->setSelectionMode(QAbstractItemView::NoSelection);
    inner->addWidget(m_listWidget);
    connect(m_stopRefreshCheckBox, &QCheckBox::toggled, this, &SnapWidget::on_stopRefreshCheckBox_toggled);
    initTranslation();
}

void SnapWidget::initTranslation()
{
    m_label->setText(tr("TK_Snap"));
    m_stopRefreshCheckBox->setText(tr("TK_StopRefresh"));
}

// Gives null for a row outside the list, because QListWidget::item() does, and for a row whose
// widget is not a Piclab.
Piclab *SnapWidget::cardAt(int row) const
{
    QListWidgetItem *item = m_listWidget->item(row);
    return item ? qobject_cast<Piclab *>(m_listWidget->itemWidget(item)) : nullptr;
}

QWidget *SnapWidget::alarmDialog() const
{
    return m_alarmDialog;
}

QImage SnapWidget::scaledPicture(const QImage &snapshot, const OstrelSnapTargetSource &source)
{
    return Piclab::scaledFor(snapshot, kCardSize, cardKindOf(source));
}

void SnapWidget::appendPersonInfo(const QString &path, const OstrelSnapTargetSource &source, const QImage &scaled)
{
    // Tested before anything is read, so a paused strip spends no time on loading pictures it
    // would drop.
    if (!m_isRefreshing)
        return;
    // A picture handed in is used as it is; only a null one makes the strip read the file and
    // scale it here.
    const QImage picture = scaled.isNull() ? scaledPicture(BoundedImageReader::read(path), source) : scaled;
    if (picture.isNull()) {
        qDebug() << " SnapWidget::appendPersonInfo pixmap is null url " << path;
        return;
    }
    // Room is made before the insertion: with 30 cards the last one goes and the new one brings
    // the count back to 30. The card is fetched before its item is taken out, as itemWidget()
    // finds it through the item's place in the list.
    while (m_listWidget->count() >= kMaxCount) {
        const int last = m_listWidget->count() - 1;
        if (QWidget *card = m_listWidget->itemWidget(m_listWidget->item(last)))
            card->deleteLater();
        // takeItem() gives the item to the caller, so it has to be deleted here.
        delete m_listWidget->takeItem(last);
    }
    auto *item = new QListWidgetItem;
    item->setSizeHint(kCardSize);
    // The item must be in the list before setItemWidget() below, which attaches the card to the
    // item's row. Row 0 is the left end, as the list flows from left to right.
    m_listWidget->insertItem(0, item);
    auto *card = new Piclab(this);
    card->resize(kCardSize);
    // Searching needs the AI search page.
    card->setSearchButtonEnabled(FunctionPageRegistry::hasPage(AISearch)
        && CuKPTClientUserManager::getInstance()->hasMenuPrivilege(AISearch));
    if (source.temperature_valid == 1)
        card->setMarkText(getColorText(KPTClientAIManager::convertTemperature(float(source.temperature), true),
            QColor(Qt::red)));
    card->setType(cardKindOf(source));
    card->setScaledPicture(path, picture);
    // The card opens, saves and searches by its file while it is shown.
    PictureCache::instance()->pinFor(card, path);
    card->installEventFilter(this);
    // The card keeps its own copy of the record, so the caller's source need not outlive this
    // call.
    card->setProperty(kSourceProperty, QVariant::fromValue(source));
    connect(card, &Piclab::signalAdd, this, &SnapWidget::slotPicLabClicked);
    connect(card, &Piclab::signalStopRefresh, this, &SnapWidget::slotStopRefresh);
    connect(card, &Piclab::signalRefresh, this, &SnapWidget::slotRefresh);
    connect(card, &Piclab::signalTemperature, this, &SnapWidget::slotOverTemp);
    connect(card, &Piclab::signalSearch, this, &SnapWidget::slotSearch);
    m_listWidget->setItemWidget(item, card);
}

// Returns false for a null card, for instance when a slot has no sender, and for an object without
// the property. record is written only when the result is true.
bool SnapWidget::recordOf(const QObject *card, OstrelSnapTargetSource &record)
{
    const QVariant value = card ? card->property(kSourceProperty) : QVariant();
    if (!value.canConvert<OstrelSnapTargetSource>())
        return false;
    record = value.value<OstrelSnapTargetSource>();
    return true;
}

bool SnapWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (auto *card = qobject_cast<Piclab *>(watched)) {
            processCardDoubleClick(card);
            // Returning true stops the event here, so the card's own double-click handling does
            // not run as well.
            return true;
        }
    }
    return BaseWidget::eventFilter(watched, event);
}

void SnapWidget::processCardDoubleClick(Piclab *card)
{
    OstrelSnapTargetSource record;
    // A measured face goes to the temperature dialog; any other, or a card without a record, goes
    // to the add-person dialog.
    if (recordOf(card, record) && record.temperature_valid == 1)
        openOverTempProcess(record);
    else
        openAddPerson(card);
}

// The dialog is made at the first use and kept. m_alarmDialog is a QPointer, so if the dialog is
// destroyed the next call builds a new one. The signal is connected only at creation; connecting
// at each opening would run the slot several times for one report.
void SnapWidget::openOverTempProcess(const OstrelSnapTargetSource &record)
{
    auto *dialog = qobject_cast<OverTemperatureProcessDialog *>(m_alarmDialog.data());
    if (!dialog) {
        dialog = new OverTemperatureProcessDialog(this);
        m_alarmDialog = dialog;
        // The dialog reports the snapshots whose alarms it processed.
        connect(dialog, &OverTemperatureProcessDialog::signalProcessFinished, this,
            &SnapWidget::slotOverTempAlarmProcessFinished);
    }
    dialog->setOpenDialogCheckVisible(false);
    // The snapshot itself, without the countdown: not queued behind the
    // pending live alarms.
    dialog->openDialog(record, false);
}

// Creates the dialog once, like the temperature dialog, but sets the picture and the person id at
// each call, so a reused dialog takes over the card just chosen.
void SnapWidget::openAddPerson(Piclab *card)
{
    if (!m_enterPerson) {
        m_enterPerson = new EnterPerson(this);
        connect(m_enterPerson, &EnterPerson::signalClose, this, &SnapWidget::slotCloseAdd);
    }
    m_enterPerson->setPicture(card->getPicPath());
    m_enterPerson->setPersonId(-1, QString());
}

void SnapWidget::on_stopRefreshCheckBox_toggled(bool isChecked)
{
    emit stopRefresh(isChecked);
}

// Pauses the strip before the dialog opens, so the chosen card is not pushed out by newer ones
// meanwhile; slotCloseAdd resumes it. The card is known only through sender(), so this must run as
// a slot of a card's signal.
void SnapWidget::slotPicLabClicked()
{
    m_isRefreshing = false;
    emit signalStopSnapRefresh();
    if (auto *card = qobject_cast<Piclab *>(sender()))
        openAddPerson(card);
}

void SnapWidget::slotCloseAdd()
{
    m_isRefreshing = true;
    emit signalSnapRefresh();
}

void SnapWidget::slotStopRefresh()
{
    m_isRefreshing = false;
    emit signalStopSnapRefresh();
}

void SnapWidget::slotRefresh()
{
    m_isRefreshing = true;
    emit signalSnapRefresh();
}

void SnapWidget::slotOverTemp()
{
    OstrelSnapTargetSource record;
    if (recordOf(sender(), record) && record.temperature_valid == 1)
        openOverTempProcess(record);
}

void SnapWidget::slotSearch()
{
    if (auto *card = qobject_cast<Piclab *>(sender()))
        emit signalSearch(card->getPicPath());
}

// Walks the strip from the left and removes a card for each reported alarm it finds. The vector is
// the slot's own copy: a matched entry is erased from it, so that entry cannot remove a second
// card, and the walk ends once the vector is empty. With cards 5, 7, 7 and a report of 7, row 0
// stays, row 1 goes and the last 7 remains.
void SnapWidget::slotOverTempAlarmProcessFinished(QVector<OstrelSnapTargetSource> snapSourceVec)
{
    qDebug() << "slotOverTempAlarmProcessFinished!!";
    for (int row = 0; row < m_listWidget->count() && !snapSourceVec.isEmpty();) {
        OstrelSnapTargetSource record;
        if (!recordOf(cardAt(row), record)) {
            ++row;
            continue;
        }
        const auto match = std::find_if(snapSourceVec.begin(), snapSourceVec.end(),
            [&record](const OstrelSnapTargetSource &done) { return done.alarm_id == record.alarm_id; });
        if (match == snapSourceVec.end()) {
            ++row;
            continue;
        }
        snapSourceVec.erase(match);
        if (QWidget *card = cardAt(row))
            card->deleteLater();
        // row is not advanced here, since the next card moves into this row; stepping on would
        // skip it.
        delete m_listWidget->takeItem(row);
    }
}
