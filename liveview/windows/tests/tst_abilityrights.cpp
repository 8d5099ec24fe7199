#include "CorvaneTestMain.h"
#include "LiveViewVideoSubWin.h"
#include "PlatformHarness.h"

#include <KptClient.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A window asks the platform for a channel's audio ability (what sound and
// talk need) only when the user holds the channel's live view right: the
// platform refuses everybody else, and a playback-only user's journal would
// fill with refusals.
class TestAbilityRights : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void askedOnlyWithTheLiveViewRight();

private:
    // The built-in fixture and a user who may only play back device 2.
    QString writeSeed();
    int asked(const QString &uid) const;

    QTemporaryDir m_dir;
    std::unique_ptr<PlatformHarness> m_platform;
};

QString TestAbilityRights::writeSeed()
{
    QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/demoplatform/fixture/default-fixture.json"));
    file.open(QIODevice::ReadOnly);
    QJsonObject fixture = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray roles = fixture.value("roles").toArray();
    roles.append(QJsonObject { { "id", 50 }, { "name", "Playback only" }, { "menus", QJsonArray { 2 } },
        { "channels",
            QJsonArray { QJsonObject { { "privileges", QJsonArray { 2 } }, { "deviceIds", QJsonArray { 2 } } } } } });
    fixture["roles"] = roles;
    QJsonArray users = fixture.value("users").toArray();
    users.append(QJsonObject { { "id", 50 }, { "name", "replayer" }, { "password", "replay123" }, { "roleId", 50 },
        { "locked", false } });
    fixture["users"] = users;
    const QString path = m_dir.filePath(QStringLiteral("seed.json"));
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(QJsonDocument(fixture).toJson());
    return path;
}

int TestAbilityRights::asked(const QString &uid) const
{
    int count = 0;
    for (const QJsonValue &entry : m_platform->journalOf(QStringLiteral("OstrelGetAudioEncodeAbilityRequestMessage")))
        count += QJsonDocument(entry.toObject()).toJson(QJsonDocument::Compact).contains(uid.toUtf8());
    return count;
}

void TestAbilityRights::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_platform = std::make_unique<PlatformHarness>(writeSeed());
    QVERIFY(m_platform->isRunning());
}

void TestAbilityRights::askedOnlyWithTheLiveViewRight()
{
    const QString uid = QStringLiteral("DEV00002_001");
    QVERIFY(m_platform->login(QStringLiteral("replayer"), QStringLiteral("replay123")));
    const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(uid.toStdString());
    QVERIFY(channel); // his to play back
    OstrelChannel held = *channel;
    LiveViewVideoSubWin window;
    window.setChannelId(held.get_id());
    // The question would go out at the next turn of the event loop; a
    // request answered after it on the same session shows it was not sent.
    QCoreApplication::processEvents();
    QVERIFY(!KptClient::getInstance()->getPlayUrl(&held, 1, QString(), QString(), QString(), 1).isEmpty());
    QCOMPARE(asked(uid), 0);

    // The administrator watches live: his window asks.
    QVERIFY(m_platform->login());
    LiveViewVideoSubWin watched;
    watched.setChannelId(KptClient::getInstance()->getChannelByUid(uid.toStdString())->get_id());
    QVERIFY(PlatformHarness::waitFor([&] { return asked(uid) > 0; }, 20000));
}

CORVANE_TEST_MAIN(TestAbilityRights)
#include "tst_abilityrights.moc"
