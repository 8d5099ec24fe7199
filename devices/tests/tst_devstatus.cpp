// The status dialog: pages of the user's devices with expandable recorders,
// the export of every page, and answers that arrive late, out of order or
// after the dialog is gone.
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "DevStatusDlg.h"
#include "DevicesHarness.h"
#include "ExcelHelper.h"
#include "KptClient.h"
#include "LogCapture.h"
#include "ZqPageToolView.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace DevicesHarness;

namespace {

QJsonObject device(int id, const QString &uid, const QString &name, int type, int state, int channels)
{
    return { { "id", id }, { "uid", uid }, { "name", name }, { "typeId", type }, { "orgId", 1 },
        { "ip", QString("10.50.0.%1").arg(id) }, { "port", 8000 }, { "state", state }, { "protocol", 2 },
        { "user", "admin" }, { "password", "x" }, { "yxaId", 0 }, { "channels", channels } };
}

// Looks for the name in column 1 and returns the first match, or -1. Cells without an item are
// skipped, so callers must check the result before using it as a row.
int rowOf(QTableWidget *table, const QString &name)
{
    for (int r = 0; r < table->rowCount(); ++r) {
        if (table->item(r, 1) && table->item(r, 1)->text() == name)
            return r;
    }
    return -1;
}

// The row numbers of the device rows (channel rows have none).
QStringList numbers(QTableWidget *table)
{
    // An expandable device carries its number on the tool button in column 0, any other device in
    // a plain item. Both are read, in table order.
    QStringList list;
    for (int r = 0; r < table->rowCount(); ++r) {
        if (auto *button = qobject_cast<QToolButton *>(table->cellWidget(r, 0)))
            list.append(button->text());
        else if (table->item(r, 0) && !table->item(r, 0)->text().isEmpty())
            list.append(table->item(r, 0)->text());
    }
    return list;
}

// Which way the button's chevron points: the opaque pixels of a ">" stand
// taller than wide, those of a "v" wider than tall.
enum class Chevron { Right, Down };
Chevron chevronOf(const QToolButton *button)
{
    const QImage image = button->icon().pixmap(QSize(13, 13)).toImage();
    QRect drawn;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Only clearly opaque pixels count, so soft edges don't widen the box. Each one
            // extends the bounding rectangle: 4 wide and 7 tall reads as Right. A square or an
            // empty drawing reads as Down.
            if (qAlpha(image.pixel(x, y)) > 128)
                drawn |= QRect(x, y, 1, 1);
        }
    }
    return drawn.height() > drawn.width() ? Chevron::Right : Chevron::Down;
}

// Lists the page numbers in the order the platform received the requests. Entries whose flag is
// not 1 are left out, so they don't disturb the comparison.
QStringList pagesAsked(PlatformHarness &platform)
{
    QStringList pages;
    for (const QJsonValue &entry : platform.journalOf("OstrelGetUserChannelRequestMessage")) {
        const QJsonObject fields = entry.toObject().value("fields").toObject();
        if (fields.value("flag").toInt() == 1)
            pages.append(QString::number(fields.value("page_num").toInt()));
    }
    return pages;
}

} // namespace

// Each test starts with a fresh platform and folder. The dialog loads asynchronously, and the
// tests take the export button being enabled again as the sign that a page has arrived.
class TestDevStatus : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rowsAreNumberedByPage();
    void onlineRecordersExpand();
    void exportWritesEveryPage();
    void exportErrorAbandonsIt();
    void lateAnswerAfterTheDialogIsGone();
    void olderPageNeverOverwritesANewerOne();
    void refusedRequestGivesTheControlsBack();

private:
    // Declared before m_platform, so the platform is destroyed before the folder with its seed,
    // the same order cleanup() keeps.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestDevStatus::init()
{
    initCorvaneResources();
    forgetToasts();
    m_dir = std::make_unique<QTemporaryDir>();
    const QString seed = writeSeed(m_dir->path(), [](QJsonObject &fixture) {
        // Four cases of the expand rule: online with several channels, offline with several,
        // online with a single one, and online with none. Only the first may expand.
        appendTo(fixture, "devices", device(50, "ST5ON", "Recorder online", 5, 1, 4));
        appendTo(fixture, "devices", device(51, "ST5OFF", "Recorder offline", 5, 0, 4));
        appendTo(fixture, "devices", device(52, "ST2ONE", "DVR one channel", 2, 1, 1));
        appendTo(fixture, "devices", device(53, "ST3NONE", "No channels", 3, 1, 0));
        QJsonObject records = fixture.value("records").toObject();
        QJsonObject channels = records.value("channels").toObject();
        // Gives the fourth channel of the online recorder no recording at all;
        // onlineRecordersExpand() looks for it four rows below the device.
        channels.insert("ST5ON_004", QJsonObject { { "kind", "never" } });
        records.insert("channels", channels);
        fixture.insert("records", records);
    });
    m_platform = std::make_unique<PlatformHarness>(seed);
    QVERIFY(m_platform->isRunning());
    QVERIFY(m_platform->login());
}

void TestDevStatus::cleanup()
{
    // The platform goes first, while the folder with its seed still exists.
    m_platform.reset();
    m_dir.reset();
}

void TestDevStatus::rowsAreNumberedByPage()
{
    // The 60 added devices alone fill three pages of 20, so page 3 is full whatever the seed
    // holds.
    QVERIFY(m_platform->control({ "add-devices", "--count", "60", "--channels", "1", "--user", "admin" }));
    DevStatusDlg dialog;
    dialog.slotGoToPage(3, 20);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.exportButton()->isEnabled(), 20000);
    const QStringList shown = numbers(dialog.table());
    QCOMPARE(shown.size(), 20);
    // Numbers run on across pages: page 3 starts at (3 - 1) * 20 + 1 = 41 and ends at 60.
    QCOMPARE(shown.first(), QString("41"));
    QCOMPARE(shown.last(), QString("60"));
}

void TestDevStatus::onlineRecordersExpand()
{
    DevStatusDlg dialog;
    // A page of 100 takes in every device of the seed, so all the names looked up below are in one
    // table.
    dialog.slotGoToPage(1, 100);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.exportButton()->isEnabled(), 20000);
    QTableWidget *table = dialog.table();
    const int recorder = rowOf(table, "Recorder online");
    QVERIFY(recorder >= 0);
    auto *button = qobject_cast<QToolButton *>(table->cellWidget(recorder, 0));
    QVERIFY(button);
    // The channel rows follow their device directly and are in the table from the start; expanding
    // only shows them. Here they are the four rows after the recorder.
    for (int r = recorder + 1; r <= recorder + 4; ++r)
        QVERIFY(table->isRowHidden(r));
    // Closed, the arrow points at the row; open, down to its channels.
    QCOMPARE(chevronOf(button), Chevron::Right);
    button->click();
    for (int r = recorder + 1; r <= recorder + 4; ++r)
        QVERIFY(!table->isRowHidden(r));
    QCOMPARE(chevronOf(button), Chevron::Down);
    // A channel that records now, and one that never recorded.
    auto *recording = qobject_cast<QLabel *>(table->cellWidget(recorder + 1, 7));
    QVERIFY(recording && recording->text().contains("TK_Recording"));
    // Column 8 is filled for the channel that records and must be empty for the one that never
    // did.
    QVERIFY(!table->item(recorder + 1, 8)->text().isEmpty());
    auto *stopped = qobject_cast<QLabel *>(table->cellWidget(recorder + 4, 7));
    QVERIFY(stopped && stopped->text().contains("TK_RecordStop"));
    QVERIFY(table->item(recorder + 4, 8)->text().isEmpty());
    // A second click has to hide the same rows again.
    button->click();
    for (int r = recorder + 1; r <= recorder + 4; ++r)
        QVERIFY(table->isRowHidden(r));
    QVERIFY(button->icon().isMask());

    // Every online device of several channels lists them, whatever its
    // kind: the NVR2 (type 10) and the encoder (type 3) too.
    for (const char *name : { "NVR2 9", "DVS 3" }) {
        const int row = rowOf(table, name);
        QVERIFY2(row >= 0, name);
        auto *expand = qobject_cast<QToolButton *>(table->cellWidget(row, 0));
        QVERIFY2(expand, name);
        // Column 5 gives the number of channels, which is also the number of rows to expect below
        // the device.
        const int channels = table->item(row, 5)->text().toInt();
        QVERIFY(channels >= 2);
        QVERIFY(table->isRowHidden(row + 1));
        expand->click();
        for (int r = row + 1; r <= row + channels; ++r)
            QVERIFY2(!table->isRowHidden(r), name);
    }

    for (const char *name : { "Recorder offline", "DVR one channel", "No channels" }) {
        const int row = rowOf(table, name);
        QVERIFY2(row >= 0, name);
        // A device that cannot expand has no button in column 0, and no hidden channel rows may
        // follow it: the next row is either visible or past the end.
        QVERIFY2(!table->cellWidget(row, 0), name);
        QVERIFY(row + 1 >= table->rowCount() || !table->isRowHidden(row + 1));
    }
    // Having no channels is shown as 0, not as an empty cell.
    QCOMPARE(table->item(rowOf(table, "No channels"), 5)->text(), QString("0"));
}

void TestDevStatus::exportWritesEveryPage()
{
    // 24 devices of the seed and 25 more: three pages of 20.
    QVERIFY(m_platform->control({ "add-devices", "--count", "25", "--channels", "1", "--user", "admin" }));
    DevStatusDlg dialog;
    dialog.slotGoToPage(1, 20);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.exportButton()->isEnabled(), 20000);
    QCOMPARE(dialog.pageTool()->getTotalCount(), 49);
    const QString path = m_dir->path() + "/status.xlsx";
    answerFileDialogs({ path });
    // Loading the dialog has already asked for page 1. Remembering the count lets mid(asked) below
    // look at the export's own requests only.
    const int asked = pagesAsked(*m_platform).size();
    dialog.on_pushButtonExport_clicked();
    QTRY_COMPARE_WITH_TIMEOUT(toastText(), QString("TK_ExportSuccess"), 20000);
    // 49 devices at 20 a page make three pages, each asked for once and in order, though the table
    // shows only the first.
    QCOMPARE(pagesAsked(*m_platform).mid(asked), (QStringList { "1", "2", "3" }));
    QVariantList header;
    const QList<QVariantList> rows = ExcelHelper::getInstance()->getExcelList(path, header);
    // Devices, then the channels of every online device of several
    // channels: DVR 2 (8), DVS 3 (2), NVR 5 (16), Decoder 7 (2), NVR2 9 (4),
    // the body temperature device 12 (2), the thermal camera 17 (2) and the
    // online recorder (4); the device without channels is there too.
    QCOMPARE(rows.size(), 49 + 40);
    bool isListed = false;
    for (const QVariantList &row : rows)
        isListed = isListed || row.value(0).toString() == "No channels";
    QVERIFY(isListed);
}

void TestDevStatus::exportErrorAbandonsIt()
{
    QVERIFY(m_platform->control({ "add-devices", "--count", "25", "--channels", "1", "--user", "admin" }));
    DevStatusDlg dialog;
    dialog.slotGoToPage(1, 20);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.exportButton()->isEnabled(), 20000);
    // Set after the first page has loaded, so the second request counted from here is the export's
    // page 2.
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelGetUserChannelRequestMessage", "--code", "-6047", "--nth", "2" }));
    const QString path = m_dir->path() + "/abandoned.xlsx";
    answerFileDialogs({ path });
    int answers = 0;
    // Connected before the click so that no answer is missed. It counts answers to the export,
    // failed ones included.
    connect(&dialog, &DevStatusDlg::exportUserChannelFinished, this, [&answers] { ++answers; });
    dialog.on_pushButtonExport_clicked();
    // The failed page alone gives the controls back; the dialog doesn't wait for the rest.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.exportButton()->isEnabled(), 20000);
    QVERIFY(toastText() != "TK_ExportSuccess");
    QCOMPARE(toastKind(), 2);
    // The third page still arrives; nothing is written.
    QTRY_COMPARE_WITH_TIMEOUT(answers, 3, 20000);
    // The size is 0 both for a missing file and for an empty one, so either counts as nothing
    // written.
    QCOMPARE(QFileInfo(path).size(), 0);
    QVERIFY(toastText() != "TK_ExportSuccess");
}

void TestDevStatus::lateAnswerAfterTheDialogIsGone()
{
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelGetUserChannelRequestMessage", "--late", "2000" }));
    LogCapture log;
    // On the heap, so that it can be deleted while its answer is still held back for 2000 ms.
    auto *dialog = new DevStatusDlg;
    dialog->slotGoToPage(1, 20);
    delete dialog;
    const int before = m_platform->journalOf("OstrelGetUserChannelRequestMessage").size();
    // Proves that a request had gone out before the dialog was deleted; otherwise there would be
    // no answer to drop.
    QVERIFY(before > 0);
    // The answer comes and goes without a dialog to take it.
    QTRY_COMPARE_WITH_TIMEOUT(log.count("DevStatusDlg: answer dropped"), 1, 20000);
    // The log gives the reason, which tells this case from an answer replaced by a later request.
    QCOMPARE(log.count("its dialog is gone"), 1);
}

void TestDevStatus::olderPageNeverOverwritesANewerOne()
{
    QVERIFY(m_platform->control({ "add-devices", "--count", "60", "--channels", "1", "--user", "admin" }));
    // Holds back the answer to page 2, the first request made after this, while page 3 is answered
    // without the delay. That turns the order of the answers around.
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelGetUserChannelRequestMessage", "--late", "1500" }));
    LogCapture log;
    DevStatusDlg dialog;
    dialog.slotGoToPage(2, 20);
    dialog.slotGoToPage(3, 20);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.exportButton()->isEnabled(), 20000);
    // Page 3 starts at 41, page 2 would start at 21. The same check follows after the late answer,
    // when an overwrite would show.
    QCOMPARE(numbers(dialog.table()).value(0), QString("41"));
    // The late answer of page 2 arrives after page 3's and is dropped.
    QTRY_COMPARE_WITH_TIMEOUT(log.count("DevStatusDlg: answer dropped"), 1, 20000);
    QCOMPARE(log.count("a later request of its dialog replaced it"), 1);
    QCOMPARE(numbers(dialog.table()).value(0), QString("41"));
}

void TestDevStatus::refusedRequestGivesTheControlsBack()
{
    DevStatusDlg dialog;
    // Logged out, the client cannot send the request, so no answer will ever come to enable the
    // button again.
    KptClient::getInstance()->logout();
    dialog.slotGoToPage(1, 20);
    // Checked without waiting: the controls must be back, and the error toast set, by the time
    // slotGoToPage() returns.
    QVERIFY(dialog.exportButton()->isEnabled());
    QVERIFY(!toastText().isEmpty());
    QCOMPARE(toastKind(), 2);
}

CORVANE_TEST_MAIN(TestDevStatus)
#include "tst_devstatus.moc"
