/*
 * Drives the health widgets against a demo platform and checks both what they show and what they
 * ask, mostly by comparing the number of journaled requests before and after an action. Qt Test
 * runs the private slots in the order of their declaration, and they share one platform, so
 * readings, diagnoses and persons added by one test are still there for the next ones. init()
 * drops toasts and forced archive answers between tests. The helpers at the top find widgets by
 * object name, walk the person tree, read the charts' series and unpack written workbooks.
 */
#include "CorvaneTestMain.h"
#include "ExcelHelper.h"
#include "HealthBaseInfoWidget.h"
#include "HealthChartViewWidget.h"
#include "HealthClock.h"
#include "HealthDialogs.h"
#include "HealthDynamicDlg.h"
#include "HealthDynamicPic.h"
#include "HealthDynamicWidget.h"
#include "HealthHistoryWidget.h"
#include "HealthRecordsWidget.h"
#include "HealthSearchMoreInfoDlg.h"
#include "HealthSearchWidget.h"
#include "KPTClientAIManager.h"
#include "KPTClientHealthRecords.h"
#include "PagedExport.h"
#include "PlatformHarness.h"
#include "ProgressCancel.h"
#include "ReloadOnChange.h"
#include "DevProgressDialog.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ToastSeen.h"
#include "ZqChartView.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"
#include "ZqTreeView.h"

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>

#include <QBarCategoryAxis>
#include <QChart>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QValueAxis>
#include <QXmlStreamReader>
#include <QtTest>

#include <functional>
#include <memory>

using namespace QtCharts;

namespace {

constexpr int kBruno = 2; // Staff/Office, three exam entries, three diagnoses
constexpr int kCarla = 3; // no exam entries, no diagnoses
constexpr int kAlice = 1;
// Message class names as the platform journals them. The same strings select entries in count()
// and lastFields() and name the request whose answer a control command replaces.
const char kArchive[] = "OstrelGetHealthArchiveRequestMessage";
const char kDiagnosis[] = "OstrelGetOvertempDiagnosisRequestMessage";
const char kTemps[] = "OstrelGetPersonTempRequestMessage";
const char kAdd[] = "OstrelAddHealthArchiveRequestMessage";
const char kPersons[] = "OstrelGetPersonRequestMessage";

// Searches all descendants by type and object name and gives null when nothing matches. The
// callers use the result directly, so the object names in the widgets are part of what these tests
// rely on.
template <typename T> T *child(QWidget *parent, const char *name)
{
    return parent->findChild<T *>(QLatin1String(name));
}

QString labelText(QWidget *parent, const char *name)
{
    return child<QLabel>(parent, name)->text();
}

// Builds a node from an id and a type alone, so a test can click a group and a person that carry
// the same id without looking either up in the tree.
Node node(int id, int type)
{
    Node n;
    n.id = id;
    n.type = type;
    return n;
}

// The tree item of a person, found by its node.
QModelIndex personItem(ZqTreeView *tree, int personId, const QModelIndex &parent = QModelIndex())
{
    // Searches depth first: each row is tested before its children, and the first match ends the
    // search. An invalid index means that the person is not in the tree, which can be the case
    // while it is still being filled.
    QAbstractItemModel *model = tree->model();
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        const Node n = index.data(Qt::UserRole + 1).value<Node>();
        // Groups and persons are numbered separately, so an id can belong to both; without the
        // type check, group 2 could be taken for person 2.
        if (n.type == HealthRecordsWidget::kPersonNode && n.id == personId)
            return index;
        const QModelIndex found = personItem(tree, personId, index);
        if (found.isValid())
            return found;
    }
    return QModelIndex();
}

// The name of the library a person is listed under.
QString libraryOf(ZqTreeView *tree, int personId)
{
    // For a person not found, the invalid index has an invalid parent and no data, so the result
    // is an empty string. That lets the tests poll this function while the tree loads or reloads.
    return personItem(tree, personId).parent().data().toString();
}

// Moves a person to another library through the client, as the person
// editor does.
bool movePerson(int personId, int fromLibrary, int toLibrary)
{
    // Reads the person from the source library, changes the library in that copy and sends it
    // back, so the other fields go back as they were read. The result is false when the query
    // fails, the person is not listed or the change is refused.
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    OstrelGetPersonRequestMessage query;
    query.setPersonGroupIDList({ fromLibrary });
    query.page_num = 1;
    // Only this first page is searched, so the person has to be among the first 100 of the source
    // library.
    query.page_size = 100;
    OstrelGetPersonResponseMessage persons;
    if (!manager->getPerson(query, persons))
        return false;
    for (OstrelPerson person : persons.getPersonList()) {
        if (person.get_id() != personId)
            continue;
        person.set_person_group_id(toLibrary);
        OstrelModifyPersonRequestMessage request;
        request.setPerson(person);
        // The picture's address is handed over again in the list of faces, but only when the
        // person has one, so that no empty entry is sent.
        if (!person.get_face_picture_url().empty())
            request.faces.push_back(person.get_face_picture_url());
        OstrelModifyPersonResponseMessage answer;
        return manager->modifyPerson(request, answer);
    }
    return false;
}

// Sums the points of the line series and leaves scatter series out, so a point drawn both in a
// line and as a marker counts once. A chart without lines gives 0.
int pointCount(QChart *chart)
{
    int count = 0;
    for (QAbstractSeries *series : chart->series())
        if (auto *line = qobject_cast<QLineSeries *>(series); line && !qobject_cast<QScatterSeries *>(series))
            count += line->count();
    return count;
}

// The check of the exact series type is what makes the static_cast valid. A spline series reports
// a type of its own and is left out.
QList<QLineSeries *> lines(QChart *chart)
{
    QList<QLineSeries *> out;
    for (QAbstractSeries *series : chart->series())
        if (series->type() == QAbstractSeries::SeriesTypeLine)
            out << static_cast<QLineSeries *>(series);
    return out;
}

// Takes the first horizontal axis. With no axis, or one that is not a category axis, the cast
// gives null and the result is an empty list, which then fails the caller's size check instead of
// crashing.
QStringList categories(QChart *chart)
{
    auto *axis = qobject_cast<QBarCategoryAxis *>(chart->axes(Qt::Horizontal).value(0));
    return axis ? axis->categories() : QStringList();
}

// The font colour of a cell in a written workbook, through the styles.
QByteArray zipEntry(const QString &path, const QString &name)
{
    // Reads one entry of the workbook, which is a zip archive of XML files. A workbook that cannot
    // be opened or lacks the entry gives an empty array; the XML readers then meet no element, and
    // fontColourOf() returns an empty string.
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(name))
        return QByteArray();
    QuaZipFile file(&zip);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Follows the indirection of the xlsx format: the cell's "s" attribute is an index into the cell
// formats, that format's "fontId" is an index into the fonts, and the font holds the colour. With
// s = 2 and a third format of fontId 1, the second font's colour is returned.
QString fontColourOf(const QString &path, const QString &cellRef)
{
    QStringList fontColours;
    QList<int> cellFonts;
    QXmlStreamReader styles(zipEntry(path, QStringLiteral("xl/styles.xml")));
    bool isInCellFormats = false;
    while (!styles.atEnd()) {
        const auto token = styles.readNext();
        // The flag is set by the opening tag of cellXfs and cleared by its closing tag. The "xf"
        // elements of other sections, such as cellStyleXfs, must stay out, because they would
        // shift the indexes that the cells refer to.
        if (styles.name() == QLatin1String("cellXfs"))
            isInCellFormats = token == QXmlStreamReader::StartElement;
        if (token != QXmlStreamReader::StartElement)
            continue;
        // Each font gets an entry at once, empty until a colour is read, so that a font without a
        // colour still keeps its place in the numbering.
        if (styles.name() == QLatin1String("font"))
            fontColours.append(QString());
        else if (styles.name() == QLatin1String("color") && !fontColours.isEmpty())
            fontColours.last() = styles.attributes().value("rgb").toString();
        else if (styles.name() == QLatin1String("xf") && isInCellFormats)
            cellFonts.append(styles.attributes().value("fontId").toInt());
    }
    QXmlStreamReader sheet(zipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    while (!sheet.atEnd()) {
        if (sheet.readNext() == QXmlStreamReader::StartElement && sheet.name() == QLatin1String("c")
            && sheet.attributes().value("r") == cellRef) {
            // A cell without the attribute uses format 0, which is what toInt() gives for empty
            // text. The value() lookups turn an index past the end into a default instead of an
            // assertion.
            const int style = sheet.attributes().value("s").toInt();
            return fontColours.value(cellFonts.value(style));
        }
    }
    return QString();
}

} // namespace

// The health archive page against the demo platform: the tree and its
// three views, the base record with its checks and history, the diagnosis
// cards, the trend chart, and the search with its export.
class TestHealthRecords : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase() once before the tests, cleanupTestCase() once after them and
    // init() before each test function and each of its data rows; these three are not counted as
    // tests.
    void initTestCase();
    void cleanupTestCase();
    void init();

    // This order matters in places. The first test expects no person request in the journal yet,
    // the download test needs Carla without diagnoses before another test gives her some, and the
    // exports count 122 persons before the last test adds its own.
    void pageLoadsPersonOnceAndGroupsClear();
    void searchTabReloadsOnEverySwitch();

    void sizeAndSightChecks_data();
    void sizeAndSightChecks();
    void savedValuesAreJournaled_data();
    void savedValuesAreJournaled();
    void fourInvalidFieldsEmptiedAtOnce();
    void recordShowsIdentityAndButtonRule();
    void readOnlyNeverShowsHistoryOrUpdate();
    void historyListsEveryEntry();
    void pictureOfAnotherPersonIsIgnored();

    void diagnosisCardTexts_data();
    void diagnosisCardTexts();
    void cardAndDialog();
    void cardFitsTheDynamicsColumn();
    void fiftyCardsAtMost();
    void unknownServerGivesTip();
    void lateDownloadsOfAnotherPersonAddNoCard();
    void seededPersonHasThreeCards();
    void processedOverTemperatureAddsADiagnosis_data();
    void processedOverTemperatureAddsADiagnosis();
    void measurementsAreReadingsOfEveryPage();

    void emptyFrame();
    void seededWeekAndHours();
    void everyReadingAtItsValue_data();
    void everyReadingAtItsValue();
    void scaleHoldsEveryPoint_data();
    void scaleHoldsEveryPoint();
    void normalBoundAndBeforeBounds();
    void hoverTip();
    void narrowViewAndReset();

    void pagingAndFilters();
    void temperatureRule_data();
    void temperatureRule();
    void exportPagesAndRedCell();
    void exportWithoutMatchesWritesNothing();
    void exportKeepsItsQueryAndCount();
    void exportSurvivesItsPageGoing();
    void failingPageKeepsTheFile();
    void editButtonOpensReport();
    void movedPersonFollowsInTheTree();
    // Last: it adds 1,005 persons.
    void treeAsksTheRestOfACappedPage();

private:
    // The journal grows over the whole run, so tests take a count before an action and compare the
    // difference rather than the number itself.
    int count(const char *className) const { return m_platform->journalOf(QLatin1String(className)).size(); }
    // Gives the fields of the newest journaled request of a class. At least one must exist,
    // because last() on an empty array is not allowed; callers trigger the request first.
    QJsonObject lastFields(const char *className) const
    {
        return m_platform->journalOf(QLatin1String(className)).last().toObject()[QStringLiteral("fields")].toObject();
    }

    // Created in initTestCase() and released in cleanupTestCase(), so that one login and one set
    // of seeded data serve all tests.
    std::unique_ptr<PlatformHarness> m_platform;
    // Each export test writes under a file name of its own here, so a check that no file exists
    // cannot be upset by another test's workbook. The folder goes when the test object is
    // destroyed.
    QTemporaryDir m_dir;
};

void TestHealthRecords::initTestCase()
{
    // The widgets take the time from HealthClock, while some checks use QDate::currentDate()
    // directly. Giving the clock the real time keeps the two on the same day.
    HealthClock::setProvider([] { return QDateTime::currentDateTime(); });
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    // Fills the client's group cache once. Widgets that are tested without the whole page need it
    // too: a group path such as "Staff/Office" is looked up there and would otherwise read
    // "TK_Unknown".
    KPTClientAIManager::getInstance()->initPersonGroup();
}

void TestHealthRecords::cleanupTestCase()
{
    // The choosers that the export tests install, and the clock's provider, outlive the test that
    // set them, so both are taken out before the platform goes.
    HealthDialogs::setSaveChooser(nullptr);
    HealthClock::setProvider(nullptr);
    m_platform.reset();
}

void TestHealthRecords::init()
{
    // Without this, a message left by an earlier test could satisfy a toastText() check before the
    // expected message has appeared.
    forgetToasts();
    // failingPageKeepsTheFile() forces an error on an archive request. Clearing such rules here
    // keeps them from reaching the next test, even when the test that set one ended early.
    m_platform->control({ "answer", "--class", kArchive, "--clear" });
}

void TestHealthRecords::pageLoadsPersonOnceAndGroupsClear()
{
    HealthRecordsWidget page;
    // The tree's persons come from the health archive, in one page here.
    const int treeBefore = count(kArchive);
    page.initPersonGroup();
    QTRY_COMPARE(count(kArchive), treeBefore + 1);
    // An absolute count, unlike the others: it holds because this is the first test. movePerson()
    // in a later one sends requests of this very class.
    QCOMPARE(count(kPersons), 0);
    const int archives = count(kArchive);
    const int diagnoses = count(kDiagnosis);
    const int temps = count(kTemps);

    // Two clicks on one person must load him once, so the archive, diagnosis and temperature
    // requests each rise by one and not by two.
    page.treeItemClicked(node(kBruno, HealthRecordsWidget::kPersonNode));
    page.treeItemClicked(node(kBruno, HealthRecordsWidget::kPersonNode));
    QCOMPARE(count(kArchive), archives + 1);
    QCOMPARE(count(kDiagnosis), diagnoses + 1);
    QCOMPARE(count(kTemps), temps + 1);
    QCOMPARE(labelText(page.baseInfo(), "labelNameValue"), QStringLiteral("Bruno Li"));
    QCOMPARE(labelText(page.baseInfo(), "labelClassValue"), QStringLiteral("Staff/Office"));
    QVERIFY(pointCount(page.chart()->chart()) > 0);

    // A group clears the three views; a person with the group's id loads.
    page.treeItemClicked(node(kBruno, HealthRecordsWidget::kGroupNode));
    QVERIFY(labelText(page.baseInfo(), "labelNameValue").isEmpty());
    QCOMPARE(page.dynamics()->list()->count(), 0);
    QCOMPARE(pointCount(page.chart()->chart()), 0);
    // The group clicked before has the same id as this person. That the archive request is sent
    // again shows that the page compares the node's type as well as its id.
    page.treeItemClicked(node(kBruno, HealthRecordsWidget::kPersonNode));
    QCOMPARE(count(kArchive), archives + 2);
    page.treeItemClicked(node(4, HealthRecordsWidget::kGroupNode));
    QVERIFY(labelText(page.baseInfo(), "labelNameValue").isEmpty());
    // The same group again changes nothing: the views stay as they are.
    page.baseInfo()->setShowData(PersonHealthRecord());
    // The default record put "TK_Unknown" into the gender label as a marker. It is still there
    // after the repeated click, which shows that the click did not clear the view a second time.
    page.treeItemClicked(node(4, HealthRecordsWidget::kGroupNode));
    QCOMPARE(labelText(page.baseInfo(), "labelGenderValue"), QStringLiteral("TK_Unknown"));
}

// A person moved to another library shows under it at once, still chosen
// with his record; a page hidden at the time shows the move when shown.
void TestHealthRecords::movedPersonFollowsInTheTree()
{
    constexpr int kOffice = 4;
    constexpr int kVisitors = 3;
    HealthRecordsWidget page;
    page.show();
    QTRY_COMPARE_WITH_TIMEOUT(libraryOf(page.tree(), kBruno), QStringLiteral("Office"), 20000);
    // Making the item current selects it in the tree; the click handler is then called by hand
    // with the node stored in that item, as a real click would deliver it.
    page.tree()->setCurrentIndex(personItem(page.tree(), kBruno));
    page.treeItemClicked(page.tree()->currentIndex().data(Qt::UserRole + 1).value<Node>());
    QCOMPARE(labelText(page.baseInfo(), "labelClassValue"), QStringLiteral("Staff/Office"));

    QVERIFY(movePerson(kBruno, kOffice, kVisitors));
    QTRY_COMPARE_WITH_TIMEOUT(libraryOf(page.tree(), kBruno), QStringLiteral("Visitors"), 20000);
    // The item is looked up again after the move, because an index taken before a reload need not
    // refer to the same row afterwards.
    QCOMPARE(page.tree()->currentIndex(), personItem(page.tree(), kBruno));
    QTRY_COMPARE(labelText(page.baseInfo(), "labelClassValue"), QStringLiteral("Face libraries/Visitors"));

    page.hide();
    QVERIFY(movePerson(kBruno, kVisitors, kOffice));
    // Waits twice the time that ReloadOnChange lets changes settle. A page that reloaded while
    // hidden would have done so by now, so finding the old library next means that the reload was
    // held back.
    QTest::qWait(2 * ReloadOnChange::kSettleMs);
    QCOMPARE(libraryOf(page.tree(), kBruno), QStringLiteral("Visitors"));
    page.show();
    QTRY_COMPARE_WITH_TIMEOUT(libraryOf(page.tree(), kBruno), QStringLiteral("Office"), 20000);
}

void TestHealthRecords::searchTabReloadsOnEverySwitch()
{
    HealthRecordsWidget page;
    const int treeBefore = count(kArchive);
    page.show();
    QTRY_COMPARE_WITH_TIMEOUT(count(kArchive), treeBefore + 1, 20000); // the tree's persons
    // The second baseline is taken only after the tree's own request has been journaled; if that
    // entry came in later, it would be counted as one of the tab switches.
    const int before = count(kArchive);
    page.tabs()->setCurrentIndex(1);
    QCOMPARE(count(kArchive), before + 1);
    QCOMPARE(lastFields(kArchive)["page_num"].toInt(), 1);
    page.tabs()->setCurrentIndex(0);
    QCOMPARE(count(kArchive), before + 1);
    page.tabs()->setCurrentIndex(1);
    QCOMPARE(count(kArchive), before + 2);
}

void TestHealthRecords::treeAsksTheRestOfACappedPage()
{
    // 1,005 persons in one group: the platform caps a page at 1,000.
    QVERIFY(m_platform->control({ "add-persons", "--group", "3", "--count", "1005" }));
    HealthRecordsWidget page;
    const int before = count(kArchive);
    // At least 1,125 persons are there now: the 1,005 added and 120 or more from before. The first
    // page holds 1,000 of them, so a second request has to fetch the rest, which makes two.
    page.initPersonGroup();
    // The platform writes its journal line after the answer leaves.
    QTRY_COMPARE_WITH_TIMEOUT(count(kArchive), before + 2, 20000);
    // getAllItemData() returns the groups along with the persons, so only nodes of the person type
    // are counted.
    QVector<Node> nodes;
    page.tree()->getAllItemData(nodes);
    const int persons = int(std::count_if(nodes.begin(), nodes.end(),
        [](const Node &n) { return n.type == HealthRecordsWidget::kPersonNode; }));
    QVERIFY2(persons >= 1005 + 120, qPrintable(QString::number(persons)));
}

void TestHealthRecords::sizeAndSightChecks_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    const QString range = QStringLiteral("TK_NumberRand 1.0-300.0");
    const QString sight = QStringLiteral("TK_InvalidSightFormat");
    // The limits themselves are 1.0 and 300.0, so 0.5 and 301 fall just outside. Text that is no
    // number gets the same range message, while an empty field has a message of its own in both
    // kinds of field.
    QTest::newRow("height 170.5") << "lineEditHeight" << "170.5" << QString();
    QTest::newRow("height 0.5") << "lineEditHeight" << "0.5" << range;
    QTest::newRow("height 301") << "lineEditHeight" << "301" << range;
    QTest::newRow("height empty") << "lineEditHeight" << "" << "TK_StrCanNotEmpty";
    QTest::newRow("weight text") << "lineEditWeight" << "abc" << range;
    // The eyesight rows accept one digit, a point or a slash, and one more digit. "10.0" has a
    // digit too many before the point, "1.05" one too many after it, and "1" has no decimal at
    // all.
    QTest::newRow("sight 1.0") << "lineEditSightLeft" << "1.0" << QString();
    QTest::newRow("sight 5.0") << "lineEditSightRight" << "5.0" << QString();
    QTest::newRow("sight 4/5") << "lineEditSightLeft" << "4/5" << QString();
    QTest::newRow("sight 10.0") << "lineEditSightLeft" << "10.0" << sight;
    QTest::newRow("sight 1.05") << "lineEditSightLeft" << "1.05" << sight;
    QTest::newRow("sight 1") << "lineEditSightRight" << "1" << sight;
    QTest::newRow("sight a.b") << "lineEditSightRight" << "a.b" << sight;
    QTest::newRow("sight empty") << "lineEditSightRight" << "" << "TK_StrCanNotEmpty";
}

void TestHealthRecords::sizeAndSightChecks()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, error);
    // No person is loaded, since the check depends on the field and its text alone.
    HealthBaseInfoWidget widget;
    auto *edit = widget.findChild<QLineEdit *>(field);
    edit->setText(text);
    QCOMPARE(widget.verifyLineEdit(edit), error.isEmpty());
    if (!error.isEmpty()) {
        // A rejected text is erased and the reason takes the place of the placeholder, which only
        // shows while the field is empty. The two checks therefore belong together.
        QVERIFY(edit->text().isEmpty());
        QCOMPARE(edit->placeholderText(), error);
    }
}

void TestHealthRecords::savedValuesAreJournaled_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<double>("saved");
    QTest::newRow("decimal") << "4.8" << 4.8;
    // The slash stands for the decimal point and is not a division: "4/5" is saved as 4.5, not
    // 0.8.
    QTest::newRow("slash as the point") << "4/5" << 4.5;
}

// Goes through the whole path of an edit: load the record, enter edit mode by the button, fill the
// four fields, save, and compare the journaled request with what was typed.
void TestHealthRecords::savedValuesAreJournaled()
{
    QFETCH(QString, left);
    QFETCH(double, saved);
    HealthBaseInfoWidget widget;
    widget.queryHealthArchive(kAlice);
    child<QPushButton>(&widget, "pushButtonUpdateRecords")->click();
    QVERIFY(widget.isEditMode());
    child<QLineEdit>(&widget, "lineEditHeight")->setText(QStringLiteral("170.5"));
    child<QLineEdit>(&widget, "lineEditWeight")->setText(QStringLiteral("60"));
    child<QLineEdit>(&widget, "lineEditSightLeft")->setText(left);
    child<QLineEdit>(&widget, "lineEditSightRight")->setText(QStringLiteral("5.0"));
    const int before = count(kAdd);
    child<QPushButton>(&widget, "pushButtonSave")->click();
    QCOMPARE(count(kAdd), before + 1);
    const QJsonObject archive = lastFields(kAdd)["health_archive"].toObject();
    QCOMPARE(archive["obj_id"].toInt(), kAlice);
    QCOMPARE(archive["height"].toDouble(), 170.5);
    // 4.8 has no exact binary form and may lose digits on its way through the message, so it is
    // compared within a tolerance. 170.5 is exact in binary and can be compared directly.
    QVERIFY(qAbs(archive["left_eyesight"].toDouble() - saved) < 1e-4);
    QVERIFY(!widget.isEditMode());
    // The label keeps the left value as it was typed, so the row with the slash reads "4/5/5.0"
    // although 4.5 was saved.
    QCOMPARE(labelText(&widget, "labelSightShowValue"), left + QStringLiteral("/5.0"));
    QTRY_COMPARE(toastText(), QStringLiteral("TK_SaveSuccess"));
}

// The save has to check all four fields and not stop at the first bad one, so that the operator
// sees each problem after one click. Nothing is sent, and edit mode stays on for the corrections.
void TestHealthRecords::fourInvalidFieldsEmptiedAtOnce()
{
    HealthBaseInfoWidget widget;
    widget.queryHealthArchive(kAlice);
    widget.setEditMode(true);
    for (const char *name : { "lineEditHeight", "lineEditWeight", "lineEditSightLeft", "lineEditSightRight" })
        child<QLineEdit>(&widget, name)->setText(QStringLiteral("x"));
    const int before = count(kAdd);
    child<QPushButton>(&widget, "pushButtonSave")->click();
    QCOMPARE(count(kAdd), before);
    for (const char *name : { "lineEditHeight", "lineEditWeight", "lineEditSightLeft", "lineEditSightRight" }) {
        QVERIFY(child<QLineEdit>(&widget, name)->text().isEmpty());
        QVERIFY(!child<QLineEdit>(&widget, name)->placeholderText().isEmpty());
    }
    QVERIFY(widget.isEditMode());
}

void TestHealthRecords::recordShowsIdentityAndButtonRule()
{
    HealthBaseInfoWidget widget;
    // isVisible() is false for the children of a window that is not shown, so without this line
    // the checks for hidden buttons would pass whatever the widget did.
    widget.show();
    widget.queryHealthArchive(kCarla);
    QCOMPARE(labelText(&widget, "labelNameValue"), QStringLiteral("Carla Wu"));
    // Carla has no exam entries, so there is no history to open and no value for the unit label to
    // follow, yet a first record can still be entered.
    QVERIFY(!child<QPushButton>(&widget, "pushButtonHistory")->isVisible());
    QVERIFY(!child<QLabel>(&widget, "labelCm")->isVisible());
    QVERIFY(child<QPushButton>(&widget, "pushButtonUpdateRecords")->isVisible());

    widget.queryHealthArchive(kBruno);
    QVERIFY(child<QPushButton>(&widget, "pushButtonHistory")->isVisible());
    QCOMPARE(child<QLineEdit>(&widget, "lineEditHeight")->text(), QStringLiteral("177"));
    QCOMPARE(labelText(&widget, "labelSightShowValue"), QStringLiteral("4.9/4.8"));

    // A record built by hand reaches cases the seeded persons do not cover: markup in the name, a
    // birthday with a time, and a group id the cache does not hold.
    PersonHealthRecord record;
    record.name = "<b>X</b>";
    record.birthday = "1990-01-01 00:00:00";
    record.person_group_id = 999;
    // 0 and 3 lie on either side of the two known genders, 1 and 2, so both ends of the fallback
    // are covered.
    for (int gender : { 0, 3 }) {
        record.gender = gender;
        widget.setShowData(record);
        QCOMPARE(labelText(&widget, "labelGenderValue"), QStringLiteral("TK_Unknown"));
    }
    QCOMPARE(labelText(&widget, "labelBirthdayValue"), QStringLiteral("1990-01-01"));
    QCOMPARE(labelText(&widget, "labelClassValue"), QStringLiteral("TK_Unknown"));
    QCOMPARE(child<QLabel>(&widget, "labelNameValue")->textFormat(), Qt::PlainText);
}

void TestHealthRecords::readOnlyNeverShowsHistoryOrUpdate()
{
    HealthBaseInfoWidget widget;
    // The mode is set before the record is loaded, because it is the loading that decides which
    // buttons show.
    widget.setReadOnlyMode();
    widget.show();
    widget.queryHealthArchive(kAlice);
    auto *history = child<QPushButton>(&widget, "pushButtonHistory");
    auto *update = child<QPushButton>(&widget, "pushButtonUpdateRecords");
    QVERIFY(!history->isVisible() && !update->isVisible());
    // Even an explicit switch to edit mode and a click on save must not bring either button back.
    widget.setEditMode(true);
    child<QPushButton>(&widget, "pushButtonSave")->click();
    QVERIFY(!widget.isEditMode());
    QVERIFY(!history->isVisible() && !update->isVisible());
}

void TestHealthRecords::historyListsEveryEntry()
{
    HealthHistoryWidget history;
    history.queryHistory(kBruno);
    auto *table = history.findChild<ZqTableView *>(QStringLiteral("widgetTable"));
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(lastFields(kArchive)["all_info"].toInt(), 0);
    // The first column numbers the entries from 1, while the table's rows count from 0.
    for (int row = 0; row < 3; ++row)
        QCOMPARE(table->getItemText(row, 0), QString::number(row + 1));
    // Newest first: 177 / 74, then 177 / 72.5, then 176 / 70.
    QCOMPARE(table->getItemText(0, 2), QStringLiteral("177cm"));
    QCOMPARE(table->getItemText(0, 3), QStringLiteral("74kg"));
    QCOMPARE(table->getItemText(1, 4), QStringLiteral("5.0/4.8"));
    QCOMPARE(table->getItemText(2, 3), QStringLiteral("70kg"));
    QCOMPARE(labelText(&history, "labelClassValue"), QStringLiteral("Staff/Office"));

    // The same widget is used again, so Bruno's three rows must go even though Carla has no
    // entries to replace them, and her name must still be filled in.
    history.queryHistory(kCarla);
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(labelText(&history, "labelNameValue"), QStringLiteral("Carla Wu"));
}

void TestHealthRecords::pictureOfAnotherPersonIsIgnored()
{
    // Slows the transfer of Bruno's picture, so that it arrives after the widget has moved on to
    // Carla and her picture has been asked for.
    QVERIFY(m_platform->control({ "transfer", "--slow", "1000", "--path", "*bruno*", "--times", "5" }));
    HealthBaseInfoWidget widget;
    widget.queryHealthArchive(kBruno);
    widget.queryHealthArchive(kCarla);
    QString path;
    PersonHealthRecord record;
    // The comma expression reads the path and the record afresh at each poll and then tests the
    // path. Reading them once before the loop would test the same old value until the timeout.
    QTRY_VERIFY_WITH_TIMEOUT(
        (widget.getShowData(path, record), path != QLatin1String(HealthBaseInfoWidget::kNoDataPicture)), 30000);
    QVERIFY2(path.endsWith(QStringLiteral("carla.jpg")), qPrintable(path));
    QVERIFY(PlatformHarness::settleTransfers()); // Bruno's picture has come and gone
    // Only this second look, after the slow transfer has ended, shows that the late picture did
    // not replace Carla's.
    widget.getShowData(path, record);
    QVERIFY2(path.endsWith(QStringLiteral("carla.jpg")), qPrintable(path));
    QCOMPARE(QString::fromStdString(record.name), QStringLiteral("Carla Wu"));
    // init() clears forced answers but not transfer rules, so the slowdown is taken back here;
    // repeats not yet used up would delay later tests.
    m_platform->control({ "transfer", "--clear" });
}

void TestHealthRecords::diagnosisCardTexts_data()
{
    QTest::addColumn<int>("illness");
    QTest::addColumn<QString>("reason");
    QTest::newRow("0") << 0 << "TK_CommonCold";
    QTest::newRow("1") << 1 << "TK_SeriousCold";
    QTest::newRow("2") << 2 << "TK_SeriousCold";
}

void TestHealthRecords::diagnosisCardTexts()
{
    QFETCH(int, illness);
    QFETCH(QString, reason);
    OvertempDiagnosis diagnosis;
    diagnosis.illness = illness;
    diagnosis.time = "2020-03-05 10:11:12";
    diagnosis.handler = "operator";
    diagnosis.temperature = 37.26;
    // infoOf() needs no widget and no download; the picture's path is only passed along, so a file
    // that does not exist will do. Of the time "2020-03-05 10:11:12" only the month and the day
    // are kept.
    const HealthDynamicInfo info = HealthDynamicWidget::infoOf(diagnosis, QStringLiteral("/none.jpg"));
    QCOMPARE(info.illnessReason, reason);
    QCOMPARE(info.time, QStringLiteral("03-05"));
    QCOMPARE(info.handler, QStringLiteral("operator"));
}

void TestHealthRecords::cardAndDialog()
{
    HealthDynamicInfo info;
    info.temperature = 37.26f;
    info.time = QStringLiteral("03-05");
    HealthDynamicPic card(info);
    // The card rounds to one decimal, so 37.26 reads 37.3, while the dialog opened from it shows
    // two decimals.
    QCOMPARE(labelText(&card, "labelTempValue"), QStringLiteral("37.3"));
    child<QPushButton>(&card, "pushButtonNext")->click();
    HealthDynamicDlg *dialog = card.dialog();
    QVERIFY(dialog->isVisible());
    QCOMPARE(labelText(dialog, "labelTempValue"), QStringLiteral("37.26"));
    // Both request kinds are added up, so the check after the click on OK shows that the dialog
    // just closes: it neither saves a record nor asks for the diagnoses again.
    const int before = count(kAdd) + count(kDiagnosis);
    child<QPushButton>(dialog, "pushButtonOk")->click();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(count(kAdd) + count(kDiagnosis), before);
}

// A card as wide as the dynamics column of a 1280 x 720 window shows its
// captions whole and its values whole, wrapped where they must be (it cut
// them to "Tempera", "Diagnos" and "Commor").
void TestHealthRecords::cardFitsTheDynamicsColumn()
{
    HealthDynamicInfo info;
    info.temperature = 37.6f;
    info.illnessReason = QStringLiteral("Common cold");
    info.handler = QStringLiteral("Administrator");
    info.time = QStringLiteral("2026-12-12 10:00:00");
    HealthDynamicPic card(info);
    const struct {
        const char *name;
        const char *text;
    } captions[] = { { "labelTemp", "Temperature" }, { "labelIllnessReason", "Diagnosis" },
        { "labelProcess", "Handled by" } };
    // Fixed English words are put into the captions, so the widths measured do not depend on which
    // translation is loaded.
    for (const auto &caption : captions)
        child<QLabel>(&card, caption.name)->setText(QLatin1String(caption.text));
    card.resize(290, 150);
    card.show();
    // The labels get their final sizes when the layout runs for the shown window; measured
    // earlier, they would have sizes that mean nothing.
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    for (QLabel *label : card.findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        const QString where = label->objectName() + ": " + label->text();
        // A label that wraps is whole when the height its text needs at the current width fits.
        // One that does not wrap is whole when its single line is no wider than the contents area,
        // which leaves out margins and frame.
        if (label->wordWrap())
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(where));
        else
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
                qPrintable(where));
        QVERIFY2(card.rect().contains(label->geometry()), qPrintable(where));
    }
}

void TestHealthRecords::fiftyCardsAtMost()
{
    HealthDynamicWidget widget;
    // The counter goes into the time label as a marker, so the checks can tell which card sits in
    // which row. With 51 cards added, number 51 is on top, number 2 is last and number 1 has been
    // dropped.
    for (int i = 1; i <= 51; ++i) {
        HealthDynamicInfo info;
        info.time = QString::number(i);
        widget.addDynamicItem(info);
    }
    QListWidget *list = widget.list();
    QCOMPARE(list->count(), 50);
    auto timeOf = [list](int row) {
        // The cards are widgets set on the list's items, so the text is read from the item's
        // widget; the item itself is not asked for one.
        return list->itemWidget(list->item(row))->findChild<QLabel *>(QStringLiteral("labelTimeValue"))->text();
    };
    QCOMPARE(timeOf(0), QStringLiteral("51"));
    QCOMPARE(timeOf(49), QStringLiteral("2"));
}

void TestHealthRecords::unknownServerGivesTip()
{
    QVERIFY(m_platform->control({ "diagnosis", "--person", "1", "--server-uid", "YXA-9999" }));
    HealthDynamicWidget widget;
    widget.show();
    widget.queryDynamics(kAlice);
    QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("TK_ConnectYXAFaile! YXA-9999"), 20000);
    // A diagnosis whose server is unknown cannot have its picture fetched, so it must not remain
    // counted as a running download.
    QCOMPARE(widget.pendingDownloads(), 0);
}

void TestHealthRecords::lateDownloadsOfAnotherPersonAddNoCard()
{
    QVERIFY(m_platform->control({ "transfer", "--slow", "2000", "--times", "10" }));
    HealthDynamicWidget widget;
    widget.queryDynamics(kBruno);
    // Makes sure the situation under test exists: if the downloads had already ended, the rest
    // would pass without proving anything.
    QVERIFY(widget.pendingDownloads() > 0);
    widget.queryDynamics(kCarla);
    // Changing the person gives up Bruno's downloads at once, though their transfers go on. Carla
    // has no diagnoses at this point of the run, so nothing new is counted either.
    QCOMPARE(widget.pendingDownloads(), 0);
    QVERIFY(PlatformHarness::settleTransfers());
    QCOMPARE(widget.list()->count(), 0);
    // The second half does the same with clearDynamics(), where no other person follows: cards
    // arriving late must be dropped then, too.
    widget.queryDynamics(kBruno);
    widget.clearDynamics();
    QVERIFY(PlatformHarness::settleTransfers());
    QCOMPARE(widget.list()->count(), 0);
    m_platform->control({ "transfer", "--clear" });
}

void TestHealthRecords::seededPersonHasThreeCards()
{
    HealthDynamicWidget widget;
    widget.queryDynamics(kBruno);
    // A card is added when its picture has been fetched, so the list fills some time after
    // queryDynamics() has returned.
    QTRY_COMPARE_WITH_TIMEOUT(widget.list()->count(), 3, 30000);
    QCOMPARE(lastFields(kDiagnosis)["page_size"].toInt(), 50);
    // Newest on top once all arrived is not promised: completion order.
    QStringList reasons;
    // The cards' order can differ from run to run, so the reasons are collected from all rows and
    // counted instead of being compared row by row.
    for (int row = 0; row < 3; ++row)
        reasons << widget.list()
                       ->itemWidget(widget.list()->item(row))
                       ->findChild<QLabel *>(QStringLiteral("labelIllnessReasonValue"))
                       ->text();
    QCOMPARE(reasons.count(QStringLiteral("TK_SeriousCold")), 1);
}

// A person's readings of today as "hh:mm:ss temperature", in time order.
QStringList todaysReadings(int personId)
{
    const QDateTime now = HealthClock::now();
    OstrelGetPersonTempRequestMessage request;
    request.person_id = personId;
    request.setStartTime(now.date().toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toStdString());
    request.setEndTime(now.date().toString(QStringLiteral("yyyy-MM-dd 23:59:59")).toStdString());
    OstrelGetPersonTempResponseMessage stored;
    QStringList out;
    // A failed request gives a text that no reading can equal, so that it is not mistaken for a
    // day without readings and shows up in the failure message.
    if (!KPTClientHealthRecords::getInstance()->getPersonTemp(request, stored))
        return { QStringLiteral("not read") };
    // mid(11) skips the date and the space after it: a reading at "2020-03-05 10:11:12" of 39.2
    // becomes "10:11:12 39.2".
    for (const ST_PersonTemperature &reading : stored.readings)
        out << QString::fromStdString(reading.time).mid(11) + QLatin1Char(' ')
                + QString::number(reading.temperature, 'f', 1);
    return out;
}

void TestHealthRecords::processedOverTemperatureAddsADiagnosis_data()
{
    // The actual temperature the operator confirms, and the one the
    // alarm's reading then holds.
    QTest::addColumn<float>("actual");
    QTest::addColumn<QString>("reading");
    QTest::newRow("as measured") << 39.2f << QStringLiteral("39.2");
    QTest::newRow("corrected") << 38.6f << QStringLiteral("38.6");
}

void TestHealthRecords::processedOverTemperatureAddsADiagnosis()
{
    // Carla's over-temperature alarm of 39.2, confirmed "over temperature"
    // (2): a diagnosis of the measurement, which stays one reading of her
    // archive, of the confirmed temperature, at the time it was measured.
    QFETCH(float, actual);
    QFETCH(QString, reading);
    // This goes to the platform object itself because the answer is needed: it carries the id of
    // the new alarm, which the processing step has to name. A missing id reads as 0 and fails the
    // check below.
    const QJsonObject pushed = m_platform->platform().control(
        { "overtemp", "--channel", "DEV00002_003", "--person", QString::number(kCarla), "--temperature", "39.2" });
    const int alarmId = pushed.value(QStringLiteral("id")).toInt();
    QVERIFY(alarmId > 0);
    QStringList readings = todaysReadings(kCarla);
    QVERIFY2(!readings.isEmpty() && readings.last().endsWith(QStringLiteral(" 39.2")), qPrintable(readings.join(',')));
    // Returns the number of Carla's diagnoses, or -1 when the request fails, so that a failure is
    // not taken for "none". One page of 50 is read, so the count is right only up to that many.
    const auto diagnoses = [] {
        OstrelGetOvertempDiagnosisRequestMessage request;
        request.person_id = kCarla;
        request.page_num = 1;
        request.page_size = 50;
        OstrelGetOvertempDiagnosisResponseMessage answer;
        return KPTClientHealthRecords::getInstance()->getOvertempDiagnosis(request, answer)
            ? int(answer.diagnoses.size())
            : -1;
    };
    // The test runs once for each data row and its diagnoses stay on the platform, so the second
    // run starts with one more than the first. Hence a baseline instead of a fixed number.
    const int cards = diagnoses();
    QVERIFY(cards >= 0);

    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    OstrelProcessOverTemperatureAlarm step;
    step.set_alarm_id(alarmId);
    step.set_process_state(2);
    step.set_actual_temperature(actual);
    step.set_confirmation(2);
    step.set_reason_id(3);
    QVERIFY(manager->processOverTempAlarm({ step }));

    // left(9) keeps the time and the space, "10:11:12 ", and the confirmed temperature replaces
    // the rest. Comparing the whole list then shows at once that the time is unchanged, that no
    // second reading was added and that the earlier readings are as before.
    readings.last() = readings.last().left(9) + reading;
    QCOMPARE(todaysReadings(kCarla), readings);
    QCOMPARE(diagnoses(), cards + 1);
    HealthDynamicWidget widget;
    widget.queryDynamics(kCarla);
    QTRY_COMPARE_WITH_TIMEOUT(widget.list()->count(), cards + 1, 30000);
    QWidget *card = widget.list()->itemWidget(widget.list()->item(0));
    QCOMPARE(labelText(card, "labelTempValue"), reading);
    QCOMPARE(labelText(card, "labelIllnessReasonValue"), QStringLiteral("TK_SeriousCold"));
    QCOMPARE(labelText(card, "labelProcessValue"), QStringLiteral("admin"));
    QCOMPARE(labelText(card, "labelTimeValue"), QDate::currentDate().toString(QStringLiteral("MM-dd")));
}

// A seeded person measured today (an over-temperature push, then the
// diagnosis of its processing): both are stored readings, and the record,
// the search by last measurement and the trend chart agree with them.
void TestHealthRecords::measurementsAreReadingsOfEveryPage()
{
    const QString alice = QString::number(kAlice);
    QVERIFY(m_platform->control(
        { "overtemp", "--channel", "DEV00002_003", "--person", alice, "--temperature", "38.2" }));
    QVERIFY(m_platform->control({ "diagnosis", "--person", alice, "--temperature", "38.6" }));
    const QDateTime now = HealthClock::now();
    const QString today = now.date().toString(QStringLiteral("yyyy-MM-dd"));

    OstrelGetPersonTempRequestMessage request;
    request.person_id = kAlice;
    request.setStartTime((today + QStringLiteral(" 00:00:00")).toStdString());
    // The range ends a minute after now, so that a reading stamped close to this moment still
    // falls inside it.
    request.setEndTime(now.addSecs(60).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString());
    OstrelGetPersonTempResponseMessage stored;
    QVERIFY(KPTClientHealthRecords::getInstance()->getPersonTemp(request, stored));
    QStringList values;
    // Each value is brought back to one decimal before it is added, so that binary noise in the
    // stored numbers does not enter the expected average. 38.2 and 38.6 alone would give 38.4.
    double sum = 0;
    for (const ST_PersonTemperature &reading : stored.readings) {
        values << QString::number(reading.temperature, 'f', 1);
        sum += QString::number(reading.temperature, 'f', 1).toDouble();
    }
    // Earlier tests may have left readings of today for this person, so no fixed count is
    // expected, only that the push is present and that the diagnosis, made after it, comes last.
    QVERIFY2(values.contains(QStringLiteral("38.2")) && values.last() == QStringLiteral("38.6"),
        qPrintable(values.join(' ')));

    // The record: the latest reading, above the normal maximum.
    OstrelGetHealthArchiveRequestMessage query;
    query.setName("Alice Chen");
    query.page_num = 1;
    query.page_size = 10;
    OstrelGetHealthArchiveResponseMessage records;
    QVERIFY(KPTClientHealthRecords::getInstance()->queryHealthRecords(query, records));
    QCOMPARE(int(records.records.size()), 1);
    QCOMPARE(QString::number(records.records.front().body_temperature, 'f', 1), QStringLiteral("38.6"));
    QCOMPARE(records.records.front().abnormal_temperature, 1);

    // The search by last measurement: measured after this morning.
    HealthSearchWidget search;
    child<QLineEdit>(&search, "lineEditName")->setText(QStringLiteral("Alice Chen"));
    // Index 2 is the choice that enables the date field and sends time_mode 3, as
    // pagingAndFilters() checks.
    child<QComboBox>(&search, "comboBoxTime")->setCurrentIndex(2);
    child<QDateTimeEdit>(&search, "dateTimeEdit")->setDateTime(QDateTime(now.date(), QTime(0, 0)));
    child<QPushButton>(&search, "pushButtonSearch")->click();
    QCOMPARE(search.table()->rowCount(), 1);

    // The chart: today's point is the average of today's readings, and
    // the hour view of today holds the hour measured.
    HealthChartViewWidget chart;
    chart.resize(700, 320);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    chart.showPersonTemperature(kAlice);
    const HealthChartPoints days = chart.buildDayPoints();
    // The seven day points run from six days ago at index 0 to today at index 6, so last() and the
    // index 6 used below are both today.
    QCOMPARE(days.last().label, now.date().toString(QStringLiteral("MM-dd")));
    QVERIFY(qAbs(days.last().value - sum / values.size()) < 0.001);
    chart.slotPointClicked(QPointF(6, days.last().value));
    const HealthChartPoints hours = chart.buildHourPoints(6);
    // The hour points are indexed by the hour of the day, from 0 to 23, so the current hour serves
    // directly as the index.
    QVERIFY(hours.at(now.time().hour()).hasData());
}

void TestHealthRecords::emptyFrame()
{
    HealthChartViewWidget chart;
    chart.resetChart();
    const QStringList days = categories(chart.chart());
    QCOMPARE(days.size(), 7);
    QCOMPARE(days.last(), HealthClock::now().date().toString(QStringLiteral("MM-dd")));
    auto *axisY = qobject_cast<QValueAxis *>(chart.chart()->axes(Qt::Vertical).value(0));
    // With nothing to draw, the scale has the same ends, 35 and 41, that scaleRange() gives when
    // all points lie well inside them.
    QCOMPARE(axisY->min(), 35.0);
    QCOMPARE(axisY->max(), 41.0);
    QCOMPARE(pointCount(chart.chart()), 0);
}

void TestHealthRecords::seededWeekAndHours()
{
    HealthChartViewWidget chart;
    chart.resize(700, 320);
    chart.show();
    // The number of scale labels and the mapping from values to pixels depend on the size of the
    // plot, which is settled only once the window is shown.
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    chart.showPersonTemperature(kBruno);
    const HealthChartPoints days = chart.buildDayPoints();
    // Every reading counts at its value: today - 6 holds 36.7, 29.5 and
    // 36.9; today - 5 the 42.5 and 42.9 with the diagnosis of 37.6;
    // today - 3 has none.
    QVERIFY(qAbs(days.at(0).value - (36.7 + 29.5 + 36.9) / 3) < 0.001);
    // The three readings add up to 123.0, so the day's point lies at exactly 41.0, the upper end
    // of the default scale. That is why the top is expected at 42 further down.
    QVERIFY(qAbs(days.at(1).value - (42.5 + 37.6 + 42.9) / 3) < 0.001);
    QVERIFY(!days.at(3).hasData());
    // A day without readings breaks the line instead of being bridged, so the gap at index 3
    // leaves two series, one on each side.
    QCOMPARE(lines(chart.chart()).size(), 2);
    // The scale holds the lowest day (34.4) with room below it, on labels
    // two degrees apart: nine steps of one are more than the chart holds.
    auto *axisY = qobject_cast<QValueAxis *>(chart.chart()->axes(Qt::Vertical).value(0));
    QCOMPARE(axisY->min(), 32.0);
    QCOMPARE(axisY->max(), 42.0);
    // From 32 to 42 in steps of two there are five steps and so six labels.
    QCOMPARE(axisY->tickCount(), 6);
    // The value is turned into a pixel position, because room for the marker is a matter of pixels
    // and not of degrees. The first series is used since it contains day 1.
    const QPointF top = chart.chart()->mapToPosition(QPointF(1, days.at(1).value), lines(chart.chart()).first());
    QVERIFY2(top.y() - chart.chart()->plotArea().top() >= 12,
        qPrintable(QStringLiteral("%1 in %2").arg(top.y()).arg(chart.chart()->plotArea().top())));

    // A wheel turn up over the third column: the hours of today - 4.
    ZqChartView *view = chart.chartView();
    // In a view 700 pixels wide this gives 203, three pixels inside the third of seven columns.
    // The offset keeps the point off the border between two columns.
    const QPoint third(view->width() / 7 * 2 + 3, view->height() / 2);
    QWheelEvent up(QPointF(third), QPointF(view->mapToGlobal(third)), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    // A scroll area such as the chart view gets its wheel events through its viewport, so the
    // event is sent there and not to the view itself.
    QApplication::sendEvent(view->viewport(), &up);
    QVERIFY(!chart.isDayView());
    QCOMPARE(chart.shownDayIndex(), 2);
    const QStringList hours = categories(chart.chart());
    QCOMPARE(hours.size(), 24);
    QCOMPARE(hours.first(), QStringLiteral("00:00"));
    auto *axisX = qobject_cast<QBarCategoryAxis *>(chart.chart()->axes(Qt::Horizontal).value(0));
    QCOMPARE(axisX->titleText(), HealthClock::now().date().addDays(-4).toString(QStringLiteral("yyyy-MM-dd")));
    QCOMPARE(lines(chart.chart()).size(), 1);
    // Five readings and the diagnosis at 10:00.
    QCOMPARE(lines(chart.chart()).first()->count(), 6);

    QWheelEvent down(QPointF(third), QPointF(view->mapToGlobal(third)), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &down);
    QVERIFY(chart.isDayView());
    QCOMPARE(categories(chart.chart()).size(), 7);
    // A click on a day's point opens its hours; a second click returns.
    chart.slotPointClicked(QPointF(4, 37.2));
    QCOMPARE(chart.shownDayIndex(), 4);
    // An x of 10 is past the last day index, yet the click is fine here: in the hour view a click
    // leads back to the days wherever it falls.
    chart.slotPointClicked(QPointF(10, 37.2));
    QVERIFY(chart.isDayView());
}

void TestHealthRecords::everyReadingAtItsValue_data()
{
    // Readings of today - 1 (hour, temperature), the points the hour view
    // draws and the day's point.
    QTest::addColumn<QList<QPointF>>("readings");
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<double>("day");
    QTest::newRow("above 41") << QList<QPointF> { { 9, 42.5 }, { 15, 42.9 } }
                              << QList<QPointF> { { 9, 42.5 }, { 15, 42.9 } } << 42.7;
    QTest::newRow("pushed 41.8") << QList<QPointF> { { 8, 41.8 } } << QList<QPointF> { { 8, 41.8 } } << 41.8;
    QTest::newRow("below 35") << QList<QPointF> { { 7, 34.2 } } << QList<QPointF> { { 7, 34.2 } } << 34.2;
    QTest::newRow("exactly 35") << QList<QPointF> { { 6, 35.0 } } << QList<QPointF> { { 6, 35.0 } } << 35.0;
    QTest::newRow("a misread") << QList<QPointF> { { 12, 29.5 }, { 17, 36.9 } }
                               << QList<QPointF> { { 12, 29.5 }, { 17, 36.9 } } << 33.2;
    // 10.5 is half past ten and belongs to the hour of 10 like the reading at ten sharp, so the
    // two become one point at their average, (37.0 + 38.0) / 2 = 37.5.
    QTest::newRow("one hour averaged") << QList<QPointF> { { 10, 37.0 }, { 10.5, 38.0 } }
                                       << QList<QPointF> { { 10, 37.5 } } << 37.5;
}

void TestHealthRecords::everyReadingAtItsValue()
{
    QFETCH(QList<QPointF>, readings);
    QFETCH(QList<QPointF>, points);
    QFETCH(double, day);
    // Yesterday is used because its hours have all passed, whatever the time of the run. Among the
    // seven days it has index 5, which the checks below expect.
    const QDate yesterday = HealthClock::now().date().addDays(-1);
    std::vector<ST_PersonTemperature> stored;
    for (const QPointF &reading : readings) {
        ST_PersonTemperature entry;
        // The x of a reading is its hour with a fraction, turned into seconds since midnight: 10.5
        // gives 37,800 seconds, which is 10:30:00.
        entry.time = QDateTime(yesterday, QTime(0, 0))
                         .addSecs(qint64(reading.x() * 3600))
                         .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                         .toStdString();
        entry.temperature = reading.y();
        stored.push_back(entry);
    }
    HealthChartViewWidget chart;
    // The readings are set by hand and no person is asked for, so the normal bounds have to be
    // given as well.
    chart.setNormalRange(36.0f, 37.3f);
    chart.resize(700, 320);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    chart.setReadings(stored);
    // A chart's points, each inside the scale with room for its marker.
    const auto drawn = [&chart] {
        QList<QPointF> out;
        QChart *shown = chart.chart();
        const QRectF plot = shown->plotArea();
        for (QLineSeries *line : lines(shown)) {
            for (const QPointF &point : line->points()) {
                const QPointF at = shown->mapToPosition(point, line);
                // A point closer than four pixels to the plot's edge ends the collection with a
                // marker at x = -1. No day or hour has that x, so the caller's comparison of x
                // fails even where the number of points happens to agree.
                if (at.y() < plot.top() + 4 || at.y() > plot.bottom() - 4)
                    return QList<QPointF> { QPointF(-1, point.y()) };
                out << point;
            }
        }
        return out;
    };

    chart.setChartData(chart.buildDayPoints());
    const QList<QPointF> days = drawn();
    QCOMPARE(days.size(), 1);
    QCOMPARE(days.first().x(), 5.0);
    QVERIFY2(qAbs(days.first().y() - day) < 0.001, qPrintable(QString::number(days.first().y())));

    // The click opens the hours of the day at index 5; drawn() then reads the same chart again,
    // now holding the hour view.
    chart.slotPointClicked(QPointF(5, day));
    QCOMPARE(chart.shownDayIndex(), 5);
    const QList<QPointF> hours = drawn();
    QCOMPARE(hours.size(), points.size());
    for (int i = 0; i < points.size(); ++i) {
        QCOMPARE(hours.at(i).x(), points.at(i).x());
        QVERIFY2(qAbs(hours.at(i).y() - points.at(i).y()) < 0.001, qPrintable(QString::number(hours.at(i).y())));
    }
    // The tip of the highest point reads its value.
    chart.slotPointHoverd(hours.first(), true);
    // For the first row this is "42.5°C", which also shows that the tip is not limited to the
    // upper end of the default scale.
    QCOMPARE(chart.tipLabel()->text(), QString::number(points.first().y(), 'f', 1) + QStringLiteral("\u00b0C"));
}

void TestHealthRecords::scaleHoldsEveryPoint_data()
{
    // The lowest and highest point; the scale's ends and label count.
    QTest::addColumn<double>("lowest");
    QTest::addColumn<double>("highest");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("top");
    QTest::addColumn<int>("ticks");
    QTest::newRow("inside 35 to 41") << 36.2 << 38.9 << 35.0 << 41.0 << 7;
    // A point exactly on the upper end would have its marker cut off, so the top moves up one
    // degree; 35 to 42 in steps of one then has eight labels.
    QTest::newRow("at 41") << 36.2 << 41.0 << 35.0 << 42.0 << 8;
    // The low reading would need too many labels at one degree each. With steps of two, the range
    // from 28 to 42 has seven steps and eight labels.
    QTest::newRow("a misread") << 29.5 << 36.9 << 28.0 << 42.0 << 8;
    QTest::newRow("a day below 35") << 34.4 << 41.0 << 32.0 << 42.0 << 6;
    // However far off a value is, the number of labels has to stay small: here six steps of 2.0e11
    // reach from 0 to 1.2e12.
    QTest::newRow("a broken reading") << 36.5 << 1.0e12 << 0.0 << 1.2e12 << 7;
}

void TestHealthRecords::scaleHoldsEveryPoint()
{
    QFETCH(double, lowest);
    QFETCH(double, highest);
    QFETCH(double, bottom);
    QFETCH(double, top);
    QFETCH(int, ticks);
    // scaleRange() is called on the class and works from the two values alone, so this test needs
    // neither a window nor readings.
    const HealthChartViewWidget::ScaleRange scale = HealthChartViewWidget::scaleRange(lowest, highest);
    QCOMPARE(scale.bottom, bottom);
    QCOMPARE(scale.top, top);
    QCOMPARE(scale.ticks, ticks);
}

void TestHealthRecords::normalBoundAndBeforeBounds()
{
    HealthChartViewWidget chart;
    QVERIFY(chart.isNormalTemperature(45.0)); // no bounds read yet
    chart.setNormalRange(36.0f, 37.3f);
    // The two values lie on either side of the rounding limit: to one decimal, 37.34 reads 37.3
    // and is within the bound, while 37.36 reads 37.4 and is above it. The verdict so agrees with
    // the number shown.
    QVERIFY(chart.isNormalTemperature(37.34));
    QVERIFY(!chart.isNormalTemperature(37.36));
}

void TestHealthRecords::hoverTip()
{
    HealthChartViewWidget chart;
    chart.setNormalRange(36.0f, 37.3f);
    chart.show();
    chart.slotPointHoverd(QPointF(1, 38.2), true);
    QVERIFY(chart.tipLabel()->isVisible());
    QCOMPARE(chart.tipLabel()->text(), QStringLiteral("38.2\u00b0C"));
    // 38.2 is above the upper bound of 37.3, so the tip is red; 36.5 lies within the bounds and
    // gets the blue one below.
    QVERIFY(chart.tipLabel()->styleSheet().contains(QStringLiteral("rgba(255, 0, 0, 100)")));
    chart.slotPointHoverd(QPointF(1, 38.2), false);
    QVERIFY(!chart.tipLabel()->isVisible());
    chart.slotPointHoverd(QPointF(1, 36.5), true);
    QVERIFY(chart.tipLabel()->styleSheet().contains(QStringLiteral("rgba(66, 115, 246, 120)")));
}

void TestHealthRecords::narrowViewAndReset()
{
    HealthChartViewWidget chart;
    chart.show();
    chart.showPersonTemperature(kBruno);
    // Narrower than the seven days: a wheel turn does nothing.
    QCOMPARE(HealthChartViewWidget::wheelDayIndex(4, 5), -1);
    // Less than seven pixels leave no whole pixel for each day, so there is no column to name, and
    // -1 stands for that.
    QCOMPARE(HealthChartViewWidget::wheelDayIndex(0, 6), -1);
    // 703 / 7 gives columns of 100 whole pixels, with three left over at the right. Pixel 702
    // would then fall into a column 7 that does not exist, so it is counted to the last one, 6.
    QCOMPARE(HealthChartViewWidget::wheelDayIndex(702, 703), 6);
    QCOMPARE(HealthChartViewWidget::wheelDayIndex(200, 700), 2);

    // A reset forgets the person: a later click draws no readings.
    chart.resetChart();
    // The view still switches to hours after the reset; what must be gone are the readings of the
    // person shown before.
    chart.slotPointClicked(QPointF(2, 37.0));
    QVERIFY(!chart.isDayView());
    QCOMPARE(pointCount(chart.chart()), 0);
    // Day index 7 (the last pixels of a column) is clamped to today.
    chart.slotPointClicked(QPointF(0, 37.0));
    // Clicks switch back and forth: the one before this returned from the hour view to the days,
    // so this one opens hours again, with 7.2 held at the last index.
    chart.slotPointClicked(QPointF(7.2, 37.0));
    QCOMPARE(chart.shownDayIndex(), 6);
}

void TestHealthRecords::pagingAndFilters()
{
    HealthSearchWidget search;
    // Both arguments are below what the widget accepts. They are raised to page 1 and 10 rows, not
    // refused, and a request is still sent.
    search.slotGoToPage(0, 5);
    QJsonObject fields = lastFields(kArchive);
    QCOMPARE(fields["page_num"].toInt(), 1);
    QCOMPARE(fields["page_size"].toInt(), 10);
    QCOMPARE(fields["time_mode"].toInt(), 1);
    QVERIFY(!fields["search_time"].toString().isEmpty());
    QCOMPARE(fields["person_group_ids"].toArray(), QJsonArray { 1 });
    QCOMPARE(search.table()->rowCount(), 10);

    // Names over 20 characters send nothing.
    const int before = count(kArchive);
    // 21 characters is one more than the limit. The search is dropped before a request is built,
    // and the field is emptied as for the other invalid inputs.
    child<QLineEdit>(&search, "lineEditName")->setText(QString(21, QLatin1Char('a')));
    child<QPushButton>(&search, "pushButtonSearch")->click();
    QCOMPARE(count(kArchive), before);
    QVERIFY(child<QLineEdit>(&search, "lineEditName")->text().isEmpty());
    child<QLineEdit>(&search, "lineEditName")->setText(QStringLiteral("Bruno"));
    child<QComboBox>(&search, "comboBoxTime")->setCurrentIndex(2);
    QVERIFY(child<QDateTimeEdit>(&search, "dateTimeEdit")->isEnabled());
    // Readings after the start of yesterday: the seeded week's last reading
    // is yesterday morning, whatever the hour the test runs at.
    child<QDateTimeEdit>(&search, "dateTimeEdit")
        ->setDateTime(QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)));
    child<QPushButton>(&search, "pushButtonSearch")->click();
    fields = lastFields(kArchive);
    QCOMPARE(fields["name"].toString(), QStringLiteral("Bruno"));
    // The mode sent is the index of the choice plus one: the first choice gave 1 in the request
    // above, and index 2 gives 3.
    QCOMPARE(fields["time_mode"].toInt(), 3);
    QCOMPARE(search.table()->rowCount(), 1);
    QCOMPARE(search.table()->getItemText(0, 2), QStringLiteral("Staff/Office"));
}

void TestHealthRecords::temperatureRule_data()
{
    QTest::addColumn<float>("celsius");
    QTest::addColumn<int>("abnormal");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("exported");
    QTest::newRow("none") << 0.0f << 0 << QString() << QString() << QString();
    // The record is flagged abnormal, but a value this close to zero counts as no temperature.
    // That rule comes first, so no empty red label and no bare marker is produced.
    QTest::newRow("tiny") << 0.000001f << 1 << QString() << QString() << QString();
    QTest::newRow("normal") << 36.44f << 0 << "36.4\u00b0C" << QString() << "36.4\u00b0C";
    // An abnormal value leaves the plain text empty and fills the label instead, so the cell shows
    // one of the two. In the export, the prefix RED## asks for a red cell and does not end up in
    // the written text, as exportPagesAndRedCell() checks.
    QTest::newRow("abnormal") << 37.46f << 1 << QString() << "<font color=red> &nbsp;37.5\u00b0C </font>"
                              << "RED##37.5\u00b0C";
}

void TestHealthRecords::temperatureRule()
{
    QFETCH(float, celsius);
    QFETCH(int, abnormal);
    QFETCH(QString, text);
    QFETCH(QString, label);
    QFETCH(QString, exported);
    PersonHealthRecord record;
    record.body_temperature = celsius;
    record.abnormal_temperature = abnormal;
    const ZqTableData cell = HealthSearchWidget::temperatureCell(record);
    QCOMPARE(cell.text, text);
    QCOMPARE(cell.label, label);
    QList<QVariantList> rows;
    HealthSearchWidget::buildExportRows({ record }, rows);
    // The first row holds the headers, so one record gives two rows, and the temperature is the
    // seventh column, index 6.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).at(6).toString(), exported);
}

void TestHealthRecords::exportPagesAndRedCell()
{
    // Bruno's latest reading is abnormal.
    QVERIFY(m_platform->control({ "stats-event", "--source", "temperature", "--person", "2", "--celsius", "37.46" }));
    HealthSearchWidget search;
    auto *sizes = search.pageTool()->findChild<QComboBox *>(QStringLiteral("comboBoxPageSize"));
    QVERIFY(sizes);
    sizes->setCurrentIndex(1);
    QCOMPARE(search.pageTool()->getPageSize(), 50);
    const QString file = m_dir.filePath(QStringLiteral("all.xlsx"));
    HealthDialogs::setSaveChooser([file](QWidget *, const QString &, const QString &, const QString &) { return file; });
    // Stopped after its second page, the export writes nothing and says so.
    {
        forgetToasts();
        const int asked = count(kArchive);
        // Stops the export once its dialog shows 100 records, which is two pages of 50. It is
        // created before the export starts, because the click handler returns only when the export
        // is over.
        ProgressCancel operatorHand(&search, 100);
        search.on_pushButtonExport_clicked();
        QCOMPARE(operatorHand.seen(), 100);
        QCOMPARE(count(kArchive) - asked, 2);
        QCOMPARE(toastText(), PagedExport::stoppedText());
        QVERIFY(!search.findChild<DevProgressDialog *>());
        QVERIFY(!QFile::exists(file));
    }
    const int before = count(kArchive);
    search.on_pushButtonExport_clicked();
    // 122 library persons at 50 a page.
    QCOMPARE(count(kArchive), before + 3);
    // The journal also holds the requests of earlier tests, so the first page of this export is at
    // index "before". The 122 persons come as 50, 50 and 22.
    const QJsonArray asked = m_platform->journalOf(QLatin1String(kArchive));
    for (int page = 1; page <= 3; ++page)
        QCOMPARE(asked.at(before + page - 1).toObject()["fields"].toObject()["page_num"].toInt(), page);
    QTRY_COMPARE(toastText(), QStringLiteral("TK_ExportSuccess"));
    QVariantList header;
    const QList<QVariantList> rows = ExcelHelper::getInstance()->getExcelList(file, header);
    QCOMPARE(header.value(6).toString(), QStringLiteral("TK_BodyTemperature"));
    QCOMPARE(rows.size(), 122);
    int brunoRow = -1;
    // The row is searched by name, so the test does not depend on the order in which the platform
    // lists the persons.
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).value(0).toString() == QLatin1String("Bruno Li"))
            brunoRow = i;
    QVERIFY(brunoRow >= 0);
    QCOMPARE(rows.at(brunoRow).value(6).toString(), QStringLiteral("37.5\u00b0C"));
    // Rows read back start at 0 after the header, while the sheet counts from 1 with the header in
    // row 1, hence the 2: index 0 is G2. Column G is the seventh. The last six digits are the
    // colour, without a leading alpha part.
    QCOMPARE(fontColourOf(file, QStringLiteral("G%1").arg(brunoRow + 2)).right(6).toUpper(), QStringLiteral("FF0000"));
}

void TestHealthRecords::exportWithoutMatchesWritesNothing()
{
    HealthSearchWidget search;
    child<QLineEdit>(&search, "lineEditName")->setText(QStringLiteral("Nobody at all"));
    const QString file = m_dir.filePath(QStringLiteral("none.xlsx"));
    HealthDialogs::setSaveChooser([file](QWidget *, const QString &, const QString &, const QString &) { return file; });
    const int before = count(kArchive);
    search.on_pushButtonExport_clicked();
    // The first page already tells that nothing matches, so no further page is asked for, and no
    // workbook is created.
    QCOMPARE(count(kArchive), before + 1);
    QTRY_COMPARE(toastText(), QStringLiteral("TK_DataError"));
    QVERIFY(!QFile::exists(file));
    // A cancelled file dialog asks nothing.
    HealthDialogs::setSaveChooser([](QWidget *, const QString &, const QString &, const QString &) { return QString(); });
    search.on_pushButtonExport_clicked();
    QCOMPARE(count(kArchive), before + 1);
}

namespace {
// Acts once, between two pages of an export, when the export's dialog over
// page shows at least atLeast records read.
class BetweenPages
{
public:
    BetweenPages(QWidget *page, int atLeast, std::function<void()> act)
    {
        // An interval of zero lets the timer fire whenever the event loop runs. During an export
        // that happens between pages, which gives the test a chance to step in.
        m_hand.setInterval(0);
        QObject::connect(&m_hand, &QTimer::timeout, &m_hand, [this, page, atLeast, act] {
            auto *progress = page->findChild<DevProgressDialog *>();
            // Until the export has opened its dialog, and while too few records are read, the tick
            // does nothing and the next one looks again.
            if (!progress || progress->value() < atLeast)
                return;
            // The timer is stopped before the action runs: the action may process events or delete
            // the page, and a further tick would then act twice or search a page that is gone.
            m_hand.stop();
            m_hasActed = true;
            act();
        });
        m_hand.start();
    }
    // Lets a test make sure that the interruption took place; otherwise an export that never
    // paused would pass unnoticed.
    bool hasActed() const { return m_hasActed; }

private:
    QTimer m_hand;
    bool m_hasActed = false;
};
} // namespace

// The filters changed (here the name) while an export runs change neither
// what it reads nor how much: every page of the query it began with is
// written, and only then is success said.
void TestHealthRecords::exportKeepsItsQueryAndCount()
{
    HealthSearchWidget search;
    search.pageTool()->findChild<QComboBox *>(QStringLiteral("comboBoxPageSize"))->setCurrentIndex(1);
    const QString file = m_dir.filePath(QStringLiteral("own.xlsx"));
    HealthDialogs::setSaveChooser([file](QWidget *, const QString &, const QString &, const QString &) { return file; });
    forgetToasts();
    const int before = count(kArchive);
    // 50 records are one full page at this page size, so the name changes after the first of three
    // pages. Had the export read the fields again for each page, the later requests would carry
    // the name.
    BetweenPages hand(&search, 50,
        [&search] { child<QLineEdit>(&search, "lineEditName")->setText(QStringLiteral("Bruno Li")); });
    search.on_pushButtonExport_clicked();
    QVERIFY(hand.hasActed());
    QCOMPARE(count(kArchive), before + 3);
    const QJsonArray asked = m_platform->journalOf(QLatin1String(kArchive));
    for (int page = 1; page <= 3; ++page)
        QVERIFY(!asked.at(before + page - 1).toObject()["fields"].toObject().contains(QStringLiteral("name"))
            || asked.at(before + page - 1).toObject()["fields"].toObject()["name"].toString().isEmpty());
    QCOMPARE(toastText(), QStringLiteral("TK_ExportSuccess"));
    QVariantList header;
    // All 122 persons are in the file, although the name typed meanwhile would have matched only
    // one.
    QCOMPARE(ExcelHelper::getInstance()->getExcelList(file, header).size(), 122);
}

// The page closed and freed between two pages: the export stops without
// touching it, writes nothing and says so on the window still shown.
void TestHealthRecords::exportSurvivesItsPageGoing()
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    // The page is allocated on its own and not on the stack, because the test deletes it in the
    // middle of the export. A widget takes itself out of its parent when deleted, so the window
    // does not free it again.
    auto *search = new HealthSearchWidget(&window);
    search->pageTool()->findChild<QComboBox *>(QStringLiteral("comboBoxPageSize"))->setCurrentIndex(1);
    search->show();
    const QString file = m_dir.filePath(QStringLiteral("gone.xlsx"));
    HealthDialogs::setSaveChooser([file](QWidget *, const QString &, const QString &, const QString &) { return file; });
    forgetToasts();
    // The guard turns null when the page is destroyed, so the test can check that without using
    // the dangling pointer.
    QPointer<HealthSearchWidget> guard(search);
    // The page is deleted while its own on_pushButtonExport_clicked() is still running, so after
    // each pause the export has to find out whether the page exists before it uses a member.
    BetweenPages hand(search, 50, [search] { delete search; });
    search->on_pushButtonExport_clicked();
    QVERIFY(hand.hasActed());
    QVERIFY(!guard);
    QCOMPARE(toastText(), PagedExport::stoppedText());
    const ZqMessageBoxFlowDownWidget *toast = ZqMessageBoxFlowDownWidget::instance();
    QVERIFY(toast && toast->isVisible());
    QVERIFY(!QFile::exists(file));
}

void TestHealthRecords::failingPageKeepsTheFile()
{
    const QString file = m_dir.filePath(QStringLiteral("kept.xlsx"));
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("older bytes");
    old.close();
    // The first page succeeds and the second gets an error, so the failure comes when part of the
    // data has already been read.
    QVERIFY(m_platform->control({ "answer", "--class", kArchive, "--nth", "2", "--code", "-6047" }));
    HealthSearchWidget search;
    search.pageTool()->findChild<QComboBox *>(QStringLiteral("comboBoxPageSize"))->setCurrentIndex(0);
    HealthDialogs::setSaveChooser([file](QWidget *, const QString &, const QString &, const QString &) { return file; });
    search.on_pushButtonExport_clicked();
    QFile kept(file);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The old bytes are unchanged, so the target was not opened for writing before all pages had
    // arrived.
    QCOMPARE(kept.readAll(), QByteArray("older bytes"));
}

void TestHealthRecords::editButtonOpensReport()
{
    HealthSearchWidget search;
    // The key is the person's id as text, the form in which the table hands it over with a button
    // click.
    search.slotOperatorButtonClicked(OperatorEdit, QString::number(kBruno));
    HealthSearchMoreInfoDlg *report = search.reportDialog();
    QVERIFY(report->isVisible());
    QCOMPARE(labelText(report->baseInfo(), "labelNameValue"), QStringLiteral("Bruno Li"));
    report->hide();
}

CORVANE_TEST_MAIN(TestHealthRecords)
#include "tst_healthrecords.moc"
