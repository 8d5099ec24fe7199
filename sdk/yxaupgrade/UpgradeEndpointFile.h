#pragma once

#include <QByteArray>
#include <QString>

// The endpoint file the local analysis unit writes at its start: its
// address, port and access token. The file must be this user's and
// readable by no one else. Each platform on the machine writes its own,
// named by the platform's login port.
class UpgradeEndpointFile
{
public:
    enum class Result { Ok, Missing, NotOwnerOnly, Malformed, NoEntry, Ambiguous };

    // Where the platforms write their files: $XDG_RUNTIME_DIR/corvane-platform.
    static QString folder();
    static const char *resultText(Result result);

    // Finds the entry for address: in $YXAUPGRADE_ENDPOINT when that is
    // set; else, with a platform port above 0, in that platform's file
    // yxa-upgrade-<platformPort>.json of folder(); else in the one file
    // there that names address (Ambiguous when several do). path() then
    // says which file was read.
    Result find(const QString &address, int platformPort);
    // Reads the entry for address.
    Result read(const QString &filePath, const QString &address);

    QString path() const { return m_path; }

    int port() const { return m_port; }
    QByteArray token() const { return m_token; }

private:
    QString m_path;
    int m_port = 0;
    QByteArray m_token;
};
