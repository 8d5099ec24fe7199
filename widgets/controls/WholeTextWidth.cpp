#include "WholeTextWidth.h"

#include <QAction>
#include <QEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// What a line edit gives each action icon beside its text (QLineEdit's
// side widgets: a 16-pixel icon in a 22-pixel button, 4 pixels apart).
constexpr int kActionWidth = 22 + 4;
// QLineEdit's own margin on either side of the text.
constexpr int kTextMargin = 2;

} // namespace

void WholeTextWidth::keep(QLineEdit *edit, const QString &sample)
{
    if (auto *kept = edit->findChild<WholeTextWidth *>(QString(), Qt::FindDirectChildrenOnly)) {
        kept->m_sample = sample;
        kept->apply();
        return;
    }
    auto *helper = new WholeTextWidth(edit, sample);
    edit->installEventFilter(helper);
    helper->apply();
}

WholeTextWidth::WholeTextWidth(QLineEdit *edit, const QString &sample)
    : QObject(edit)
    , m_edit(edit)
    , m_sample(sample)
    , m_ownMinimum(edit->minimumWidth())
    , m_ownMaximum(edit->maximumWidth())
{
}

int WholeTextWidth::neededWidth(const QLineEdit *edit, const QString &text)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = QRect(0, 0, 1000, qMax(edit->height(), 30));
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const int chrome = option.rect.width() - contents.width();
    const QMargins margins = edit->textMargins();
    int actions = 0;
    for (const QAction *action : edit->actions())
        actions += action->isVisible() ? 1 : 0;
    return edit->fontMetrics().horizontalAdvance(text) + chrome + margins.left() + margins.right()
        + 2 * kTextMargin + actions * kActionWidth + 1;
}

void WholeTextWidth::apply()
{
    // From the widths the field was given, not from the last measure: a
    // measure taken in the font before the style sheet's must not stay as
    // the field's width, or the row loses that room for good.
    const int width = neededWidth(m_edit, m_sample);
    m_edit->setMinimumWidth(qMax(m_ownMinimum, width));
    m_edit->setMaximumWidth(qMax(m_ownMaximum, width));
}

bool WholeTextWidth::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit
        && (event->type() == QEvent::Polish || event->type() == QEvent::FontChange
            || event->type() == QEvent::StyleChange || event->type() == QEvent::ActionAdded
            || event->type() == QEvent::ActionRemoved))
        apply();
    return QObject::eventFilter(watched, event);
}
