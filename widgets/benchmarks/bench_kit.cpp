// Growth of the kit's large operations: building and checking a device tree
// of 5,000 and 50,000 nodes, filling a table of 100 and 1,000 rows with
// button strips. Each large case should stay within 12 times its small one.
#include "ZqStandardItemModel.h"
#include "ZqTableView.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// One organization with deviceCount devices of four channels each.
QVector<Node> deviceTree(int deviceCount)
{
    QVector<Node> nodes;
    // Five nodes per device (itself and four channels) plus the root: 1,000 devices make 5,001
    // nodes.
    nodes.reserve(deviceCount * 5 + 1);
    Node root;
    root.key = QStringLiteral("001");
    root.name = QStringLiteral("root");
    nodes << root;
    for (int d = 1; d <= deviceCount; ++d) {
        Node device;
        device.key = QStringLiteral("001#%1").arg(d);
        device.name = QStringLiteral("nvr %1").arg(d);
        device.type = 2;
        device.id = d;
        device.count = 4;
        nodes << device;
        for (int c = 1; c <= 4; ++c) {
            Node channel;
            // The key is the parent's key with one more part, so 001#7#3 is channel 3 of device 7.
            // Parents go into the list before their children.
            channel.key = QStringLiteral("001#%1#%2").arg(d).arg(c);
            channel.name = QStringLiteral("nvr %1-%2").arg(d).arg(c);
            channel.type = 1;
            channel.id = c;
            nodes << channel;
        }
    }
    return nodes;
}

void appendTree(benchmark::State &state)
{
    const QVector<Node> nodes = deviceTree(int(state.range(0)));
    for (auto _ : state) {
        // A new model for each pass, so that the nodes are always appended to an empty one; making
        // and destroying it is timed too.
        ZqStandardItemModel model;
        model.setCheckable(true);
        model.appendItemData(nodes, true);
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.SetLabel(QStringLiteral("%1 nodes").arg(nodes.size()).toStdString());
}

void checkWholeTree(benchmark::State &state)
{
    const QVector<Node> nodes = deviceTree(int(state.range(0)));
    ZqStandardItemModel model;
    model.setCheckable(true);
    // Set above the 40,000 channels that the larger case of 10,000 devices brings.
    model.setMaxCheckedCount(50000);
    model.appendItemData(nodes, true);
    for (auto _ : state) {
        // The pair of clicks returns the tree to its unchecked state, so each pass starts alike.
        // Both key lookups are part of the measured time.
        model.handleItemClicked(model.findItemByKey(QStringLiteral("001"))); // check
        model.handleItemClicked(model.findItemByKey(QStringLiteral("001"))); // uncheck
    }
}

void fillTable(benchmark::State &state)
{
    QList<ZqTableDataList> rows;
    for (int r = 0; r < state.range(0); ++r) {
        ZqTableDataList row;
        for (int c = 0; c < 6; ++c) {
            ZqTableData cell;
            cell.text = QStringLiteral("cell %1.%2").arg(r).arg(c);
            cell.checkable = true;
            // Only the first cell of a row carries a key, the row number as text.
            if (c == 0)
                cell.key = QString::number(r);
            row << cell;
        }
        rows << row;
    }
    ZqTableView view;
    QList<ZqTableColumn> columns;
    for (int c = 0; c < 6; ++c)
        columns << ZqTableColumn { QStringLiteral("c%1").arg(c), 0.2, SortText };
    view.initHeaders(columns, true, OperatorEdit | OperatorDelete, true);
    // The view is kept between passes: from the second pass on, the rows replace those set before.
    for (auto _ : state)
        view.setTableData(rows);
}

} // namespace

// The arguments are device counts, not node counts: 1,000 and 10,000 devices give the 5,001 and
// 50,001 nodes.
BENCHMARK(appendTree)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(checkWholeTree)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(fillTable)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Must come before the QApplication, which picks its platform plugin while it is constructed;
    // offscreen lets the widgets run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
