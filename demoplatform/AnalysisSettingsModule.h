#pragma once

#include "PlatformModule.h"

#include <QJsonObject>

namespace demo {

// Alarm e-mail strategies, the temporary (stranger) library with its
// configuration, and the temperature parameters. The mail test sends
// nothing: it answers 0 when the host, the sender and a recipient are given.
// Moving temporary persons to a person group adds them to the face
// libraries' table.
class AnalysisSettingsModule : public PlatformModule
{
public:
    using PlatformModule::PlatformModule;

    QString name() const override { return QStringLiteral("analysissettings"); }
    bool createTables(QString *errorText) override;
    bool seed(const QJsonObject &fixture, QString *errorText) override;
    QVector<HandlerEntry> handlers() override;

private:
    QJsonObject setting(const QString &key) const;
    bool setSetting(const QString &key, const QJsonObject &value) const;

    QVector<HandlerEntry> mailHandlers();
    QVector<HandlerEntry> libraryHandlers();
};

} // namespace demo
