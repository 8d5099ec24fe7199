#pragma once

#include "DemoPlatform.h"
#include "DeviceTarget.h"
#include "ZizariSdk.h"

#include "OstrelJson.h"
#include "OstrelMessageRegistry.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <climits>
#include <memory>

// The demo platform of a test, in the test process, started on a seed the
// test makes from the shipped fixture files.
namespace seededplatform {

// A shipped fixture file (demoplatform/fixture/<name>) as JSON.
inline QJsonObject fixtureFile(const char *name)
{
    QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/demoplatform/fixture/") + QLatin1String(name));
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Sets the client SDK up, writes seed into dir and starts platform on dir's
// "platform" folder with it; options: what it started with.
inline bool start(demo::DemoPlatform &platform, const QTemporaryDir &dir, const QByteArray &seed,
    demo::PlatformOptions *options, QString *why)
{
    char uid[17] = {};
    KPT_GenerateUID(uid, sizeof uid);
    KPT_SDKInit(uid, nullptr, nullptr);
    QFile seedFile(dir.filePath(QStringLiteral("seed.json")));
    if (!seedFile.open(QIODevice::WriteOnly) || seedFile.write(seed) != seed.size()) {
        *why = QStringLiteral("cannot write the seed");
        return false;
    }
    seedFile.close();
    options->dataDir = dir.filePath(QStringLiteral("platform"));
    options->seedFile = seedFile.fileName();
    return platform.start(*options, why);
}

// A request built from its fields (the JSON form) and sent over the
// session: the answer's fields, and its code in code (INT_MIN: no such
// request or fields).
inline QJsonObject ask(int handle, const QString &className, const QJsonObject &fields, int *code)
{
    ostrel::WireError error;
    std::unique_ptr<OstrelMessage> message
        = ostrel::fromJson(QJsonObject { { "c", className }, { "f", QJsonObject() } }, &error);
    if (!message || !demo::fillMessage(*message, fields)) {
        *code = INT_MIN;
        return {};
    }
    auto &request = static_cast<OstrelRequestMessage &>(*message);
    std::unique_ptr<OstrelResponseMessage> answer = ostrel::createAnswerFor(request);
    *code = KPT_SendReqAndRecvResp(handle, request, *answer);
    return demo::messageFields(*answer);
}

} // namespace seededplatform
