/*
 * Shows one video window with a drawing overlay on it and a panel of controls that change, load,
 * clear and read back the overlay's figures, logging the steps. Layout is driven by events: a
 * resize of the video area runs layoutVideo, and when that moves or resizes the play rectangle,
 * eventFilter calls placeOverlay to put the overlay over it again. The overlay's selectLine signal
 * stores the line that the direction box acts on. The log widget is created in buildControls, so
 * nothing may log before that has run.
 */
#include "RuleDrawingTrial.h"

#include "DrawTransParentRect.h"
#include "FormPlayRect.h"
#include "VideoSubWin.h"
#include "VideoSubWinFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextStream>
#include <QVBoxLayout>

namespace {
// Two fixed decimals, so (20, 30) becomes "(20.00, 30.00)".
QString percent(const QPointF &point)
{
    return QStringLiteral("(%1, %2)").arg(point.x(), 0, 'f', 2).arg(point.y(), 0, 'f', 2);
}

// The two texts go into one arg call, which fills both places in a single pass. A line reads
// "(20.00, 30.00)-(70.00, 25.00) direction 0".
QString lineText(const DrawLineInfo &line)
{
    return QStringLiteral("%1-%2 direction %3%4")
        .arg(percent(line.start), percent(line.end))
        .arg(line.direction)
        .arg(line.bothWays ? QStringLiteral(" both ways") : QString());
}
} // namespace

RuleDrawingTrial::RuleDrawingTrial(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("ruledrawing"));
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(0x1b, 0x1d, 0x23));
    setPalette(dark);
    // A plain child widget does not paint its palette's Window colour unless this is on.
    setAutoFillBackground(true);

    m_pVideoArea = new QWidget(this);
    m_pVideoArea->setMinimumSize(320, 180);
    m_pFactory = new VideoSubWinFactory(m_pVideoArea);
    m_pFactory->createSubWins(1, 1, 1);
    m_pWindow = m_pFactory->getSubWin(1);
    // Installed only after m_pWindow is set, because eventFilter uses that pointer for every event
    // other than a resize of the video area.
    m_pVideoArea->installEventFilter(this);

    // The picture is the window's play rectangle. The window switches the
    // play rectangle's updates off while video plays, and with them those
    // of every child, so the overlay is the play rectangle's sibling, placed
    // over it and raised.
    QWidget *picture = m_pWindow->getPlayRectWidget();
    m_pOverlay = new DrawTransParentRect(m_pWindow);
    picture->installEventFilter(this);
    connect(m_pOverlay, &BaseTransParentRect::selectLine, this, [this](int id) {
        if (id > 0)
            m_nSelectedLine = id;
        log(QStringLiteral("selectLine(%1)").arg(id));
    });

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_pVideoArea, 1);
    layout->addWidget(buildControls());
}

QWidget *RuleDrawingTrial::buildControls()
{
    auto *panel = new QWidget(this);
    panel->setFixedWidth(380);
    QPalette light = panel->palette();
    light.setColor(QPalette::Window, QColor(0xe8, 0xe8, 0xe8));
    light.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(light);
    panel->setAutoFillBackground(true);
    // Created without a parent because the panel's own layout is the column below, which takes the
    // form over in addLayout.
    auto *form = new QFormLayout;

    m_pMode = new QComboBox(panel);
    const QList<QPair<int, QString>> modes { { 101, QStringLiteral("101 point") },
        { 102, QStringLiteral("102 line") }, { 103, QStringLiteral("103 rectangle") },
        { 104, QStringLiteral("104 polygons") }, { 105, QStringLiteral("105 direction lines") },
        { 106, QStringLiteral("106 double line") }, { 112, QStringLiteral("112 no new figures") } };
    for (const auto &mode : modes)
        m_pMode->addItem(mode.second, mode.first);
    // Set before the connect, so building the panel neither calls setDrawMode nor logs; m_pLog
    // does not exist yet at this point.
    m_pMode->setCurrentIndex(m_pMode->findData(112));
    connect(m_pMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        const int mode = m_pMode->currentData().toInt();
        m_pOverlay->setDrawMode(mode);
        log(QStringLiteral("mode %1").arg(mode));
    });
    form->addRow(QStringLiteral("Edit mode"), m_pMode);

    m_pShapeLimit = new QSpinBox(panel);
    m_pShapeLimit->setRange(0, 64);
    // Also set before its connect: the overlay hears of a limit only when the value in the box
    // changes. The same holds for the point limit.
    m_pShapeLimit->setValue(4);
    connect(m_pShapeLimit, QOverload<int>::of(&QSpinBox::valueChanged), m_pOverlay,
        &DrawTransParentRect::setMaxShapeCount);
    form->addRow(QStringLiteral("Figures at most"), m_pShapeLimit);
    m_pPointLimit = new QSpinBox(panel);
    m_pPointLimit->setRange(0, 64);
    m_pPointLimit->setValue(32);
    connect(m_pPointLimit, QOverload<int>::of(&QSpinBox::valueChanged), m_pOverlay,
        &DrawTransParentRect::setMaxPointCount);
    form->addRow(QStringLiteral("Points per figure"), m_pPointLimit);

    m_pDirection = new QComboBox(panel);
    m_pDirection->addItem(QStringLiteral("201 left"), 201);
    m_pDirection->addItem(QStringLiteral("202 right"), 202);
    m_pDirection->addItem(QStringLiteral("203 both"), 203);
    connect(m_pDirection, QOverload<int>::of(&QComboBox::activated), this, [this] {
        const int direction = m_pDirection->currentData().toInt();
        m_pOverlay->setLineDirection(m_nSelectedLine, direction);
        log(QStringLiteral("line %1 direction %2").arg(m_nSelectedLine).arg(direction));
    });
    form->addRow(QStringLiteral("Selected line"), m_pDirection);

    auto *samples = new QPushButton(QStringLiteral("Load samples"), panel);
    connect(samples, &QPushButton::clicked, this, &RuleDrawingTrial::loadSamples);
    m_pClearAll = new QCheckBox(QStringLiteral("all"), panel);
    m_pClearAll->setChecked(true);
    auto *clear = new QPushButton(QStringLiteral("Clear"), panel);
    connect(clear, &QPushButton::clicked, this, [this] {
        m_pOverlay->clearArea(m_pClearAll->isChecked());
        log(QStringLiteral("clear (all %1)").arg(m_pClearAll->isChecked() ? 1 : 0));
    });
    auto *readBack = new QPushButton(QStringLiteral("Read back"), panel);
    connect(readBack, &QPushButton::clicked, this, &RuleDrawingTrial::readBack);
    auto *clearRow = new QHBoxLayout;
    clearRow->addWidget(clear);
    clearRow->addWidget(m_pClearAll);
    form->addRow(samples);
    form->addRow(clearRow);
    form->addRow(readBack);

    m_pLog = new QPlainTextEdit(panel);
    m_pLog->setReadOnly(true);
    auto *column = new QVBoxLayout(panel);
    column->addLayout(form);
    column->addWidget(new QLabel(QStringLiteral("Log"), panel));
    column->addWidget(m_pLog, 1);
    return panel;
}

void RuleDrawingTrial::play(int channelId, int streamId)
{
    // The slot takes the stream before the channel, the reverse of this method's parameters. Both
    // are plain ints, so the compiler would not notice a swap.
    m_pFactory->slot_changeStream(streamId, channelId, 1);
}

// Works through the combo box, whose change signal then sets the overlay's mode and logs it. A
// mode that is not in the list, such as 107, is ignored, and setting the current mode again does
// nothing.
void RuleDrawingTrial::setEditMode(int mode)
{
    const int index = m_pMode->findData(mode);
    if (index >= 0)
        m_pMode->setCurrentIndex(index);
}

void RuleDrawingTrial::log(const QString &line)
{
    m_pLog->appendPlainText(line);
    // Qt::endl flushes, so each line reaches standard output at once.
    QTextStream(stdout) << line << Qt::endl;
}

bool RuleDrawingTrial::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_pVideoArea && type == QEvent::Resize) {
        layoutVideo();
    } else if (watched == m_pWindow->getPlayRectWidget()
        && (type == QEvent::Resize || type == QEvent::Move || type == QEvent::Show)) {
        placeOverlay();
    }
    return QWidget::eventFilter(watched, event);
}

void RuleDrawingTrial::layoutVideo()
{
    // calcLayout fills this map, and both calls after it work from the same rectangles, which
    // keeps the windows and their play areas in step.
    QMap<int, QRect> rects;
    m_pFactory->calcLayout(0, m_pVideoArea->rect(), rects);
    m_pFactory->setSubWinGeometry(rects);
    m_pFactory->resizePlayWnds(rects);
}

void RuleDrawingTrial::placeOverlay()
{
    QWidget *picture = m_pWindow->getPlayRectWidget();
    // The overlay expects a global rectangle. The geometry logged below is relative to m_pWindow,
    // so the two differ unless that window starts at the screen's origin.
    m_pOverlay->setGeometry(QRect(picture->mapToGlobal(QPoint(0, 0)), picture->size()));
    m_pOverlay->show();
    const QRect placed = m_pOverlay->geometry();
    log(QStringLiteral("overlay placed at %1,%2 %3x%4")
            .arg(placed.x())
            .arg(placed.y())
            .arg(placed.width())
            .arg(placed.height()));
}

void RuleDrawingTrial::loadSamples()
{
    // Asks the overlay rather than the combo box. Mode 105 gets two lines and 106 one pair; every
    // other mode gets the two polygons. Coordinates are percentages of the picture.
    const int mode = m_pOverlay->manager().drawMode();
    if (mode == 105) {
        m_pOverlay->setLines({ DrawLineInfo { { 20, 30 }, { 70, 25 }, 0, false },
            DrawLineInfo { { 30, 70 }, { 80, 80 }, 1, false } });
    } else if (mode == 106) {
        m_pOverlay->setDoubleLines({ DrawDoubleLineInfo {
            { { 60, 20 }, { 62, 80 }, 0, false }, { { 45, 20 }, { 47, 80 }, 0, false } } });
    } else {
        m_pOverlay->setPolygons({ QPolygonF({ { 10, 10 }, { 40, 12 }, { 35, 45 }, { 12, 40 } }),
            QPolygonF({ { 55, 50 }, { 90, 55 }, { 80, 90 }, { 60, 85 }, { 52, 70 } }) });
    }
    // Lines and polygons loaded without a repaint show at the next placement.
    placeOverlay();
    log(QStringLiteral("samples loaded in mode %1").arg(mode));
}

// Reads all three kinds whatever the mode is, so figures left from another mode would show up too.
// The coordinates are percentages and can be compared directly with those in loadSamples.
void RuleDrawingTrial::readBack()
{
    QVector<DrawLineInfo> lines;
    m_pOverlay->getLines(lines);
    for (const DrawLineInfo &line : qAsConst(lines))
        log(QStringLiteral("line ") + lineText(line));
    QVector<DrawDoubleLineInfo> pairs;
    m_pOverlay->getDoubleLines(pairs);
    for (const DrawDoubleLineInfo &pair : qAsConst(pairs))
        log(QStringLiteral("pair ") + lineText(pair.first) + QStringLiteral(" / ") + lineText(pair.second));
    QVector<QPolygonF> polygons;
    m_pOverlay->getPolygons(polygons);
    for (const QPolygonF &polygon : qAsConst(polygons)) {
        QStringList corners;
        for (const QPointF &corner : polygon)
            corners.append(percent(corner));
        log(QStringLiteral("polygon ") + corners.join(QLatin1Char(' ')));
    }
    log(QStringLiteral("read back: %1 lines, %2 pairs, %3 polygons")
            .arg(lines.size())
            .arg(pairs.size())
            .arg(polygons.size()));
}
