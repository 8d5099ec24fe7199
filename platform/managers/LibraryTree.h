#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

// The rules the platform's library trees share: person groups and
// licence-plate libraries are records with an id, a parent id and a code.
// The root is the record that is its own parent and has the code "001"; a
// child's code is its parent's code followed by three digits. Trees find a
// parent by dropping a code's last three characters, so a code never gets a
// fourth digit.
//
// Works on copies of the caches; every function is pure and thread-safe.
class LibraryTree
{
public:
    static constexpr int kMaxChildren = 999;

    // The code of a new child of parentId: the smallest number from 1 that
    // no child uses as the end of its code, after the parent's code. "001"
    // for an empty list; empty (with a log line) when the parent is not in
    // the list or all of 1-999 are taken.
    template <typename Group> static QString buildCode(int parentId, const QList<Group> &groups)
    {
        if (groups.isEmpty())
            return QStringLiteral("001");
        const Group *parent = nullptr;
        QSet<int> used;
        for (const Group &group : groups) {
            if (group.get_id() == parentId) {
                if (!parent)
                    parent = &group;
            } else if (group.get_parent_id() == parentId) {
                used.insert(QString::fromStdString(group.get_code()).right(3).toInt());
            }
        }
        if (!parent) {
            logMissingParent();
            return QString();
        }
        return childCode(QString::fromStdString(parent->get_code()), used);
    }

    // The first group whose id is its parent's: its translated name and id.
    // The outputs stay untouched when there is none.
    template <typename Group> static void root(const QList<Group> &groups, QString &name, int &id)
    {
        for (const Group &group : groups) {
            if (group.get_id() == group.get_parent_id()) {
                name = translatedName(group);
                id = group.get_id();
                return;
            }
        }
    }

    // Every child of parentId (not the parent itself) mapped to its
    // translated name; empty names are left out.
    template <typename Group>
    static void childNames(const QList<Group> &groups, int parentId, QMap<int, QString> &names)
    {
        for (const Group &group : groups) {
            if (group.get_parent_id() != parentId || group.get_id() == parentId)
                continue;
            const QString name = translatedName(group);
            if (!name.isEmpty())
                names.insert(group.get_id(), name);
        }
    }

    // The translated name of the first group with that id; empty when none.
    template <typename Group> static QString nameOf(const QList<Group> &groups, int id)
    {
        for (const Group &group : groups) {
            if (group.get_id() == id)
                return translatedName(group);
        }
        return QString();
    }

    template <typename Group> static QString translatedName(const Group &group)
    {
        return translate(QString::fromStdString(group.get_group_name()));
    }

    // parentCode followed by the smallest number of 1-999 not in
    // usedNumbers, three digits; empty when all are used.
    static QString childCode(const QString &parentCode, const QSet<int> &usedNumbers);
    static QString translate(const QString &name);

private:
    static void logMissingParent();
};
