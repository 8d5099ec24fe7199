#pragma once

// The platform's reasons for logging an operator out (its forced-logout
// notice) and the texts that tell him: the navigation window's countdown
// and the login window of the program restarted after it.
class LogoutReasons
{
public:
    // The translation key, in the context "QObject", of a reason code;
    // an unknown code reads as a login elsewhere.
    static const char *keyOf(int reason);

private:
    LogoutReasons() = delete;
};
