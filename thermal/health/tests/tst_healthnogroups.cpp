/*
 * Checks that an empty face library answer leaves the client's group cache and the page's tree
 * empty and causes no person request.
 */
#include "CorvaneTestMain.h"
#include "HealthRecordsWidget.h"
#include "KPTClientAIManager.h"
#include "PlatformHarness.h"
#include "ZqTreeView.h"

#include <QtTest>

#include <memory>

// A platform whose answer lists no face library: the health page asks
// for no persons.
class TestHealthNoGroups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_platform = std::make_unique<PlatformHarness>();
        QVERIFY(m_platform->login());
    }

    void noGroupNoPersonRequest()
    {
        // The answer is replaced before the page is built, so the group request made by
        // initPersonGroup() already receives the empty list; the repeat count covers further
        // requests.
        QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetPersonGroupRequestMessage", "--with",
            "{\"person_groups\":[]}", "--times", "100" }));
        HealthRecordsWidget page;
        page.initPersonGroup();
        QVERIFY(KPTClientAIManager::getInstance()->getPersonGroups().isEmpty());
        QVERIFY(page.tree()->isEmpty());
        QCOMPARE(m_platform->journalOf(QStringLiteral("OstrelGetPersonRequestMessage")).size(), 0);
    }

    void cleanupTestCase() { m_platform.reset(); }

private:
    std::unique_ptr<PlatformHarness> m_platform;
};

CORVANE_TEST_MAIN(TestHealthNoGroups)
#include "tst_healthnogroups.moc"
