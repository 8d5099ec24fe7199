#pragma once

#include "PreviewConfigParam.h"

#include <QObject>
#include <QPointer>
#include <QVector>

#include <functional>

class QKeyEvent;
class QWidget;

// What the shell takes from services that are not part of it: the user
// operation log, the role query, and the state
// the windows share (card-click guard, open windows, restored page
// parameters, shortcut texts). Each service is a replaceable hook, so the
// shell runs and tests without them; the program's entry installs the real
// ones. GUI thread only.
class ShellServices : public QObject
{
    Q_OBJECT

public:
    static ShellServices *getInstance();

    // User operation logs: option 1 login, 2 logout; extra is appended to the
    // note in brackets. The installed sender must emit loginoutfinished()
    // once a logout log was sent, whatever the answer. Without a sender a
    // logout log counts as sent at once (queued).
    using UserLogSender = std::function<void(int option, const QString &extra)>;
    void setUserLogSender(UserLogSender sender) { m_userLogSender = std::move(sender); }
    void addUserLog(int option, const QString &extra);

    // The name of the user's role, empty when it cannot be read.
    using RoleNameLookup = std::function<QString(int roleId)>;
    void setRoleNameLookup(RoleNameLookup lookup) { m_roleNameLookup = std::move(lookup); }
    QString roleName(int roleId) const;

    // The card page accepts one click at a time; the manager re-arms it once
    // the requested page is open.
    bool isFunctionClickEnabled() const { return m_isFunctionClickEnabled; }
    void setFunctionClickEnabled(bool isEnabled) { m_isFunctionClickEnabled = isEnabled; }

    QVector<QWidget *> getWindowList() const;
    void setWindowList(const QVector<QWidget *> &windows);

    // Saved states the first window restores for the map and AI preview.
    PreviewConfigParam getMapConfigParam() const { return m_mapConfigParam; }
    void setMapConfigParam(const PreviewConfigParam &param) { m_mapConfigParam = param; }
    PreviewConfigParam getPreviewConfigParam() const { return m_previewConfigParam; }
    void setPreviewConfigParam(const PreviewConfigParam &param) { m_previewConfigParam = param; }

    bool getFullScreenFlag() const { return false; }

    // Ending the process: QSystem's quit and restart, which never return to
    // the caller's work. Tests install recorders instead.
    using ProcessEnd = std::function<void(bool isRestart)>;
    void setProcessEnd(ProcessEnd end) { m_processEnd = std::move(end); }
    void quitApplication();
    void restartApplication();

    // The shortcut text of a key press ("Ctrl+R", "F5"), empty for keys that
    // make no shortcut (modifiers alone, Tab, keypad Enter ...).
    static QString keyEventToString(const QKeyEvent *event);

signals:
    // A logout log was sent (or given up).
    void loginoutfinished();

private:
    ShellServices() = default;

    ProcessEnd m_processEnd;
    UserLogSender m_userLogSender;
    RoleNameLookup m_roleNameLookup;
    bool m_isFunctionClickEnabled = true;
    QVector<QPointer<QWidget>> m_windows;
    PreviewConfigParam m_mapConfigParam;
    PreviewConfigParam m_previewConfigParam;
};
