#include "HealthRecordsWidget.h"
#include "PlatformHarness.h"
#include "ZqTreeView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A platform without face libraries: the health page asks for no persons.
class TestHealthNoGroups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/demoplatform/fixture/default-fixture.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonObject fixture = QJsonDocument::fromJson(file.readAll()).object();
        QFile libraries(QStringLiteral(CORVANE_SOURCE_DIR "/demoplatform/fixture/libraries.json"));
        QVERIFY(libraries.open(QIODevice::ReadOnly));
        QJsonObject own = QJsonDocument::fromJson(libraries.readAll()).object();
        own.insert(QStringLiteral("personGroups"), QJsonArray());
        own.insert(QStringLiteral("persons"), QJsonArray());
        own.insert(QStringLiteral("libraryGrants"), QJsonArray());
        own.insert(QStringLiteral("generatedPersons"), QJsonObject());
        fixture.insert(QStringLiteral("libraries"), own);
        const QString seedFile = m_seedDir.filePath(QStringLiteral("seed.json"));
        QFile seed(seedFile);
        QVERIFY(seed.open(QIODevice::WriteOnly));
        seed.write(QJsonDocument(fixture).toJson());
        seed.close();
        m_platform = std::make_unique<PlatformHarness>(seedFile);
        QVERIFY(m_platform->login());
    }

    void noGroupNoPersonRequest()
    {
        HealthRecordsWidget page;
        page.initPersonGroup();
        QVERIFY(page.tree()->isEmpty());
        QCOMPARE(m_platform->journalOf(QStringLiteral("OstrelGetPersonRequestMessage")).size(), 0);
    }

    void cleanupTestCase() { m_platform.reset(); }

private:
    QTemporaryDir m_seedDir;
    std::unique_ptr<PlatformHarness> m_platform;
};

QTEST_MAIN(TestHealthNoGroups)
#include "tst_healthnogroups.moc"
