/*
 * Shows styled controls and a device tree on the left, and two tables with a pager on the right,
 * filled with fixed sample data. The build functions run from the constructor and leave m_tree,
 * m_table and m_toastHost behind for the code that follows, so the waiting widget can be created
 * only after buildTree(). Once the window is shown, the waiting animation and a question dialog
 * start. Toasts run on their own timer, independent of the show.
 */
#include "GalleryWindow.h"

#include "KitServices.h"
#include "StyleType.h"
#include "ZqLoaddingWidget.h"
#include "ZqMessageDialog.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"
#include "ZqTreeView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

Node sampleNode(
    const QString &key, const QString &name, int type, int id, int count = 1, bool isChecked = false)
{
    Node n;
    n.key = key;
    n.name = name;
    n.type = type;
    n.id = id;
    n.count = count;
    n.checked = isChecked;
    return n;
}

QLabel *sectionTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    setWidgetStyle(label, LabelTitleLevel1);
    return label;
}

} // namespace

GalleryWindow::GalleryWindow(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("GalleryWindow"));
    setWindowTitle(QStringLiteral("Corvane widget gallery"));
    resize(1400, 860);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    auto *left = new QVBoxLayout;
    left->addWidget(buildStyleKinds());
    left->addWidget(buildTree(), 1);
    // Left and right share the width 2 to 3; within the left side the tree takes the spare height.
    layout->addLayout(left, 2);
    layout->addWidget(buildTables(), 3);

    // Needs m_tree, which buildTree() has set a few lines above; the animation itself starts in
    // doAfterWidgetShow().
    m_waiting = new ZqLoaddingWidget(m_tree, false);
    auto *toastTimer = new QTimer(this);
    connect(toastTimer, &QTimer::timeout, this, &GalleryWindow::showNextToast);
    toastTimer->start(2000);
    // An extra first toast, so that the window needn't wait for the timer: toasts come at about
    // 300 ms, then at 2000 ms, 4000 ms and so on.
    QTimer::singleShot(300, this, &GalleryWindow::showNextToast);
}

QWidget *GalleryWindow::buildStyleKinds()
{
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(sectionTitle(QStringLiteral("Style kinds"), panel), 0, 0, 1, 6);
    const QList<QPair<StyleType, QString>> buttons = {
        { ButtonDefault, "Default" },
        { ButtonImport, "Import" },
        { ButtonDanger, "Delete" },
        { ButtonLight, "Light" },
        { ButtonText, "Text link" },
        { ButtonRadio1, "Radio" },
    };
    // The index is the grid column, so the six buttons fill columns 0 to 5, the width that the
    // title and the cut line span. A seventh button would stick out beyond both.
    for (int i = 0; i < buttons.size(); ++i) {
        auto *button = new QPushButton(buttons[i].second, panel);
        setWidgetStyle(button, buttons[i].first);
        grid->addWidget(button, 1, i);
    }
    auto *disabled = new QPushButton(QStringLiteral("Disabled"), panel);
    setWidgetStyle(disabled, ButtonDefault);
    disabled->setEnabled(false);
    grid->addWidget(disabled, 2, 0);
    auto *edit = new QLineEdit(panel);
    edit->setPlaceholderText(QStringLiteral("must not empty"));
    grid->addWidget(edit, 2, 1, 1, 2);
    auto *combo = new QComboBox(panel);
    combo->addItems({ QStringLiteral("Main stream"), QStringLiteral("Sub stream") });
    grid->addWidget(combo, 2, 3, 1, 2);
    auto *check = new QCheckBox(QStringLiteral("Remember"), panel);
    check->setChecked(true);
    grid->addWidget(check, 2, 5);
    const QList<QPair<StyleType, QString>> labels = {
        { LabelTitleLevel2, "Title level 2" },
        { LabelText, "Body text" },
        { LabelContent, "Secondary content" },
    };
    // The three labels start in columns 0, 2 and 4 and are two columns wide, which again fills the
    // six.
    for (int i = 0; i < labels.size(); ++i) {
        auto *label = new QLabel(labels[i].second, panel);
        setWidgetStyle(label, labels[i].first);
        grid->addWidget(label, 3, i * 2, 1, 2);
    }
    auto *line = new QFrame(panel);
    setWidgetStyle(line, FrameCutLine);
    grid->addWidget(line, 4, 0, 1, 6);
    return panel;
}

QWidget *GalleryWindow::buildTree()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sectionTitle(QStringLiteral("Device tree"), panel));
    m_tree = new ZqTreeView(panel);
    m_tree->setItemCheckable(true);
    m_tree->setShowToolTip(true);
    // The key carries a node's place. An organization adds three digits to its parent's key, a
    // device adds "#" and its id, and a channel adds another "#" and its number: "001002#6#3" is
    // channel 3 of device 6 in organization "001002".
    QVector<Node> nodes { sampleNode("001", "Headquarters", NodeOrganization, 1),
        sampleNode("001002", "North gate", NodeOrganization, 2),
        sampleNode("001003", "Car park", NodeOrganization, 3) };
    nodes << sampleNode("001002#5", "Gate camera", 1, 5, 1, true)
          << sampleNode("001002#6", "Lobby NVR", 2, 6, 4);
    // The four channels match the count of 4 given to "Lobby NVR" above; change both together.
    for (int c = 1; c <= 4; ++c)
        nodes << sampleNode(QString("001002#6#%1").arg(c), QString("Lobby %1").arg(c), 1, c);
    nodes << sampleNode("001003#8", "Barrier camera", 1, 8)
          << sampleNode("001003#9", "Ramp camera", 1, 9, 1, true);
    m_tree->appendItemData(nodes, true);
    m_tree->expandAllNodes();
    layout->addWidget(m_tree, 1);
    return panel;
}

QWidget *GalleryWindow::buildTables()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sectionTitle(QStringLiteral("Devices"), panel));
    m_table = new ZqTableView(panel);
    // The fractions of the three middle columns add up to 1 (0.3 + 0.3 + 0.4), while "No." and
    // "Operation" have 0. The downloads table below also adds up to 1.
    m_table->initHeaders({ { "No.", 0, SortInt }, { "Name", 0.3, SortText }, { "Address", 0.3, SortIPv4 },
                             { "Added", 0.4, SortDateTime }, { "Operation", 0, SortText } },
        true, OperatorView | OperatorEdit | OperatorDelete | OperatorPlayReal, true);
    QList<ZqTableDataList> rows;
    const QStringList names { "Gate camera", "Lobby NVR", "Barrier camera", "Ramp camera", "Roof PTZ" };
    for (int i = 0; i < names.size(); ++i) {
        // Only the first cell carries the row's key and its check box; the other cells hold text.
        ZqTableData first;
        first.checkable = true;
        first.key = QString::number(i + 1);
        first.text = QString::number(i + 1);
        ZqTableData name;
        name.text = names[i];
        ZqTableData address;
        // The last part of the address goes 10, 17, 24, 31, 38, so no two rows are equal in this
        // column.
        address.text = QString("192.168.1.%1").arg(10 + i * 7);
        ZqTableData added;
        // The day is padded to two digits with a zero, which keeps the date well formed if the
        // start value drops below 10; here it runs from 10 to 14.
        added.text = QString("2024-03-%1 08:15:00").arg(10 + i, 2, 10, QLatin1Char('0'));
        // Five cells for five headers; the empty last one stands in the "Operation" column.
        rows << ZqTableDataList { first, name, address, added, ZqTableData() };
    }
    m_table->setTableData(rows);
    layout->addWidget(m_table, 3);
    m_pager = new ZqPageToolView(panel);
    m_pager->showOnlineInfo(true);
    // The sample figures agree with each other: 230 entries at 20 a page make 11.5, so 12 pages,
    // and the 198 and 32 in the next call add up to the same 230.
    m_pager->setPageInfo(12, 2, 20, 230);
    m_pager->setOnlineInfo(198, 32);
    layout->addWidget(m_pager);

    layout->addWidget(sectionTitle(QStringLiteral("Downloads"), panel));
    m_progressTable = new ZqTableView(panel);
    m_progressTable->initHeaders(
        { { "File", 0.6, SortText }, { "Size", 0.2, SortInt }, { "Progress", 0.2, SortInt } }, false,
        OperatorProgress, false);
    // The cells follow the header order, with the progress last as text: 35, 80 and 100, the last
    // being a finished download.
    m_progressTable->insertNewRow({ { "gate_20240310.mp4", "512", "35" },
        { "lobby_20240310.mp4", "1024", "80" }, { "ramp.mp4", "96", "100" } });
    layout->addWidget(m_progressTable, 2);
    // Toasts appear over this right-hand panel. It is set while the constructor runs, before the
    // event loop can fire a toast timer.
    m_toastHost = panel;
    return panel;
}

void GalleryWindow::doAfterWidgetShow()
{
    m_waiting->startLoadding(0); // centred on the laid-out tree
    m_message = new ZqMessageDialog(this);
    m_message->showMessage(QStringLiteral("Delete device"),
        QStringLiteral("Delete the selected device and its channels?"), ZqMessageDialog::Question);
    // The offset of 60 and 520 pixels is measured from the window's top-left corner and turned
    // into screen coordinates, which needs the window to be at its place already.
    m_message->move(mapToGlobal(QPoint(60, 520)));
}

void GalleryWindow::showNextToast()
{
    static const QStringList texts { QStringLiteral("Saved"), QStringLiteral("Device offline"),
        QStringLiteral("Request failed") };
    // The counter keeps rising and the remainder picks the text. A count of 4 gives 1, so "Device
    // offline" is shown with message type 2, since the types passed on are 1 to 3 while the texts
    // are indexed from 0.
    const int kind = m_toastKind % 3;
    ZqMessageBoxFlowDownWidget::showMessage(
        texts[kind], m_toastHost, ZqMessageBoxFlowDownWidget::MessageType(kind + 1));
    ++m_toastKind;
}
