// The face library page with the registered import and export, against the
// demo platform: the import menu opened from the page's button, a workbook
// chosen there, the task's progress dialog, the result offered for saving,
// and the export dialog opened over the chosen library.

#include "AIPersonManage.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "DevProgressDialog.h"
#include "ExcelHelper.h"
#include "ExportPersons.h"
#include "FaceFileChooser.h"
#include "ImportPersonInfoTask.h"
#include "ImportWidget.h"
#include "KPTClientAIManager.h"
#include "LibTreeView.h"
#include "PersonImportRunner.h"
#include "PersonWorkbook.h"
#include "PlatformHarness.h"
#include "RegisterTransferPages.h"
#include "ToastSeen.h"

#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
const QString kRoot = QStringLiteral("Face libraries");

} // namespace

class TestImportPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void importThroughMenu();
    void cancelStopsTheImport();
    void exportOpensOverLibrary();

private:
    QString workbook(int count);

    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<QTemporaryDir> m_dir;
    AIPersonManage *m_page = nullptr;
};

void TestImportPage::initTestCase()
{
    initCorvaneResources();
    QCoreApplication::setOrganizationName(QStringLiteral("corvane-test-importpage"));
    registerTransferPages();
    ImportPersonInfoTask::setWatchdogInterval(15000);
}

void TestImportPage::init()
{
    QSettings().clear();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    m_dir = std::make_unique<QTemporaryDir>();
    m_page = new AIPersonManage;
    m_page->resize(1200, 800);
    m_page->show();
    m_page->slotTimeout();
    // Staff, where the workbook's persons go.
    if (m_page->libTree()->getLibPath(1, 1).isEmpty())
        m_page->libTree()->initLibTree();
    for (const Node &node : KPTClientAIManager::getInstance()->getPersonGroupNodes()) {
        if (node.id == 2)
            m_page->libTree()->treeItemClicked(node);
    }
}

void TestImportPage::cleanup()
{
    delete m_page;
    m_page = nullptr;
    FaceFileChooser::setChooser(nullptr);
    forgetToasts();
    m_platform.reset();
    m_dir.reset();
}

QString TestImportPage::workbook(int count)
{
    const QString face = m_dir->filePath("pic/face.jpg");
    QDir().mkpath(QFileInfo(face).absolutePath());
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(face, "JPG");
    QList<QVariantList> rows { PersonWorkbook::header({ { 1, "Employee" }, { 2, "Visitor" } }, false) };
    for (int i = 0; i < count; ++i)
        rows.append({ QStringLiteral("Page%1").arg(i), "1", "1990-01-01", QStringLiteral("PG-%1").arg(i), "1",
            kRoot + "/Staff", "pic/face.jpg", "" });
    const QString path = m_dir->filePath("people.xlsx");
    return ExcelHelper::getInstance()->setExcel(path, rows) ? path : QString();
}

void TestImportPage::importThroughMenu()
{
    const QString source = workbook(3);
    QVERIFY(!source.isEmpty());
    const QString target = m_dir->filePath("saved.xlsx");
    QStringList proposedSaves;
    int opens = 0;
    FaceFileChooser::setChooser([&](FaceFileChooser::Mode mode, QWidget *, const QString &, const QString &path,
                                    const QString &) {
        if (mode == FaceFileChooser::Mode::Open) {
            ++opens;
            return source;
        }
        proposedSaves << path;
        return target;
    });

    // Every toast the import shows: a later one (the page's reload) may
    // replace it before a check comes round on a loaded machine.
    forgetToasts();
    const auto toasts = [] {
        QStringList texts;
        for (const ToastHistory::Entry &entry : ToastHistory::instance()->entries())
            texts << entry.text;
        return texts;
    };

    QPushButton *import = m_page->button("importPushButton");
    QVERIFY(import && import->isVisible());
    import->click();
    auto *menu = m_page->findChild<ImportWidget *>();
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());

    menu->personsButton()->click();
    QCOMPARE(opens, 1);
    QVERIFY(!menu->isVisible());
    auto *runner = m_page->findChild<PersonImportRunner *>();
    QVERIFY(runner);
    // The page's own slot runs first: each count finds its progress dialog.
    int counted = 0;
    int largest = -1;
    connect(runner, &PersonImportRunner::progress, this, [&] {
        if (DevProgressDialog *dialog = m_page->importProgress()) {
            ++counted;
            largest = qMax(largest, dialog->value());
        }
    });

    QTRY_COMPARE_WITH_TIMEOUT(proposedSaves.size(), 1, 60000);
    QVERIFY2(QFileInfo(proposedSaves.first()).fileName().startsWith("people_result_"),
        qPrintable(proposedSaves.first()));
    // The closing message counts what was added and refused.
    QTRY_VERIFY2_WITH_TIMEOUT(toasts().contains("TK_ImportCompleted TK_ImportAdded3, TK_ImportRefused0"),
        qPrintable(toasts().join(", ")), 20000);
    QVERIFY(counted > 0);
    // The bar runs once over the import: each row's upload, then its verdict.
    QCOMPARE(largest, 6);
    QVERIFY(!m_page->importProgress());
    QCOMPARE(m_platform->journalOf("OstrelAddPersonsRequestMessage").size(), 1);

    QVariantList header;
    const QList<QVariantList> rows = ExcelHelper::getInstance()->getExcelList(target, header);
    QVERIFY(header.value(PersonWorkbook::TypeCode).toString().startsWith("TK_TypeCode(1.Employee 2.Visitor"));
    QCOMPARE(rows.size(), 3);
    for (const QVariantList &row : rows)
        QCOMPARE(row.value(8).toString(), QString("TK_Success"));
}

// The operator stops an import whose uploads hang: the progress dialog's
// Cancel ends the run, nobody is added, the closing message counts the
// persons not tried and the result workbook offered says which they are.
void TestImportPage::cancelStopsTheImport()
{
    const QString source = workbook(3);
    QVERIFY(!source.isEmpty());
    int saves = 0;
    FaceFileChooser::setChooser(
        [&](FaceFileChooser::Mode mode, QWidget *, const QString &, const QString &, const QString &) {
            if (mode == FaceFileChooser::Mode::Open)
                return source;
            ++saves;
            return m_dir->filePath("saved.xlsx");
        });
    // Only the cancel may end this run.
    ImportPersonInfoTask::setWatchdogInterval(600000);
    QVERIFY(m_platform->control({ "transfer", "--stall", "--path", "register/*/*", "--times", "0" }));
    forgetToasts();
    m_page->button("importPushButton")->click();
    auto *menu = m_page->findChild<ImportWidget *>();
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    menu->personsButton()->click();
    QTRY_VERIFY(m_page->importProgress());
    QPointer<DevProgressDialog> dialog = m_page->importProgress();
    auto *cancel = dialog->findChild<QPushButton *>("pushButtonCancel");
    QVERIFY(cancel && cancel->isVisible());
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_VERIFY(dialog.isNull());
    ImportPersonInfoTask::setWatchdogInterval(15000);
    const auto toasts = [] {
        QStringList texts;
        for (const ToastHistory::Entry &entry : ToastHistory::instance()->entries())
            texts << entry.text;
        return texts;
    };
    QTRY_VERIFY2(toasts().contains("TK_ImportAdded0, TK_ImportRefused0, TK_ImportNotTried3"),
        qPrintable(toasts().join(", ")));
    QCOMPARE(saves, 1);
    QCOMPARE(m_platform->journalOf("OstrelAddPersonsRequestMessage").size(), 0);
    QVariantList header;
    const QList<QVariantList> rows
        = ExcelHelper::getInstance()->getExcelList(m_dir->filePath("saved.xlsx"), header);
    QCOMPARE(rows.size(), 3);
    for (const QVariantList &row : rows)
        QCOMPARE(row.value(8).toString(), QString("TK_ImportNotTriedRow"));
}

void TestImportPage::exportOpensOverLibrary()
{
    QPushButton *exportButton = m_page->button("exportPushButton");
    QVERIFY(exportButton && exportButton->isVisible());
    exportButton->click();
    auto *dialog = m_page->findChild<ExportPersons *>();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    // Cancelling its save dialog leaves it open and writes nothing.
    FaceFileChooser::setChooser(
        [](FaceFileChooser::Mode, QWidget *, const QString &, const QString &, const QString &) { return QString(); });
    QSignalSpy done(dialog, &ExportPersons::exportSuccess);
    dialog->exportButton()->click();
    QCOMPARE(done.count(), 0);
    QVERIFY(dialog->isVisible());
}

CORVANE_TEST_MAIN(TestImportPage)
#include "tst_importpage.moc"
