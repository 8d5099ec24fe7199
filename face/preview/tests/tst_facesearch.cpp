#include "AISearch.h"
#include "CorvaneResources.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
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
    // Logs in as another user: keep it last.
    void privilegesHideActions();

private:
    void checkCameras(SearchWidget &page, const QStringList &channelUids);
    QString snapshotOf(const QString &server) const;
    void pushSnapshot(const QString &channel, int person);
    int searchRequests() const;
    std::unique_ptr<PlatformHarness> m_platform;
    QString m_picture;
};

void TestFaceSearch::initTestCase()
{
    initCorvaneResources();
    registerFacePreviewPages();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    // Snapshots of person 2 on a camera of each analysis server, and one of
    // person 3 that a search by person 2 must not find.
    pushSnapshot("DEV00013_001", 2);
    pushSnapshot("DEV00015_001", 2);
    pushSnapshot("DEV00013_001", 3);
    m_picture = snapshotOf("YXA-0001");
    QVERIFY(!m_picture.isEmpty());
}

void TestFaceSearch::cleanupTestCase()
{
    m_platform.reset();
}

void TestFaceSearch::init()
{
    SearchWidget::setTimerScale(10, 20000, 20000);
    YXASearch::setAnswerLimitMs(20000);
}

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
    QTest::qWait(100);
}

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

int TestFaceSearch::searchRequests() const
{
    return m_platform->journalOf("OstrelSearchSnapFaceRequestMessage").size();
}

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
        if (channel && node.object == channel
            && channelUids.contains(QString::fromStdString(channel->get_channel_uid()))) {
            node.checked = true;
            chosen << node;
        }
    }
    QCOMPARE(chosen.size(), channelUids.size());
    page.treeView()->updateItemCheckState(chosen);
}

void TestFaceSearch::frameHandsPictureToFaceTab()
{
    class AISearch frame;
    auto *other = new QWidget;
    frame.addSearchTab(other, "TK_PersonAndCarSearch");
    frame.tabWidget()->setCurrentWidget(other);
    const int requests = searchRequests();
    frame.processSpecialParam({ { "url", m_picture } });
    QCOMPARE(frame.tabWidget()->currentIndex(), 0);
    SearchWidget *page = frame.searchWidget();
    QCOMPARE(page->sampleWidget()->getPicPath(), m_picture);
    QVERIFY(page->slider()->isEnabled());
    QCOMPARE(page->spinBox()->value(), 80);
    QTest::qWait(300);
    QCOMPARE(searchRequests(), requests);
    QVERIFY(!page->isSearching());
    // An empty map changes nothing.
    frame.processSpecialParam({});
    QCOMPARE(page->samplePicPath(), m_picture);
}

void TestFaceSearch::frameTitlesByPage()
{
    class AISearch frame;
    auto *other = new QWidget;
    frame.addSearchTab(other, "TK_PersonAndCarSearch");
    QWidget *face = frame.tabWidget()->widget(0);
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
    QTest::newRow("40 days") << true << -40 << 1;
    QTest::newRow("end before start") << false << -2 << -1;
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
    QCOMPARE(changed->dateTime(), value);
}

void TestFaceSearch::resetRestoresInputs()
{
    SearchWidget page;
    page.setSamplePicture(m_picture);
    page.spinBox()->setValue(55);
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
    page.treeView()->setRootCheckState(Qt::Unchecked);
    page.slotFuzzyQuery();
    QCOMPARE(page.lastTipText(), QStringLiteral("TK_NoDeviceSelected"));
    QCOMPARE(page.lastTipKind(), int(ZqMessageBoxFlowDownWidget::Warning));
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
        if (node.key.count('#') != 1)
            continue;
        ++devices;
        QVERIFY2(QList<int>({ 2, 5, 14, 15, 18 }).contains(node.type), qPrintable(node.name));
    }
    QCOMPARE(devices, 6);
}

void TestFaceSearch::twoServerSearchByPicture()
{
    SearchWidget page;
    page.show();
    checkCameras(page, { "DEV00013_001", "DEV00015_001" });
    page.setSamplePicture(m_picture);
    const int uploads = m_platform->journalOf("KPT_uploadFileOpen").size();
    const int requests = searchRequests();
    page.on_searchPushButton_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(page.isSearching(), 10000);
    QCOMPARE(page.searchButton()->text(), QStringLiteral("TK_StopQuery"));
    QVERIFY(page.sampleWidget()->isAnimationEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(page.finishedCount(), 1, 30000);
    QCOMPARE(page.lastTipText(), QStringLiteral("TK_SearchFinished"));
    QCOMPARE(page.lastTipKind(), int(ZqMessageBoxFlowDownWidget::Success));
    const QJsonArray uploaded = m_platform->journalOf("KPT_uploadFileOpen");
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
        QCOMPARE(fields["channel_uids"].toArray().size(), 1);
        servers << sent.at(i)["server"].toString();
    }
    QCOMPARE(servers.size(), 2);
    // Person 2's snapshots on both servers, not person 3's; highest first.
    const QList<Piclab *> cards = page.shownCards();
    QCOMPARE(cards.size(), 2);
    QSet<QString> cameras;
    float last = 101;
    for (Piclab *card : cards) {
        QVERIFY(card->getTagText().endsWith('%'));
        const float value = card->getTagText().chopped(1).toFloat();
        QVERIFY(value >= 80 && value <= last);
        last = value;
        cameras << card->getThirdLabelText();
    }
    QCOMPARE(cameras.size(), 2);
    QCOMPARE(page.searchButton()->text(), QStringLiteral("TK_Search"));
    QCOMPARE(page.pendingDownloadCount(), 0);
}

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
    QCOMPARE(cards.size(), 3);
    QString previous;
    for (Piclab *card : cards) {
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
    QDir(KPTClientAIManager::getLocalPicDir() + "/snap").removeRecursively();
    page.on_searchPushButton_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(page.pendingDownloadCount() > 0, 15000);
    page.on_searchPushButton_clicked();
    QTRY_COMPARE_WITH_TIMEOUT(page.lastTipText(), QStringLiteral("TK_StopQuery"), 5000);
    QCOMPARE(page.searchButton()->text(), QStringLiteral("TK_Search"));
    QCOMPARE(page.pendingDownloadCount(), 0);
    QTest::qWait(3000);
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
    QVERIFY(QFile::copy(m_picture, local) || QFileInfo::exists(local));
    page.slotPicWidgetClear();
    page.slotAddWidget(&again);
    again.server_uid = "YXA-0002";
    page.slotAddWidget(&again);
    QCOMPARE(page.cards().size(), 1);
    QCOMPARE(page.duplicateCount(), 1);
    page.on_searchPushButton_clicked();
    QTRY_COMPARE_WITH_TIMEOUT(page.finishedCount(), 2, 30000);
    const QList<Piclab *> found = page.cards();
    QCOMPARE(found.size(), cards.size());
    // Sorting cycles 3, 0, 1, 2, 3 and keeps every card.
    QCOMPARE(page.sortType(), int(SearchWidget::SimilarityDescending));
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
    found.at(1)->topCheckBox()->click();
    QVERIFY(!page.trackButton()->isEnabled());
}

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
    QCOMPARE(m_platform->journalOf("OstrelGetDetailImageInfoRequestMessage").size() - asked, 1);
    QCOMPARE(browser->faceButtons().first()->size(), QSize(150, 187));
    QVERIFY(browser->faceButtons().first()->isChecked());
    QCOMPARE(browser->currentRect(), QRect(65, 55, 170, 220));
    // The picture keeps 16:9 of its height.
    browser->resize(browser->width(), 500);
    QTRY_COMPARE(browser->pictureLabel()->width(), browser->pictureLabel()->height() * 16 / 9);
    // Searching again with the chosen face closes the browser.
    QSignalSpy search(browser, &PictureBrowser::searchByImage);
    browser->on_pushButtonSearchByImage_clicked();
    QCOMPARE(search.count(), 1);
    QVERIFY(!browser->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(page.finishedCount(), 2, 30000);
    QCOMPARE(page.samplePicPath(), search.first().first().toString());
    // Type 2 asks nothing.
    const int before = m_platform->journalOf("OstrelGetDetailImageInfoRequestMessage").size();
    browser->showPicture(m_picture, 2, 0);
    QTest::qWait(200);
    QCOMPARE(m_platform->journalOf("OstrelGetDetailImageInfoRequestMessage").size(), before);
    QVERIFY(browser->faceButtons().isEmpty());
    browser->on_pushButtonSearchByImage_clicked();
    QCOMPARE(browser->lastTipText(), QStringLiteral("TK_NoSelectItem"));
}

void TestFaceSearch::browserRebrowseDropsEarlierFaces()
{
    // Two browses in quick succession with slowed transfers: the first
    // browse's faces never reach the second, and nothing is freed twice.
    QVERIFY(m_platform->control({ "transfer", "--slow", "3000", "--path", "snap/*/*", "--times", "4" }));
    QDir(KPTClientAIManager::getLocalPicDir() + "/snap").removeRecursively();
    const int handle = KPTClientAIManager::getInstance()->getYXAServerHandle(QStringLiteral("YXA-0001"));
    QDir store(m_platform->dataDir() + "/yxa/YXA-0001/files");
    const QString remote = store.relativeFilePath(m_picture);
    const QString local = KPTClientAIManager::getLocalPicPath(remote);
    QDir().mkpath(QFileInfo(local).absolutePath());
    QFile::copy(m_picture, local);
    PictureBrowser browser;
    browser.showPicture(local, 0, handle);
    QTRY_VERIFY_WITH_TIMEOUT(browser.pendingDownloadCount() == 1, 5000);
    browser.showPicture(local, 1, handle);
    QCOMPARE(browser.pendingDownloadCount(), 0);
    QVERIFY(!browser.personPanel()->isVisible());
    QCOMPARE(browser.currentRect(), QRect(65, 55, 170, 220));
    QTest::qWait(3000);
    QVERIFY(browser.faceButtons().isEmpty());
}

void TestFaceSearch::privilegesHideActions()
{
    {
        SearchWidget page;
        QVERIFY(!page.addToLibButton()->isHidden());
        QVERIFY(!page.trackButton()->isHidden());
        QVERIFY(!page.trackButton()->isEnabled());
    }
    // The operators hold neither person management (13) nor maps (7).
    QVERIFY(m_platform->login("operator", "operator123"));
    SearchWidget page;
    QVERIFY(page.addToLibButton()->isHidden());
    QVERIFY(page.trackButton()->isHidden());
}

QTEST_MAIN(TestFaceSearch)
#include "tst_facesearch.moc"
