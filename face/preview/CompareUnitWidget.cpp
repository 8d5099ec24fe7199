/*
 * Builds one result cell from three children in a row: snapshot card, similarity circle and person
 * card. The constructor makes and lays them out once; after that each setter pushes new values
 * into its own child, and the setters may be called in any order and as often as needed. The
 * widget keeps no copy of the values, so the children hold what is shown. The dark background
 * comes from an event filter on the inner widget.
 */
#include "CompareUnitWidget.h"

#include "CircleWidget.h"
#include "Piclab.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr char kGreen[] = "color:rgb(0,255,0);";
constexpr char kRed[] = "color:rgb(255,0,0);";

Piclab *makeCard(QWidget *parent, const char *name)
{
    auto *card = new Piclab(parent);
    card->setObjectName(QLatin1String(name));
    // Both cards start as kind 1, the default in CompareUnitInfo; setKind changes that when a
    // setter asks for another kind.
    card->setType(1);
    card->setCardStyleSheet(QStringLiteral("border:0px solid black"));
    return card;
}

void setKind(Piclab *card, int kind)
{
    // The card lays itself out for a kind once; the same kind again is kept.
    if (card->getType() != kind)
        card->setType(kind);
}

} // namespace

CompareUnitWidget::CompareUnitWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CompareUnitWidget"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_3"));
    outer->setContentsMargins(24, outer->contentsMargins().top(), 24, outer->contentsMargins().bottom());
    m_widget = new QWidget(this);
    m_widget->setObjectName(QStringLiteral("widget"));
    outer->addWidget(m_widget);
    auto *inner = new QHBoxLayout(m_widget);
    inner->setSpacing(6);
    m_snap = makeCard(m_widget, "widgetDst");
    m_circle = new CircleWidget(m_widget);
    m_circle->setObjectName(QStringLiteral("widgetCircle"));
    m_circle->setMinimumSize(90, 90);
    m_person = makeCard(m_widget, "widgetSrc");
    inner->addWidget(m_snap);
    // The circle takes the spare width; the cards are added without a stretch.
    inner->addWidget(m_circle, 1);
    inner->addWidget(m_person);
    m_widget->installEventFilter(this);
}

bool CompareUnitWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The background is filled before the inner widget handles the paint event. The event is then
    // passed on and not swallowed, so the children are painted later, on top of the fill.
    if (watched == m_widget && event->type() == QEvent::Paint) {
        QPainter painter(m_widget);
        painter.setPen(Qt::NoPen);
        painter.fillRect(m_widget->rect(), QColor(42, 43, 50));
    }
    return QWidget::eventFilter(watched, event);
}

void CompareUnitWidget::setSimilarity(int similarity, const QString &captureTime)
{
    m_circle->setCircleInfo(similarity, captureTime, Qt::white, QColor(42, 43, 49), QColor(42, 43, 49),
        Qt::transparent, Qt::cyan);
}

void CompareUnitWidget::setSnapInfo(
    const QString &picture, const QString &channelName, const QString &temperature, int kind, bool isOverTemperature)
{
    setKind(m_snap, kind);
    if (!picture.isEmpty())
        m_snap->setPicture(picture);
    m_snap->setSecondLabelText(channelName);
    // Escaped so that the tool tip does not take markup characters in a name as tags.
    m_snap->setToolTip(channelName.toHtmlEscaped());
    m_snap->setThirdLabelText(temperature);
    m_snap->setThirdLabelStyleSheet(QLatin1String(isOverTemperature ? kRed : kGreen));
}

void CompareUnitWidget::setPersonInfo(const QString &picture, const QString &nameAndGender,
    const QString &libraryPath, int kind, const QString &libraryFullName)
{
    setKind(m_person, kind);
    if (!picture.isEmpty())
        m_person->setPicture(picture);
    m_person->setSecondLabelText(nameAndGender);
    m_person->setThirdLabelText(libraryPath);
    m_person->setToolTip(libraryFullName.toHtmlEscaped());
}
