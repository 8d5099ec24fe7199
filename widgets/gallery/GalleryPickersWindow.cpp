/*
 * Lays out a fixed set of widgets with sample data and brings the pop-up ones on screen once the
 * window is shown. The constructor registers the side panel's pages, then calls the build
 * functions, which return a panel for the grid and on the way set m_combo and m_flow for later
 * use. The two calendar pickers are created outside the grid, since they are placed by screen
 * position in doAfterWidgetShow(). A repeating timer started in buildPictureFlow() drives
 * moveFlow() for as long as the window lives.
 */
#include "GalleryPickersWindow.h"

#include "CalendarWidget.h"
#include "CircleWidget.h"
#include "CustomFontStyles.h"
#include "CustomSlider.h"
#include "PictureFlow.h"
#include "PromptWidget.h"
#include "StyleType.h"
#include "ToolBoxPageRegistry.h"
#include "ZqCalendarCtrl.h"
#include "ZqCalendarWidget.h"
#include "ZqCheckboxComboBox.h"
#include "ZqSwitchControl.h"
#include "ZqToolBox.h"
#include "ZqTreeViewComboBox.h"
#include "ZqTreeViewExt.h"
#include "ZqTreeViewSimplify.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The id is just the length of the key: "001" gets 3 and "001002" gets 6. Nodes with keys of equal
// length therefore share an id, so tell these samples apart by key.
Node sample(const QString &key, const QString &name, int privilege = 0, bool isChecked = false)
{
    Node n;
    n.key = key;
    n.name = name;
    n.type = NodeLibrary;
    n.privilege = privilege;
    n.checked = isChecked;
    n.id = key.size();
    return n;
}

QLabel *sectionTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    setWidgetStyle(label, LabelTitleLevel1);
    return label;
}

// A face card drawn for the picture flow: a coloured gradient with a number.
QImage sampleCard(int index)
{
    QImage image(189, 241, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, image.height());
    // The factor 37 spreads the hues and the modulo keeps them within the 0 to 359 that fromHsv()
    // accepts. Card 5 runs from hue 185 to 225; card 11 wraps round and runs from 47 (407 - 360)
    // to 87.
    gradient.setColorAt(0, QColor::fromHsv((index * 37) % 360, 120, 200));
    gradient.setColorAt(1, QColor::fromHsv((index * 37 + 40) % 360, 160, 70));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    painter.setBrush(QColor(255, 255, 255, 60));
    painter.drawEllipse(QPoint(94, 95), 48, 58);
    QFont font = painter.font();
    font.setPixelSize(28);
    font.setBold(true);
    painter.setFont(font);
    // Cards are counted from 0 but labelled from 1, so the card at index 5 reads "#6".
    painter.drawText(QRect(0, 180, 189, 50), Qt::AlignCenter, QStringLiteral("#%1").arg(index + 1));
    return image;
}

// Sample side panel pages; the live view registers its real ones.
class SampleDevicePage : public QWidget
{
    Q_OBJECT

public:
    explicit SampleDevicePage(QWidget *parent)
        : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        m_search = new QLineEdit(this);
        m_search->setPlaceholderText(QStringLiteral("Search devices"));
        // The search line starts hidden and takes no room in the layout until
        // setSearchVisible(true) is called.
        m_search->hide();
        layout->addWidget(m_search);
        auto *list = new QListWidget(this);
        list->addItems({ "Gate camera", "Lobby NVR", "Barrier camera", "Ramp camera" });
        layout->addWidget(list);
    }
    // Q_INVOKABLE makes this callable by name through the meta-object, so a caller needs no
    // declaration of this class. The class has Q_OBJECT inside a .cpp file, which is why the file
    // must end by including its own .moc.
    Q_INVOKABLE void setSearchVisible(bool visible) { m_search->setVisible(visible); }

private:
    QLineEdit *m_search;
};

QWidget *samplePage(const QStringList &rows, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->addItems(rows);
    return list;
}

// What is registered are factories: a page is made when its function is called, with the parent
// handed over at that moment. The lambdas capture nothing, so they don't depend on the window's
// lifetime.
void registerSamplePages()
{
    using namespace ToolBoxPageRegistry;
    registerPage(LayoutPage, [](QWidget *parent) {
        return samplePage({ "Entrance 2x2", "Car park 3x3" }, parent);
    });
    registerPage(DevicePage, [](QWidget *parent) { return new SampleDevicePage(parent); });
    registerPage(OperatorPage, [](QWidget *parent) { return samplePage({ "PTZ", "Picture" }, parent); });
}

} // namespace

GalleryPickersWindow::GalleryPickersWindow(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("GalleryPickersWindow"));
    setWindowTitle(QStringLiteral("Corvane widget gallery: pickers"));
    // The pickers open to the right of the window (see doAfterWidgetShow).
    resize(1190, 1040);
    // Must stay ahead of buildToolBox(), so that the factories are in place when initPages() runs.
    registerSamplePages();
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    auto *side = new QVBoxLayout;
    side->addWidget(buildToolBox(), 1);
    side->addWidget(buildTrees(), 1);
    // The side column spans both rows. The filters and the small widgets share the upper row
    // beside it, and the picture flow lies below them across two columns.
    layout->addLayout(side, 0, 0, 2, 1);
    layout->addWidget(buildFilters(), 0, 1);
    layout->addWidget(buildSmallWidgets(), 0, 2);
    layout->addWidget(buildPictureFlow(), 1, 1, 1, 2);
    // Columns 1 and 2 share the spare width equally while the side column has no stretch; spare
    // height goes to the row of the picture flow.
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(1, 1);

    // Both pickers belong to the window, which deletes them, but are left out of the layout;
    // doAfterWidgetShow() positions and opens them.
    m_rangePicker = new ZqCalendarWidget(this);
    m_popup = new CalendarWidget(this);
    m_popup->resize(680, 403);
}

QWidget *GalleryPickersWindow::buildFilters()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sectionTitle(QStringLiteral("Filters"), panel));
    auto *row = new QHBoxLayout;
    m_combo = new ZqCheckboxComboBox(panel);
    m_combo->setNodes({ sample("001", "Intrusion", 0, true), sample("002", "Tripwire"),
        sample("003", "Loitering", 0, true), sample("004", "Face match") });
    m_combo->setMinimumWidth(220);
    row->addWidget(m_combo);
    auto *treeCombo = new ZqTreeViewComboBox(panel);
    // The combo box is the model's parent, so the model goes away with it. The model is flat:
    // three top-level rows whose leading dashes are part of the text.
    auto *model = new QStandardItemModel(treeCombo);
    for (const QString &text : { "Headquarters", "--North gate", "----Car park" })
        model->appendRow(new QStandardItem(text));
    treeCombo->setModel(model);
    // Rows count from 0, so 2 is the last one, "----Car park". It can be chosen only after
    // setModel() has supplied the rows.
    treeCombo->setCurrentIndex(2);
    treeCombo->setMinimumWidth(180);
    row->addWidget(treeCombo);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addSpacing(140); // room for the open pop-up
    layout->addWidget(sectionTitle(QStringLiteral("Recordings"), panel));
    auto *calendar = new ZqCalendarCtrl(panel);
    calendar->initForm();
    calendar->setCurrentDate(QDate::currentDate());
    const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    // Offsets count from the first of the month, so the marked days are the 2nd, 3rd, 7th and
    // 13th. Every month has these days, whatever the current date is.
    calendar->setStatedDays({ first.addDays(1), first.addDays(2), first.addDays(6), first.addDays(12) });
    layout->addWidget(calendar);
    layout->addStretch(1);
    return panel;
}

QWidget *GalleryPickersWindow::buildSmallWidgets()
{
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(sectionTitle(QStringLiteral("Switches and gauges"), panel), 0, 0, 1, 3);
    auto *on = new ZqSwitchControl(panel);
    on->setToggled(true);
    grid->addWidget(new QLabel(QStringLiteral("Record audio"), panel), 1, 0);
    grid->addWidget(on, 1, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Motion alarm"), panel), 2, 0);
    grid->addWidget(new ZqSwitchControl(panel), 2, 1, Qt::AlignLeft);
    auto *disabled = new ZqSwitchControl(panel);
    disabled->setEnabled(false);
    grid->addWidget(new QLabel(QStringLiteral("Disabled"), panel), 3, 0);
    grid->addWidget(disabled, 3, 1, Qt::AlignLeft);
    // The empty third column takes the spare width, which keeps the switches next to their labels.
    grid->setColumnStretch(2, 1);

    auto *gauges = new QHBoxLayout;
    // Each pair is a show type and a value. Type 1 is captioned "Similarity" and anything else
    // "CPU"; the 0 shows how the gauge looks with nothing to fill.
    const QList<QPair<int, int>> values { { 1, 87 }, { 1, 0 }, { 2, 73 } };
    for (const auto &value : values) {
        auto *gauge = new CircleWidget(panel);
        gauge->setShowType(value.first);
        gauge->setCircleInfo(value.second, value.first == 1 ? "Similarity" : "CPU", QColor("#8d8d8d"),
            QColor("#23282E"), QColor("#14171C"), Qt::transparent, QColor("#41A0FF"));
        gauge->setFixedSize(110, 110);
        gauges->addWidget(gauge);
    }
    grid->addLayout(gauges, 4, 0, 1, 3);
    auto *slider = new CustomSlider(panel);
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(0, 30);
    slider->setValue(12);
    slider->setHoverEffect(true);
    grid->addWidget(slider, 5, 0, 1, 3);
    auto *outlined = new CustomFontStyles(panel);
    outlined->setFixedHeight(36);
    outlined->setTextInfo(4, 26, 14, QStringLiteral("H.264 1920x1080 25fps 4096kbps"));
    outlined->setStyleSheet(QStringLiteral("background: #3A6EA5;"));
    grid->addWidget(outlined, 6, 0, 1, 3);
    auto *prompt = new PromptWidget(panel);
    prompt->setMinimumHeight(150);
    grid->addWidget(prompt, 7, 0, 1, 3);
    // Only the prompt's row grows with the panel; the rows above keep their natural height.
    grid->setRowStretch(7, 1);
    return panel;
}

QWidget *GalleryPickersWindow::buildTrees()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sectionTitle(QStringLiteral("Face libraries"), panel));
    auto *light = new ZqTreeViewSimplify(panel);
    light->setObjectName(QStringLiteral("treeViewPersonGroup"));
    light->setItemCheckable(true);
    // A key extends the key of its group by three digits: "001003004" belongs to "001003", which
    // belongs to "001". The list names a group before the nodes in it; keep that order when adding
    // samples.
    light->appendItemData({ sample("001", "All libraries"), sample("001002", "Staff", 0, true),
                              sample("001003", "Visitors"), sample("001003004", "Contractors", 0, true) },
        false);
    // Expanding comes after the nodes are added, since an empty tree has nothing to expand.
    light->expandAllNodes();
    layout->addWidget(light, 1);
    layout->addWidget(sectionTitle(QStringLiteral("Library rights"), panel));
    auto *rights = new ZqTreeViewExt(panel);
    // The third argument is the node's privilege; it differs in each of the four rows, and 0
    // stands for a node without any.
    rights->appendItemData({ sample("001", "All libraries", 7), sample("001002", "Staff", 5, true),
        sample("001003", "Visitors", 24), sample("001004", "Blacklist", 0) });
    rights->expandAll();
    layout->addWidget(rights, 1);
    return panel;
}

QWidget *GalleryPickersWindow::buildToolBox()
{
    auto *panel = new QWidget(this);
    panel->setFixedWidth(280);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sectionTitle(QStringLiteral("Side panel"), panel));
    auto *box = new ZqToolBox(panel);
    box->initPages(false, true, true, true, true, 3);
    layout->addWidget(box, 1);
    return panel;
}

QWidget *GalleryPickersWindow::buildPictureFlow()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sectionTitle(QStringLiteral("Recognised persons"), panel));
    m_flow = new PictureFlow(panel);
    m_flow->setBackgroundColor(QColor("#14171C"));
    m_flow->setSlideSize(QSize(189, 241));
    for (int i = 0; i < 12; ++i)
        m_flow->addSlide(sampleCard(i));
    // The twelve cards have the indices 0 to 11, so 5 is near the middle and the flow can be seen
    // on both sides. The cards must be added first for that index to exist.
    m_flow->setCenterIndex(5);
    m_flow->setMinimumHeight(300);
    layout->addWidget(m_flow, 1);
    auto *timer = new QTimer(this);
    // The timer is a child of the window and m_flow is already set here, so moveFlow() finds the
    // flow from the first tick on.
    connect(timer, &QTimer::timeout, this, &GalleryPickersWindow::moveFlow);
    timer->start(1200);
    return panel;
}

// Moves by three cards a tick and changes direction near the ends. With 12 cards it turns left
// from index 10 upwards and right from index 1 downwards. In between, the direction of the last
// tick holds, so it has to be kept in a member.
void GalleryPickersWindow::moveFlow()
{
    if (m_flow->centerIndex() >= m_flow->slideCount() - 2)
        m_isFlowMovingRight = false;
    else if (m_flow->centerIndex() <= 1)
        m_isFlowMovingRight = true;
    m_flow->showSlide(m_flow->centerIndex() + (m_isFlowMovingRight ? 3 : -3));
}

void GalleryPickersWindow::doAfterWidgetShow()
{
    const QDateTime now = QDateTime::currentDateTime();
    // mapToGlobal() depends on where the window stands, so the pickers are placed after the show
    // and not in the constructor. This one opens 16 pixels to the right of the window.
    m_rangePicker->move(mapToGlobal(QPoint(width() + 16, 0)));
    m_rangePicker->showCalendar(now.addDays(-3), now);
    const QDate today = QDate::currentDate();
    m_popup->showCalendar(
        QDateTime(today.addDays(-12), QTime(8, 0)), QDateTime(today.addDays(-2), QTime(18, 0)));
    // Placed once its layout has given the shown popup its width.
    QTimer::singleShot(100, this, [this] {
        // Keeps the pop-up from running over the right end of the screen. With a wanted x of 1206
        // and a width of 680, a screen ending at 1919 allows up to 1239, so 1206 stays; one ending
        // at 1599 moves the pop-up to 919. Passing the window as context drops the call if the
        // window is gone before the 100 ms are over.
        const int screenRight = screen()->availableGeometry().right();
        m_popup->move(qMin(mapToGlobal(QPoint(width() + 16, 0)).x(), screenRight - m_popup->width()),
            mapToGlobal(QPoint(0, 500)).y());
    });
    m_combo->showPopup();
}

#include "GalleryPickersWindow.moc"
