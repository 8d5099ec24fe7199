/*
 * Builds a four-row table of start time, end time and switch, and passes edits on through one
 * path: a control's change signal calls reportRow, which reads the whole row back through
 * rowSegment and emits it. Loading runs the other way, from setSchemeParam into m_stored and then
 * into the controls, whose signals stay connected, so a load reports too. m_stored is the baseline
 * that slot_clear compares the rows with and puts back. The widgets are found again by object
 * name, so they must be created and named before initForm runs.
 */
#include "SensorSchemeWidget.h"

#include "ZqSwitchControl.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Maps a minute to its place in the minute box, which holds 00 to 50 in steps of ten: 30 gives 3.
// Whatever the box can't show, such as 35 or 60, falls back to index 0, so unlike the hour box
// this one doesn't go blank.
int minuteIndex(int minute)
{
    return (minute >= 10 && minute <= 50 && minute % 10 == 0) ? minute / 10 : 0;
}

// Translation keys indexed by table row. The macro only marks them for extraction under this
// class's context; the text is looked up by tr() at run time, so a language switch can fetch it
// again.
const char *const kSchemeNames[] = { QT_TRANSLATE_NOOP("SensorSchemeWidget", "TK_SchemeOne"),
    QT_TRANSLATE_NOOP("SensorSchemeWidget", "TK_SchemeTwo"),
    QT_TRANSLATE_NOOP("SensorSchemeWidget", "TK_SchemeThree"),
    QT_TRANSLATE_NOOP("SensorSchemeWidget", "TK_SchemeFour") };

} // namespace

SensorSchemeWidget::SensorSchemeWidget(QWidget *parent)
    : ZqDialog(parent, Qt::Dialog)
{
    setWindowModality(Qt::ApplicationModal);
    resize(474, 281);
    setWindowTitle(QStringLiteral("Form"));
    auto *column = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("ShemeText"));
    title->setMinimumWidth(80);
    auto *close = new QPushButton(this);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    top->addWidget(title);
    top->addStretch();
    top->addWidget(close);
    column->addLayout(top);
    auto *table = new QTableWidget(4, 4, this);
    table->setObjectName(QStringLiteral("tableWidget"));
    table->verticalHeader()->hide();
    // A disabled header takes no mouse input, so the column widths can't be dragged.
    table->horizontalHeader()->setEnabled(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setDefaultSectionSize(110);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    column->addWidget(table, 5);
    auto *prompt = new QLabel(this);
    prompt->setObjectName(QStringLiteral("PromptText"));
    column->addWidget(prompt, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    for (const char *name : { "OKButton", "ClearButton" }) {
        auto *button = new QPushButton(this);
        button->setObjectName(QLatin1String(name));
        button->setMinimumWidth(60);
        bottom->addWidget(button);
    }
    column->addLayout(bottom);
    initForm();
}

void SensorSchemeWidget::initTranslation()
{
    findChild<QLabel *>(QStringLiteral("ShemeText"))->setText(tr("TK_TimeSegment"));
    findChild<QLabel *>(QStringLiteral("PromptText"))->setText(tr("TK_SchemePrompt"));
    findChild<QPushButton *>(QStringLiteral("OKButton"))->setText(tr("TK_OK"));
    findChild<QPushButton *>(QStringLiteral("ClearButton"))->setText(tr("TK_Cancel"));
    findChild<QTableWidget *>(QStringLiteral("tableWidget"))
        ->setHorizontalHeaderLabels({ tr("TK_Sheme"), tr("TK_StartTime"), tr("TK_EndTime"), tr("TK_Operation") });
    // The name labels share one object name, and their "scheme" property tells which key belongs
    // to each. On the first call, made from initForm before the rows exist, this loop finds
    // nothing.
    for (QLabel *name : findChildren<QLabel *>(QStringLiteral("SchemeName")))
        name->setText(tr(kSchemeNames[name->property("scheme").toInt()]));
}

void SensorSchemeWidget::initForm()
{
    initTranslation();
    auto *table = findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    // A null startHour means the rows have not been built yet. The guard keeps a second call from
    // replacing the cells and, because lambdas can't use Qt::UniqueConnection, from connecting
    // their handlers anew. The button connections below name member functions and can rely on that
    // flag instead.
    if (!m_rows[0].startHour) {
        for (int row = 0; row < 4; ++row) {
            auto *name = new QLabel(tr(kSchemeNames[row]));
            name->setObjectName(QStringLiteral("SchemeName"));
            name->setProperty("scheme", row);
            name->setEnabled(false);
            name->setAlignment(Qt::AlignCenter);
            table->setCellWidget(row, 0, name);
            Row &r = m_rows[row];
            // Hands both boxes back through its reference parameters. The hour entries run from 00
            // to 24, so an index is the hour itself; a minute index is a tenth of the minute.
            // rowSegment and setSchemeParam depend on this layout.
            auto timeCell = [](QComboBox *&hour, QComboBox *&minute) {
                auto *cell = new QWidget;
                auto *layout = new QHBoxLayout(cell);
                layout->setContentsMargins(3, 1, 3, 1);
                layout->setSpacing(1);
                hour = new QComboBox(cell);
                for (int h = 0; h <= 24; ++h)
                    hour->addItem(QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')));
                minute = new QComboBox(cell);
                for (int m = 0; m < 6; ++m)
                    minute->addItem(QStringLiteral("%1").arg(m * 10, 2, 10, QLatin1Char('0')));
                layout->addWidget(hour, 1);
                layout->addWidget(new QLabel(QStringLiteral(":"), cell));
                layout->addWidget(minute, 1);
                return cell;
            };
            table->setCellWidget(row, 1, timeCell(r.startHour, r.startMinute));
            table->setCellWidget(row, 2, timeCell(r.endHour, r.endMinute));
            r.switchControl = new ZqSwitchControl;
            table->setCellWidget(row, 3, r.switchControl);
            // Connected after the boxes are filled, so filling reports nothing. The signal also
            // fires when code changes an index: loading a row may report it several times, the
            // early reports mixing new and old values and the last one complete.
            for (QComboBox *box : { r.startHour, r.startMinute, r.endHour, r.endMinute })
                connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                    [this, row] { reportRow(row); });
            connect(r.switchControl, &ZqSwitchControl::toggled, this, [this, row] { reportRow(row); });
        }
    }
    connect(findChild<QPushButton *>(QStringLiteral("CloseButton")), &QPushButton::clicked, this,
        &SensorSchemeWidget::slot_close, Qt::UniqueConnection);
    connect(findChild<QPushButton *>(QStringLiteral("OKButton")), &QPushButton::clicked, this,
        &SensorSchemeWidget::slot_ok, Qt::UniqueConnection);
    connect(findChild<QPushButton *>(QStringLiteral("ClearButton")), &QPushButton::clicked, this,
        &SensorSchemeWidget::slot_clear, Qt::UniqueConnection);
}

// Mode 0 leaves the rows editable; any other value disables them. Disabled controls can still be
// loaded by setSchemeParam.
void SensorSchemeWidget::setSensorMode(int mode)
{
    for (const Row &r : m_rows) {
        // The list type is spelled out because the elements are pointers to different classes,
        // from which no common type could be deduced.
        for (QWidget *w : std::initializer_list<QWidget *> { r.startHour, r.startMinute, r.endHour,
                 r.endMinute, r.switchControl })
            w->setEnabled(mode == 0);
    }
}

// Makes the segment the new baseline for Cancel and shows it. An hour outside 0 to 24 selects
// index -1, a blank box, and rowSegment then reads that hour back as -1.
void SensorSchemeWidget::setSchemeParam(int row, const OstrelTimeSegmentParam &segment)
{
    m_stored[row] = segment;
    const Row &r = m_rows[row];
    r.startHour->setCurrentIndex(segment.get_startHour() >= 0 && segment.get_startHour() <= 24 ? segment.get_startHour() : -1);
    r.startMinute->setCurrentIndex(minuteIndex(segment.get_startMinute()));
    r.endHour->setCurrentIndex(segment.get_endHour() >= 0 && segment.get_endHour() <= 24 ? segment.get_endHour() : -1);
    r.endMinute->setCurrentIndex(minuteIndex(segment.get_endMinute()));
    // The switch is set last and announces the row whether it changed or not.
    if (r.switchControl->isToggled() == (segment.get_enable() != 0))
        reportRow(row);
    else
        r.switchControl->setToggled(segment.get_enable() != 0);
}

// The reverse of setSchemeParam, taken from the indexes: hour index 8 and minute index 3 give
// 8:30. The switch comes back as 0 or 1.
OstrelTimeSegmentParam SensorSchemeWidget::rowSegment(int row) const
{
    const Row &r = m_rows[row];
    OstrelTimeSegmentParam segment;
    segment.set_startHour(r.startHour->currentIndex());
    segment.set_startMinute(r.startMinute->currentIndex() * 10);
    segment.set_endHour(r.endHour->currentIndex());
    segment.set_endMinute(r.endMinute->currentIndex() * 10);
    segment.set_enable(r.switchControl->isToggled() ? 1 : 0);
    return segment;
}

// Schemes count from 1 here while rows and the signal count from 0, so scheme 2 reads row 1.
// Copying field by field leaves anything else in the caller's record alone.
void SensorSchemeWidget::getSchemeParam(OstrelTimeSegmentParam &segment, int scheme) const
{
    if (scheme < 1 || scheme > 4)
        return;
    const OstrelTimeSegmentParam row = rowSegment(scheme - 1);
    segment.set_enable(row.get_enable());
    segment.set_startHour(row.get_startHour());
    segment.set_startMinute(row.get_startMinute());
    segment.set_endHour(row.get_endHour());
    segment.set_endMinute(row.get_endMinute());
}

void SensorSchemeWidget::reportRow(int row)
{
    emit signal_TimeSegmentChanged(row, rowSegment(row));
}

// Edits stay in place, since they were reported as they were made. The dialog is only hidden and
// keeps its values for the next showing.
void SensorSchemeWidget::slot_close(bool)
{
    hide();
}

void SensorSchemeWidget::slot_ok(bool)
{
    hide();
}

// Puts the rows back without hiding the dialog. sender() is null when this is called directly, and
// the button steps are then skipped. The button is disabled meanwhile so that a click can't start
// a second pass while receivers handle the reports.
void SensorSchemeWidget::slot_clear(bool)
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (button)
        button->setEnabled(false);
    for (int row = 0; row < 4; ++row) {
        const OstrelTimeSegmentParam shown = rowSegment(row);
        const OstrelTimeSegmentParam &stored = m_stored[row];
        // The stored switch may hold any non-zero number for on, while rowSegment yields 1, so it
        // is reduced to 0 or 1 before comparing.
        const bool isChanged = shown.get_startHour() != stored.get_startHour()
            || shown.get_startMinute() != stored.get_startMinute() || shown.get_endHour() != stored.get_endHour()
            || shown.get_endMinute() != stored.get_endMinute()
            || shown.get_enable() != (stored.get_enable() != 0 ? 1 : 0);
        if (!isChanged)
            continue;
        // A copy is passed because setSchemeParam assigns to m_stored and its reports may lead a
        // receiver to load this same row while the argument is still being read.
        setSchemeParam(row, OstrelTimeSegmentParam(stored));
        reportRow(row);
    }
    if (button)
        button->setEnabled(true);
}

void SensorSchemeWidget::paintEvent(QPaintEvent *event)
{
    ZqDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(50, 52, 60));
    // drawRect with a one-pixel pen covers one pixel more than the given size; for a width of 474
    // the right edge lands on column 473, the last visible one.
    painter.drawRect(0, 0, width() - 1, height() - 1);
}
