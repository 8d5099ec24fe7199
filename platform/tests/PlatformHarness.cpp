#include "PlatformHarness.h"

#include "KptClient.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

PlatformHarness::PlatformHarness(const QString &seedFile, RecentFaces recentFaces)
{
    demo::PlatformOptions options;
    options.dataDir = dataDir();
    options.seedFile = seedFile;
    options.upgradeEndpoint = upgradeEndpoint();
    options.addsRecentFaces = recentFaces == RecentFaces::On;
    QString why;
    if (!m_platform.start(options, &why))
        qWarning().noquote() << "platform did not start:" << why;
}

PlatformHarness::~PlatformHarness()
{
    KptClient::getInstance()->logout();
    m_platform.stop();
}

bool PlatformHarness::control(const QStringList &words)
{
    const QJsonObject reply = m_platform.control(words);
    const bool isAccepted = reply.value(QLatin1String("ok")).toBool();
    if (!isAccepted)
        qWarning().noquote() << "ctl" << words
                             << "refused:" << reply.value(QLatin1String("error")).toString();
    return isAccepted;
}

bool PlatformHarness::login(const QString &user, const QString &password)
{
    return KptClient::getInstance()->login(QStringLiteral("127.0.0.1"), port(), user, password);
}

QJsonArray PlatformHarness::journalOf(const QString &className) const
{
    QFile file(dataDir() + QStringLiteral("/journal.jsonl"));
    QJsonArray lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (entry.value(QLatin1String("class")).toString() == className)
            lines.append(entry);
    }
    return lines;
}
