#pragma once

#include <QHash>
#include <QJsonObject>
#include <QStringList>
#include <QVector>

#include <functional>

namespace demo {

class ControlArgs;
class PlatformEngine;

// One "ctl" command: the reply carries "ok" and, on failure, "error".
using ControlHandler = std::function<QJsonObject(const ControlArgs &args)>;

// After a command succeeded (its answer's "ok" is true), with its
// arguments and answer.
using ControlObserver = std::function<void(const ControlArgs &args, const QJsonObject &answer)>;

// A module's command: `run` answers it; an entry with `after` alone
// observes the command of that name that another module registered before.
struct ControlEntry {
    QString name;
    ControlHandler run;
    ControlObserver after = {};
};

// The "ctl" commands of the platform: help (one line per command), sessions, notify, drop, state,
// answer, transfer, search, yxa-list, set-online, add-devices, and for
// streams stream-event, stream-drop, stream-open-fail, render and talk, and
// clock (the platform's clock: --offset SECONDS from local time). Engine
// thread only; the reply is {"ok": bool, "error": text, ...}.
class ControlCommands
{
public:
    explicit ControlCommands(PlatformEngine &engine);

    QJsonObject run(const QStringList &words);
    // Every command's name: help, the built-in ones, the modules'.
    QStringList commandNames() const;
    // Adds a command of a platform module; the built-in ones come first.
    void addCommand(const ControlEntry &entry);

private:
    using Command = QJsonObject (ControlCommands::*)(const ControlArgs &);
    struct BuiltIn {
        const char *name;
        Command run;
    };
    static const QVector<BuiltIn> &builtIns();

    QJsonObject sessions(const ControlArgs &args);
    QJsonObject notify(const ControlArgs &args);
    QJsonObject drop(const ControlArgs &args);
    QJsonObject state(const ControlArgs &args);
    QJsonObject answer(const ControlArgs &args);
    QJsonObject transfer(const ControlArgs &args);
    QJsonObject search(const ControlArgs &args);
    QJsonObject yxaList(const ControlArgs &args);
    QJsonObject setOnline(const ControlArgs &args);
    QJsonObject addDevices(const ControlArgs &args);
    QJsonObject streamEvent(const ControlArgs &args);
    QJsonObject streamDrop(const ControlArgs &args);
    QJsonObject streamOpenFail(const ControlArgs &args);
    QJsonObject render(const ControlArgs &args);
    QJsonObject talk(const ControlArgs &args);
    QJsonObject clock(const ControlArgs &args);
    QJsonObject records(const ControlArgs &args);

    PlatformEngine &m_engine;
    QHash<QString, ControlHandler> m_moduleCommands;
};

} // namespace demo
