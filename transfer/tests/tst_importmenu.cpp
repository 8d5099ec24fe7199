// The import menu and the batch picture shrinking: the workbook choice,
// reused dialogs, the preview proportion, which pictures a batch covers,
// backups kept across runs, withdrawn jobs and the failure outcome.

#include "CorvaneTestMain.h"
#include "FaceFileChooser.h"
#include "ImagesScaleView.h"
#include "ImportImage.h"
#include "ImportWidget.h"
#include "ToastSeen.h"

#include <QPushButton>
#include <QSemaphore>
#include <QSpinBox>
#include <QThreadPool>
#include <QtTest>

namespace {

// Holds a pool thread until released.
class Blocker : public QRunnable
{
public:
    // The semaphore is borrowed: it must outlive the runnable, so a test has to drain the pool
    // before its semaphore goes out of scope.
    explicit Blocker(QSemaphore *gate)
        : m_gate(gate)
    {
    }
    // Each blocker takes one permit, so ten of them need a release of ten. The pool deletes a
    // runnable when it has run, as is the default.
    void run() override { m_gate->acquire(); }

private:
    QSemaphore *m_gate;
};
} // namespace

// Menus and views are built as children of a page that init() shows, since a child counts as
// visible only while its parent is.
class TestImportMenu : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void workbookChoice_data();
    void workbookChoice();
    void dialogsReused();
    void preview_data();
    void preview();
    void batchCoversFolder();
    void secondRunKeepsBackups();
    void cancelWithdrawsQueuedJobs();
    void emptiedFolderStaysOpen();
    void failedJobIsReported();

private:
    QString picture(const QString &name, int width, int height);
    bool runBatch(ImagesScaleView &view, const QStringList &chosen);

    QWidget *m_page = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestImportMenu::init()
{
    m_page = new QWidget;
    m_page->resize(1000, 800);
    m_page->show();
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestImportMenu::cleanup()
{
    delete m_page;
    FaceFileChooser::setChooser(nullptr);
    forgetToasts();
}

QString TestImportMenu::picture(const QString &name, int width, int height)
{
    const QString path = m_dir->filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    // The format follows the file's ending without regard to case, so E.JPG is written as a real
    // JPEG.
    image.save(path, QFileInfo(path).suffix().toLower() == "png" ? "PNG" : "JPG");
    return path;
}

// True only when the batch ended with success. A failed batch and a timeout both give false, so a
// test that expects failure counts imageScaleFail itself.
bool TestImportMenu::runBatch(ImagesScaleView &view, const QStringList &chosen)
{
    view.setPictureChooser([chosen] { return chosen; });
    view.showDialog();
    // Called by name through the meta-object, which also reaches a slot that isn't public.
    QMetaObject::invokeMethod(&view, "on_pushButtonSelect_clicked");
    // The spies are set before the click, so jobs that finish quickly are not missed.
    QSignalSpy done(&view, &ImagesScaleView::imageScaleFinished);
    QSignalSpy failed(&view, &ImagesScaleView::imageScaleFail);
    view.batchButton()->click();
    return QTest::qWaitFor([&] { return done.count() + failed.count() > 0; }, 60000) && done.count() == 1;
}

void TestImportMenu::workbookChoice_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("cancelled") << QString();
    QTest::newRow("chosen") << "/data/persons.xlsx";
}

void TestImportMenu::workbookChoice()
{
    QFETCH(QString, answer);
    ImportWidget menu(m_page);
    menu.showDialog();
    QSignalSpy chosen(&menu, &ImportWidget::ImportFile);
    FaceFileChooser::setChooser(
        [answer](FaceFileChooser::Mode, QWidget *, const QString &, const QString &, const QString &) {
            return answer;
        });
    menu.personsButton()->click();
    QCOMPARE(chosen.count(), answer.isEmpty() ? 0 : 1);
    if (!answer.isEmpty())
        QCOMPARE(chosen.first().first().toString(), answer);
    // A cancelled choice leaves the menu open for another try, while a chosen workbook closes it.
    QCOMPARE(menu.isVisible(), answer.isEmpty());
}

void TestImportMenu::dialogsReused()
{
    ImportWidget menu(m_page);
    menu.showDialog();
    QSignalSpy refresh(&menu, &ImportWidget::refreshTree);
    menu.imageImportButton()->click();
    ImportImage *first = menu.importImage();
    menu.imageImportButton()->click();
    QCOMPARE(menu.importImage(), first);
    // Emitted by hand on the dialog: the menu has to pass the signal on exactly once, even though
    // its button was clicked twice.
    emit first->refreshTree();
    QCOMPARE(refresh.count(), 1);
    menu.scaleButton()->click();
    ImagesScaleView *view = menu.scaleView();
    menu.scaleButton()->click();
    QCOMPARE(menu.scaleView(), view);
    emit view->imageScaleFinished();
    QTRY_COMPARE(toastText(), QString("TK_ImageScaleFinished"));
}

void TestImportMenu::preview_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QSize>("saved");
    // The height of 1080 is brought to 300, which is 27.8 percent and shown as 27. The saved width
    // is 1920 * 300 / 1080 = 533, so the file follows the exact proportion; 27 percent would give
    // 518.
    QTest::newRow("full hd") << QSize(1920, 1080) << 27 << QSize(533, 300);
    // A picture within the limits shows 99 percent but keeps its size.
    QTest::newRow("small") << QSize(200, 400) << 99 << QSize(200, 400);
}

void TestImportMenu::preview()
{
    QFETCH(QSize, size);
    const QString path = picture("one/p.jpg", size.width(), size.height());
    ImagesScaleView view(m_page);
    view.setPictureChooser([path] { return QStringList { path }; });
    view.showDialog();
    QVERIFY(!view.batchButton()->isEnabled());
    QMetaObject::invokeMethod(&view, "on_pushButtonSelect_clicked");
    QTEST(view.spinBox()->value(), "percent");
    QVERIFY(view.batchButton()->isEnabled());
    // Selects the picture again and shrinks it in place, so the size is read from the same path
    // afterwards and the original from the backup folder.
    QVERIFY(runBatch(view, { path }));
    QTEST(QImage(path).size(), "saved");
    QCOMPARE(QImage(m_dir->filePath("one/backup/p.jpg")).size(), size);
}

void TestImportMenu::batchCoversFolder()
{
    QStringList all;
    for (const QString &name : { "a.jpg", "b.jpg", "c.png", "d.jpg", "E.JPG" })
        all << picture("five/" + name, 900, 600);
    // Lies one folder deeper and must keep its size, because a batch doesn't go down into
    // subfolders.
    const QString nested = picture("five/sub/f.jpg", 900, 600);
    ImagesScaleView view(m_page);
    QVERIFY(runBatch(view, { all.at(0), all.at(1) }));
    // Two pictures were chosen, but the batch takes the whole folder they lie in: all five,
    // whatever their format or the case of the ending.
    QCOMPARE(view.total(), 5);
    for (const QString &path : all)
        QCOMPARE(QImage(path).size(), QSize(450, 300));
    QCOMPARE(QImage(nested).size(), QSize(900, 600));
    QVERIFY(!view.isVisible());
}

void TestImportMenu::secondRunKeepsBackups()
{
    const QString path = picture("twice/p.jpg", 900, 600);
    ImagesScaleView view(m_page);
    QVERIFY(runBatch(view, { path }));
    QVERIFY(runBatch(view, { path }));
    QCOMPARE(QImage(path).size(), QSize(450, 300));
    // The second run meets a picture of 450 x 300. Had it written a backup again, the original of
    // 900 x 600 would be lost.
    QCOMPARE(QImage(m_dir->filePath("twice/backup/p.jpg")).size(), QSize(900, 600));
}

void TestImportMenu::cancelWithdrawsQueuedJobs()
{
    QStringList all;
    for (int i = 0; i < 4; ++i)
        all << picture(QStringLiteral("queued/%1.jpg").arg(i), 900, 600);
    ImagesScaleView view(m_page);
    view.setPictureChooser([all] { return all; });
    view.showDialog();
    QMetaObject::invokeMethod(&view, "on_pushButtonSelect_clicked");
    // Every pool thread busy, so the batch's jobs stay queued.
    QSemaphore gate;
    // Ten threads and ten blockers: with no thread free, the batch's jobs can't start before the
    // cancel. One blocker fewer would let a job through.
    view.pool()->setMaxThreadCount(10);
    for (int i = 0; i < 10; ++i)
        view.pool()->start(new Blocker(&gate));
    QSignalSpy done(&view, &ImagesScaleView::imageScaleFinished);
    QSignalSpy failed(&view, &ImagesScaleView::imageScaleFail);
    view.batchButton()->click();
    QMetaObject::invokeMethod(&view, "on_pushButtonCancle_clicked");
    // Released only after the cancel, so a job that was not withdrawn would now run and shrink its
    // picture.
    gate.release(10);
    // Also needed for the semaphore, which lives on this function's stack and must not be left
    // while a blocker still uses it.
    QVERIFY(view.pool()->waitForDone(30000));
    // Brings in outcome signals queued by pool threads. A cancelled batch reports neither success
    // nor failure.
    QCoreApplication::processEvents();
    QCOMPARE(done.count() + failed.count(), 0);
    for (const QString &path : all)
        QCOMPARE(QImage(path).size(), QSize(900, 600));
    QVERIFY(!view.isVisible());
}

void TestImportMenu::emptiedFolderStaysOpen()
{
    const QString path = picture("gone/p.jpg", 900, 600);
    ImagesScaleView view(m_page);
    view.setPictureChooser([path] { return QStringList { path }; });
    view.showDialog();
    QMetaObject::invokeMethod(&view, "on_pushButtonSelect_clicked");
    // Removed between the choice and the start, so the batch finds the folder without a picture.
    // It then counts 0 and leaves the view open.
    QVERIFY(QFile::remove(path));
    view.batchButton()->click();
    QCOMPARE(view.total(), 0);
    QVERIFY(view.isVisible());
}

void TestImportMenu::failedJobIsReported()
{
    const QString good = picture("bad/good.jpg", 900, 600);
    QFile broken(m_dir->filePath("bad/broken.jpg"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    ImportWidget menu(m_page);
    menu.showDialog();
    menu.scaleButton()->click();
    ImagesScaleView *view = menu.scaleView();
    QSignalSpy failed(view, &ImagesScaleView::imageScaleFail);
    // Only the good picture is chosen. The broken one takes part because it lies in the same
    // folder, and its failure alone makes the whole batch fail, reported once.
    QVERIFY(!runBatch(*view, { good }));
    QCOMPARE(failed.count(), 1);
    QTRY_COMPARE(toastText(), QString("TK_ImageScaleFail"));
    QVERIFY(!view->isVisible());
}

CORVANE_TEST_MAIN(TestImportMenu)
#include "tst_importmenu.moc"
