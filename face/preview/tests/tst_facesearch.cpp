/*
 * Runs the face search page, its surrounding frame and its picture browser against a demo platform
 * with two analysis servers. The setup pushes three snapshots, two of one person and one of
 * another, and takes one of them as the sample picture. A search uploads the sample to the servers
 * concerned, sends them the query and downloads the hits as cards, and the tests follow these
 * steps through the platform's journal and the page's counters. Some stop the search, shorten its
 * time limits or make transfers fail, and cleanup() undoes those settings. The order of the tests
 * matters, because later ones push more snapshots and the last one changes the user.
 */
#include "AISearch.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "MapIpcInfo.h"
#include "NeighbourRegistry.h"
#include "Piclab.h"
#include "PictureBrowser.h"
#include "PlatformHarness.h"
#include "PromptWidget.h"
#include "RegisterFacePreview.h"
#include "SearchWidget.h"
#include "YXASearch.h"
#include "ZqTreeView.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QtTest>

#include <memory>

// Stands in for the e-map's track replay dialog: keeps what it is given.
class TrackRecorder : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    // Q_INVOKABLE lets the method be called by name through Qt's meta-object system, so a caller
    // needs no knowledge of this class.
    Q_INVOKABLE bool setTrackInfoArgs(const QVariantList &args)
    {
        last = args;
        ++calls;
        return true;
    }
    // Holds the arguments of the latest call; calls tells whether another one came since.
    QVariantList last;
    int calls = 0;
};

// The AI search page and its face search against the demo platform: the
// frame, the inputs, and searches by picture on two analysis servers and
// on the platform, with their stops, time limits and failed uploads.
class TestFaceSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void frameHandsPictureToFaceTab();
    void frameTitlesByPage();
    void timeWindow_data();
    void timeWindow();
    void resetRestoresInputs();
    void cameraChoiceWarnings();
    void twoServerSearchByPicture();
    void searchWithoutSample();
    void failedUploads_data();
    void failedUploads();
    void stopDropsLateDownloads();
    void shortTotalEndsByTimeLimit();
    void refusedSearchEndsByServerState();
    void duplicatesAndSorting();
    void browserShowsFaces();
    void browserRebrowseDropsEarlierFaces();
    void browserFaceCases_data();
    void browserFaceCases();
    void trackOnTheMap();
    // Logs in as another user: keep it last.
    void privilegesHideActions();

private:
    void checkCameras(SearchWidget &page, const QStringList &channelUids);
    QString snapshotOf(const QString &server) const;
    void pushSnapshot(const QString &channel, int person);
    int searchRequests() const;
    std::unique_ptr<PlatformHarness> m_platform;
    // Path of a snapshot in the demo's own store, found once in initTestCase() and used as the
    // sample picture throughout. Tests copy it but must not change it.
    QString m_picture;
};

void TestFaceSearch::initTestCase()
{
    initCorvaneResources();
    registerFacePreviewPages();
    // The recorder gets the parent it is created with, and so is deleted along with it.
    NeighbourRegistry::registerNeighbour(QLatin1String(NeighbourRegistry::TrackReplayDialog),
        [](QWidget *parent, const QVariantList &) { return new TrackRecorder(parent); });
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    // Snapshots of person 2 on a camera of each analysis server, and one of
    // person 3 that a search by person 2 must not find.
    pushSnapshot("DEV00013_001", 2);
    pushSnapshot("DEV00015_001", 2);
    pushSnapshot("DEV00013_001", 3);
    // The pushed comparisons reached the client before this answer.
    QVERIFY(PlatformHarness::roundTrip());
    m_picture = snapshotOf("YXA-0001");
    QVERIFY(!m_picture.isEmpty());
}

void TestFaceSearch::cleanupTestCase()
{
    m_platform.reset();
}

// The limits are static and act on each page in the process. Twenty seconds is longer than a
// normal search here needs, so a search that ends by its limit points to an error;
// shortTotalEndsByTimeLimit sets a shorter one itself.
void TestFaceSearch::init()
{
    SearchWidget::setTimerScale(10, 20000, 20000);
    YXASearch::setAnswerLimitMs(20000);
}

// Runs after each test, also a failed one, and so keeps transfer faults, search faults and changed
// limits from reaching the next.
void TestFaceSearch::cleanup()
{
    m_platform->control({ "transfer", "--clear" });
    m_platform->control({ "face-search", "--clear" });
    SearchWidget::setTimerScale(0, 0, 0);
    YXASearch::setAnswerLimitMs(YXASearch::kDefaultAnswerLimitMs);
}

void TestFaceSearch::pushSnapshot(const QString &channel, int person)
{
    QVERIFY(m_platform->control(
        { "compare", "--channel", channel, "--person", QString::number(person), "--user", "admin" }));
}

// Looks through the server's store, one folder per channel, and takes the first picture by folder
// and file name. Returns an empty string when there is none, which initTestCase() treats as a
// failure.
QString TestFaceSearch::snapshotOf(const QString &server) const
{
    // The first snapshot the demo stored for that server (person 2's).
    QDir store(m_platform->dataDir() + QStringLiteral("/yxa/%1/files/snap").arg(server));
    QStringList found;
    for (const QString &channel : store.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QDir folder(store.filePath(channel));
        for (const QFileInfo &file : folder.entryInfoList({ "*.jpg" }, QDir::Files, QDir::Name))
            found << file.absoluteFilePath();
    }
    return found.isEmpty() ? QString() : found.first();
}

// The count covers the whole run, so tests take it before an action and compare the difference.
int TestFaceSearch::searchRequests() const
{
    return m_platform->journalOf("OstrelSearchSnapFaceRequestMessage").size();
}

// Leaves exactly the given cameras checked. It works on copies of the tree's nodes: all are
// unchecked and written back, then the wanted ones are checked and written back.
void TestFaceSearch::checkCameras(SearchWidget &page, const QStringList &channelUids)
{
    page.organizeDeviceTree();
    QVector<Node> nodes;
    page.treeView()->getAllItemData(nodes);
    for (Node &node : nodes)
        node.checked = false;
    page.treeView()->updateItemCheckState(nodes);
    QVector<Node> chosen;
    for (Node node : nodes) {
        // A channel's node carries the cached channel (whatever its type).
        OstrelChannel *channel = KptClient::getInstance()->getChannelById(node.id);
        // The pointer is compared as well as the id, because the id of a node that is not a
        // channel could equal that of a channel.
        if (channel && node.object == channel
            && channelUids.contains(QString::fromStdString(channel->get_channel_uid()))) {
            node.checked = true;
            chosen << node;
        }
    }
    // Fails if a camera is not in the tree or appears there twice, before a search runs with the
    // wrong set.
    QCOMPARE(chosen.size(), channelUids.size());
    page.treeView()->updateItemCheckState(chosen);
}

void TestFaceSearch::frameHandsPictureToFaceTab()
{
    // With the class keyword the name means the type, even where a function or variable of the
    // same name is in scope.
    class AISearch frame;
    auto *other = new QWidget;
    frame.addSearchTab(other, "TK_PersonAndCarSearch");
    // The other tab is made current so that index 0 afterwards shows that the frame itself
    // switched to the face tab.
    frame.tabWidget()->setCurrentWidget(other);
    const int requests = searchRequests();
    // Handing over a picture fills in the sample, enables the slider and leaves the similarity at
    // 80, but must not start a search.
    frame.processSpecialParam({ { "url", m_picture } });
    QCOMPARE(frame.tabWidget()->currentIndex(), 0);
    SearchWidget *page = frame.searchWidget();
    QCOMPARE(page->sampleWidget()->getPicPath(), m_picture);
    QVERIFY(page->slider()->isEnabled());
    QCOMPARE(page->spinBox()->value(), 80);
    // A search starts only from the page's timers: none of them runs.
    for (const QTimer *timer : page->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly))
        QVERIFY(!timer->isActive());
    QCOMPARE(searchRequests(), requests);
    QVERIFY(!page->isSearching());
    // An empty map changes nothing.
    frame.processSpecialParam({});
    QCOMPARE(page->samplePicPath(), m_picture);
}

// The frame has to find its titles by page and not by position.
void TestFaceSearch::frameTitlesByPage()
{
    class AISearch frame;
    auto *other = new QWidget;
    frame.addSearchTab(other, "TK_PersonAndCarSearch");
    QWidget *face = frame.tabWidget()->widget(0);
    // Taking the face tab out and adding it again puts it behind the other one, so the order is
    // now other, face, and both carry wrong texts. Titles set by index would end up swapped.
    frame.tabWidget()->removeTab(0);
    frame.tabWidget()->addTab(face, "Tab 1");
    frame.tabWidget()->setTabText(0, "Tab 2");
    QEvent change(QEvent::LanguageChange);
    frame.initTranslation();
    QCOMPARE(frame.tabWidget()->tabText(frame.tabWidget()->indexOf(face)), QStringLiteral("TK_PersonFaceSearch"));
    QCOMPARE(frame.tabWidget()->tabText(frame.tabWidget()->indexOf(other)), QStringLiteral("TK_PersonAndCarSearch"));
}

void TestFaceSearch::timeWindow_data()
{
    QTest::addColumn<bool>("isStartChanged");
    QTest::addColumn<int>("offsetDays"); // the changed edit, days from the other
    QTest::addColumn<int>("expectedOtherMonths"); // 0: the other edit stays
    // The offset places the changed edit relative to the other one. With the end at 11 December, a
    // start 40 days earlier is 1 November, more than a month away, so the end is pulled to 1
    // December.
    QTest::newRow("40 days") << true << -40 << 1;
    // An end set before the start moves the start to one month before the new end.
    QTest::newRow("end before start") << false << -2 << -1;
    // No calendar month is shorter than 28 days, so this span is within a month on whatever date
    // the test runs.
    QTest::newRow("28 days kept") << true << -28 << 0;
}

void TestFaceSearch::timeWindow()
{
    QFETCH(bool, isStartChanged);
    QFETCH(int, offsetDays);
    QFETCH(int, expectedOtherMonths);
    SearchWidget page;
    QDateTimeEdit *changed = isStartChanged ? page.startEdit() : page.endEdit();
    QDateTimeEdit *other = isStartChanged ? page.endEdit() : page.startEdit();
    const QDateTime otherBefore = other->dateTime();
    const QDateTime value = otherBefore.addDays(offsetDays);
    changed->setDateTime(value);
    if (expectedOtherMonths == 0)
        QCOMPARE(other->dateTime(), otherBefore);
    else
        QCOMPARE(other->dateTime(), value.addMonths(expectedOtherMonths));
    // The edit the user changed keeps its value; just the other one gives way.
    QCOMPARE(changed->dateTime(), value);
}

// Changes the inputs one by one, resets, and expects the state of a fresh page: similarity 80, no
// sample, slider disabled, the prompt page in front and cameras checked in the tree.
void TestFaceSearch::resetRestoresInputs()
{
    SearchWidget page;
    page.setSamplePicture(m_picture);
    page.spinBox()->setValue(55);
    // The slider follows the spin box.
    QCOMPARE(page.slider()->value(), 55);
    page.organizeDeviceTree();
    page.treeView()->setRootCheckState(Qt::Unchecked);
    page.on_resetPushButton_clicked();
    QCOMPARE(page.spinBox()->value(), 80);
    QVERIFY(!page.sampleWidget()->hasPicture());
    QVERIFY(page.samplePicPath().isEmpty());
    QVERIFY(!page.slider()->isEnabled());
    QCOMPARE(page.stackedWidget()->currentIndex(), 1);
    QCOMPARE(page.promptWidget()->infoLabel()->text(), QStringLiteral("TK_FaceSearch"));
    QVector<Node> checked;
    page.treeView()->getCheckedItemData(checked, false);
    QVERIFY(!checked.isEmpty());
}

void TestFaceSearch::cameraChoiceWarnings()
{
    SearchWidget page;
    page.organizeDeviceTree();
    // An organization without face devices (the fixture's annex) leaves the
    // root partly checked: the first click checks everything, the second
    // nothing.
    for (int i = 0; i < 2; ++i)
        page.treeView()->setRootCheckState(Qt::Unchecked);
    // Called directly instead of through the search button, so the checks on the chosen cameras
    // run at once and no timer is involved.
    page.slotFuzzyQuery();
    QCOMPARE(page.lastTipText(), QStringLiteral("TK_NoDeviceSelected"));
    QCOMPARE(page.lastTipKind(), int(ZqMessageBoxFlowDownWidget::Warning));
    // No search was started, so the button must not be left on its stop text.
    QCOMPARE(page.searchButton()->text(), QStringLiteral("TK_Search"));
    // A camera without an analysis server.
    checkCameras(page, { "DEV00012_001" });
    page.slotFuzzyQuery();
    QCOMPARE(page.lastTipText(), QStringLiteral("TK_NoYXAConfig"));
    // Only device types 2, 5, 14, 15 and 18 enter the tree.
    QVector<Node> nodes;
    page.treeView()->getAllItemData(nodes);
    int devices = 0;
    for (const Node &node : nodes) {
        // A device's key holds exactly one '#'; other nodes of the tree are skipped.
        if (node.key.count('#') != 1)
            continue;
        ++devices;
        QVERIFY2(QList<int>({ 2, 5, 14, 15, 18 }).contains(node.type), qPrintable(node.name));
    }
    QCOMPARE(devices, 6);
}

// Follows a complete search across two servers, from upload through query to sorted cards. Each
// server receives the sample under the same remote name and is asked about its own camera alone.
void TestFaceSearch::twoServerSearchByPicture()
{
    SearchWidget page;
    page.show();
    checkCameras(page, { "DEV00013_001", "DEV00015_001" });
    page.setSamplePicture(m_picture);
    const int uploads = m_platform->journalOf("KPT_uploadFileOpen").size();
    const int requests = searchRequests();
    page.on_searchPushButton_clicked();
    // The search begins from a timer after the click, so the running state has to be waited for.
    QTRY_VERIFY_WITH_TIMEOUT(page.isSearching(), 10000);
    QCOMPARE(page.searchButton()->text(), QStringLiteral("TK_StopQuery"));
    QVERIFY(page.sampleWidget()->isAnimationEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(page.finishedCount(), 1, 30000);
    QCOMPARE(page.lastTipText(), QStringLiteral("TK_SearchFinished"));
    QCOMPARE(page.lastTipKind(), int(ZqMessageBoxFlowDownWidget::Success));
    const QJsonArray uploaded = m_platform->journalOf("KPT_uploadFileOpen");
    // One upload for each server. The two newest journal entries are compared with each other,
    // which shows that both got the same file name.
    QCOMPARE(uploaded.size() - uploads, 2);
    const QString name = uploaded.last()["fields"]["path"].toString();
    QVERIFY2(name.startsWith("register/tmp/"), qPrintable(name));
    QCOMPARE(uploaded.at(uploaded.size() - 2)["fields"]["path"].toString(), name);
    const QJsonArray sent = m_platform->journalOf("OstrelSearchSnapFaceRequestMessage");
    QCOMPARE(sent.size() - requests, 2);
    QSet<QString> servers;
    for (int i = requests; i < sent.size(); ++i) {
        const QJsonObject fields = sent.at(i)["fields"].toObject();
        QCOMPARE(fields["page_num"].toInt(), 1);
        QCOMPARE(fields["page_size"].toInt(), 100);
        QCOMPARE(fields["similarity"].toInt(), 80);
        QCOMPARE(fields["attributes"].toArray().size(), 16);
        QCOMPARE(fields["face_urls"].toArray().first().toString(), name);
        // Two cameras were checked, but each request names one: the page divides them by server.
        QCOMPARE(fields["channel_uids"].toArray().size(), 1);
        servers << sent.at(i)["server"].toString();
    }
    // Servers are gathered in a set, so two entries mean the requests went to different ones.
    QCOMPARE(servers.size(), 2);
    // Person 2's snapshots on both servers, not person 3's; highest first.
    const QList<Piclab *> cards = page.shownCards();
    QCOMPARE(cards.size(), 2);
    QSet<QString> cameras;
    // Starts above 100 percent so that the first card passes. After that a value may not exceed
    // the one before it, nor fall below the asked 80.
    float last = 101;
    for (Piclab *card : cards) {
        QVERIFY(card->getTagText().endsWith('%'));
        // The tag is a number and a percent sign, and chopped(1) removes the sign: "87%" is read
        // as 87.
        const float value = card->getTagText().chopped(1).toFloat();
        QVERIFY(value >= 80 && value <= last);
        last = value;
        cameras << card->getThirdLabelText();
    }
    QCOMPARE(cameras.size(), 2);
    QCOMPARE(page.searchButton()->text(), QStringLiteral("TK_Search"));
    // The search may not count as finished while a picture is still on its way.
    QCOMPARE(page.pendingDownloadCount(), 0);
}

// Without a sample there is nothing to upload, and one request to the platform replaces those to
// the servers.
void TestFaceSearch::searchWithoutSample()
{
    SearchWidget page;
    page.show();
    checkCameras(page, { "DEV00013_001", "DEV00015_001" });
    const int requests = searchRequests();
    page.on_searchPushButton_clicked();
    QTRY_COMPARE_WITH_TIMEOUT(page.finishedCount(), 1, 30000);
    const QJsonArray sent = m_platform->journalOf("OstrelSearchSnapFaceRequestMessage");
    QCOMPARE(sent.size() - requests, 1);
    QCOMPARE(sent.last()["server"].toString(), QStringLiteral("platform"));
    QVERIFY(sent.last()["fields"]["face_urls"].toArray().isEmpty());
    const QList<Piclab *> cards = page.shownCards();
    // The three snapshots pushed in initTestCase(), whoever they show. browserFaceCases pushes
    // more, so this test has to run before it.
    QCOMPARE(cards.size(), 3);
    QString previous;
    for (Piclab *card : cards) {
        // The labels are compared as text, and the empty start value sorts before anything else.
        QVERIFY(card->getSecondLabelText() >= previous);
        previous = card->getSecondLabelText();
    }
}

void TestFaceSearch::failedUploads_data()
{
    QTest::addColumn<int>("failing");
    QTest::addColumn<QString>("tip");
    QTest::newRow("both servers") << 2 << "TK_UploadFailed";
    QTest::newRow("one server") << 1 << "TK_SearchFinished";
}

void TestFaceSearch::failedUploads()
{
    QFETCH(int, failing);
    QFETCH(QString, tip);
    // Each upload tries three times.
    QVERIFY(m_platform->control({ "transfer", "--fail-open", "-5001", "--path", "register/tmp/*", "--times",
        QString::number(failing * 3) }));
    SearchWidget page;
    page.show();
    checkCameras(page, { "DEV00013_001", "DEV00015_001" });
    page.setSamplePicture(m_picture);
    page.on_searchPushButton_clicked();
    // Well before the time limit of the search (20 s here).
    QTRY_COMPARE_WITH_TIMEOUT(page.lastTipText(), tip, 15000);
    QVERIFY(!page.isSearching());
    // The server that did receive the sample still delivers its hits, and the search ends as a
    // normal one.
    if (failing == 1)
        QVERIFY(!page.shownCards().isEmpty());
}

void TestFaceSearch::stopDropsLateDownloads()
{
    // Slow downloads: a stop cancels them, and none of them later ends the
    // search a second time.
    QVERIFY(m_platform->control({ "transfer", "--slow", "2000", "--path", "snap/*/*", "--times", "20" }));
    SearchWidget page;
    page.show();
    checkCameras(page, { "DEV00013_001", "DEV00015_001" });
    page.setSamplePicture(m_picture);
    // Snapshots already on disk would need no download, and there would be nothing to stop.
    QDir(KPTClientAIManager::getLocalPicDir() + "/snap").removeRecursively();
    page.on_searchPushButton_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(page.pendingDownloadCount() > 0, 15000);
    // The same button stops a running search. The wait before it makes sure that the stop falls
    // into the download phase.
    page.on_searchPushButton_clicked();
    QTRY_COMPARE_WITH_TIMEOUT(page.lastTipText(), QStringLiteral("TK_StopQuery"), 5000);
    QCOMPARE(page.searchButton()->text(), QStringLiteral("TK_Search"));
    QCOMPARE(page.pendingDownloadCount(), 0);
    // Gives late transfer events the time to arrive. finishedCount() must still be 0 and the stop
    // text still be the last tip.
    QVERIFY(PlatformHarness::settleTransfers());
    QCOMPARE(page.finishedCount(), 0);
    QCOMPARE(page.lastTipText(), QStringLiteral("TK_StopQuery"));
}

void TestFaceSearch::shortTotalEndsByTimeLimit()
{
    // Two more hits announced than sent: the search ends by its own limit
    // with the cards that arrived and a stop request to the server.
    SearchWidget::setTimerScale(10, 3000, 3000);
    QVERIFY(m_platform->control({ "face-search", "--short", "2", "--times", "1" }));
    SearchWidget page;
    page.show();
    checkCameras(page, { "DEV00013_001" });
    page.setSamplePicture(m_picture);
    const int stops = m_platform->journalOf("OstrelStopSearchSnapFaceRequestMessage").size();
    page.on_searchPushButton_clicked();
    QTRY_COMPARE_WITH_TIMEOUT(page.lastTipText(), QStringLiteral("TK_Timeout"), 15000);
    QCOMPARE(page.lastTipKind(), int(ZqMessageBoxFlowDownWidget::Warning));
    QVERIFY(!page.isSearching());
    QVERIFY(!page.shownCards().isEmpty());
    QCOMPARE(m_platform->journalOf("OstrelStopSearchSnapFaceRequestMessage").size() - stops, 1);
    // finishedCount() counts searches that ran to their end, not one cut off by its limit.
    QCOMPARE(page.finishedCount(), 0);
}

void TestFaceSearch::refusedSearchEndsByServerState()
{
    // A server that refuses its search is marked failed; the other's hits
    // still end the search.
    QVERIFY(m_platform->control({ "face-search", "--code", "-7011", "--times", "1" }));
    SearchWidget page;
    page.show();
    checkCameras(page, { "DEV00013_001", "DEV00015_001" });
    page.setSamplePicture(m_picture);
    page.on_searchPushButton_clicked();
    QTRY_COMPARE_WITH_TIMEOUT(page.finishedCount(), 1, 15000);
    QCOMPARE(page.lastTipText(), QStringLiteral("TK_SearchFinished"));
    QVERIFY(!page.shownCards().isEmpty());
}

// Adds two hits by hand to test duplicates, searches again to show that the page starts afresh,
// and uses that result for sorting and selection.
void TestFaceSearch::duplicatesAndSorting()
{
    SearchWidget page;
    page.show();
    checkCameras(page, { "DEV00013_001", "DEV00015_001" });
    page.setSamplePicture(m_picture);
    page.on_searchPushButton_clicked();
    QTRY_COMPARE_WITH_TIMEOUT(page.finishedCount(), 1, 30000);
    const QList<Piclab *> cards = page.cards();
    QVERIFY(cards.size() >= 2);
    // The same face address from another server gives no second card.
    OstrelSearchSnapFaceInfo again = OstrelSearchSnapFaceInfo();
    again.face_url = "dup/face.jpg";
    again.server_uid = "YXA-0001";
    const QString local = KPTClientAIManager::getLocalPicPath("dup/face.jpg");
    QDir().mkpath(QFileInfo(local).absolutePath());
    // QFile::copy does not overwrite and returns false when the target exists, so a file left from
    // an earlier run is accepted too.
    QVERIFY(QFile::copy(m_picture, local) || QFileInfo::exists(local));
    page.slotPicWidgetClear();
    page.slotAddWidget(&again);
    again.server_uid = "YXA-0002";
    // The face address is the same and the server differs. The address decides, so the second hit
    // raises the duplicate count and adds no card.
    page.slotAddWidget(&again);
    QCOMPARE(page.cards().size(), 1);
    QCOMPARE(page.duplicateCount(), 1);
    page.on_searchPushButton_clicked();
    QTRY_COMPARE_WITH_TIMEOUT(page.finishedCount(), 2, 30000);
    const QList<Piclab *> found = page.cards();
    // The second search must find as many cards as the first, so addresses seen before may not
    // count as duplicates. Of the first list just the size is used, because the page has cleared
    // its cards since then.
    QCOMPARE(found.size(), cards.size());
    // Sorting cycles 3, 0, 1, 2, 3 and keeps every card.
    QCOMPARE(page.sortType(), int(SearchWidget::SimilarityDescending));
    // This button switches between the two orders by time, the similarity button between the two
    // by similarity. Coming from the other group, the first click picks the ascending order.
    page.on_sequencePushButton_clicked();
    QCOMPARE(page.sortType(), int(SearchWidget::TimeAscending));
    page.on_sequencePushButton_clicked();
    QCOMPARE(page.sortType(), int(SearchWidget::TimeDescending));
    page.on_similarityPushButton_clicked();
    QCOMPARE(page.sortType(), int(SearchWidget::SimilarityAscending));
    page.on_similarityPushButton_clicked();
    QCOMPARE(page.sortType(), int(SearchWidget::SimilarityDescending));
    QCOMPARE(page.shownCards().size(), found.size());
    // Selection: one tick leaves track disabled, two enable it.
    page.on_selectPushButton_clicked();
    QCOMPARE(found.first()->getType(), 3);
    found.at(0)->topCheckBox()->click();
    QVERIFY(!page.trackButton()->isEnabled());
    found.at(1)->topCheckBox()->click();
    QCOMPARE(page.trackButton()->isEnabled(), page.trackButton()->isVisible());
    // Clicking a ticked box unticks it, which leaves one card and must disable the track button
    // again.
    found.at(1)->topCheckBox()->click();
    QVERIFY(!page.trackButton()->isEnabled());
}

// Opens the browser from a search result, checks the face it finds, and then searches again with
// that face. After that it shows a picture with type 2, which has no faces to choose.
void TestFaceSearch::browserShowsFaces()
{
    SearchWidget page;
    page.show();
    checkCameras(page, { "DEV00013_001", "DEV00015_001" });
    page.setSamplePicture(m_picture);
    page.on_searchPushButton_clicked();
    QTRY_COMPARE_WITH_TIMEOUT(page.finishedCount(), 1, 30000);
    page.slotShowPicLab(page.shownCards().first());
    QVERIFY(page.picBrowserButton()->isVisibleTo(&page));
    const int asked = m_platform->journalOf("OstrelGetDetailImageInfoRequestMessage").size();
    page.picBrowserButton()->click();
    PictureBrowser *browser = page.pictureBrowser();
    QVERIFY(browser);
    QTRY_COMPARE_WITH_TIMEOUT(browser->faceButtons().size(), 1, 15000);
    // Opening the browser asks for the picture's details once, not again for each face.
    QCOMPARE(m_platform->journalOf("OstrelGetDetailImageInfoRequestMessage").size() - asked, 1);
    QCOMPARE(browser->faceButtons().first()->size(), QSize(150, 187));
    QVERIFY(browser->faceButtons().first()->isChecked());
    QCOMPARE(browser->currentRect(), QRect(65, 55, 170, 220));
    // The picture keeps 16:9 of its height (low enough that 16:9 fits the
    // offscreen screen's 800 pixels beside the face list).
    browser->resize(browser->width(), 300);
    // Integer arithmetic from left to right: a height of 270 gives 270 × 16 / 9 = 480. Another
    // order of the operations would round differently.
    QTRY_COMPARE(browser->pictureLabel()->width(), browser->pictureLabel()->height() * 16 / 9);
    // Searching again with the chosen face closes the browser.
    QSignalSpy search(browser, &PictureBrowser::searchByImage);
    browser->on_pushButtonSearchByImage_clicked();
    QCOMPARE(search.count(), 1);
    QVERIFY(!browser->isVisible());
    // The page takes the browser's signal as a new sample picture and starts its second search
    // with it.
    QTRY_COMPARE_WITH_TIMEOUT(page.finishedCount(), 2, 30000);
    QCOMPARE(page.samplePicPath(), search.first().first().toString());
    // Type 2 asks nothing.
    const int before = m_platform->journalOf("OstrelGetDetailImageInfoRequestMessage").size();
    browser->showPicture(m_picture, 2, 0); // would ask at once (a blocking request)
    QCOMPARE(m_platform->journalOf("OstrelGetDetailImageInfoRequestMessage").size(), before);
    QVERIFY(browser->faceButtons().isEmpty());
    browser->on_pushButtonSearchByImage_clicked();
    QCOMPARE(browser->lastTipText(), QStringLiteral("TK_NoSelectItem"));
}

// Opens a second picture in the same browser while the first one's face is still being fetched.
// The second browse uses type 1, which makes no face buttons, so a button at the end could only
// come from the first.
void TestFaceSearch::browserRebrowseDropsEarlierFaces()
{
    // Two browses in quick succession with slowed transfers: the first
    // browse's faces never reach the second, and nothing is freed twice.
    QVERIFY(m_platform->control({ "transfer", "--slow", "3000", "--path", "snap/*/*", "--times", "4" }));
    // With the face already on disk no transfer would be pending when the second browse starts.
    QDir(KPTClientAIManager::getLocalPicDir() + "/snap").removeRecursively();
    const int handle = KPTClientAIManager::getInstance()->getYXAServerHandle(QStringLiteral("YXA-0001"));
    QDir store(m_platform->dataDir() + "/yxa/YXA-0001/files");
    // The path relative to the server's file folder is the remote address, and getLocalPicPath()
    // turns it into the local one.
    const QString remote = store.relativeFilePath(m_picture);
    const QString local = KPTClientAIManager::getLocalPicPath(remote);
    QDir().mkpath(QFileInfo(local).absolutePath());
    QFile::copy(m_picture, local);
    PictureBrowser browser;
    browser.showPicture(local, 0, handle);
    QTRY_VERIFY_WITH_TIMEOUT(browser.pendingDownloadCount() == 1, 5000);
    browser.showPicture(local, 1, handle);
    // Zero right after the call: starting the second browse gives up the pending download at once.
    QCOMPARE(browser.pendingDownloadCount(), 0);
    QVERIFY(!browser.personPanel()->isVisible());
    QCOMPARE(browser.currentRect(), QRect(65, 55, 170, 220));
    QVERIFY(PlatformHarness::settleTransfers());
    QVERIFY(browser.faceButtons().isEmpty());
}

void TestFaceSearch::browserFaceCases_data()
{
    QTest::addColumn<int>("faces");
    QTest::addColumn<bool>("isOddRect");
    QTest::addColumn<int>("browseType");
    QTest::addColumn<int>("buttons");
    // Type 0 gives a button for each usable face. Type 1 gives none, and a face whose rectangle is
    // malformed is left out, so two faces give one button.
    QTest::newRow("type 0, three faces") << 3 << false << 0 << 3;
    QTest::newRow("type 1, two faces") << 2 << false << 1 << 0;
    QTest::newRow("type 0, rectangle 1-2-3 skipped") << 2 << true << 0 << 1;
}

// Pushes a new scene with a known number of faces, opens it in a browser and compares the
// rectangles with the places the demo puts the faces at.
void TestFaceSearch::browserFaceCases()
{
    QFETCH(int, faces);
    QFETCH(bool, isOddRect);
    QFETCH(int, browseType);
    QFETCH(int, buttons);
    // A scene of the demo with its faces side by side at known places.
    const QList<QRect> places = { QRect(65, 55, 170, 220), QRect(395, 55, 170, 220), QRect(725, 55, 170, 220) };
    QStringList words = { "compare", "--channel", "DEV00013_001", "--person", "3", "--user", "admin", "--faces",
        QString::number(faces) };
    if (isOddRect)
        words << "--odd-rect";
    QVERIFY(m_platform->control(words));
    // The newest scene of the channel, fetched as the detail panel would.
    QDir store(m_platform->dataDir() + "/yxa/YXA-0001/files");
    // Sorting by time puts the newest first, so the scene just pushed is the one taken.
    const QFileInfoList scenes = QDir(store.filePath("snap/DEV00013_001"))
                                     .entryInfoList({ "*_scene.jpg" }, QDir::Files, QDir::Time);
    QVERIFY(!scenes.isEmpty());
    const QString remote = store.relativeFilePath(scenes.first().absoluteFilePath());
    const QString local = KPTClientAIManager::getLocalPicPath(remote);
    QDir().mkpath(QFileInfo(local).absolutePath());
    QVERIFY(QFile::copy(scenes.first().absoluteFilePath(), local));
    PictureBrowser browser;
    const int handle = KPTClientAIManager::getInstance()->getYXAServerHandle(QStringLiteral("YXA-0001"));
    browser.showPicture(local, browseType, handle);
    if (browseType == 1) {
        // Only the last face's rectangle is drawn, and nothing is fetched.
        QCOMPARE(browser.currentRect(), places.at(faces - 1));
        QCOMPARE(browser.pendingDownloadCount(), 0);
        QVERIFY(browser.faceButtons().isEmpty());
        return;
    }
    // Waits for the buttons first and for the downloads second, then counts again, so a button
    // that comes too late or too many would show.
    QTRY_COMPARE_WITH_TIMEOUT(browser.faceButtons().size(), buttons, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(browser.pendingDownloadCount(), 0, 15000);
    QCOMPARE(browser.faceButtons().size(), buttons);
    // The first to arrive is chosen; each face, once clicked, is framed and
    // its own rectangle drawn.
    QVERIFY(browser.faceButtons().first()->isChecked());
    QVERIFY(places.contains(browser.currentRect()));
    QSet<QString> shownFaces;
    QList<QRect> rects;
    // Each click chooses a face and redraws its rectangle, so both are noted before the next click
    // replaces them.
    for (QPushButton *button : browser.faceButtons()) {
        QCOMPARE(button->size(), QSize(150, 187));
        button->click();
        QVERIFY(button->isChecked());
        rects << browser.currentRect();
        shownFaces << browser.currentFace();
    }
    // A set drops equal entries, so this size proves that the buttons lead to different faces.
    QCOMPARE(shownFaces.size(), buttons);
    for (int i = 0; i < buttons; ++i)
        QVERIFY(rects.contains(places.at(i)));
}

// Adds three hits by hand, ticks them and follows the track button through a successful replay and
// three refusals. The recorder's call count must stay at 1 through the refusals.
void TestFaceSearch::trackOnTheMap()
{
    // Three ticked results: two of camera A (placed on map 1), then one of
    // camera B, first placed on map 1 too, then on map 2.
    const QString local = KPTClientAIManager::getLocalPicPath("track/face.jpg");
    QDir().mkpath(QFileInfo(local).absolutePath());
    QVERIFY(QFile::copy(m_picture, local) || QFileInfo::exists(local));
    OstrelChannel *cameraB = KptClient::getInstance()->getChannelByUid("DEV00015_001");
    QVERIFY(cameraB);
    // The channel belongs to the client's cache, which other tests use as well. The copy is
    // written back at the end of the test to undo the changed map and points.
    const OstrelChannel keptB = *cameraB;
    cameraB->set_map_id(1);
    cameraB->set_position("30,-40");
    cameraB->set_point1("130,5");
    cameraB->set_point2("130,-85");
    SearchWidget page;
    page.show();
    QVERIFY(!page.trackButton()->isHidden());
    page.slotPicWidgetClear();
    // The hits are given out of time order, camera B's being the latest, so the points can come
    // out in order only if the page sorts them.
    const QList<std::pair<const char *, const char *>> hits
        = { { "DEV00015_001", "2026-12-01 10:00:03" }, { "DEV00013_001", "2026-12-01 10:00:01" },
              { "DEV00013_001", "2026-12-01 10:00:02" } };
    int n = 0;
    for (const auto &hit : hits) {
        OstrelSearchSnapFaceInfo info = OstrelSearchSnapFaceInfo();
        // Each hit needs an address of its own; with equal ones the second would be dropped as a
        // duplicate.
        info.face_url = QStringLiteral("track/face%1.jpg").arg(++n).toStdString();
        QFile::copy(local, KPTClientAIManager::getLocalPicPath(QString::fromStdString(info.face_url)));
        info.channel_uid = hit.first;
        info.snap_time = hit.second;
        info.server_uid = "YXA-0001";
        page.slotAddWidget(&info);
    }
    QCOMPARE(page.cards().size(), 3);
    page.loadPicWidget();
    page.on_selectPushButton_clicked();
    for (Piclab *card : page.cards())
        card->topCheckBox()->click();
    QVERIFY(page.trackButton()->isEnabled());

    page.trackButton()->click();
    auto *recorder = qobject_cast<TrackRecorder *>(page.trackDialog());
    QVERIFY(recorder);
    QCOMPARE(recorder->calls, 1);
    const QVariantList args = recorder->last;
    QCOMPARE(args.size(), 5);
    QCOMPARE(args.at(0).toString(), QStringLiteral("001.png"));
    const QVector<MapIpcInfo> points = args.at(1).value<QVector<MapIpcInfo>>();
    // Two successive hits of camera A become one point, while the string list checked below still
    // has an entry for each of the three ticked cards.
    QCOMPARE(points.size(), 2);
    // In time order: A (merged), then B with its placement.
    QCOMPARE(points.at(0).channelId, KptClient::getInstance()->getChannelByUid("DEV00013_001")->get_id());
    QCOMPARE(points.at(1).channelId, cameraB->get_id());
    // The positions set as text above, such as "30,-40", arrive as numbers, negative ones
    // included.
    QCOMPARE(QPoint(points.at(1).centerX, points.at(1).centerY), QPoint(30, -40));
    QCOMPARE(QPoint(points.at(1).firstX, points.at(1).firstY), QPoint(130, 5));
    QCOMPARE(QPoint(points.at(1).secondX, points.at(1).secondY), QPoint(130, -85));
    QCOMPARE(args.at(2).toStringList().size(), 3);
    QCOMPARE(args.at(3).toInt(), 5);
    QCOMPARE(args.at(4).toInt(), 1);

    // Only camera A's two snapshots: a track needs a second camera, and
    // the replay does not open.
    for (Piclab *card : page.cards()) {
        if (page.cardInfo(card).channel_uid == "DEV00015_001")
            card->topCheckBox()->click();
    }
    QVERIFY(page.trackButton()->isEnabled());
    page.trackButton()->click();
    QCOMPARE(page.lastTipText(), QStringLiteral("TK_SelectMoreIpc"));
    QCOMPARE(page.lastTipKind(), int(ZqMessageBoxFlowDownWidget::Warning));
    QCOMPARE(recorder->calls, 1);
    // Ticks camera B's card again for the remaining cases.
    for (Piclab *card : page.cards()) {
        if (page.cardInfo(card).channel_uid == "DEV00015_001")
            card->topCheckBox()->click();
    }

    // B on another map: no single map holds the track.
    cameraB->set_map_id(2);
    page.trackButton()->click();
    QCOMPARE(page.lastTipText(), QStringLiteral("TK_DifferentMap"));
    QCOMPARE(page.lastTipKind(), int(ZqMessageBoxFlowDownWidget::Warning));
    // No map at all.
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelGetMapRequestMessage", "--with", "{\"maps\": []}", "--times", "1" }));
    page.trackButton()->click();
    QCOMPARE(page.lastTipText(), QStringLiteral("TK_HaveNoMap"));
    QCOMPARE(recorder->calls, 1);
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetMapRequestMessage", "--clear" }));
    *cameraB = keptB;
    // A text without a comma is no point and gives the origin.
    QCOMPARE(SearchWidget::parsePoint("7"), QPoint(0, 0));
}

// Buttons the user may not use are hidden, not just disabled. The pages are built after the
// registration or login has changed, since a new page is what shows the effect.
void TestFaceSearch::privilegesHideActions()
{
    {
        SearchWidget page;
        QVERIFY(!page.addToLibButton()->isHidden());
        QVERIFY(!page.trackButton()->isHidden());
        // Visible but disabled: on a new page nothing is ticked yet.
        QVERIFY(!page.trackButton()->isEnabled());
    }
    {
        // Without the e-map's replay dialog there is no track.
        NeighbourRegistry::registerNeighbour(QLatin1String(NeighbourRegistry::TrackReplayDialog), nullptr);
        SearchWidget page;
        QVERIFY(page.trackButton()->isHidden());
    }
    // The operators hold neither person management (13) nor maps (7).
    QVERIFY(m_platform->login("operator", "operator123"));
    SearchWidget page;
    QVERIFY(page.addToLibButton()->isHidden());
    QVERIFY(page.trackButton()->isHidden());
}

// The classes with Q_OBJECT are defined in this source file and not in a header, so moc's output
// has to be included at its end.
CORVANE_TEST_MAIN(TestFaceSearch)
#include "tst_facesearch.moc"
