/*
 * Drives the batch dialog TempLibBatchAdd with made-up strangers whose pictures are painted into
 * the local picture folder, presses its save button and checks both the batchAddFinished signal
 * and the requests the platform journalled. One PlatformHarness with one login serves the whole
 * run, so the journal, the stored files and the identity numbers in use pile up from test to test.
 * init() therefore notes how long the journal is before each test and fresh() returns what came
 * after that. Tests that do not care about the exact number take theirs from nextStartNumber(),
 * which keeps their batches apart. The harness has to exist and be logged in before a dialog is
 * built.
 */
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "DevProgressDialog.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "TempLibBatchAdd.h"
#include "TempLibMainWidget.h"
#include "ToastSeen.h"
#include "ZqTabsComboWidget.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Batch enrolment from the temporary library against the demo platform.
class TestTempLibBatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startNumber_data();
    void startNumber();
    void enrolsThree();
    void missingPictureCountsAndGoesOn();
    void facelessCountsAndGoesOn();
    void allFailingWarns();
    void lateResultsOfEarlierBatchIgnored();
    void typeAddedWhileOpenIsListed();
    void libraryChoice_data();
    void libraryChoice();
    void numbersStayUnique();

private:
    ST_TempGroupPerson stranger(int id, const QString &face = QString());
    // Cuts the journal at the size init() stored: with a baseline of 5 and 8 entries now, it
    // returns entries 5, 6 and 7. A class that init() does not list has a baseline of 0, so the
    // entries of the whole run would come back.
    QJsonArray fresh(const char *className) const
    {
        const QJsonArray all = m_platform->journalOf(className);
        QJsonArray out;
        for (int i = m_baseline.value(className); i < all.size(); ++i)
            out.append(all.at(i));
        return out;
    }
    // A start number no earlier batch of this run used: the platform refuses
    // an identity number another person has.
    QString nextStartNumber() { return QString::number(m_nextStart += 100); }

    std::unique_ptr<PlatformHarness> m_platform;
    // Journal length by message class, taken anew before every test and every data row.
    QHash<QString, int> m_baseline;
    // Raised by 100 before it is used, so the first caller gets 1100 and the next 1200. A batch
    // that uses more than a hundred numbers would run into the range of the next one.
    int m_nextStart = 1000;
};

void TestTempLibBatch::initTestCase()
{
    initCorvaneResources();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    KPTClientAIManager::getInstance();
}

void TestTempLibBatch::init()
{
    // The dialog remembers its next start number in the settings. Without this removal,
    // enrolsThree() would not begin at 1, since it leaves the field alone.
    QSettings().remove(QStringLiteral("TempLib/nextStartNumber"));
    m_baseline.clear();
    // A class read through fresh() has to be in this list, or its baseline is 0.
    for (const char *name : { "OstrelAddPersonRequestMessage", "OstrelDelPersonRequestMessage", "KPT_uploadFileOpen" })
        m_baseline.insert(name, m_platform->journalOf(name).size());
}

void TestTempLibBatch::cleanup()
{
    // Runs after a failed test too, so the open failures that allFailingWarns() orders cannot
    // reach the uploads of the next test.
    m_platform->control({ "transfer", "--clear" });
    // A toast left from one test could otherwise satisfy the toast check of another.
    forgetToasts();
}

// A stranger whose face's local copy exists (the page downloaded it).
ST_TempGroupPerson TestTempLibBatch::stranger(int id, const QString &face)
{
    ST_TempGroupPerson person;
    person.id = id;
    person.name = QStringLiteral("Stranger_%1").arg(id).toStdString();
    // Without a face argument the path follows from the id, as in strangers/batch9001.jpg, and a
    // picture is painted for it below. A given path is taken as it is and no file is written,
    // which is how a test gets a person whose picture is missing.
    const QString path = face.isEmpty() ? QStringLiteral("strangers/batch%1.jpg").arg(id) : face;
    person.faces["YXA-0001"] = { path.toStdString() };
    const QString local = KPTClientAIManager::getLocalPicPath(path);
    if (face.isEmpty() && !local.isEmpty()) {
        // QImage::save() does not create folders, so the path has to exist first.
        QDir().mkpath(QFileInfo(local).absolutePath());
        QImage image(400, 500, QImage::Format_RGB32);
        // The remainder keeps red between 0 and 210, inside the valid range, and gives
        // neighbouring ids different pictures: 9101 gets 150, 9102 gets 180.
        image.fill(QColor(30 * (id % 8), 90, 120));
        image.save(local, "JPG");
    }
    return person;
}

void TestTempLibBatch::startNumber_data()
{
    // An empty placeholder marks a text the dialog accepts; otherwise it is the hint shown after
    // the refusal.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("placeholder");
    QTest::newRow("leading zeros") << "007" << QString();
    // This value would still fit a 32-bit int, so the refusal comes from a tighter limit than int
    // overflow.
    QTest::newRow("ten digits") << "1234567890" << "TK_OnlyInputNumber";
    QTest::newRow("negative") << "-1" << "TK_OnlyInputNumber";
    QTest::newRow("letter") << "a1" << "TK_OnlyInputNumber";
    QTest::newRow("empty") << "" << "TK_StrCanNotEmpty";
}

void TestTempLibBatch::startNumber()
{
    QFETCH(QString, text);
    QFETCH(QString, placeholder);
    TempLibBatchAdd dialog;
    dialog.setPersons({ stranger(9001) });
    dialog.startNumberEdit()->setText(text);
    // The spy has to be attached before the click, or a signal sent early would go uncounted.
    QSignalSpy finished(&dialog, &TempLibBatchAdd::batchAddFinished);
    dialog.saveButton()->click();
    if (placeholder.isEmpty()) {
        // wait() counts only signals that arrive while it runs, so the batch has to finish from
        // the event loop and not inside click().
        QVERIFY(finished.wait(60000));
        const QJsonObject person
            = fresh("OstrelAddPersonRequestMessage").last().toObject().value("fields").toObject().value("person").toObject();
        // The field holds the last number taken, not the first to give: "007" is read as 7 and the
        // first person gets 8.
        QCOMPARE(person.value("certificate_number").toString(), QStringLiteral("8"));
    } else {
        // A refused text is cleared, because the placeholder with the reason shows only in an
        // empty field. No batch starts.
        QCOMPARE(dialog.startNumberEdit()->text(), QString());
        QCOMPARE(dialog.startNumberEdit()->placeholderText(), placeholder);
        QCOMPARE(finished.count(), 0);
    }
}

void TestTempLibBatch::enrolsThree()
{
    TempLibBatchAdd dialog;
    dialog.setPersons({ stranger(9101), stranger(9102), stranger(9103) });
    QVERIFY(dialog.personTypeBox()->count() > 0);
    QSignalSpy finished(&dialog, &TempLibBatchAdd::batchAddFinished);
    dialog.saveButton()->click();
    QVERIFY(finished.wait(60000));
    // The signal carries total, failed and succeeded, in this order.
    QCOMPARE(finished.first(), QVariantList({ 3, 0, 3 }));
    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.progressDialog()->isVisible());
    const QJsonArray uploads = fresh("KPT_uploadFileOpen");
    QCOMPARE(uploads.size(), 3);
    for (const QJsonValue &upload : uploads)
        QVERIFY(upload.toObject().value("fields").toObject().value("path").toString().startsWith("register/defaultPackage/"));
    QStringList numbers;
    for (const QJsonValue &add : fresh("OstrelAddPersonRequestMessage")) {
        const QJsonObject fields = add.toObject().value("fields").toObject();
        numbers << fields.value("person").toObject().value("certificate_number").toString();
        QVERIFY(fields.value("faces").toArray().first().toString().startsWith("register/defaultPackage/"));
    }
    // The untouched field leads to 1, 2 and 3, given in the order of setPersons(). These numbers
    // must still be free here, so a test that runs earlier must not take them.
    QCOMPARE(numbers, QStringList({ "1", "2", "3" }));
    QStringList deleted;
    // Each person enrolled is also taken out of the temporary library, with a delete request whose
    // list_id begins with the stranger's id.
    for (const QJsonValue &del : fresh("OstrelDelPersonRequestMessage"))
        deleted << QString::number(del.toObject().value("fields").toObject().value("list_id").toArray().first().toInt());
    // Only the set of ids matters, not the order of the requests. Sorting as text works because
    // the ids have the same length.
    deleted.sort();
    QCOMPARE(deleted, QStringList({ "9101", "9102", "9103" }));
}

void TestTempLibBatch::missingPictureCountsAndGoesOn()
{
    TempLibBatchAdd dialog;
    // The record names a face, but no local copy of it exists, so this person fails at the picture
    // and not for want of a face.
    ST_TempGroupPerson missing = stranger(9201, QStringLiteral("strangers/never-downloaded.jpg"));
    dialog.setPersons({ missing, stranger(9202) });
    dialog.startNumberEdit()->setText(nextStartNumber());
    QSignalSpy finished(&dialog, &TempLibBatchAdd::batchAddFinished);
    dialog.saveButton()->click();
    QVERIFY(finished.wait(60000));
    // The failure comes first in the list, so the one success shows that the batch went on after
    // it.
    QCOMPARE(finished.first(), QVariantList({ 2, 1, 1 }));
    QCOMPARE(dialog.progressDialog()->totalText().contains("2"), true);
    QVERIFY(!dialog.isVisible());
}

// As written, a person without a face stopped the loop and the batch never
// ended.
void TestTempLibBatch::facelessCountsAndGoesOn()
{
    TempLibBatchAdd dialog;
    // Built by hand because stranger() always adds a face; here the faces map stays empty.
    ST_TempGroupPerson faceless;
    faceless.id = 9301;
    faceless.name = "Stranger_9301";
    dialog.setPersons({ faceless, stranger(9302) });
    dialog.startNumberEdit()->setText(nextStartNumber());
    QSignalSpy finished(&dialog, &TempLibBatchAdd::batchAddFinished);
    dialog.saveButton()->click();
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.first(), QVariantList({ 2, 1, 1 }));
    // The person without a face never gets as far as an add request.
    QCOMPARE(fresh("OstrelAddPersonRequestMessage").size(), 1);
}

// As written, a batch in which every person failed was reported as success.
void TestTempLibBatch::allFailingWarns()
{
    // The count of 100 is far above the two uploads of this batch, so neither can open its file.
    QVERIFY(m_platform->control({ "transfer", "--fail-open", "-5004", "--times", "100" }));
    TempLibMainWidget page;
    page.show();
    page.on_listPushButton_clicked();
    TempLibBatchAdd dialog;
    // The dialog only reports its numbers; the page's slot turns them into the toast checked
    // below.
    connect(&dialog, &TempLibBatchAdd::batchAddFinished, &page, &TempLibMainWidget::slotBatchAddFinished);
    dialog.setPersons({ stranger(9401), stranger(9402) });
    dialog.startNumberEdit()->setText(nextStartNumber());
    QSignalSpy finished(&dialog, &TempLibBatchAdd::batchAddFinished);
    dialog.saveButton()->click();
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.first(), QVariantList({ 2, 2, 0 }));
    QTRY_COMPARE(toastText(), QStringLiteral("TK_Total:2 TK_Fail:2 TK_Sucess:0"));
    // Without an uploaded picture no person is sent to the platform.
    QCOMPARE(fresh("OstrelAddPersonRequestMessage").size(), 0);
}

// As written, uploads carried the person record, which a new selection
// replaced.
void TestTempLibBatch::lateResultsOfEarlierBatchIgnored()
{
    const QDir store(m_platform->dataDir() + QStringLiteral("/files/register/defaultPackage"));
    // Earlier tests left files in this folder, so the wait below counts from what is there now.
    const int stored = store.entryList(QDir::Files).size();
    TempLibBatchAdd dialog;
    dialog.setPersons({ stranger(9501), stranger(9502) });
    dialog.startNumberEdit()->setText(nextStartNumber());
    QSignalSpy finished(&dialog, &TempLibBatchAdd::batchAddFinished);
    dialog.saveButton()->click();
    // A new selection before any upload result was handled.
    dialog.setPersons({ stranger(9503) });
    dialog.startNumberEdit()->setText(nextStartNumber());
    // Both uploads of the first batch really have to arrive. Without this wait the zero counts
    // below would hold simply because nothing had happened yet.
    QVERIFY(PlatformHarness::waitFor(
        [&] { return store.entryList(QDir::Files).size() >= stored + 2; }, 30000));
    // The transfer service posts its last event after the store has the file.
    QVERIFY(PlatformHarness::settleTransfers());
    QVERIFY(PlatformHarness::settleRequests());
    // The first batch neither reports an end nor enrols anyone once its selection has been
    // replaced.
    QCOMPARE(finished.count(), 0);
    QCOMPARE(fresh("OstrelAddPersonRequestMessage").size(), 0);
}

void TestTempLibBatch::typeAddedWhileOpenIsListed()
{
    TempLibBatchAdd dialog;
    dialog.setPersons({ stranger(9601) });
    dialog.startNumberEdit()->setText(nextStartNumber());
    const int before = dialog.personTypeBox()->count();
    dialog.on_pushButtonAddType_clicked();
    QVERIFY(dialog.typeEditor());
    // Calls the editor's slot directly, in place of typing a name and confirming it.
    dialog.typeEditor()->slotAddType(QStringLiteral("Courier"));
    QCOMPARE(dialog.personTypeBox()->count(), before + 1);
    QVERIFY(dialog.personTypeBox()->findText(QStringLiteral("Courier")) >= 0);
}

void TestTempLibBatch::libraryChoice_data()
{
    QTest::addColumn<QString>("library");
    QTest::newRow("no library chosen") << QString();
    QTest::newRow("Staff chosen") << QStringLiteral("Staff");
}

// Without a chosen library the persons go into group 1; a chosen one is
// sent as it is.
void TestTempLibBatch::libraryChoice()
{
    QFETCH(QString, library);
    TempLibBatchAdd dialog;
    // Each row gets its own stranger, since the first row's person is already enrolled when the
    // second runs.
    dialog.setPersons({ stranger(library.isEmpty() ? 9701 : 9702) });
    dialog.startNumberEdit()->setText(nextStartNumber());
    auto *groups = dialog.findChild<QComboBox *>(QStringLiteral("comboBoxPersonGroup"));
    QVERIFY(groups);
    QVERIFY(groups->count() > 0);
    int expected = 1;
    if (library.isEmpty()) {
        groups->setCurrentIndex(-1);
    } else {
        // Libraries form a tree, so the search has to go below the top level.
        const QModelIndexList found = groups->model()->match(groups->model()->index(0, 0), Qt::DisplayRole,
            library, 1, Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        // A combo box can select only rows directly under its root index. The root therefore moves
        // to the parent of the match before its row is chosen.
        groups->setRootModelIndex(found.first().parent());
        groups->setCurrentIndex(found.first().row());
        for (const Node &node : KPTClientAIManager::getInstance()->getPersonGroupNodes()) {
            if (node.name == library)
                expected = node.id;
        }
        // If Staff had the id 1, or were not found among the nodes, this row could not be told
        // from the default.
        QVERIFY(expected != 1);
    }
    QSignalSpy finished(&dialog, &TempLibBatchAdd::batchAddFinished);
    dialog.saveButton()->click();
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.first(), QVariantList({ 1, 0, 1 }));
    const QJsonObject person
        = fresh("OstrelAddPersonRequestMessage").last().toObject().value("fields").toObject().value("person").toObject();
    QCOMPARE(person.value("person_group_id").toInt(), expected);
    QCOMPARE(dialog.personGroupId(), expected);
}

// Identity numbers are unique on the platform. A second batch opens on the
// number after the first's last, and a number another person has is
// skipped, not refused (all three batches used to start on "0").
void TestTempLibBatch::numbersStayUnique()
{
    // Moves on by two for each batch, so the three batches use 9701 to 9706 and none repeats a
    // stranger.
    int id = 9701;
    QString lastNumber;
    for (const char *start : { "", "", "0" }) {
        TempLibBatchAdd dialog;
        dialog.setPersons({ stranger(id), stranger(id + 1) });
        id += 2;
        // The field opens on the last number given, and the batch then counts on from the one
        // after it.
        if (!lastNumber.isEmpty())
            QCOMPARE(dialog.startNumberEdit()->text(), lastNumber);
        // The first two batches keep the number the dialog opens with; the third goes back to 0
        // and so meets numbers already taken.
        if (*start)
            dialog.startNumberEdit()->setText(QString::fromLatin1(start));
        QSignalSpy finished(&dialog, &TempLibBatchAdd::batchAddFinished);
        dialog.saveButton()->click();
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.first(), QVariantList({ 2, 0, 2 }));
        lastNumber = fresh("OstrelAddPersonRequestMessage")
                         .last()
                         .toObject()
                         .value("fields")
                         .toObject()
                         .value("person")
                         .toObject()
                         .value("certificate_number")
                         .toString();
    }
}

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included here,
// below the class.
CORVANE_TEST_MAIN(TestTempLibBatch)
#include "tst_templibbatch.moc"
