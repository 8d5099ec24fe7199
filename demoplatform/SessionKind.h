#pragma once

#include <QFlags>

namespace demo {

// What a session is, from the port it logged in on: a user's client on the
// platform port, a media server, an analysis server, the device upgrade
// service, the local face-upgrade account on the first analysis server.
// Control commands come only through the control socket and are
// never a request class.
enum class SessionKind : int {
    None = 0,
    Client = 1,
    MediaServer = 2,
    AnalysisServer = 4,
    Upgrade = 8,
    Control = 16,
    FaceUpgrade = 32,
};
Q_DECLARE_FLAGS(SessionKinds, SessionKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(SessionKinds)

} // namespace demo
