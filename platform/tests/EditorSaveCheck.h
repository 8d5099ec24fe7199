#pragma once

#include "StoredValues.h"

#include <QString>
#include <QStringList>

class PlatformHarness;

// What one save of an editor did on the demo platform: made at the start,
// before the editor is opened, it notes what the platform stores and has
// received; after the save it tells whether the save sent nothing and
// changed nothing, or sent one request carrying the changed field and
// stored that field alone. Each check returns why it failed, empty when it
// held.
class EditorSaveCheck
{
public:
    // requestClass: the request a changed save sends.
    EditorSaveCheck(PlatformHarness &platform, const QString &requestClass);

    // No request of the class, no operation log entry, no stored value
    // changed, the operation log included.
    QString nothingSent() const;
    // One request more of the class (count more for an editor that sends
    // one a record); sent, "path=value", names a value of the last one's
    // fields (empty: none is checked, a masked password say); stored is
    // StoredValues::changesSince without the operation log and the tables
    // in alsoWritten, which the change writes on purpose (and must write).
    QString oneSave(const QString &sent, const QStringList &stored, const QStringList &alsoWritten = {},
        int count = 1) const;

private:
    int requests() const;
    int logs() const;

    PlatformHarness &m_platform;
    QString m_requestClass;
    StoredValues m_before;
    int m_requestsBefore = 0;
    int m_logsBefore = 0;
};
