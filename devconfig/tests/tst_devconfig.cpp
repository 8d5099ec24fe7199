/*
 * Runs the device configuration page against a demo platform that each test starts afresh.
 * openPage writes a seed, starts the platform, logs in and creates the page hidden; showAndLoad
 * shows it and waits for the device tree. Tests then select tree nodes, steer the platform's
 * answers with control commands, and check the page's labels and the journal of requests the
 * platform received. Fakes take the place of the recorder frame, the upgrade dialog and the
 * browser, and are registered before the page is created.
 */
#include "CorvaneTestMain.h"
#include "DevConfigFrameRegistry.h"
#include "DevConfigWidget.h"
#include "FormDevConfigWidget.h"
#include "FormDevTreeWidget.h"
#include "KPTAsyncMessageRecvEvent.h"
#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "LogCapture.h"
#include "PlatformHarness.h"
#include "RecorderConfigFrame.h"
#include "RegisterDevConfig.h"
#include "ToastSeen.h"
#include "ZqTreeView.h"

#include <OstrelMessages.h>

#include <QDesktopServices>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

namespace {

// An upper bound in milliseconds: the QTRY macros return as soon as their condition holds, so its
// size costs time only when a test fails.
constexpr int kWait = 30000;
// A judging delay longer than any test: a device's web answer always wins.
constexpr int kNeverJudgedMs = 3600 * 1000;

// The upgrade dialog of device management as the page sees it.
class FakeUpgradeDialog : public QWidget
{
    Q_OBJECT
public:
    // Counts the living dialogs, so upgradeEntry can tell that a closed dialog was destroyed and
    // not just hidden.
    static int s_alive;
    FakeUpgradeDialog() { ++s_alive; }
    ~FakeUpgradeDialog() override { --s_alive; }
    std::string deviceUid;
signals:
    void signalCloseDlg();
};
int FakeUpgradeDialog::s_alive = 0;

// Replaces three slots of the recorder frame with counters, so a test can tell whether the page
// passed an event on without real recorder settings being handled.
class FakeRecorderFrame : public RecorderConfigFrame
{
    Q_OBJECT
public:
    using RecorderConfigFrame::RecorderConfigFrame;
    void updateTabsFromBaseParam(OstrelGetDeviceBaseParamResponseMessage *) override { ++baseParams; }
    void treeItemDoubleClickedSlot(OstrelChannel *, Node) override { ++channels; }
    void applyChangeSlot(bool) override { ++applies; }
    int baseParams = 0;
    int channels = 0;
    int applies = 0;
};

// Receives the answer to an asynchronous request as an event. isAnswered is kept apart from result
// because 0 is also the starting value of result; other events go on to QObject.
class AnswerCatcher : public QObject
{
public:
    bool isAnswered = false;
    int result = 0;
    bool event(QEvent *event) override
    {
        if (auto *answer = dynamic_cast<KPTAsyncMessageRecvEvent *>(event)) {
            isAnswered = true;
            result = answer->m_nResult;
            return true;
        }
        return QObject::event(event);
    }
};

// QDesktopServices calls the handler by slot name, so this class needs Q_OBJECT and a slot named
// open that takes a QUrl. Links are collected here instead of reaching a browser.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

} // namespace

class TestDevConfig : public QObject
{
    Q_OBJECT

private:
    // Declared before the page, so that the page is destroyed first, the same order as in cleanup.
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<DevConfigWidget> m_page;
    QTemporaryDir m_dir;

    FormDevConfigWidget *info() const { return m_page->configWidget(); }
    FormDevTreeWidget *tree() const { return m_page->treeWidget(); }
    template <typename T> T *child(const char *name) const
    {
        return info()->findChild<T *>(QLatin1String(name));
    }
    QString value(const char *name) const { return child<QLabel>(name)->text(); }

    // The seed: the built-in fixture with devices of types 8, 12 and 17, a
    // user holding menu 16 without any channel, and one holding it on some
    // channels of one device.
    QString writeSeed()
    {
        QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/demoplatform/fixture/default-fixture.json"));
        file.open(QIODevice::ReadOnly);
        QJsonObject fixture = QJsonDocument::fromJson(file.readAll()).object();
        QJsonArray devices = fixture.value("devices").toArray();
        // Ids after the fixture's own devices.
        int id = 0;
        // The highest id of the fixture is found first, so the added devices cannot clash with its
        // own, whatever the fixture holds.
        for (const QJsonValue &device : devices)
            id = qMax(id, device.toObject().value("id").toInt());
        ++id;
        for (int type : { 8, 12, 17 }) {
            // The fixture's fourth device serves as a pattern. toObject gives a copy, so the
            // original stays as it is while id, uid, name, type and state are set anew. The uid
            // pads the id to five digits: 11 would give DEV00011.
            QJsonObject device = devices.at(3).toObject();
            device["id"] = id;
            device["uid"] = QStringLiteral("DEV%1").arg(id, 5, 10, QLatin1Char('0'));
            device["name"] = QStringLiteral("Type %1 device").arg(type);
            device["typeId"] = type;
            device["state"] = 1;
            devices.append(device);
            ++id;
        }
        fixture["devices"] = devices;
        // Ids above the fixture's own roles and users.
        QJsonArray roles = fixture.value("roles").toArray();
        roles.append(QJsonObject { { "id", 40 }, { "name", "Config only" }, { "menus", QJsonArray { 16 } },
            { "channels", QJsonObject { { "privileges", QJsonArray() }, { "deviceIds", QJsonArray() } } } });
        roles.append(QJsonObject { { "id", 41 }, { "name", "Config one" }, { "menus", QJsonArray { 1, 16 } },
            { "channels",
                QJsonArray { QJsonObject { { "privileges", QJsonArray { 1 } },
                    { "deviceIds", QJsonArray { 2 } }, { "firstChannels", 2 } } } } });
        fixture["roles"] = roles;
        QJsonArray users = fixture.value("users").toArray();
        users.append(QJsonObject { { "id", 40 }, { "name", "confignone" }, { "password", "config123" },
            { "roleId", 40 }, { "locked", false } });
        users.append(QJsonObject { { "id", 41 }, { "name", "configone" }, { "password", "config123" },
            { "roleId", 41 }, { "locked", false } });
        fixture["users"] = users;
        const QString path = m_dir.filePath(QStringLiteral("seed.json"));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(QJsonDocument(fixture).toJson());
        return path;
    }

    // The page is created after the login and left hidden, because parameterMap has to act on it
    // before its first show.
    void openPage(
        const QString &user = QStringLiteral("admin"), const QString &password = QStringLiteral("admin123"))
    {
        m_platform = std::make_unique<PlatformHarness>(writeSeed());
        QVERIFY(m_platform->isRunning());
        QVERIFY(m_platform->login(user, password));
        m_page = std::make_unique<DevConfigWidget>();
        m_page->resize(1200, 700);
    }

    void showAndLoad()
    {
        m_page->show();
        QTRY_VERIFY_WITH_TIMEOUT(tree()->isLoaded(), kWait);
    }

    QVector<Node> treeNodes() const
    {
        QVector<Node> nodes;
        tree()->treeView()->getAllItemData(nodes);
        return nodes;
    }

    // Returns the first node with that name, or a default node with an empty key. choose and the
    // rename test rely on the empty key to notice a name that is not in the tree.
    Node nodeOfName(const QString &name) const
    {
        for (const Node &node : treeNodes()) {
            if (node.name == name)
                return node;
        }
        return Node();
    }

    int journalCount(const char *className) const { return m_platform->journalOf(className).size(); }

    // Clicks a node and waits for its base parameters.
    void choose(const Node &node)
    {
        QVERIFY2(!node.key.isEmpty(), "node not in the tree");
        // The journal grows over the whole test, so the count is taken before the click. The
        // update-port question serves as the sign that the base parameters have been handled. A
        // test of an offline node or a delayed answer calls setCurrentItem itself, because it
        // cannot wait for that question.
        const int before = journalCount("OstrelDetectDeviceUpdatePortRequestMessage");
        QVERIFY(tree()->treeView()->setCurrentItem(node.key));
        QTRY_VERIFY_WITH_TIMEOUT(journalCount("OstrelDetectDeviceUpdatePortRequestMessage") > before, kWait);
    }

private slots:
    void initTestCase()
    {
        // Registrations and intervals are set once for the whole run. The intervals are static, so
        // a test that changes them, as webLink does, must set them back.
        registerOstrelMetaTypes();
        registerDevConfigPages();
        // A form B device that is merely slow under load must not be judged
        // silent: here only a test that means it judges, with a delay of its own.
        FormDevConfigWidget::setIntervalsForTest(50, kNeverJudgedMs, 2);
    }

    void cleanup()
    {
        // Old toasts are dropped so that the next test does not read them. The page goes before
        // the platform it talks to, and the factories are withdrawn last; the recorder factory
        // refers to a local variable of its test and must not be called after it.
        forgetToasts();
        m_page.reset();
        m_platform.reset();
        DevConfigFrameRegistry::registerRecorderFrame(nullptr);
        DevConfigFrameRegistry::registerUpgradeDialog({});
    }

    // The first show builds the tree and configures its first device that
    // can be configured (the fixture's first camera is offline and is passed
    // over); a click on a camera shows its values, read as plain text.
    void firstShowConfiguresFirstDevice()
    {
        openPage();
        // The spy exists before the first show, so it would catch an error reported while an
        // offline device is passed over; the count below must be 0.
        QSignalSpy abnormal(tree(), &FormDevTreeWidget::deviceErrorInfoSignal);
        showAndLoad();
        QTRY_VERIFY_WITH_TIMEOUT(info()->isVisible(), kWait);
        QCOMPARE(abnormal.size(), 0);
        Node current;
        QVERIFY(tree()->treeView()->getCurrentItemData(current));
        QVERIFY(FormDevTreeWidget::isUsableNode(current));
        QVector<Node> all;
        tree()->treeView()->getAllItemData(all);
        // Looks for a device or channel node that cannot be used; organisations are left out by
        // their type. The iterator points into the local copy of the nodes, so it stays valid
        // while the tree changes.
        const auto offline = std::find_if(all.cbegin(), all.cend(), [](const Node &node) {
            return node.type != NodeOrganization && node.object && !FormDevTreeWidget::isUsableNode(node);
        });
        QVERIFY2(offline != all.cend(), "the fixture keeps an offline device");
        // Clicking the offline camera says why nothing is shown.
        QVERIFY(tree()->treeView()->setCurrentItem(offline->key));
        QTRY_VERIFY_WITH_TIMEOUT(!info()->isVisible(), kWait);
        QCOMPARE(m_page->abnormalLabel()->text(), QStringLiteral("TK_DeviceAbnormal"));

        // The model text contains markup. A label left on automatic format would render it as
        // bold, and text() would not reveal that, so the format is checked as well.
        QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetDeviceBaseParamRequestMessage", "--with",
            R"({"product_model": "<b>x</b>", "device_type_id": 14})" }));
        choose(nodeOfName("Dome camera 4"));
        QTRY_COMPARE_WITH_TIMEOUT(value("ProductModelValue"), QStringLiteral("<b>x</b>"), kWait);
        QCOMPARE(child<QLabel>("ProductModelValue")->textFormat(), Qt::PlainText);
        QVERIFY(!value("TypeValue").isEmpty());
        // A single-channel camera: titled as a device, asked for as a channel.
        QCOMPARE(value("BaseInfoLabel"), QStringLiteral("TK_DeviceInfo"));
        const QJsonArray asked = m_platform->journalOf("OstrelGetDeviceBaseParamRequestMessage");
        QCOMPARE(asked.last().toObject().value("cmd").toString(), QStringLiteral("get_device_base_param"));
        const QJsonObject fields = asked.last().toObject().value("fields").toObject();
        QCOMPARE(fields.value("channel_no").toInt(), 0);
        QCOMPARE(fields.value("device_uid").toString(), QStringLiteral("DEV00004"));
        // The prepared answer is withdrawn, or the devices of types 8, 12 and 17 would get the
        // same model and type number.
        QVERIFY(m_platform->control(
            { "answer", "--class", "OstrelGetDeviceBaseParamRequestMessage", "--clear" }));

        // Types without a display name of the platform's own show none.
        for (const char *name : { "Type 8 device", "Type 12 device", "Type 17 device" }) {
            // The label is emptied first, so the wait below ends with this device's answer and not
            // with the text of the one before.
            child<QLabel>("ProductModelValue")->clear();
            choose(nodeOfName(name));
            QTRY_VERIFY_WITH_TIMEOUT(!value("ProductModelValue").isEmpty(), kWait);
            QCOMPARE(value("TypeValue"), QString());
        }
    }

    void recorderChannelSendsItsNumber()
    {
        openPage();
        showAndLoad();
        const Node recorder = nodeOfName("DVR 2");
        choose(recorder);
        QCOMPARE(m_platform->journalOf("OstrelGetDeviceBaseParamRequestMessage")
                     .last()
                     .toObject()
                     .value("fields")
                     .toObject()
                     .value("channel_no")
                     .toInt(),
            -1);
        QVector<Node> channels = tree()->treeView()->getChannelNodes(recorder);
        QVERIFY(!channels.isEmpty());
        const auto *channel = static_cast<const OstrelChannel *>(channels.first().object);
        std::string prefix;
        unsigned number = 0;
        QVERIFY(KptClient::parseChannelUid(channel->get_channel_uid(), prefix, number));
        choose(channels.first());
        QCOMPARE(m_platform->journalOf("OstrelGetDeviceBaseParamRequestMessage")
                     .last()
                     .toObject()
                     .value("fields")
                     .toObject()
                     .value("channel_no")
                     .toInt(),
            int(number));
        QTRY_COMPARE_WITH_TIMEOUT(value("BaseInfoLabel"), QStringLiteral("TK_ChannelInfo"), kWait);
    }

    void parameterMap_data()
    {
        QTest::addColumn<bool>("beforeShow");
        QTest::newRow("before the first show") << true;
        QTest::newRow("after the first show") << false;
    }
    void parameterMap()
    {
        QFETCH(bool, beforeShow);
        openPage();
        if (!beforeShow)
            showAndLoad();
        QSignalSpy sent(tree(), &FormDevTreeWidget::treeItemDoubleClickedSignal);
        // deviceUid wins over the live-view keys, and hands its tab on.
        m_page->processSpecialParam({ { "deviceUid", "DEV00005" }, { "tabIndex", "NetWorkTab" },
            { "devId", "2" }, { "type", "device" } });
        m_page->processSpecialParam({ { "deviceUid", "DEV00005" }, { "tabIndex", "NetWorkTab" } });
        if (beforeShow)
            showAndLoad();
        // Gives the tab sent with the first signal for that node. A special text marks a node that
        // was not sent, while an empty result means it was sent without a tab; the later check of
        // DVR 2 depends on that difference.
        const auto sentFor = [&](const QString &name) {
            for (const QList<QVariant> &args : qAsConst(sent)) {
                const Node node = args.at(0).value<Node>();
                if (node.name == name)
                    return args.at(1).toString();
            }
            return QStringLiteral("<none>");
        };
        QTRY_COMPARE_WITH_TIMEOUT(sentFor("NVR 5"), QStringLiteral("NetWorkTab"), kWait);
        // The live-view keys chose nothing (a node the tree configures by
        // itself at its first show is sent without a tab).
        QVERIFY(sentFor("DVR 2") != QStringLiteral("NetWorkTab"));
        // Before the show the same uid twice keeps one pending selection;
        // after it every call selects.
        const auto countFor = [&](const QString &name) {
            return std::count_if(sent.cbegin(), sent.cend(),
                [&name](const QList<QVariant> &args) { return args.at(0).value<Node>().name == name; });
        };
        QCOMPARE(int(countFor("NVR 5")), beforeShow ? 1 : 2);

        sent.clear();
        m_page->processSpecialParam({ { "devId", "2" }, { "type", "devices" } });
        QCOMPARE(sentFor("DVR 2"), QString());
        sent.clear();
        // An id without a device and a channel id that is not a number must be ignored: no node is
        // selected and no signal is sent.
        m_page->processSpecialParam({ { "devId", "99999" }, { "type", "device" } });
        m_page->processSpecialParam({ { "channelId", "abc" }, { "codeId", "001#2#1" } });
        QCOMPARE(sent.size(), 0);
    }

    void noPrivilegedChannelShowsNoDevice()
    {
        // This user's role holds menu 16 with empty channel lists, so the page can be opened but
        // the tree has no device to offer.
        openPage(QStringLiteral("confignone"), QStringLiteral("config123"));
        showAndLoad();
        QVERIFY(!info()->isVisible());
        QVERIFY(m_page->abnormalArea()->isVisible());
        QCOMPARE(m_page->abnormalLabel()->text(), QStringLiteral("TK_NoDevice"));
        // A language change re-sends the reason.
        QSignalSpy reasons(tree(), &FormDevTreeWidget::showOrHideDevConfigAreaSignal);
        // sendEvent handles the event before it returns, so the signal can be counted right away.
        // It carries false, since the configuration area stays hidden, and the reason to show in
        // its place.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(tree(), &change);
        QCOMPARE(reasons.size(), 1);
        QCOMPARE(reasons.at(0).at(0).toBool(), false);
        QCOMPARE(reasons.at(0).at(1).toString(), QStringLiteral("TK_NoDevice"));
    }

    void offlineChannelHidesThePage()
    {
        openPage();
        showAndLoad();
        QSignalSpy organizations(tree(), &FormDevTreeWidget::deviceOrChannelConfigSignal);
        QVERIFY(tree()->treeView()->setCurrentItem(QStringLiteral("001")));
        QCOMPARE(organizations.size(), 0);

        QVERIFY(tree()->treeView()->setCurrentItem(nodeOfName("IP camera 1").key));
        QVERIFY(!info()->isVisible());
        QCOMPARE(m_page->abnormalLabel()->text(), QStringLiteral("TK_DeviceAbnormal"));
        QTRY_COMPARE(toastKind(), 3);
        // Centring with whole numbers can be off by one pixel, so a difference of 1 is allowed.
        // After the page shrinks to 900 by 500 the label has to be centred again, and the retry
        // gives the layout time to run.
        const QPoint centre = m_page->abnormalLabel()->geometry().center();
        QVERIFY(qAbs(centre.x() - m_page->abnormalArea()->width() / 2) <= 1);
        m_page->resize(900, 500);
        QTRY_VERIFY(
            qAbs(m_page->abnormalLabel()->geometry().center().x() - m_page->abnormalArea()->width() / 2)
            <= 1);

        // The next usable node shows the page before its node is sent.
        bool wasShownFirst = false;
        // The lambda runs inside the signal, so it records whether the page was already visible
        // when the node was sent; a check after choose could not tell the order.
        connect(tree(), &FormDevTreeWidget::treeItemDoubleClickedSignal, this,
            [&]() { wasShownFirst = info()->isVisible(); });
        choose(nodeOfName("Dome camera 4"));
        QVERIFY(wasShownFirst);
    }

    void renamesReachCacheAndTree()
    {
        openPage();
        showAndLoad();
        // A channel rename refused by the platform: the old name comes back.
        const Node recorder = nodeOfName("DVR 2");
        const Node channel = tree()->treeView()->getChannelNodes(recorder).first();
        choose(channel);
        QTRY_COMPARE_WITH_TIMEOUT(child<QLineEdit>("lineEditName")->text(), channel.name, kWait);
        auto *edit = child<QPushButton>("pushButtonEdit");
        QVERIFY(m_platform->control(
            { "answer", "--class", "OstrelModifyChannelNameRequestMessage", "--code", "-8005" }));
        // The same button starts editing on the first click and saves on the second. The result is
        // checked without waiting, so the rename has to be finished, with the old name put back,
        // before the click returns.
        edit->click();
        child<QLineEdit>("lineEditName")->setText(QStringLiteral("Gate"));
        edit->click();
        QCOMPARE(child<QLineEdit>("lineEditName")->text(), channel.name);
        QCOMPARE(toastKind(), 2);
        QCOMPARE(nodeOfName(channel.name).key, channel.key);
        QVERIFY(
            m_platform->control({ "answer", "--class", "OstrelModifyChannelNameRequestMessage", "--clear" }));

        // Empty name: refused before sending, still editing.
        edit->click();
        child<QLineEdit>("lineEditName")->clear();
        edit->click();
        QCOMPARE(toastText(), QStringLiteral("TK_NameEmpty"));
        QCOMPARE(toastKind(), 2);
        QCOMPARE(edit->text(), QStringLiteral("TK_Save"));
        QEvent change(QEvent::LanguageChange);
        // The button still offers saving because editing is open. A language change must take the
        // text from that state and not reset the button to its idle text.
        QCoreApplication::sendEvent(info(), &change);
        QCOMPARE(edit->text(), QStringLiteral("TK_Save"));
        child<QPushButton>("deviceCancel")->click();
        QCOMPARE(child<QLineEdit>("lineEditName")->text(), channel.name);

        // An accepted channel rename.
        edit->click();
        child<QLineEdit>("lineEditName")->setText(QStringLiteral("Front gate"));
        edit->click();
        QCOMPARE(toastKind(), 1);
        QCOMPARE(m_platform->journalOf("OstrelModifyChannelNameRequestMessage")
                     .last()
                     .toObject()
                     .value("cmd")
                     .toString(),
            QStringLiteral("modify_channel_name"));
        QCOMPARE(nodeOfName("Front gate").key, channel.key);

        // An accepted device rename: the cache has it, and a rebuild keeps it.
        choose(recorder);
        edit->click();
        child<QLineEdit>("lineEditName")->setText(QStringLiteral("Recorder east"));
        edit->click();
        QCOMPARE(
            QString::fromStdString(KptClient::getInstance()->getDevicesByUid("DEV00002")->get_device_name()),
            QStringLiteral("Recorder east"));
        QCOMPARE(nodeOfName("Recorder east").key, recorder.key);
        // A device added meanwhile appears only at the next show, which
        // rebuilds the tree (keeping the new name) and configures its first
        // device again.
        OstrelDevice added = *KptClient::getInstance()->getDevicesByUid("DEV00004");
        // The copies keep the other fields of existing entries; id, uid and name are new, so the
        // added device can be told from its pattern. The device goes into the client's cache, and
        // the tree must not show it before the rebuild.
        added.set_id(900);
        added.set_device_uid("DEV00900");
        added.set_device_name("Added camera");
        OstrelChannel addedChannel = *KptClient::getInstance()->getChannelById(channel.id);
        addedChannel.set_id(9000);
        addedChannel.set_channel_uid("DEV00900_001");
        addedChannel.set_channel_name("Added camera");
        std::vector<OstrelChannel> addedChannels { addedChannel };
        KptClient::getInstance()->addDeviceToCurUser(added, addedChannels);
        QCOMPARE(nodeOfName("Added camera").key, QString());
        QSignalSpy configured(tree(), &FormDevTreeWidget::deviceErrorInfoSignal);
        // Hiding and showing the page triggers the rebuild. The checks follow without a wait, so
        // the tree must be complete when show returns.
        m_page->hide();
        m_page->show();
        QVERIFY(!nodeOfName("Added camera").key.isEmpty());
        QCOMPARE(nodeOfName("Recorder east").key, recorder.key);
        QCOMPARE(configured.size(), 0); // the fixture's first camera, offline, is passed over
    }

    void answersOfOlderRequestsAreDropped()
    {
        openPage();
        showAndLoad();
        QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetDeviceBaseParamRequestMessage", "--nth",
            "1", "--late", "2000" }));
        LogCapture log;
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression("FormDevConfigWidget::event reqHandle mis match!.*"));
        const int before = journalCount("OstrelGetDeviceBaseParamRequestMessage");
        QVERIFY(tree()->treeView()->setCurrentItem(nodeOfName("Dome camera 4").key));
        // The camera's request must have reached the platform before the next node is chosen, or
        // the delay set for the first request could hit NVR 5 instead.
        QTRY_VERIFY(journalCount("OstrelGetDeviceBaseParamRequestMessage") > before);
        choose(nodeOfName("NVR 5"));
        QTRY_COMPARE_WITH_TIMEOUT(value("IdValue"), QStringLiteral("DEV00005"), kWait);
        // The late answer of the camera arrives and is dropped.
        QTRY_COMPARE_WITH_TIMEOUT(log.count("reqHandle mis match"), 1, kWait);
        // Checked a second time after the late answer was logged, since that answer is what could
        // have overwritten the values of NVR 5.
        QCOMPARE(value("IdValue"), QStringLiteral("DEV00005"));
    }

    void timeoutAndRefusalAreWarnings()
    {
        openPage();
        showAndLoad();
        choose(nodeOfName("NVR 5"));
        // The address must be filled in first; otherwise finding it empty after the timeout would
        // prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(!value("IpValue").isEmpty(), kWait);
        QVERIFY(m_platform->control(
            { "answer", "--class", "OstrelGetDeviceBaseParamRequestMessage", "--never" }));
        child<QPushButton>("RefreshButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("TK_SDKTimeout"), kWait);
        QCOMPARE(toastKind(), 2);
        QCOMPARE(value("IpValue"), QString());
        QCOMPARE(child<QLineEdit>("lineEditName")->text(), QString());
        QVERIFY(m_platform->control(
            { "answer", "--class", "OstrelGetDeviceBaseParamRequestMessage", "--clear" }));
        // Here the platform answers with an error code instead of staying silent. Just the end of
        // the toast, the code in brackets, is compared, so the test does not depend on the wording
        // before it.
        QVERIFY(m_platform->control(
            { "answer", "--class", "OstrelGetDeviceBaseParamRequestMessage", "--code", "-6047" }));
        child<QPushButton>("RefreshButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(toastText().endsWith(QLatin1String("(-6047)")), kWait);
        QCOMPARE(toastKind(), 2);
    }

    void upgradeEntry()
    {
        DevConfigFrameRegistry::registerUpgradeDialog({ [] { return new FakeUpgradeDialog; },
            [](QWidget *dialog, const OstrelDevice &device) {
                static_cast<FakeUpgradeDialog *>(dialog)->deviceUid = device.get_device_uid();
            } });
        openPage();
        showAndLoad();
        choose(nodeOfName("Camera 10"));
        QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("TK_GetUpgradeAbilityFail"), kWait);
        QCOMPARE(toastKind(), 2);
        QVERIFY(!child<QPushButton>("DeviceUpgrade")->isVisible());

        choose(nodeOfName("NVR 5"));
        QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>("DeviceUpgrade")->isVisible(), kWait);
        child<QPushButton>("DeviceUpgrade")->click();
        auto *dialog = qobject_cast<FakeUpgradeDialog *>(info()->upgradeDialog());
        QVERIFY(dialog);
        QCOMPARE(dialog->deviceUid, std::string("DEV00005"));
        QVERIFY(dialog->isVisible());
        emit dialog->signalCloseDlg();
        // The page must forget the dialog as soon as the close signal is handled, while the object
        // itself may be deleted later from the event loop, hence the wait for the counter.
        QVERIFY(!info()->upgradeDialog());
        QTRY_COMPARE(FakeUpgradeDialog::s_alive, 0);
    }

    void recorderFrameIsWiredForRecordersOnly()
    {
        FakeRecorderFrame *frame = nullptr;
        // The factory is registered before openPage and stores the pointer in a local variable,
        // which is how the test gets hold of the frame the page created.
        DevConfigFrameRegistry::registerRecorderFrame([&](QWidget *parent) {
            frame = new FakeRecorderFrame(parent);
            return frame;
        });
        openPage();
        showAndLoad();
        QVERIFY(frame);
        choose(nodeOfName("NVR 5"));
        QTRY_COMPARE_WITH_TIMEOUT(frame->baseParams, 1, kWait);
        QCOMPARE(info()->restoreReceiverCount(), 0);
        child<QPushButton>("ApplyButton")->click();
        QCOMPARE(frame->applies, 1);
        // For a device that is not a recorder the frame is hidden and cut off: the second click on
        // Apply must leave the counter at 1.
        choose(nodeOfName("Decoder 7"));
        QVERIFY(!frame->isVisible());
        child<QPushButton>("ApplyButton")->click();
        QCOMPARE(frame->applies, 1);
        QCOMPARE(info()->restoreReceiverCount(), 0);
    }

    void webLink()
    {
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open");
        openPage();
        showAndLoad();
        // Form A: a camera shown as its channel, its page's path.
        choose(nodeOfName("Dome camera 4"));
        QTRY_VERIFY_WITH_TIMEOUT(info()->webLinkUrl().isValid(), kWait);
        QCOMPARE(info()->webLinkUrl().path(), QStringLiteral("/index.asp"));
        QVERIFY(child<QWidget>("linkWebWidget")->isVisible());
        // The signal carries a different address, and the page must open its own webLinkUrl
        // instead of the one it is given.
        emit child<QLabel>("LinkWebLabel")->linkActivated(QStringLiteral("http://elsewhere/"));
        QCOMPARE(recorder.urls, QList<QUrl> { info()->webLinkUrl() });

        // Form B: the recorder's Location, unless it names another place.
        choose(nodeOfName("NVR 5"));
        // The recorder's answer comes after the choice: the link is the
        // Location's once it has come.
        QTRY_COMPARE_WITH_TIMEOUT(info()->webLinkUrl().path(), QStringLiteral("/index.asp"), kWait);
        LogCapture log;
        for (const char *unsafe : { "file:///etc/passwd", "http://192.0.2.9/" }) {
            QVERIFY(
                m_platform->control({ "web", "--uid", "DEV00005", "--mode", "location", "--value", unsafe }));
            // Both counts are taken before the refresh. Waiting for the request alone is not
            // enough, since the answer may still be under way; the new log entry shows that it has
            // been read, and then the link must be invalid.
            const int asked = m_platform->journalOf(QStringLiteral("DeviceWebRequest")).size();
            const int unusable = log.count("the device's web answer gives no address to link");
            child<QPushButton>("RefreshButton")->click();
            QTRY_VERIFY_WITH_TIMEOUT(
                m_platform->journalOf(QStringLiteral("DeviceWebRequest")).size() > asked, kWait);
            // The answer has been read, and left no link behind.
            QTRY_VERIFY_WITH_TIMEOUT(log.count("the device's web answer gives no address to link") > unusable, kWait);
            QVERIFY(!info()->webLinkUrl().isValid());
        }
        // A device that never answers is judged silent: its address without a path.
        QVERIFY(m_platform->control({ "web", "--uid", "DEV00005", "--mode", "silent" }));
        // With the usual delay of an hour the silent device would not be judged within the wait,
        // so the delay is cut to 50 ms for this refresh and put back afterwards.
        FormDevConfigWidget::setIntervalsForTest(50, 50, 2);
        child<QPushButton>("RefreshButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(info()->webLinkUrl().isValid(), kWait);
        FormDevConfigWidget::setIntervalsForTest(50, kNeverJudgedMs, 2);
        QCOMPARE(info()->webLinkUrl().path(), QString());

        // A device that refuses the device information question: port 80.
        const int asked = m_platform->journalOf(QStringLiteral("OstrelGetDeviceInfoRequestMessage")).size();
        choose(nodeOfName("Decoder 7"));
        QTRY_VERIFY_WITH_TIMEOUT(
            m_platform->journalOf(QStringLiteral("OstrelGetDeviceInfoRequestMessage")).size() > asked, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(info()->webPort(), 80, kWait);
        choose(nodeOfName("NVR 5"));

        // Two checks in a row leave one socket.
        child<QPushButton>("RefreshButton")->click();
        child<QPushButton>("RefreshButton")->click();
        // A refresh must drop the socket of the check before it, so two quick clicks end with one
        // QTcpSocket under the page.
        QTRY_COMPARE_WITH_TIMEOUT(info()->findChildren<QTcpSocket *>().size(), 1, kWait);

        const QJsonArray lines = m_platform->journalOf(QStringLiteral("DeviceWebRequest"));
        QVERIFY(!lines.isEmpty());
        bool sawFormA = false;
        bool sawFormB = false;
        for (const QJsonValue &line : lines) {
            const QJsonObject fields = line.toObject().value("fields").toObject();
            const QString body = fields.value("body").toString();
            sawFormA |= fields.value("requestLine").toString().contains("WEB_UsrLoginAjaxProc");
            sawFormB |= fields.value("requestLine").toString().contains("WEB_UsrLoginProc");
            // The declared length must match the body. size() counts characters, which equals the
            // number of bytes as long as the body is plain ASCII.
            QCOMPARE(fields.value("contentLength").toString().toInt(), body.size());
            for (const QString secret : { "admin", "dev&Pass1", "YWRtaW4", "ZGV2JlBhc3Mx" })
                QVERIFY2(!body.contains(secret), qPrintable(body));
            QVERIFY(fields.value("referer").toString().endsWith("/asppage/common/login.asp?id=2&ret=1"));
        }
        // The loop would also pass if one of the two request forms had not been sent, so both must
        // have been seen.
        QVERIFY(sawFormA);
        QVERIFY(sawFormB);
        // The handler is global and points to a local object, so it has to be removed before that
        // object goes.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }

    void platformRefusesWithoutMenuOrDevice()
    {
        openPage(QStringLiteral("operator"), QStringLiteral("operator123"));
        OstrelGetDeviceBaseParamRequestMessage request;
        request.setDeviceUID("DEV00002");
        request.device_id = 2;
        request.channel_no = -1;
        OstrelModifyDeviceNameRequestMessage rename;
        rename.device_id = 2;
        rename.setDeviceName("Taken");
        OstrelModifyDeviceNameResponseMessage renamed;
        // The same refusal is checked on two paths: the blocking call returns false and leaves the
        // code -6047 behind, while the asynchronous one is accepted with a non-zero id and brings
        // the code in its event.
        QVERIFY(!KPTClientDeviceParamManager::getInstance()->setDeviceName(rename, renamed));
        QCOMPARE(KPTClientDeviceParamManager::getInstance()->getLastResult(), -6047);
        AnswerCatcher catcher;
        const long id = KPTClientDeviceParamManager::getInstance()->sendAsyncMessage(request, &catcher, 5);
        QVERIFY(id != 0);
        QTRY_VERIFY_WITH_TIMEOUT(catcher.isAnswered, kWait);
        QCOMPARE(catcher.result, -6047);
        QVERIFY(
            QString::fromStdString(KptClient::getInstance()->getDevicesByUid("DEV00002")->get_device_name())
            != QLatin1String("Taken"));
    }
};

// The moc file comes last because it refers to the Q_OBJECT classes above, including those in the
// unnamed namespace.
CORVANE_TEST_MAIN(TestDevConfig)
#include "tst_devconfig.moc"
