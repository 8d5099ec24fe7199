#pragma once

#include "CuKPTClientManager.h"

#include <OstrelMessages.h>

#include <QMap>
#include <QString>

// Adds, changes and deletes organizations on the platform and keeps the
// client object's organization cache in step (which announces each change
// with signalOrgaInfoChanged). It also turns organizations into
// "/"-separated paths of display names and back: the device export writes
// paths, the device import resolves them, creating missing organizations.
//
// Organization codes are three-digit segments, one per level; a parent's
// code is its child's code without the last three characters, so a parent
// has at most 999 children. The root is the organization whose id equals
// its parent id.
//
// Threads: GUI thread only; the requests block and the cache signals are
// emitted synchronously.
class KptClientOrgaManager : public CuKPTClientManager
{
    Q_OBJECT

public:
    static constexpr int kMaxChildren = 999;

    static KptClientOrgaManager *getInstance();

    // On success the platform's id and code are written into the record
    // and it joins the cache. A negative id in the answer is the failure code.
    bool addOrga(OstrelGroup &orga);
    bool deleteOrga(int orgaId);
    bool updateOrga(const OstrelGroup &orga);

    // Both outputs stay as they were when no root is cached.
    void getRootOrga(QString &name, int &id) const;
    // The path from the root down, or empty for an organization that is not
    // cached or whose chain misses an ancestor (or loops).
    QString getOrgaFullName(int orgaId) const;

    // Resolves a path to an organization id, creating what is missing below
    // the first part that is not found. 0 success; -1 an empty part; -2 no
    // organization cached; -3 the first part is not the root's display
    // name; -4 a creation failed (what was created before stays).
    int paraseOrgPathStr(const QString &path, int &orgaId);
    // One child with the note "import auto add"; refused without a request
    // (last result -7009) when the parent has no free code.
    bool addOrgaAuto(const QString &name, int parentId, int &newId);
    // The children of an organization, id -> stored name.
    void getSubOrgaNames(const OstrelGroup &orga, QMap<int, QString> &names) const;
    // The parent's code followed by the first free three-digit number, or
    // empty when the parent is not cached or all 999 numbers are taken.
    QString makeSubOrgaCode(int parentId) const;

private:
    KptClientOrgaManager() = default;
};
