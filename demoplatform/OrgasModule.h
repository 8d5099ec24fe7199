#pragma once

#include "PlatformModule.h"

class OstrelGroup;

namespace demo {

// Organizations: add, change and delete, with their notes in this module's
// own table (the tree itself is the store's). The root is its own parent.
// A child's code is its parent's code and the smallest three digits that no
// child of that parent uses, so a parent takes at most 999 children. An
// organization that still holds sub-organizations, devices, users or roles
// is not deleted (-3045).
class OrgasModule : public PlatformModule
{
public:
    static constexpr int kMaxChildren = 999;

    using PlatformModule::PlatformModule;

    QString name() const override { return QStringLiteral("orgas"); }
    bool createTables(QString *errorText) override;
    QVector<HandlerEntry> handlers() override;

private:
    int getOrgas(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int addOrga(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int modifyOrga(
        const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int deleteOrgas(
        const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);

    // The code of a new child of the parent, or empty when all are taken.
    QString childCode(int parentId, const QString &parentCode) const;
    bool isInUse(int orgaId) const;
    bool setNote(int orgaId, const QString &note) const;
    bool setContacts(int orgaId, const OstrelGroup &orga) const;
    // Stores an organization's texts in a table of its own ("name(orga_id,
    // columns...)", the texts in column order): INSERT OR REPLACE, but no
    // row of empty texts where the organization has none.
    bool setExtra(const QString &tableAndColumns, int orgaId, const QVariantList &texts) const;
    bool hasSiblingNamed(int parentId, int exceptId, const QString &name) const;
};

} // namespace demo
