#pragma once

#include "PlatformModule.h"

#include <QJsonObject>

namespace demo {

// Alarm e-mail strategies, the temporary (stranger) library with its
// configuration, and the temperature parameters. The mail test sends
// nothing: it answers 0 when the host, the sender and a recipient are given.
// Temporary persons share the id space of the library persons, so a person
// delete takes them out of the temporary library; their face pictures lie
// in the analysis servers' file stores. The settings and the automatic
// adding switch are kept per user. "ctl strangers --count N [--channel U]
// [--server-uid X]" adds strangers with drawn faces and lists their ids.
class AnalysisSettingsModule : public PlatformModule
{
public:
    using PlatformModule::PlatformModule;

    QString name() const override { return QStringLiteral("analysissettings"); }
    bool createTables(QString *errorText) override;
    bool seed(const QJsonObject &fixture, QString *errorText) override;
    QVector<HandlerEntry> handlers() override;
    QVector<ControlEntry> controls() override;

private:
    QJsonObject setting(const QString &key) const;
    bool setSetting(const QString &key, const QJsonObject &value) const;
    static QString temporaryKey(int userId);
    QJsonObject temporaryConfig(int userId) const;
    int nextPersonId() const;
    bool addStranger(QJsonObject person, int *id = nullptr) const;
    QJsonObject strangers(const ControlArgs &args);

    QVector<HandlerEntry> mailHandlers();
    QVector<HandlerEntry> libraryHandlers();
};

} // namespace demo
