/*
 * Sets up and tears down the surroundings of a shell test: the platform, the page registry, the
 * process-end callback and the window manager. Registry, services and cache are shared by the
 * whole process, so the constructor puts them into a known state instead of relying on the
 * previous test. User logs are read back from the platform's journal, with a mark to leave out
 * earlier ones.
 */
#include "ShellHarness.h"

#include "AppConfigHelper.h"
#include "AppGlobalCache.h"
#include "CuKPTClientUserManager.h"
#include "FunctionPageRegistry.h"
#include "KptClient.h"
#include "NavigationWidget.h"
#include "ShellServices.h"
#include "ToastSeen.h"
#include "WidgetManager.h"

#include <OstrelMessages.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>

// Both counters run on from test to test; the harness does not reset them, so a test has to do so
// or compare differences.
int TestPage::s_createdCount = 0;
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
    // All ids first get an empty factory, so that pages registered by an earlier harness do not
    // carry over when this one asks for fewer.
    for (int id = 1; id <= 25; ++id)
        FunctionPageRegistry::registerPage(id, nullptr);
    for (int id : pageIds)
        FunctionPageRegistry::registerPage(id, [] { return new TestPage; });
    // The callback captures this harness, which is why the destructor replaces it before the
    // object is gone.
    ShellServices::getInstance()->setProcessEnd(
        [this](bool isRestart) { m_processEnds << (isRestart ? "restart" : "quit"); });
    AppGlobalCache::getInstance()->setFunctionClickEnabled(true);
}

ShellHarness::~ShellHarness()
{
    // The windows go first, while the platform and the process-end callback they may use still
    // exist.
    closeWindows();
    ShellServices::getInstance()->setProcessEnd(nullptr);
    m_platform.reset();
    // The log manager outlives every test: its records still in flight are
    // answered (or failed by the logout) and delivered before the next test.
    QElapsedTimer settling;
    settling.start();
    // Runs for the full 500 ms, whether or not events are waiting.
    while (settling.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

QStringList ShellHarness::userLogs() const
{
    const QJsonArray lines = m_platform->journalOf(QStringLiteral("OstrelAddUserLogRequestMessage"));
    QStringList logs;
    for (int i = m_userLogMark; i < lines.size(); ++i) {
        const QJsonObject log
            = lines.at(i).toObject().value("fields").toObject().value("user_log").toObject();
        const QString note = log.value("log_note").toString();
        const int open = note.indexOf('[');
        // The detail runs from the first '[' to a ']' that ends the note: "Open [cam 1]" has 12
        // characters with '[' at 5, so 12 - 5 - 2 = 5 characters, "cam 1", are taken. With option
        // 3 the entry is "3:cam 1"; a note without such a part gives "3:".
        const QString detail
            = open < 0 || !note.endsWith(']') ? QString() : note.mid(open + 1, note.size() - open - 2);
        logs << QStringLiteral("%1:%2").arg(log.value("log_type_option_id").toInt()).arg(detail);
    }
    return logs;
}

void ShellHarness::markUserLogs()
{
    // The mark is a count of journal lines; nothing is removed from the journal.
    m_userLogMark = m_platform->journalOf(QStringLiteral("OstrelAddUserLogRequestMessage")).size();
}

bool ShellHarness::login(const QString &user, const QString &password)
{
    return m_platform->login(user, password);
}

bool ShellHarness::addUser(const QString &user, const QString &password, const QVector<int> &menus)
{
    CuKPTClientUserManager *users = CuKPTClientUserManager::getInstance();
    OstrelRole role;
    role.set_role_name((user + QStringLiteral(" role")).toStdString());
    role.set_group_id(1);
    OstrelAddRoleRequestMessage addRole;
    addRole.setRole(role);
    for (int menu : menus)
        addRole.addMenuPrivilegeID(menu);
    int roleId = 0;
    // The role comes first because the user record needs its id. If adding the user then fails,
    // the role stays behind.
    if (!users->addRole(addRole, roleId))
        return false;
    OstrelUser record;
    record.set_user_name(user.toStdString());
    record.set_user_password(password.toStdString());
    record.set_group_id(1);
    OstrelAddUserRequestMessage addUser;
    addUser.setUser(record);
    addUser.addRoleID(roleId);
    int userId = 0;
    return users->addUser(addUser, userId);
}

NavigationWidget *ShellHarness::openWindows()
{
    // A manager still held is destroyed by this assignment, before the new first window opens.
    m_windows = std::make_unique<WidgetManager>();
    m_windows->showFirstWindow();
    return m_windows->firstWindow();
}

NavigationWidget *ShellHarness::firstWindow() const
{
    return m_windows ? m_windows->firstWindow() : nullptr;
}

void ShellHarness::closeWindows()
{
    m_windows.reset();
    // Windows retired with deleteLater have left the manager's list, so its destructor does not
    // reach them. Sending the deferred deletions here removes them without waiting for an event
    // loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ShellHarness::press(QWidget *target, int key, Qt::KeyboardModifiers modifiers)
{
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    // No key release follows.
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(target, &event);
}

bool ShellHarness::waitForToast(const QString &text)
{
    return PlatformHarness::waitFor([&text] { return toastText() == text; });
}
