// The plate workbooks: row reading, the import against the demo platform
// with its result workbook, the template and the export of the listed page,
// and the rule that a failed write leaves an older file alone.

#include "CorvaneTestMain.h"
#include "ExcelHelper.h"
#include "ExportLicensePlateInfo.h"
#include "FaceFileChooser.h"
#include "KPTClientAIManager.h"
#include "LicensePlateLib.h"
#include "LicensePlateLibTrreView.h"
#include "ZqTableView.h"
#include "PlateWorkbook.h"
#include "PlateWorkbookTransfer.h"
#include "PlatformHarness.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <OstrelMessages.h>

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {
constexpr int kResidents = 2;
constexpr int kBuildingA = 4;

QString toastText()
{
    ZqMessageBoxFlowDownWidget *toast = ZqMessageBoxFlowDownWidget::instance();
    return toast ? toast->findChild<QLabel *>("labelText")->text() : QString();
}

QList<QVariantList> readBack(const QString &path)
{
    QVariantList header;
    QList<QVariantList> rows = ExcelHelper::getInstance()->getExcelList(path, header);
    if (!header.isEmpty())
        rows.prepend(header);
    return rows;
}

QStringList texts(const QVariantList &row)
{
    return PlateWorkbook::rowTexts(row);
}
} // namespace

class TestPlateWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readRow_data();
    void readRow();
    void importsWorkbook_data();
    void importsWorkbook();
    void importRefusals_data();
    void importRefusals();
    void templateWorkbook();
    void templateRefusals_data();
    void templateRefusals();
    void exportWritesListedPage();
    void failedWriteKeepsOldFile();
    void pageImportsAndReloads();

private:
    QList<OstrelArchive> list(int libraryId, int page, int size);
    void chooseSaveName(const QString &name)
    {
        m_asked = 0;
        FaceFileChooser::setChooser([this, name](FaceFileChooser::Mode, QWidget *, const QString &,
                                        const QString &, const QString &) {
            ++m_asked;
            return name;
        });
    }

    std::unique_ptr<PlatformHarness> m_platform;
    QTemporaryDir m_dir;
    QWidget *m_page = nullptr;
    int m_asked = 0;
};

void TestPlateWorkbook::init()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    m_page = new QWidget;
    m_page->resize(800, 600);
}

void TestPlateWorkbook::cleanup()
{
    delete m_page;
    FaceFileChooser::setChooser(nullptr);
    PlateWorkbookTransfer::setWriter(nullptr);
    ZqMessageBoxFlowDownWidget::detachMessage();
    m_platform.reset();
}

QList<OstrelArchive> TestPlateWorkbook::list(int libraryId, int page, int size)
{
    OstrelGetArchiveRequestMessage request;
    request.setArchiveGroupIDList({ libraryId });
    request.page_num = page;
    request.page_size = size;
    OstrelGetArchiveResponseMessage response;
    QList<OstrelArchive> records;
    if (KPTClientAIManager::getInstance()->getArchive(request, response)) {
        for (const OstrelArchive &a : response.getArchiveList())
            records.append(a);
    }
    return records;
}

void TestPlateWorkbook::readRow_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("isRead");
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("note");
    const QString keep = QStringLiteral("kept");
    QTest::newRow("both dates") << QStringList { " A1 ", "2024-01-01 00:00:00~2024-12-31 23:59:59", " n " } << true
                                << "2024-01-01 00:00:00" << "2024-12-31 23:59:59" << " n ";
    QTest::newRow("one date keeps defaults")
        << QStringList { "A1", "2024-01-01 00:00:00", "n" } << true << keep << keep << "n";
    QTest::newRow("tilde alone") << QStringList { "A1", "~", "" } << true << "" << "" << "";
    QTest::newRow("two cells") << QStringList { "A1", "~" } << false << keep << keep << QString();
}

void TestPlateWorkbook::readRow()
{
    QFETCH(QStringList, cells);
    QFETCH(bool, isRead);
    OstrelArchive record;
    record.set_valid_time_begin("kept");
    record.set_valid_time_end("kept");
    QString error;
    QCOMPARE(PlateWorkbook::readRow(cells, record, error), isRead);
    QTEST(QString::fromStdString(record.get_valid_time_begin()), "begin");
    QTEST(QString::fromStdString(record.get_valid_time_end()), "end");
    if (isRead) {
        QCOMPARE(QString::fromStdString(record.get_name()), QString("A1"));
        QTEST(QString::fromStdString(record.get_address()), "note");
        QVERIFY(error.isEmpty());
    } else {
        QCOMPARE(error, QString("line size error"));
    }
    QCOMPARE(PlateWorkbook::header().size(), 3);
}

void TestPlateWorkbook::importsWorkbook_data()
{
    QTest::addColumn<QString>("workbook");
    QTest::newRow("xlsx by libxlsxwriter") << QStringLiteral(PLATE_XLSX_FIXTURE);
    QTest::newRow("xls by xlwt") << QStringLiteral(CORVANE_SOURCE_DIR "/plate/tests/data/plates.xls");
}

void TestPlateWorkbook::importsWorkbook()
{
    QFETCH(QString, workbook);
    const QString result = m_dir.filePath("result.xlsx");
    chooseSaveName(result);
    const int before = list(kResidents, 1, 100).size();
    PlateWorkbookTransfer transfer(m_page);
    QCOMPARE(transfer.importWorkbook(workbook, kResidents), PlateWorkbookTransfer::Imported);
    QCOMPARE(m_asked, 1);

    const QList<OstrelArchive> records = list(kResidents, 1, 100);
    QCOMPARE(records.size(), before + 2);
    QStringList added;
    for (const OstrelArchive &r : records) {
        const QString name = QString::fromStdString(r.get_name());
        if (name != QString::fromUtf8("京A12345") && name != QString::fromUtf8("沪B67890"))
            continue;
        added << name;
        QCOMPARE(r.get_certificate_type(), 4);
        QCOMPARE(QString::fromStdString(r.get_certificate_no()), name);
        QCOMPARE(r.get_archive_type_code(), 2);
    }
    QCOMPARE(added.size(), 2);

    const QList<QVariantList> rows = readBack(result);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(texts(rows.at(0)), QStringList({ "TK_LicensePlate", "TK_ValidTime", "TK_ProcessNote" }));
    QCOMPARE(texts(rows.at(1)).value(0), QString::fromUtf8("京A12345"));
    QCOMPARE(texts(rows.at(1)).value(3), QString("TK_Success"));
    QCOMPARE(texts(rows.at(2)),
        QStringList({ QString::fromUtf8("沪B67890"), "TK_PermanentValidity", "visitor", "TK_Success" }));
    QCOMPARE(texts(rows.at(3)),
        QStringList({ QString::fromUtf8("粤C00001"), "2024-01-01 00:00:00", "line size error" }));
}

void TestPlateWorkbook::importRefusals_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("toast");
    QTest::newRow("only a short row") << "short.xlsx" << int(PlateWorkbookTransfer::NothingToAdd)
                                      << "TK_SeleteFileNoDevToAdd";
    QTest::newRow("missing file") << "missing.xlsx" << int(PlateWorkbookTransfer::NotRead)
                                  << "TK_SeleteFileNotFound";
}

void TestPlateWorkbook::importRefusals()
{
    QFETCH(QString, file);
    QVERIFY(ExcelHelper::getInstance()->setExcel(
        m_dir.filePath("short.xlsx"), { PlateWorkbook::header(), { "A1", "2024-01-01 00:00:00" } }));
    chooseSaveName(m_dir.filePath("never.xlsx"));
    PlateWorkbookTransfer transfer(m_page);
    QTEST(int(transfer.importWorkbook(m_dir.filePath(file), kResidents)), "outcome");
    QTEST(toastText(), "toast");
    QCOMPARE(m_asked, 0);
    QVERIFY(m_platform->journalOf("OstrelAddArchiveRequestMessage").isEmpty());
}

void TestPlateWorkbook::templateWorkbook()
{
    ExportLicensePlateInfo dialog(m_page);
    QSignalSpy written(&dialog, &ExportLicensePlateInfo::exportSuccess);
    const QString path = m_dir.filePath("templet.xls");
    chooseSaveName(path);
    dialog.templateButton()->click();
    QCOMPARE(written.count(), 1);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(2), QByteArray("PK")); // an .xlsx under the name given
    file.close();
    QFile::rename(path, path + "x");
    const QList<QVariantList> rows = readBack(path + "x");
    QCOMPARE(rows.size(), 1);
    QCOMPARE(texts(rows.at(0)), QStringList({ "TK_LicensePlate", "TK_ValidTime", "TK_ProcessNote" }));
}

void TestPlateWorkbook::templateRefusals_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("toast");
    QTest::newRow("cancelled") << QString() << QString();
    QTest::newRow("a folder of that name") << "folder" << "TK_ExportFailed";
}

void TestPlateWorkbook::templateRefusals()
{
    QFETCH(QString, answer);
    QVERIFY(QDir(m_dir.path()).mkpath("folder"));
    ExportLicensePlateInfo dialog(m_page);
    dialog.showDialog();
    QSignalSpy written(&dialog, &ExportLicensePlateInfo::exportSuccess);
    QSignalSpy started(&dialog, &ExportLicensePlateInfo::signalStartExportLicensePlate);
    chooseSaveName(answer.isEmpty() ? answer : m_dir.filePath(answer));
    dialog.templateButton()->click();
    if (answer.isEmpty())
        dialog.exportButton()->click();
    QCOMPARE(m_asked, answer.isEmpty() ? 2 : 1);
    QCOMPARE(written.count(), 0);
    QCOMPARE(started.count(), 0);
    QTEST(toastText(), "toast");
    QVERIFY(dialog.isVisible());
}

void TestPlateWorkbook::exportWritesListedPage()
{
    const QList<OstrelArchive> page2 = list(kBuildingA, 2, 50);
    QCOMPARE(page2.size(), 50);
    ExportLicensePlateInfo dialog(m_page);
    PlateWorkbookTransfer transfer(m_page);
    connect(&dialog, &ExportLicensePlateInfo::signalStartExportLicensePlate,
        [&](const QString &path) { transfer.exportListed(path, page2); });
    const QString path = m_dir.filePath("export.xlsx");
    chooseSaveName(path);
    dialog.exportButton()->click();
    QCOMPARE(toastText(), QString("TK_ExportSuccess"));
    const QList<QVariantList> rows = readBack(path);
    QCOMPARE(rows.size(), 51);
    for (int i = 0; i < page2.size(); ++i)
        QCOMPARE(texts(rows.at(i + 1)).value(0), QString::fromStdString(page2.at(i).get_name()));
}

void TestPlateWorkbook::failedWriteKeepsOldFile()
{
    const QString path = m_dir.filePath("old.xlsx");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older bytes");
    }
    PlateWorkbookTransfer::setWriter([](const QString &, const QList<QVariantList> &) { return false; });
    PlateWorkbookTransfer transfer(m_page);
    QVERIFY(!transfer.exportListed(path, list(kBuildingA, 1, 20)));
    QCOMPARE(toastText(), QString("TK_ExportOpenFaile"));
    ExportLicensePlateInfo dialog(m_page);
    QSignalSpy written(&dialog, &ExportLicensePlateInfo::exportSuccess);
    chooseSaveName(path);
    dialog.templateButton()->click();
    QCOMPARE(written.count(), 0);
    QCOMPARE(toastText(), QString("TK_ExportFailed"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("older bytes"));
}

void TestPlateWorkbook::pageImportsAndReloads()
{
    LicensePlateLib page;
    page.resize(1200, 800);
    page.show();
    // The page's and its tree's work after their first show runs now: on a
    // loaded machine their timers could fire after the import, and the tree
    // then chose its root library over the one chosen here.
    page.slotTimeout();
    LicensePlateLibTrreView *tree = page.findChild<LicensePlateLibTrreView *>();
    QVERIFY(tree);
    tree->slotTimeout();
    page.slotTreeSelect(kResidents);
    const int before = page.table()->rowCount();
    chooseSaveName(QString());
    page.slotImportFileSelected(QStringLiteral(PLATE_XLSX_FIXTURE));
    QCOMPARE(m_asked, 1);
    QTRY_COMPARE(page.table()->rowCount(), before + 2);
    QTRY_COMPARE(toastText(), QString("TK_Success"));
    // The export dialog writes what the table lists, in its order.
    const QString path = m_dir.filePath("listed.xlsx");
    chooseSaveName(path);
    page.on_exportPushButton_clicked();
    page.exportDialog()->exportButton()->click();
    const QList<QVariantList> rows = readBack(path);
    QCOMPARE(rows.size(), page.table()->rowCount() + 1);
}

CORVANE_TEST_MAIN(TestPlateWorkbook)
#include "tst_plateworkbook.moc"
