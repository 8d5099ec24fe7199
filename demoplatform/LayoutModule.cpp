/*
 * Stores live-view layouts in two tables, one row per layout and one per cell, and answers the
 * add, modify, delete and list requests on them. Saving runs checks first (name, tour right, and
 * ownership for a change) and then writes the layout and its cells in one transaction. Ownership
 * comes from the session's user id in the request context, not from the record the client sends.
 * Listing filters the cells by the channels the sender holds, so stored cells and shown cells can
 * differ.
 */
#include "LayoutModule.h"

#include "DeviceHoldings.h"
#include "MenuIds.h"
#include "PlatformStore.h"
#include "RecordColumns.h"
#include "StoreTransaction.h"

#include <OstrelMessages.h>

#include <QJsonArray>
#include <QSet>

namespace demo {

namespace {

constexpr int kUnknownRecord = -7009;
constexpr int kNameExists = -3230;

// One column list, made on first use from the record's class info, serves the table definition,
// the inserts, the update and the reads. Names, placeholders and bound values therefore follow the
// same order.
const RecordColumns &columns()
{
    static const RecordColumns instance(OstrelLayout::staticClassInfo());
    return instance;
}

} // namespace

bool LayoutModule::createTables(QString *errorText)
{
    // The key of a cell is its position and not its window, because a layout that tours channels
    // holds several cells with the same window.
    return execAll(
        { QStringLiteral("CREATE TABLE IF NOT EXISTS layout_layouts(%1)").arg(columns().definitions()),
            QStringLiteral(
                "CREATE INDEX IF NOT EXISTS layout_layouts_by_user ON layout_layouts(user_id, id)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS layout_cells(layout_id INTEGER NOT NULL, "
                           "position INTEGER NOT NULL, channel_id INTEGER NOT NULL, "
                           "window_id INTEGER NOT NULL, PRIMARY KEY(layout_id, position))") },
        errorText);
}

// The fixture's layouts: {"user", "layout_name", "layout_note",
// "polling_time", "layout_division_model", "cells": [[channel, window], ...]}.
bool LayoutModule::seed(const QJsonObject &fixture, QString *errorText)
{
    for (const QJsonValue &v : moduleFixture(fixture).value(QLatin1String("layouts")).toArray()) {
        const QJsonObject entry = v.toObject();
        const QString userName = entry.value(QLatin1String("user")).toString();
        // Users have to be stored before this seed runs: a layout whose user is unknown ends it
        // with an error.
        const int userId = store().userIdByName(userName);
        if (userId <= 0) {
            *errorText = QStringLiteral("layouts: unknown user %1").arg(userName);
            return false;
        }
        OstrelLayout layout;
        layout.set_layout_name(entry.value(QLatin1String("layout_name")).toString().toStdString());
        layout.set_layout_note(entry.value(QLatin1String("layout_note")).toString().toStdString());
        layout.set_polling_time(entry.value(QLatin1String("polling_time")).toInt());
        layout.set_layout_division_model(entry.value(QLatin1String("layout_division_model")).toInt());
        layout.set_user_id(userId);
        std::vector<OstrelLayoutChannelInfo_ST> cells;
        // A cell is a pair, so [12, 3] puts channel 12 into window 3.
        for (const QJsonValue &c : entry.value(QLatin1String("cells")).toArray()) {
            OstrelLayoutChannelInfo_ST cell;
            cell.channel_id = c.toArray().at(0).toInt();
            cell.window_id = c.toArray().at(1).toInt();
            cells.push_back(cell);
        }
        QSqlQuery q = store().query(QStringLiteral("INSERT INTO layout_layouts(%1) VALUES(%2)")
                                        .arg(columns().namesWithoutId(), columns().placeholders()));
        columns().bind(q, layout);
        // lastInsertId() is read as an argument, before writeCells() makes inserts of its own that
        // would change it.
        if (!q.exec() || !writeCells(q.lastInsertId().toInt(), cells)) {
            *errorText = QStringLiteral("layouts: cannot store the layout %1")
                             .arg(QString::fromStdString(layout.get_layout_name()));
            return false;
        }
    }
    return true;
}

QVector<HandlerEntry> LayoutModule::handlers()
{
    using namespace std::placeholders;
    // Layouts belong to the user who saves them: any user keeps his own.
    return {
        { QStringLiteral("OstrelAddLayoutRequestMessage"), 
            std::bind(&LayoutModule::add, this, _1, _2, _3) },
        { QStringLiteral("OstrelModifyLayoutRequestMessage"), 
            std::bind(&LayoutModule::modify, this, _1, _2, _3) },
        { QStringLiteral("OstrelDelLayoutRequestMessage"), 
            std::bind(&LayoutModule::remove, this, _1, _2, _3) },
        { QStringLiteral("OstrelGetLayoutRequestMessage"), 
            std::bind(&LayoutModule::list, this, _1, _2, _3) },
    };
}

// layoutId names the row to leave out, so that a layout may keep its own name when it is modified;
// add() passes 0. A query that fails answers kNameExists too, so nothing is saved when the name
// could not be checked.
int LayoutModule::checkName(int userId, int layoutId, const std::string &name) const
{
    QSqlQuery q = store().query(QStringLiteral(
        "SELECT COUNT(*) FROM layout_layouts WHERE user_id = ? AND layout_name = ? AND id != ?"));
    q.addBindValue(userId);
    q.addBindValue(QString::fromStdString(name));
    q.addBindValue(layoutId);
    return q.exec() && q.next() && q.value(0).toInt() == 0 ? 0 : kNameExists;
}

// Another user's layout, an unknown id and a failed query all give false. modify() then answers
// kUnknownRecord, which does not tell the sender whether the id exists, and remove() passes over
// the id.
bool LayoutModule::isOwnLayout(int userId, int layoutId) const
{
    QSqlQuery q
        = store().query(QStringLiteral("SELECT COUNT(*) FROM layout_layouts WHERE id = ? AND user_id = ?"));
    q.addBindValue(layoutId);
    q.addBindValue(userId);
    return q.exec() && q.next() && q.value(0).toInt() > 0;
}

// A window that several cells name tours those channels: saving a tour
// takes the live view's tour right.
int LayoutModule::checkTours(const RequestContext &context, const std::vector<OstrelLayoutChannelInfo_ST> &cells) const
{
    QSet<int> windows;
    for (const OstrelLayoutChannelInfo_ST &cell : cells) {
        // The first repeated window settles it: with the windows 1, 2, 1 the third cell asks for
        // the tour right. A layout without a repeat needs no right at all.
        if (windows.contains(cell.window_id))
            return store().userHasMenu(context.userId, menu::kLiveViewTour) ? 0 : kNoRightCode;
        windows.insert(cell.window_id);
    }
    return 0;
}

// Replaces the layout's whole cell list and numbers the new cells from 0 in the order given, which
// list() later sorts by. It can fail between two cells, so add() and modify() call it inside their
// transaction; otherwise a layout could be left with part of its cells.
bool LayoutModule::writeCells(int layoutId, const std::vector<OstrelLayoutChannelInfo_ST> &cells) const
{
    QSqlQuery clear = store().query(QStringLiteral("DELETE FROM layout_cells WHERE layout_id = ?"));
    clear.addBindValue(layoutId);
    if (!clear.exec())
        return false;
    int position = 0;
    for (const OstrelLayoutChannelInfo_ST &cell : cells) {
        QSqlQuery q = store().query(QStringLiteral(
            "INSERT INTO layout_cells(layout_id, position, channel_id, window_id) VALUES(?, ?, ?, ?)"));
        q.addBindValue(layoutId);
        q.addBindValue(position++);
        q.addBindValue(cell.channel_id);
        q.addBindValue(cell.window_id);
        if (!q.exec())
            return false;
    }
    return true;
}

int LayoutModule::add(
    const OstrelMessage &message, OstrelResponseMessage &answer, const RequestContext &context)
{
    const auto &request = static_cast<const OstrelAddLayoutRequestMessage &>(message);
    auto &response = static_cast<OstrelAddLayoutResponseMessage &>(answer);
    OstrelLayout layout = request.getLayout();
    layout.set_user_id(context.userId); // saved for the session's user whatever the record says
    // A new layout has no id yet, so 0 stands for "leave out no row".
    if (const int code = checkName(context.userId, 0, layout.get_layout_name()))
        return code;
    if (const int code = checkTours(context, request.getChannelList()))
        return code;
    int id = 0;
    const int code = StoreTransaction::run(store().database(), [&] {
        QSqlQuery q = store().query(QStringLiteral("INSERT INTO layout_layouts(%1) VALUES(%2)")
                                        .arg(columns().namesWithoutId(), columns().placeholders()));
        columns().bind(q, layout);
        if (!q.exec())
            return false;
        // The connection's last insert id: read it before the cells are added.
        id = q.lastInsertId().toInt();
        return writeCells(id, request.getChannelList());
    });
    // The id is handed out after the transaction has succeeded, so a refused save reports no id of
    // a row that was not kept.
    if (code == 0)
        response.id = id;
    return code;
}

int LayoutModule::modify(const OstrelMessage &message, OstrelResponseMessage &, const RequestContext &context)
{
    const auto &request = static_cast<const OstrelModifyLayoutRequestMessage &>(message);
    OstrelLayout layout = request.getLayout();
    // Ownership is checked before anything else, so that the name and tour checks do not answer
    // for a layout the sender cannot reach.
    if (!isOwnLayout(context.userId, layout.get_id()))
        return kUnknownRecord;
    if (const int code = checkName(context.userId, layout.get_id(), layout.get_layout_name()))
        return code;
    if (const int code = checkTours(context, request.getChannelList()))
        return code;
    // Set before the record is bound, so that a user id sent by the client cannot move the layout
    // to someone else.
    layout.set_user_id(context.userId);
    return StoreTransaction::run(store().database(), [&] {
        QSqlQuery q = store().query(
            QStringLiteral("UPDATE layout_layouts SET %1 WHERE id = ?").arg(columns().assignments()));
        columns().bind(q, layout);
        // The id belongs to the WHERE clause, whose placeholder stands after those of the
        // assignments, so it is bound last.
        q.addBindValue(layout.get_id());
        return q.exec() && writeCells(layout.get_id(), request.getChannelList());
    });
}

// Deletes the user's layouts among the ids; ids of other users' layouts
// and unknown ids are left alone.
int LayoutModule::remove(const OstrelMessage &message, OstrelResponseMessage &, const RequestContext &context)
{
    const auto &request = static_cast<const OstrelDelLayoutRequestMessage &>(message);
    return StoreTransaction::run(store().database(), [&] {
        for (const int32_t id : request.getListID()) {
            if (!isOwnLayout(context.userId, id))
                continue;
            QSqlQuery layout = store().query(QStringLiteral("DELETE FROM layout_layouts WHERE id = ?"));
            layout.addBindValue(id);
            // The cells table declares no foreign key, so deleting a layout does not take its
            // cells along; both deletes have to succeed or the request fails.
            QSqlQuery cells = store().query(QStringLiteral("DELETE FROM layout_cells WHERE layout_id = ?"));
            cells.addBindValue(id);
            if (!layout.exec() || !cells.exec())
                return false;
        }
        return true;
    });
}

int LayoutModule::list(
    const OstrelMessage &message, OstrelResponseMessage &answer, const RequestContext &context)
{
    const auto &request = static_cast<const OstrelGetLayoutRequestMessage &>(message);
    auto &response = static_cast<OstrelGetLayoutResponseMessage &>(answer);
    // A user id of 0 or less asks for the sender's own layouts. Another user's need the
    // users-and-roles menu, and the sender's holdings still filter the cells below.
    const int userId = request.user_id > 0 ? request.user_id : context.userId;
    if (userId != context.userId && !store().userHasMenu(context.userId, menu::kUsersAndRoles))
        return -6047;
    QSqlQuery layouts = store().query(
        QStringLiteral("SELECT %1 FROM layout_layouts WHERE user_id = ? ORDER BY id").arg(columns().names()));
    layouts.addBindValue(userId);
    if (!layouts.exec())
        return -6048;
    while (layouts.next()) {
        OstrelLayout layout;
        columns().read(layouts, 0, layout);
        response.layouts.push_back(layout);
    }
    for (const OstrelLayout &layout : response.layouts) {
        // The left join keeps a cell whose channel has no row in channels; its text is then empty.
        QSqlQuery cells = store().query(QStringLiteral(
            "SELECT l.channel_id, l.window_id, COALESCE(c.name, '') FROM layout_cells l "
            "LEFT JOIN channels c ON c.id = l.channel_id WHERE l.layout_id = ? ORDER BY l.position"));
        cells.addBindValue(layout.get_id());
        if (!cells.exec())
            return -6048;
        // Only the windows of channels the sender holds: a channel his role
        // has lost since, or another user's, is neither named nor shown.
        std::vector<OstrelLayoutChannelInfo_ST> entries;
        while (cells.next()) {
            // Channel id 0 passes without the holding check, so such a cell keeps its window in
            // the answer.
            if (cells.value(0).toInt() != 0 && !context.holdings->holdsChannel(cells.value(0).toInt()))
                continue;
            OstrelLayoutChannelInfo_ST entry;
            entry.channel_id = cells.value(0).toInt();
            entry.window_id = cells.value(1).toInt();
            entry.text = cells.value(2).toString().toStdString();
            entries.push_back(entry);
        }
        // A layout with no cell left to show still stands in the answer's layout list, just
        // without a channel entry.
        if (!entries.empty())
            response.setChannels(layout.get_id(), entries);
    }
    return 0;
}

} // namespace demo
