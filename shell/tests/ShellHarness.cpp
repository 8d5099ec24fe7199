#include "ShellHarness.h"

#include "AppConfigHelper.h"
#include "FunctionPageRegistry.h"
#include "KptClient.h"
#include "ShellServices.h"

#include <OstrelMessages.h>

int TestPage::s_closedCount = 0;

QVector<int> ShellHarness::allFunctions()
{
    QVector<int> ids;
    for (int id = 1; id <= 25; ++id)
        ids.append(id);
    return ids;
}

ShellHarness::ShellHarness(const QVector<int> &pageIds)
    : m_platform(std::make_unique<PlatformHarness>())
{
    registerOstrelMetaTypes();
    AppConfigHelper::registerMetaTypes();
    for (int id = 1; id <= 25; ++id)
        FunctionPageRegistry::registerPage(id, nullptr);
    for (int id : pageIds)
        FunctionPageRegistry::registerPage(id, [] { return new TestPage; });
    ShellServices *services = ShellServices::getInstance();
    services->setProcessEnd([this](bool isRestart) { m_processEnds << (isRestart ? "restart" : "quit"); });
    services->setUserLogSender([this](int option, const QString &extra) {
        m_userLogs << QStringLiteral("%1:%2").arg(option).arg(extra);
        if (option == 2)
            QMetaObject::invokeMethod(
                ShellServices::getInstance(), &ShellServices::loginoutfinished, Qt::QueuedConnection);
    });
    services->setFunctionClickEnabled(true);
}

ShellHarness::~ShellHarness()
{
    ShellServices *services = ShellServices::getInstance();
    services->setProcessEnd(nullptr);
    services->setUserLogSender(nullptr);
    m_platform.reset();
}

bool ShellHarness::login(const QString &user, const QString &password)
{
    return m_platform->login(user, password);
}
