/*
 * Holds the one-line help of the ctl commands as a constant table and lays it out as aligned text.
 * controlHelpText() merges the table with the names a running platform passes in, so that a
 * command without a line still shows up. The table only describes: which commands run is decided
 * where their handlers are registered, so a new command needs a line here besides its handler.
 */
#include "ControlHelp.h"

namespace demo {

// The table is built on the first call and lives until the program ends. Its rows point at string
// literals, so a caller may keep the pointers.
const QVector<ControlHelpLine> &controlHelp()
{
    static const QVector<ControlHelpLine> lines = {
        { "help", "this list" },
        { "sessions", "the client sessions: handle, client, server, user, login state" },
        { "notify", "push a notify message: --class C --fields JSON [--user U | --session N]" },
        { "drop", "close sessions' connections: [--user U | --session N] [--type 4|5]" },
        { "state", "send a session a connection state: --session N --type T (not 0 or 4)" },
        { "answer",
            "stage answers: --class C [--code N] [--late MS] [--times T] [--nth K] [--channel U] [--clear]" },
        { "transfer",
            "shape file transfers: [--path GLOB] --slow B | --fail-open C | --fail-at P | --stall | "
            "--finish-with 5 | --end-late MS | --clear" },
        { "search", "shape LAN searches: [--batch N] [--interval MS] [--repeat] [--after-stop]" },
        { "yxa-list", "answer the analysis-server list with a JSON array: --json FILE" },
        { "set-online", "set a device's online state: --uid U --state 0|1" },
        { "add-devices", "add devices: --count N [--channels N] [--org CODE] [--user U]" },
        { "stream-event", "send a stream event: --channel U [--stream N] --code C" },
        { "stream-drop", "drop a channel's streams: --channel U" },
        { "stream-open-fail", "refuse a channel's stream opens: --channel U --code C [--times N]" },
        { "render", "draw a stream's picture: --channel U [--stream N] [--time T] --out FILE" },
        { "talk", "what a channel's talk received: --channel U" },
        { "clock", "the platform's clock: [--offset SECONDS from local time]" },
        { "records",
            "stage a channel's recordings: --channel U (--add FROM TO [--kind K] | --clear [--day D])" },
        { "push-alarm",
            "push alarms: (--uid U | --server S) [--type T] [--count N] [--interval MS] [--time T]" },
        { "strangers", "add strangers to the temporary library: --count N [--channel U] [--server-uid S]" },
        { "compare",
            "push face comparisons: --channel U (--person ID | --stranger) [--count N] [--target T] ..." },
        { "overtemp", "push body-temperature measures: --channel U [--temperature T] [--threshold T] ..." },
        { "attendance", "push an attendance recognition: --channel U (--person ID | --stranger) [--kind K]" },
        { "plate", "push a live plate hit: --channel U --plate P [--time T] [--count N] ..." },
        { "web", "a device's web page: --uid U --mode path|empty-path|location|404|silent|late [--value V]" },
        { "upgrade-fail", "make a device upgrade fail: --uid U [--state S | --start-result R | --busy]" },
        { "device-online-delay", "delay added devices' coming online: --ms N" },
        { "yxa-upgrade",
            "stage a face upgrade: [--server UID] [--available V] [--faces N] [--fail-at K] [--reset] ..." },
        { "diagnosis", "add health diagnoses: --person ID --temperature T [--illness I] [--count N]" },
        { "add-persons", "add persons to a library: --group ID --count N [--prefix P] [--faces]" },
        { "ptz", "a PTZ channel's state: --channel U" },
        { "server",
            "stage a server's state and load: --uid U [--state 0|1] [--cpu ..] [--memory ..] [--clear]" },
        { "database-fail", "make database backups or restores fail: --kind backup|restore" },
        { "face-search", "shape searches by picture: [--batch N] [--interval MS] [--code C] [--clear] ..." },
        { "stats-event", "add statistics events: --source alarm|snap|temperature [--count N] ..." },
        { "thermal-policy",
            "add an over-temperature snapshot policy: --channel U [--interval I] [--count C]" },
        { "thermal-snap",
            "add over-temperature snapshots: --channel U [--count N] [--at T] [--step-s S] ..." },
        { "thermal", "move a measuring area's readings: --channel U --area A --base X" },
    };
    return lines;
}

// Merges in one direction: a name in `runs` without a line is added, but a line whose command is
// not in `runs` stays. If the table held just "help" and "talk", runs of "talk" and "abc" would
// give help, talk and then abc as undocumented. With the default empty list the plain table comes
// out.
QString controlHelpText(const QStringList &runs)
{
    QVector<QPair<QString, QString>> entries;
    QStringList documented;
    for (const ControlHelpLine &line : controlHelp()) {
        entries.append({ QString::fromLatin1(line.name), QString::fromLatin1(line.summary) });
        documented << entries.last().first;
    }
    // Added names follow the table in the order of `runs`. They are not noted in `documented`, so
    // a name passed twice would be listed twice; commandNames() passes each name once.
    for (const QString &name : runs) {
        if (!documented.contains(name))
            entries.append({ name, QStringLiteral("(undocumented)") });
    }
    // Measured after the undocumented names are in, so that a long one widens the column too.
    int width = 0;
    for (const auto &entry : qAsConst(entries))
        width = qMax(width, entry.first.size());
    QString text = QStringLiteral("corvane-platform ctl [--data DIR] <command> [options]\n\n");
    // A negative field width makes arg() pad on the right: at width 19, the length of
    // "device-online-delay", "talk" gets 15 spaces before the two fixed ones. The summary is
    // filled in last, so a percent sign in it is not taken for a placeholder.
    for (const auto &entry : qAsConst(entries))
        text += QStringLiteral("  %1  %2\n").arg(entry.first, -width).arg(entry.second);
    return text;
}

} // namespace demo
