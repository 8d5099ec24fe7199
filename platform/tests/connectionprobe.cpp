// A program logged in to an in-process demo platform that then has the
// platform report a connection state on its login session: argv[1] is the
// state type. A lost session restarts the program (and so ends this one,
// however long that takes); any other report leaves it running, and once the
// client has logged the report it ends with exit code 7. With "locked" the
// program logs in as the operator, whom the administrator then locks from a
// session of his own: the platform logs him out.
#include "KptClient.h"
#include "PlatformHarness.h"

#include <OstrelMessages.h>
#include <ZizariSdk.h>

#include <QApplication>
#include <QTimer>

namespace {

QtMessageHandler g_previousHandler = nullptr;

// The client's line for each connection state it is told of (an SDK thread).
void awaitReport(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("kptConnectionStateCallBackFun"))) {
        // A restart would already be queued to the GUI thread by now; give
        // it a second to show before ending as "still running".
        QMetaObject::invokeMethod(
            qApp, [] { QTimer::singleShot(1000, qApp, [] { QCoreApplication::exit(7); }); },
            Qt::QueuedConnection);
    }
    g_previousHandler(type, context, message);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString type = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("4");
    PlatformHarness platform;
    if (type == QLatin1String("locked")) {
        constexpr int kOperatorsRole = 2;
        if (!platform.login(QStringLiteral("operator"), QStringLiteral("operator123")))
            return 2;
        int admin = 0;
        if (KPT_Login("127.0.0.1", platform.port(), "admin", "admin123", &admin, nullptr, nullptr) != 0)
            return 3;
        OstrelModifyUserRequestMessage lock;
        OstrelUser user;
        user.set_id(KptClient::getInstance()->m_nUserId);
        user.set_user_name("operator");
        user.set_role_id(kOperatorsRole);
        user.set_user_state(1);
        lock.setUser(user);
        lock.addRoleID(kOperatorsRole);
        OstrelModifyUserResponseMessage locked;
        if (KPT_ModifyUser(admin, lock, locked) != 0)
            return 3;
        return app.exec();
    }
    if (!platform.login())
        return 2;
    const QString handle = QString::number(KptClient::getInstance()->m_nLoginHandle);
    const bool isLoss = type == QLatin1String("4") || type == QLatin1String("5");
    if (!isLoss)
        g_previousHandler = qInstallMessageHandler(awaitReport);
    const bool isSent = isLoss ? platform.control({ "drop", "--session", handle, "--type", type })
                               : platform.control({ "state", "--session", handle, "--type", type });
    if (!isSent)
        return 3;
    return app.exec();
}
