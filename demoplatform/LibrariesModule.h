#pragma once

#include "PlatformModule.h"

namespace demo {

// Face and licence-plate libraries: person groups (kind 1) and plate
// libraries (kind 2) as two trees of groups, the persons and plate records
// in them, and the person types.
//
// Each tree's root has id 1, is its own parent and has the code "001"; a
// child's code is its parent's code plus three digits. An add keeps the
// client's code when it is the parent's code plus three unused digits,
// otherwise takes the smallest free number; a 1000th child is refused
// (-7009). Persons keep their picture as a remote path.
class LibrariesModule : public PlatformModule
{
public:
    using PlatformModule::PlatformModule;

    QString name() const override { return QStringLiteral("libraries"); }
    bool createTables(QString *errorText) override;
    bool seed(const QJsonObject &fixture, QString *errorText) override;
    QVector<HandlerEntry> handlers() override;

    struct GroupRow {
        int id = 0;
        int parentId = 0;
        QString name;
        QString code;
        QString note;
    };

private:
    QVector<GroupRow> groups(int kind) const;
    // 0 and the new id and code, or the refusal code.
    int addGroup(int kind, GroupRow &row) const;
    int modifyGroup(int kind, const GroupRow &row) const;
    // Removes the groups with their sub-trees and members; the root stays.
    int deleteGroups(int kind, const std::vector<int32_t> &ids) const;

    // Members (persons, plate records) are kept as the JSON of their record.
    int addMember(int kind, int groupId, const QString &name, const QString &picture, QJsonObject record,
        int *id) const;
    int modifyMember(int kind, int id, int groupId, const QString &name, const QString &picture,
        const QJsonObject &record) const;
    int deleteMembers(int kind, const std::vector<int32_t> &ids) const;
    // The members of the listed groups (all for an empty list) whose name
    // contains nameFilter, ascending by id.
    QVector<QJsonObject> members(
        int kind, const std::vector<int32_t> &groupIds, const QString &nameFilter) const;

    QVector<HandlerEntry> groupHandlers();
    QVector<HandlerEntry> memberHandlers();
    QVector<HandlerEntry> typeHandlers();
};

} // namespace demo
