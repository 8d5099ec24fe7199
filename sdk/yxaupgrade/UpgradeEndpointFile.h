#pragma once

#include <QByteArray>
#include <QString>

// The endpoint file the local analysis unit writes at its start: its
// address, port and access token. The file must be this user's and
// readable by no one else.
class UpgradeEndpointFile
{
public:
    enum class Result { Ok, Missing, NotOwnerOnly, Malformed, NoEntry };

    // $YXAUPGRADE_ENDPOINT, else $XDG_RUNTIME_DIR/corvane-platform/yxa-upgrade.json.
    static QString path();
    static const char *resultText(Result result);

    // Reads the entry for address.
    Result read(const QString &filePath, const QString &address);

    int port() const { return m_port; }
    QByteArray token() const { return m_token; }

private:
    int m_port = 0;
    QByteArray m_token;
};
