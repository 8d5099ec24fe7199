/*
 * Drives the person editor as an operator would, filling its widgets by object name and clicking
 * save, then judges the result from the journal the demo platform keeps of the requests it
 * received. One harness and one login serve the whole run, so the journal keeps growing; init()
 * notes its length before each test and journal() returns what came after. Refusals are staged by
 * giving the platform a fixed answer for a request class, which cleanup() takes back. Persons on
 * the platform are shared by the tests as well, so those that change Bruno Li send him home at the
 * end.
 */
#include "AppConfigHelper.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "EditorFields.h"
#include "EditorSaveCheck.h"
#include "EnterPerson.h"
#include "KPTClientAIManager.h"
#include "KPTClientHealthRecords.h"
#include "KptClient.h"
#include "OstrelJson.h"
#include "PlatformHarness.h"
#include "ToastSeen.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

// The person editor against the demo platform: call orders, field checks,
// the upload and the add and modify requests, and the safe order of a move
// and of an enrolment.
class TestEnterPerson : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase() once, then the tests in the order declared here, with init() and
    // cleanup() around each test and around each row of a _data slot. The order matters to tests
    // that build on what the platform holds at that point.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void addModeIds_data();
    void addModeIds();
    void noPictureSendsNothing();
    void fieldErrors_data();
    void fieldErrors();
    void editWithoutNewPicture();
    void saveAndNewKeepsChoices();
    void failedMoveKeepsPerson();
    void movedPersonKeepsHisHistory();
    void editorOfASubLibraryMovesOutOfIt();
    void seededPersonsSaveUnchanged();
    void editSendsAndStoresOneField_data();
    void editSendsAndStoresOneField();
    void failedEnrolmentKeepsTemporaryEntry();
    void unloadablePictureWarns();
    void librariesOfferedWhereTheOperatorMay();

private:
    // The entries of a class since the test began.
    QJsonArray journal(const char *className) const
    {
        // The platform returns its whole journal for the class, so entries of earlier tests have
        // to be skipped by position.
        const QJsonArray all = m_platform->journalOf(className);
        QJsonArray fresh;
        // With a baseline of 3 and 4 entries now, only the entry at index 3 is returned. A class
        // that init() does not list has baseline 0 and gives its entire journal, so add it there
        // before counting it here.
        for (int i = m_baseline.value(className); i < all.size(); ++i)
            fresh.append(all.at(i));
        return fresh;
    }
    // Journal length per request class at the start of the current test, refilled by init().
    QHash<QString, int> m_baseline;
    // An entry without "fields" gives an empty object, and reading on from that gives 0 or an
    // empty string instead of a crash; a check against 0 alone therefore does not prove that the
    // field was sent.
    static QJsonObject fieldsOf(const QJsonValue &entry) { return entry.toObject().value("fields").toObject(); }
    // Writes a one-colour JPEG of the given size into m_dir and returns its path.
    QString jpeg(int width, int height);
    void fill(EnterPerson &editor, const QString &name, const QString &number);
    // Waits until the type list has entries, which stands for the editor having loaded its
    // choices. It comes before a save that is meant to go through.
    static bool waitLoaded(EnterPerson &editor);
    // Bruno Li (id 2) of Staff/Office as the platform holds him.
    static bool findBruno(OstrelPerson &bruno);
    // Back where the other tests expect him.
    static bool sendBrunoHome(OstrelPerson bruno);
    std::unique_ptr<PlatformHarness> m_platform;
    QTemporaryDir m_dir;
    // Raised by each jpeg() call; it keeps the file names apart and also supplies the names and
    // numbers in addModeIds().
    int m_counter = 0;
    // Set after Carla has been stored once by editSendsAndStoresOneField(). The test object lives
    // through all rows, so the extra request is sent for the first row only.
    bool m_isCarlaRestored = false;
};

void TestEnterPerson::initTestCase()
{
    initCorvaneResources();
    QVERIFY(m_dir.isValid());
    m_platform = std::make_unique<PlatformHarness>();
    // A failure here makes Qt Test skip the test functions, which all need a logged-in client.
    QVERIFY(m_platform->login());
}

void TestEnterPerson::cleanupTestCase()
{
    // Ends the harness while the test object and its temporary directory still exist.
    m_platform.reset();
}

void TestEnterPerson::init()
{
    m_baseline.clear();
    // These are the classes the tests count through journal(). Sizes are taken anew for each data
    // row too, so a row sees only its own requests.
    for (const char *name : { "OstrelAddPersonRequestMessage", "OstrelModifyPersonRequestMessage",
             "OstrelDelPersonRequestMessage", "KPT_uploadFileOpen" })
        m_baseline.insert(name, m_platform->journalOf(name).size());
}

void TestEnterPerson::cleanup()
{
    // Qt Test calls cleanup() after a failed test as well, so a refusal staged by a test that
    // stopped halfway does not reach the next one.
    for (const char *name : { "OstrelAddPersonRequestMessage", "OstrelModifyPersonRequestMessage" })
        m_platform->control({ "answer", "--class", name, "--clear" });
    // Tests wait for a toast by its text; one left over from an earlier test could satisfy such a
    // wait at once.
    forgetToasts();
}

QString TestEnterPerson::jpeg(int width, int height)
{
    const QString path = m_dir.filePath(QStringLiteral("face%1.jpg").arg(++m_counter));
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(120, 90, 60));
    image.save(path, "JPG");
    return path;
}

void TestEnterPerson::fill(EnterPerson &editor, const QString &name, const QString &number)
{
    // The lookup goes by object name and the result is used unchecked, so renaming one of these
    // widgets in the editor needs the same change here.
    editor.findChild<QLineEdit *>("nameLineEdit")->setText(name);
    editor.findChild<QLineEdit *>("idcardLineEdit")->setText(number);
}

bool TestEnterPerson::waitLoaded(EnterPerson &editor)
{
    auto *types = editor.findChild<QComboBox *>("comboBoxType");
    return PlatformHarness::waitFor([types] { return types->count() > 0; });
}

bool TestEnterPerson::findBruno(OstrelPerson &bruno)
{
    // Asks the platform for library 4 and picks id 2 out of the answer. On false, bruno is left as
    // the caller passed it.
    OstrelGetPersonRequestMessage request;
    request.setPersonGroupIDList({ 4 });
    OstrelGetPersonResponseMessage response;
    if (!KPTClientAIManager::getInstance()->getPerson(request, response))
        return false;
    for (const OstrelPerson &person : response.persons) {
        if (person.get_id() == 2) {
            bruno = person;
            return true;
        }
    }
    return false;
}

bool TestEnterPerson::sendBrunoHome(OstrelPerson bruno)
{
    OstrelModifyPersonRequestMessage back;
    // The person comes by value, so setting his library here leaves the caller's copy alone. The
    // request carries the whole person as he was read before the edit, which brings back his other
    // fields, such as the address, along with library 4.
    bruno.set_person_group_id(4);
    back.setPerson(bruno);
    back.addPersonFace("faces/bruno.jpg");
    OstrelModifyPersonResponseMessage done;
    return KPTClientAIManager::getInstance()->modifyPerson(back, done);
}

void TestEnterPerson::addModeIds_data()
{
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("sent");
    // Both ids mean a new person, but they travel differently: -5 goes out as -99999, while 0
    // stays 0.
    QTest::newRow("negative") << -5 << -99999;
    QTest::newRow("zero") << 0 << 0;
}

// setPicture before setPersonId; a 1200 x 800 picture goes up as 450 x 300.
void TestEnterPerson::addModeIds()
{
    QFETCH(int, given);
    QFETCH(int, sent);
    EnterPerson editor;
    editor.setPicture(jpeg(1200, 800));
    editor.setPersonId(given, "001001");
    QVERIFY(editor.isAddMode());
    QVERIFY(waitLoaded(editor));
    // jpeg() has already raised the counter, so each row gets its own person: the first picture of
    // a run gives "Dana 1" with number "ID_1", the next "Dana 2" with "ID_2".
    fill(editor, QStringLiteral("Dana %1").arg(m_counter), QStringLiteral("ID_%1").arg(m_counter));
    // The spy has to exist before the click, or an early signal would go uncounted.
    QSignalSpy added(&editor, &EnterPerson::signalAddPerson);
    editor.on_savePushButton_clicked();
    // wait() sees only a signal that arrives while it runs the event loop, so this also relies on
    // the save finishing after the click has returned. The limit covers the upload and the add
    // request together.
    QVERIFY(added.wait(60000));

    const QJsonArray adds = journal("OstrelAddPersonRequestMessage");
    QCOMPARE(adds.size(), 1);
    const QJsonObject fields = fieldsOf(adds.last());
    QCOMPARE(fields.value("person").toObject().value("id").toInt(), sent);
    // The library code 001001 given to setPersonId() has to arrive as group id 2.
    QCOMPARE(fields.value("person").toObject().value("person_group_id").toInt(), 2);
    // One path has to turn up in three places: the face list of the request, the picture field of
    // the person, and the upload. Were they to differ, the person would point at a picture that
    // was not stored there.
    const QString face = fields.value("faces").toArray().first().toString();
    QVERIFY2(face.startsWith("register/defaultPackage/"), qPrintable(face));
    QCOMPARE(fields.value("person").toObject().value("face_picture_url").toString(), face);
    const QJsonArray uploads = journal("KPT_uploadFileOpen");
    QCOMPARE(uploads.size(), 1);
    QCOMPARE(fieldsOf(uploads.first()).value("path").toString(), face);
    // Reads the file the platform really stored. Both sides shrink by 0.375, so 1200 x 800 becomes
    // 450 x 300 and keeps its 3:2 shape; a missing or unreadable file gives an empty image and
    // fails the size check too.
    const QImage stored(m_platform->dataDir() + "/files/" + face);
    QCOMPARE(stored.size(), QSize(450, 300));
    QVERIFY(editor.isHidden());
}

void TestEnterPerson::noPictureSendsNothing()
{
    EnterPerson editor;
    editor.setPersonId(-1, QString());
    QVERIFY(waitLoaded(editor));
    // Name and number are both acceptable, which leaves the absent picture as the one reason to
    // refuse the save.
    fill(editor, QStringLiteral("Nobody"), QStringLiteral("ID_0"));
    editor.on_savePushButton_clicked();
    QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("TK_PictrueEmpty"), 5000);
    QCOMPARE(toastKind(), int(ZqMessageBoxFlowDownWidget::Warning));
    QVERIFY(journal("KPT_uploadFileOpen").isEmpty());
    QVERIFY(journal("OstrelAddPersonRequestMessage").isEmpty());
}

void TestEnterPerson::fieldErrors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("error");
    // Each row spoils one field and keeps the other valid, so the error can be tied to that field.
    // Here 21 characters are one over the limit of 20, with the acceptable number "ID_1" beside
    // them.
    QTest::newRow("21 characters") << QString(21, 'n') << "ID_1" << "nameLineEdit" << "TK_StrCanNotMoreThen20";
    QTest::newRow("special character") << "Dan#a" << "ID_1" << "nameLineEdit" << "TK_WithSpecialChar";
    // The hyphen is what fails here; the underscore in numbers such as "ID_1" passes.
    QTest::newRow("hyphen in number") << "Dana" << "AB-12" << "idcardLineEdit" << "TK_InvalidNormalStringFormat";
    QTest::newRow("empty number") << "Dana" << "" << "idcardLineEdit" << "TK_NumberEmpty";
}

void TestEnterPerson::fieldErrors()
{
    QFETCH(QString, name);
    QFETCH(QString, number);
    QFETCH(QString, field);
    QFETCH(QString, error);
    EnterPerson editor;
    // A picture is set so that its absence cannot be what stops the save.
    editor.setPicture(jpeg(100, 120));
    editor.setPersonId(-1, QString());
    fill(editor, name, number);
    editor.on_savePushButton_clicked();
    // Looked at straight after the click without waiting, so the field checks have to run inside
    // the click itself.
    auto *edit = editor.findChild<QLineEdit *>(field);
    // The error is shown as placeholder text, which a line edit displays only while it is empty;
    // the rejected input therefore has to be cleared.
    QVERIFY(edit->text().isEmpty());
    QCOMPARE(edit->placeholderText(), error);
    QVERIFY(journal("KPT_uploadFileOpen").isEmpty());
    QVERIFY(journal("OstrelAddPersonRequestMessage").isEmpty());
}

// setPersonId before setPersonInfo, as the library page edits.
void TestEnterPerson::editWithoutNewPicture()
{
    OstrelGetPersonRequestMessage request;
    request.setPersonGroupIDList({ 4 });
    OstrelGetPersonResponseMessage response;
    QVERIFY(KPTClientAIManager::getInstance()->getPerson(request, response));
    OstrelPerson bruno;
    for (const OstrelPerson &person : response.persons) {
        if (person.get_name() == "Bruno Li")
            bruno = person;
    }
    // Pins the id that findBruno(), sendBrunoHome() and the expectations below rely on.
    QCOMPARE(bruno.get_id(), 2);
    EnterPerson editor;
    editor.setPersonId(bruno.get_id(), "001001001");
    // The second argument is the list of faces already stored for him; the save has to send this
    // path back as it is.
    editor.setPersonInfo(&bruno, { "faces/bruno.jpg" }, false);
    QCOMPARE(editor.personId(), 2);
    QVERIFY(!editor.isAddMode());
    QVERIFY(waitLoaded(editor));
    // A change of his address alone: his face goes back as stored.
    editor.findChild<QLineEdit *>("censusLineEdit")->setText(QStringLiteral("Harbour Road 9"));
    QSignalSpy modified(&editor, &EnterPerson::signalModifyPerson);
    editor.on_savePushButton_clicked();
    // Compares the count until it fits, so it passes whether the signal came during the click or
    // later.
    QTRY_COMPARE_WITH_TIMEOUT(modified.count(), 1, 20000);
    const QJsonArray modifies = journal("OstrelModifyPersonRequestMessage");
    QCOMPARE(modifies.size(), 1);
    QCOMPARE(fieldsOf(modifies.first()).value("faces").toArray(), QJsonArray({ "faces/bruno.jpg" }));
    // The code 001001001 belongs to his own library, group 4, so this edit must not move him.
    QCOMPARE(fieldsOf(modifies.first()).value("person").toObject().value("person_group_id").toInt(), 4);
    QCOMPARE(fieldsOf(modifies.first()).value("person").toObject().value("address").toString(),
        QStringLiteral("Harbour Road 9"));
    QVERIFY(journal("KPT_uploadFileOpen").isEmpty());
    QVERIFY(journal("OstrelAddPersonRequestMessage").isEmpty());
    QVERIFY(journal("OstrelDelPersonRequestMessage").isEmpty());
    // Comes after the journal checks, because it sends a modify request of its own. bruno still
    // holds the old address, which is thereby restored.
    QVERIFY(sendBrunoHome(bruno));
}

void TestEnterPerson::saveAndNewKeepsChoices()
{
    EnterPerson editor;
    editor.setPersonId(-1, "001002");
    QVERIFY(waitLoaded(editor));
    auto *gender = editor.findChild<QComboBox *>("genderComboBox");
    auto *type = editor.findChild<QComboBox *>("comboBoxType");
    auto *birthday = editor.findChild<QDateEdit *>("dateEdit");
    // The second entry of the gender list is sent as sex 2, checked at the end of the test.
    gender->setCurrentIndex(1);
    // Counting from the end picks an existing entry however many types the platform returns.
    type->setCurrentIndex(type->count() - 1);
    birthday->setDate(QDate(1990, 4, 5));
    editor.setPicture(jpeg(300, 400));
    fill(editor, QStringLiteral("Evan"), QStringLiteral("ID_77"));
    QSignalSpy added(&editor, &EnterPerson::signalAddPerson);
    editor.on_saveNewPushButton_clicked();
    QVERIFY(added.wait(60000));
    // Save-and-new keeps the dialog open for the next person. Name and picture are emptied, since
    // they belong to the one just saved, while gender, type and birthday stay.
    QVERIFY(!editor.isHidden());
    QVERIFY(editor.findChild<QLineEdit *>("nameLineEdit")->text().isEmpty());
    QVERIFY(editor.picturePath().isEmpty());
    QCOMPARE(gender->currentIndex(), 1);
    QCOMPARE(type->currentIndex(), type->count() - 1);
    QCOMPARE(birthday->date(), QDate(1990, 4, 5));
    const QJsonObject person = fieldsOf(journal("OstrelAddPersonRequestMessage").last()).value("person").toObject();
    // The code 001002 stands for group 3.
    QCOMPARE(person.value("person_group_id").toInt(), 3);
    QCOMPARE(person.value("sex").toInt(), 2);
    QCOMPARE(person.value("birthday").toString(), QStringLiteral("1990-04-05"));
}

// A move is a modification in place: a refused one leaves the person where
// he was, and nothing is added or deleted on the way.
void TestEnterPerson::failedMoveKeepsPerson()
{
    // Built by hand rather than fetched; the id and group match the stored person, which the query
    // at the end depends on.
    OstrelPerson carla;
    carla.set_id(3);
    carla.set_name("Carla Wu");
    carla.set_person_group_id(3);
    carla.set_person_type_id(2);
    carla.set_sex(2);
    carla.set_certificate_number("ID_1003");
    EnterPerson editor;
    // setPersonInfo() goes before setPersonId() here, the reverse of editWithoutNewPicture(), so
    // the tests cover both orders.
    editor.setPersonInfo(&carla, { "faces/carla.jpg" }, false);
    // She is in group 3 and 001001 is group 2, which turns this save into a move.
    editor.setPersonId(3, "001001");
    QVERIFY(waitLoaded(editor));
    // From here on the platform answers modify requests with this code until the answer is
    // cleared, so it has to be set before the click.
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelModifyPersonRequestMessage", "--code", "-6047" }));
    QSignalSpy modified(&editor, &EnterPerson::signalModifyPerson);
    editor.on_savePushButton_clicked();
    // Only the start is compared, which leaves room for more text after the key.
    QTRY_VERIFY_WITH_TIMEOUT(toastText().startsWith(QStringLiteral("TK_ModifyFailed")), 10000);
    QCOMPARE(modified.count(), 0);
    // After a refusal the dialog stays open with the input intact, and no signal tells the library
    // page of a change.
    QVERIFY(!editor.isHidden());
    QCOMPARE(editor.findChild<QLineEdit *>("nameLineEdit")->text(), QStringLiteral("Carla Wu"));
    QCOMPARE(journal("OstrelModifyPersonRequestMessage").size(), 1);
    QVERIFY(journal("OstrelAddPersonRequestMessage").isEmpty());
    QVERIFY(journal("OstrelDelPersonRequestMessage").isEmpty());
    // The platform is asked directly whether she is still in library 3, independently of what the
    // editor shows.
    OstrelGetPersonRequestMessage request;
    request.setPersonGroupIDList({ 3 });
    OstrelGetPersonResponseMessage response;
    QVERIFY(KPTClientAIManager::getInstance()->getPerson(request, response));
    QVERIFY(std::any_of(response.persons.begin(), response.persons.end(),
        [](const OstrelPerson &person) { return person.get_id() == 3; }));
}

// A person of a sub-library (Bruno of Staff/Office) edited from there: the
// library choice offers the whole tree, and picking another library in it
// moves him there.
void TestEnterPerson::editorOfASubLibraryMovesOutOfIt()
{
    OstrelPerson bruno;
    QVERIFY(findBruno(bruno));
    EnterPerson editor;
    editor.setPersonInfo(&bruno, { "faces/bruno.jpg" }, false);
    editor.setPersonId(2, "001001001"); // Staff/Office, his own
    QVERIFY(waitLoaded(editor));
    // The test does not call show() itself; the editor has to be on screen by now, or the pop-up
    // and the mouse events below would have no window to work in.
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    auto *libraries = editor.findChild<QComboBox *>("libComboBox");
    QCOMPARE(libraries->currentText(), QStringLiteral("Office"));
    // Goes through the real pop-up and mouse instead of setting the index, so the test also fails
    // when the entry exists but cannot be reached by an operator.
    libraries->showPopup();
    QAbstractItemView *view = libraries->view();
    QTRY_VERIFY(view->isVisible());
    QModelIndex visitors;
    // The libraries form a tree, so the search calls itself for the children of each row; a lambda
    // needs the std::function to refer to itself.
    std::function<void(const QModelIndex &)> find = [&](const QModelIndex &parent) {
        for (int row = 0; row < view->model()->rowCount(parent); ++row) {
            const QModelIndex index = view->model()->index(row, 0, parent);
            if (index.data().toString() == QStringLiteral("Visitors"))
                visitors = index;
            find(index);
        }
    };
    find(QModelIndex());
    QVERIFY(visitors.isValid());
    // Being in the model is not enough: an entry inside a closed branch of a tree view has no
    // rectangle on screen.
    QVERIFY2(view->visualRect(visitors).isValid(), "the pop-up does not offer Visitors");
    const QPoint at = view->visualRect(visitors).center();
    // The rectangle is in viewport coordinates, so the events go to the viewport and not to the
    // view. The pointer hovers over the row before it clicks, as a real one does.
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(libraries->currentText(), QStringLiteral("Visitors"));

    QSignalSpy modified(&editor, &EnterPerson::signalModifyPerson);
    editor.on_savePushButton_clicked();
    QTRY_COMPARE_WITH_TIMEOUT(modified.count(), 1, 20000);
    const QJsonObject moved
        = fieldsOf(journal("OstrelModifyPersonRequestMessage").last()).value("person").toObject();
    QCOMPARE(moved.value("id").toInt(), 2);
    // From group 4 to group 3 under the same id: the choice made in the pop-up overrides the
    // library given to setPersonId().
    QCOMPARE(moved.value("person_group_id").toInt(), 3);

    QVERIFY(sendBrunoHome(bruno));
}

// A person moved to another library keeps his id, so his health archive
// (creation time, exams, over-temperature diagnoses) moves with him.
void TestEnterPerson::movedPersonKeepsHisHistory()
{
    // Fetches person 2's health record as seen from one library. A failed query, or anything other
    // than exactly one record, gives a default record, which the callers tell apart by its
    // person_id.
    const auto archiveOf = [](int groupId) {
        OstrelGetHealthArchiveRequestMessage request;
        request.setListPAGroupID({ groupId });
        request.person_id = 2;
        request.all_info = 0;
        request.page_num = 1;
        request.page_size = 10;
        OstrelGetHealthArchiveResponseMessage response;
        if (!KPTClientHealthRecords::getInstance()->queryHealthRecords(request, response)
            || response.records.size() != 1)
            return PersonHealthRecord();
        return response.records.front();
    };
    const PersonHealthRecord before = archiveOf(4);
    QCOMPARE(before.person_id, 2);
    // Without exams beforehand, the later comparison of their number would be 0 against 0 and
    // prove nothing.
    QVERIFY(!before.exam_entries.empty());

    OstrelPerson bruno;
    QVERIFY(findBruno(bruno));
    EnterPerson editor;
    editor.setPersonInfo(&bruno, { "faces/bruno.jpg" }, false);
    editor.setPersonId(2, "001002"); // the visitors' library
    QVERIFY(waitLoaded(editor));
    QSignalSpy modified(&editor, &EnterPerson::signalModifyPerson);
    editor.on_savePushButton_clicked();
    QTRY_COMPARE_WITH_TIMEOUT(modified.count(), 1, 20000);
    // Adding him anew and deleting the old entry would also make him appear in the other library,
    // but not as the same stored person; the move has to be a modification alone.
    QVERIFY(journal("OstrelAddPersonRequestMessage").isEmpty());
    QVERIFY(journal("OstrelDelPersonRequestMessage").isEmpty());
    const QJsonObject moved = fieldsOf(journal("OstrelModifyPersonRequestMessage").last()).value("person").toObject();
    QCOMPARE(moved.value("id").toInt(), 2);
    QCOMPARE(moved.value("person_group_id").toInt(), 3);

    const PersonHealthRecord after = archiveOf(3);
    QCOMPARE(after.person_id, 2);
    QCOMPARE(after.create_time, before.create_time);
    QCOMPARE(after.exam_entries.size(), before.exam_entries.size());
    OstrelGetOvertempDiagnosisRequestMessage diagnoses;
    // Diagnoses are asked for by person id without a library, so finding all three shows that they
    // still hang on the same id.
    diagnoses.person_id = 2;
    diagnoses.page_num = 1;
    diagnoses.page_size = 10;
    OstrelGetOvertempDiagnosisResponseMessage answer;
    QVERIFY(KPTClientHealthRecords::getInstance()->getOvertempDiagnosis(diagnoses, answer));
    QCOMPARE(int(answer.diagnoses.size()), 3);
    // Library 4 has no record for him any more, so archiveOf() falls back to the default one with
    // person_id 0.
    QCOMPARE(archiveOf(4).person_id, 0); // gone from the old library

    QVERIFY(sendBrunoHome(bruno));
}

// Every person of the demo passes the editor's own checks, and saved
// unchanged he sends nothing: no request, no operation log entry, no stored
// row changed; the dialog just closes.
void TestEnterPerson::seededPersonsSaveUnchanged()
{
    OstrelGetPersonRequestMessage request;
    request.setPersonGroupIDList({ 1, 2, 3, 4, 5 });
    OstrelGetPersonResponseMessage response;
    QVERIFY(KPTClientAIManager::getInstance()->getPerson(request, response));
    // Guards the loop below against passing merely because the platform returned nobody.
    QVERIFY(response.persons.size() >= 5);
    // The seeded libraries' codes, by id.
    const QHash<int, QString> codes { { 1, "001" }, { 2, "001001" }, { 3, "001002" }, { 4, "001001001" },
        { 5, "001003" } };
    // Work still under way from earlier tests has to end before the snapshot, or its late writes
    // would look like changes made by the editor.
    QVERIFY(PlatformHarness::settleRequests());
    const QMap<QString, QStringList> rowsBefore = m_platform->storedRows();
    // init() takes no baseline for this class, so the test keeps the count itself and compares
    // whole journals.
    const int logsBefore = m_platform->journalOf("OstrelAddUserLogRequestMessage").size();
    for (OstrelPerson person : response.persons) {
        const QString name = QString::fromStdString(person.get_name());
        EnterPerson editor;
        const std::string face = person.get_face_picture_url();
        // A person without a picture gets an empty list, not a list with one empty path.
        editor.setPersonInfo(
            &person, face.empty() ? std::vector<std::string>() : std::vector<std::string> { face }, false);
        editor.setPersonId(person.get_id(), codes.value(person.get_person_group_id()));
        QVERIFY2(waitLoaded(editor), qPrintable(name));
        QSignalSpy modified(&editor, &EnterPerson::signalModifyPerson);
        editor.on_savePushButton_clicked();
        // Checked right after the click: with nothing to send, the dialog has to close at once. On
        // failure the message names the person and the toast that held the dialog open.
        QVERIFY2(!editor.isVisible(), qPrintable(name + ": " + toastText()));
        QCOMPARE(modified.count(), 0);
        // Transfers begun for this person end before his editor is destroyed at the close of the
        // loop body.
        QVERIFY(PlatformHarness::settleTransfers());
    }
    // Absence can only be judged once everything under way has arrived; a late request would
    // otherwise be missed.
    QVERIFY(PlatformHarness::settleRequests());
    QVERIFY(journal("OstrelModifyPersonRequestMessage").isEmpty());
    QVERIFY(journal("KPT_uploadFileOpen").isEmpty());
    QCOMPARE(m_platform->journalOf("OstrelAddUserLogRequestMessage").size(), logsBefore);
    const QString changed = PlatformHarness::firstRowChange(rowsBefore, m_platform->storedRows());
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
}

// Each field of a person alone: the request carries it and the platform
// stores it, and nothing else; a save that touches no field sends nothing.
// The rows change Carla Wu (Visitors, 001002), each a field no other row
// leaves at that value.
void TestEnterPerson::editSendsAndStoresOneField_data()
{
    QTest::addColumn<QStringList>("edits"); // applyEditorEdits
    QTest::addColumn<QString>("sent"); // "path=value" of the request's fields
    QTest::addColumn<QStringList>("stored"); // StoredValues::changesSince
    // Turns an empty edit into an empty list, which the test takes as the case where nothing may
    // be sent.
    const auto row = [](const char *name, const QString &edit, const QString &sent, const QStringList &stored) {
        QTest::newRow(name) << (edit.isEmpty() ? QStringList() : QStringList { edit }) << sent << stored;
    };
    row("nothing", {}, {}, {});
    // The name is stored twice, in a column of its own and inside the record, so one edit changes
    // two stored values; the other fields change the record alone.
    row("name", "nameLineEdit=Carla Wu Lin", "person.name=Carla Wu Lin", { "library_members.name = Carla Wu Lin", "library_members.record.name = Carla Wu Lin" });
    row("gender", "genderComboBox=TK_masculine", "person.sex=1", { "library_members.record.sex = 1" });
    row("birthday", "dateEdit=1985-11-24", "person.birthday=1985-11-24", { "library_members.record.birthday = 1985-11-24" });
    row("certificate number", "idcardLineEdit=ID_2003", "person.certificate_number=ID_2003", { "library_members.record.certificate_number = ID_2003" });
    row("type", "comboBoxType=Employee", "person.person_type_id=1", { "library_members.record.person_type_id = 1" });
    row("address", "censusLineEdit=Harbour Road 7", "person.address=Harbour Road 7", { "library_members.record.address = Harbour Road 7" });
}

void TestEnterPerson::editSendsAndStoresOneField()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, sent);
    QFETCH(QStringList, stored);
    // Carla is fetched anew for each row, because edits are not undone: after the "name" row she
    // is Carla Wu Lin, and the next row has to start from that to change one field only.
    OstrelGetPersonRequestMessage request;
    request.setPersonGroupIDList({ 3 });
    OstrelGetPersonResponseMessage response;
    QVERIFY(KPTClientAIManager::getInstance()->getPerson(request, response));
    const auto carla = std::find_if(response.persons.begin(), response.persons.end(),
        [](const OstrelPerson &person) { return person.get_id() == 3; });
    QVERIFY(carla != response.persons.end());
    // Stored once as she is, so that her stored record holds every field a
    // save writes, and the rows see only their own.
    if (!m_isCarlaRestored) {
        OstrelModifyPersonRequestMessage again;
        again.setPerson(*carla);
        again.addPersonFace(carla->get_face_picture_url());
        OstrelModifyPersonResponseMessage done;
        QVERIFY(KPTClientAIManager::getInstance()->modifyPerson(again, done));
        m_isCarlaRestored = true;
    }
    // Created after the extra store above, so that request and its writes are not taken for the
    // editor's. journal() would count them in the first row, which is why the modify requests are
    // not counted through it here.
    const EditorSaveCheck check(*m_platform, "OstrelModifyPersonRequestMessage");
    EnterPerson editor;
    // The pointer leads into response.persons, so the response has to stay alive and unchanged
    // while the editor is in use.
    editor.setPersonInfo(&*carla, { carla->get_face_picture_url() }, false);
    editor.setPersonId(carla->get_id(), "001002");
    QVERIFY(waitLoaded(editor));
    const QString why = applyEditorEdits(&editor, edits);
    // applyEditorEdits() returns an empty text on success and otherwise the reason, which becomes
    // the failure message.
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QSignalSpy modified(&editor, &EnterPerson::signalModifyPerson);
    editor.on_savePushButton_clicked();
    // The "nothing" row ends here: the dialog closes without a signal, and waiting for one below
    // would only run into the time limit.
    if (edits.isEmpty()) {
        QVERIFY2(!editor.isVisible(), qPrintable(toastText()));
        QCOMPARE(modified.count(), 0);
        const QString what = check.nothingSent();
        QVERIFY2(what.isEmpty(), qPrintable(what));
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(modified.count(), 1, 20000);
    QVERIFY(journal("KPT_uploadFileOpen").isEmpty());
    const QString what = check.oneSave(sent, stored);
    QVERIFY2(what.isEmpty(), qPrintable(what));
}

// As written, an enrolment deleted the temporary entry before the add.
void TestEnterPerson::failedEnrolmentKeepsTemporaryEntry()
{
    OstrelPerson stranger;
    stranger.set_id(4711);
    EnterPerson editor;
    // The last argument marks him as a temporary entry, unlike the false passed for library
    // persons; his id 4711 is the one to be deleted after the enrolment.
    editor.setPersonInfo(&stranger, {}, true);
    editor.setPicture(jpeg(200, 240));
    editor.setPersonId(-1, QString());
    // The editor reports the id for a new person, not 4711: the enrolment is an add, and the
    // temporary entry is only removed afterwards.
    QCOMPARE(editor.personId(), -99999);
    QVERIFY(waitLoaded(editor));
    fill(editor, QStringLiteral("Fay"), QStringLiteral("ID_88"));
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelAddPersonRequestMessage", "--code", "-6047" }));
    editor.on_savePushButton_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(toastText().startsWith(QStringLiteral("TK_AddFailed")), 20000);
    // With the add refused, the temporary entry is the only one the platform has of this person,
    // so no delete may have gone out.
    QVERIFY(journal("OstrelDelPersonRequestMessage").isEmpty());
    // Lifts the refusal within the test, so that the same editor, still filled in, can be saved a
    // second time.
    for (const char *name : { "OstrelAddPersonRequestMessage", "OstrelModifyPersonRequestMessage" })
        m_platform->control({ "answer", "--class", name, "--clear" });

    QSignalSpy added(&editor, &EnterPerson::signalAddPerson);
    editor.on_savePushButton_clicked();
    QVERIFY(added.wait(60000));
    // Read as soon as the add is signalled, so the delete request has to be in the journal by
    // then. Exactly one, for 4711, shows that the failed first attempt left none behind.
    const QJsonArray deletes = journal("OstrelDelPersonRequestMessage");
    QCOMPARE(deletes.size(), 1);
    QCOMPARE(fieldsOf(deletes.first()).value("list_id").toArray(), QJsonArray({ 4711 }));
}

// As written, a picture that does not load was reported as a success.
void TestEnterPerson::unloadablePictureWarns()
{
    // The extension says JPEG but the content is plain text, so the file exists and opens, and
    // only the decoding can fail.
    const QString path = m_dir.filePath(QStringLiteral("broken.jpg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    QWidget window;
    window.resize(500, 700);
    // The window is its parent and deletes it, so the test does not.
    auto *editor = new EnterPerson(&window);
    window.show();
    editor->setPersonId(-1, QString());
    editor->setPicture(path);
    QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("TK_LoadFailed"), 5000);
    QCOMPARE(toastKind(), int(ZqMessageBoxFlowDownWidget::Warning));
    // The failed path must not stay behind as the picture to be uploaded.
    QVERIFY(editor->picturePath().isEmpty());
}

// The librarian may add to and change Visitors (15) alone: a new person's
// library chooser offers only it (the others greyed, for their place),
// opened on Staff it chooses nothing, and a save says so without a request.
void TestEnterPerson::librariesOfferedWhereTheOperatorMay()
{
    // Changes the login that all tests share; the last line of this test logs in again as before,
    // since init() does not.
    QVERIFY(m_platform->login(QStringLiteral("librarian"), QStringLiteral("librarian123")));
    EnterPerson editor;
    editor.setPicture(jpeg(200, 240));
    editor.setPersonId(-1, QStringLiteral("001001"));
    QVERIFY(waitLoaded(editor));
    auto *libraries = editor.findChild<QComboBox *>("libComboBox");
    QVERIFY(libraries);
    // Collects the ids of the entries that can be chosen. Greyed entries are in the model too but
    // lack the enabled flag, so counting rows would not do.
    QSet<int> offered;
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &at) {
        for (int row = 0; row < libraries->model()->rowCount(at); ++row) {
            const QModelIndex index = libraries->model()->index(row, 0, at);
            if (index.flags() & Qt::ItemIsEnabled)
                offered << index.data(Qt::UserRole + 1).value<Node>().id;
            walk(index);
        }
    };
    walk(QModelIndex());
    QCOMPARE(offered, QSet<int> { 3 });
    // Staff, group 2, was asked for but is not allowed, so the chooser has to stay empty rather
    // than slip to Visitors unasked.
    QCOMPARE(libraries->currentIndex(), -1);
    // Picture, name and number are all in order, leaving the missing library as the only obstacle
    // to the save.
    fill(editor, QStringLiteral("Gina"), QStringLiteral("ID_77"));
    editor.on_savePushButton_clicked();
    QTRY_COMPARE(toastText(), QStringLiteral("TK_ChooseAllowedLibrary"));
    QVERIFY(journal("KPT_uploadFileOpen").isEmpty());
    QVERIFY(journal("OstrelAddPersonRequestMessage").isEmpty());
    QVERIFY(m_platform->login());
}

// The .moc include below is needed because the class with Q_OBJECT is declared in a .cpp file, and
// it has to follow the class.
CORVANE_TEST_MAIN(TestEnterPerson)
#include "tst_enterperson.moc"
