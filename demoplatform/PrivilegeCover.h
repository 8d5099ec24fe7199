#pragma once

namespace demo {

class PlatformStore;

// Whether what a user or a role holds lies within what another user (the
// holder) holds: every menu, every channel privilege channel by channel,
// every library mask bit library by library. The administrators' role
// holds everything: only an administrator covers it or one of its users.
// A user management request may change, lock, delete or read the grants of
// a user or a role only when its sender covers them, so that managing
// users never reaches beyond the manager's own privileges.
class PrivilegeCover
{
public:
    explicit PrivilegeCover(const PlatformStore &store);

    bool coversUser(int holderId, int userId) const;
    bool coversRole(int holderId, int roleId) const;

private:
    struct Held;
    Held heldByUser(int userId) const;
    Held heldByRole(int roleId) const;
    bool covers(int holderId, const Held &held) const;
    int roleOf(int userId) const;

    const PlatformStore &m_store;
};

} // namespace demo
