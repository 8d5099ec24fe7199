/*
 * Selects an area row in the thermal configuration frame, draws a shape on the preview's overlay
 * with synthetic mouse events, applies it and compares the journalled set request with the
 * intended vertices. Control runs in a fixed order: page and channel first, then the loaded rows,
 * the selection, the drawing and the write, and last a second read. The platform harness is logged
 * in once and shared by both data rows, so its journal keeps growing and the checks count requests
 * relative to an earlier reading.
 */
#include "BaseTransParentRect.h"
#include "CorvaneTestMain.h"
#include "DevConfigVideoSubWin.h"
#include "InfraredThermalConfigWidget.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "RegisterDevConfig.h"
#include "ThermalAreaConfigureWiget.h"
#include "ThermalVideoWin.h"
#include "ZqThermalTableView.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QMouseEvent>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

const char kChannel[] = "DEV00017_001";
const QString kGetAreas = QStringLiteral("OstrelGetThermalAreaInfoRequestMessage");
const QString kSetAreas = QStringLiteral("OstrelSetThermalAreaInfoRequestMessage");

// Fills the event as Qt does for a real mouse: a move names no button but reports the held one,
// and a release reports none held. The position is relative to the receiving widget. sendEvent()
// delivers at once, so the overlay has handled the event on return.
void send(QWidget *to, QEvent::Type type, QPoint at, Qt::MouseButton button)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, to->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
        Qt::NoModifier);
    QCoreApplication::sendEvent(to, &event);
}

using Vertices = QList<QPoint>; // in whole percent of the preview

} // namespace

// Measuring areas drawn by mouse on the real preview of a thermal channel:
// the shape drawn for the selected row is what is written, in whole
// percent, and what comes back.
class TestThermalAreaDrawing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void drawnShapeIsWritten_data();
    void drawnShapeIsWritten();

private:
    // Created in initTestCase() and dropped in cleanupTestCase(), so it outlives the frames, which
    // are local to each data row.
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestThermalAreaDrawing::initTestCase()
{
    registerDevConfigPages();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

void TestThermalAreaDrawing::cleanupTestCase()
{
    m_platform.reset();
}

void TestThermalAreaDrawing::drawnShapeIsWritten_data()
{
    // Serves as the table row, as the index into the sent "areas" array and as the index into
    // workingAreas(), so the three must keep the same order.
    QTest::addColumn<int>("row");
    QTest::addColumn<Vertices>("vertices");
    QTest::newRow("polygon of Transformer") << 1 << Vertices { { 20, 30 }, { 60, 25 }, { 70, 70 }, { 25, 80 } };
    QTest::newRow("line of Cable tray") << 2 << Vertices { { 15, 60 }, { 85, 40 } };
}

void TestThermalAreaDrawing::drawnShapeIsWritten()
{
    QFETCH(int, row);
    QFETCH(Vertices, vertices);
    // On the stack and parent of the frame, so both go away even when a failed check returns
    // early.
    QWidget host;
    host.resize(1200, 700);
    auto *frame = new InfraredThermalConfigWidget(&host);
    frame->resize(1200, 700);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Read before the page and the channel are chosen, because those two steps together must cause
    // exactly one more request.
    const int asked = m_platform->journalOf(kGetAreas).size();
    frame->findChild<QListWidget *>(QStringLiteral("listWidget"))->setCurrentRow(1);
    frame->setChannel(KptClient::getInstance()->getChannelByUid(kChannel));
    QTRY_COMPARE_WITH_TIMEOUT(m_platform->journalOf(kGetAreas).size(), asked + 1, 20000);
    QTableWidget *table = frame->areaPage()->table()->tableWidget();
    // The journal entry shows just that the request went out; the rows appear once the answer has
    // been taken in, hence a second wait.
    QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 5, 20000);
    // Must precede the drawing: the drawn shape is written for the row that is selected.
    table->setCurrentCell(row, 1);

    BaseTransParentRect *overlay = frame->preview()->videoWindow()->transparentRect();
    QVERIFY(overlay);
    QTRY_VERIFY(overlay->isVisible());
    // The stored shape is shown; the operator erases it and draws anew.
    frame->preview()->clearArea(true);
    // Aiming at the lower edge of a percent could lose it to pixel rounding. With a width of 333,
    // 20 % is pixel 66, which reads back as 19.8 and is cut to 19; the middle, 20.5 %, is pixel
    // 68, which reads back as 20.4 and is cut to 20.
    auto at = [&](QPoint percent) {
        // The middle of that whole percent, so it is cut back to it.
        return QPoint(int((percent.x() + 0.5) * overlay->width() / 100.0),
            int((percent.y() + 0.5) * overlay->height() / 100.0));
    };
    if (vertices.size() == 2) { // a line: pressed at one end, released at the other
        send(overlay, QEvent::MouseButtonPress, at(vertices[0]), Qt::LeftButton);
        send(overlay, QEvent::MouseMove, at((vertices[0] + vertices[1]) / 2), Qt::LeftButton);
        send(overlay, QEvent::MouseMove, at(vertices[1]), Qt::LeftButton);
        send(overlay, QEvent::MouseButtonRelease, at(vertices[1]), Qt::LeftButton);
    } else { // a polygon: clicked vertex by vertex, closed by a right click
        for (const QPoint &vertex : vertices) {
            send(overlay, QEvent::MouseButtonPress, at(vertex), Qt::LeftButton);
            send(overlay, QEvent::MouseButtonRelease, at(vertex), Qt::LeftButton);
        }
        // The right click lies on the last vertex. The comparison below expects four vertices, so
        // closing must not add a fifth.
        send(overlay, QEvent::MouseButtonPress, at(vertices.last()), Qt::RightButton);
        send(overlay, QEvent::MouseButtonRelease, at(vertices.last()), Qt::RightButton);
    }
    // Counted right before applying. The check after applyConfig() doesn't wait, so the request
    // has to be journalled by the time that call returns.
    const int written = m_platform->journalOf(kSetAreas).size();
    frame->applyConfig();
    QCOMPARE(m_platform->journalOf(kSetAreas).size(), written + 1);
    const QJsonArray points = m_platform->journalOf(kSetAreas)
                                  .last()
                                  .toObject()["fields"]
                                  .toObject()["entries"]
                                  .toArray()[0]
                                  .toObject()["areas"]
                                  .toArray()[row]
                                  .toObject()["points"]
                                  .toArray();
    // toInt() gives 0 for a number that isn't whole, so a fractional coordinate in the request
    // would fail the comparison. The order of the vertices counts too.
    Vertices sent;
    for (const QJsonValue &point : points)
        sent << QPoint(point.toObject()["x"].toInt(), point.toObject()["y"].toInt());
    QCOMPARE(sent, vertices);

    // Read back after another page: the shape drawn comes back.
    frame->findChild<QListWidget *>(QStringLiteral("listWidget"))->setCurrentRow(0);
    // Leaving the page and returning must ask the platform again, which makes two reads since the
    // count was taken.
    frame->findChild<QListWidget *>(QStringLiteral("listWidget"))->setCurrentRow(1);
    QTRY_COMPARE_WITH_TIMEOUT(m_platform->journalOf(kGetAreas).size(), asked + 2, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(int(frame->areaPage()->workingAreas().at(size_t(row)).points.size()),
        int(vertices.size()), 20000);
    QCOMPARE(frame->areaPage()->workingAreas().at(size_t(row)).points.front().x, vertices.front().x());
}

CORVANE_TEST_MAIN(TestThermalAreaDrawing)
#include "tst_thermalareadrawing_x11.moc"
