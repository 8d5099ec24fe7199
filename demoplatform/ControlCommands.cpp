/*
 * Answers the text commands of a running demo platform: a list of words goes in, and a JSON object
 * with "ok" and, on failure, "error" comes out. run() looks the command up first in the fixed
 * table of member functions and then in the hash of module handlers, and calls the one it finds
 * with the parsed arguments. The handlers either check their options here and then act on the
 * engine's store, streams, router or sessions, or pass the arguments on whole to the service
 * concerned. Modules have to register in order, since addCommand() wraps what is already there
 * under a name.
 */
#include "ControlCommands.h"

#include "AnswerRules.h"
#include "ControlArgs.h"
#include "ControlHelp.h"
#include "FileService.h"
#include "LanSearchService.h"
#include "MediaStreams.h"
#include "PlatformEngine.h"
#include "PlatformSession.h"
#include "PlatformStore.h"
#include "RecordQueries.h"
#include "RecordSegment.h"
#include "RecordSegmentStore.h"
#include "RequestRouter.h"
#include "StreamPictureRenderer.h"
#include "StreamProfile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace demo {

namespace {

// Gives the reply shape that run() recognises as failed; run() may still extend the "error" text
// with the store's reason.
QJsonObject failure(const QString &why)
{
    return QJsonObject { { QStringLiteral("ok"), false }, { QStringLiteral("error"), why } };
}

// Sets "ok" last, so an "ok" among the extra fields is overwritten. That matters for talk, which
// passes on a report built elsewhere.
QJsonObject success(QJsonObject extra = QJsonObject())
{
    extra.insert(QStringLiteral("ok"), true);
    return extra;
}

// Overwrites `out` even when it returns false: a text that does not parse gives a null document,
// whose object() is empty. Valid JSON that is no object, such as [1,2], is refused in the same
// way.
bool parseJsonObject(const QString &text, QJsonObject &out)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    out = doc.object();
    return doc.isObject();
}

} // namespace

// Keeps only a reference, so the engine has to outlive this object.
ControlCommands::ControlCommands(PlatformEngine &engine)
    : m_engine(engine)
{
}

QJsonObject ControlCommands::run(const QStringList &words)
{
    // help is answered before the words are parsed, so whatever follows it cannot make it fail,
    // and it needs no row in builtIns(). value(0) is safe on an empty list, which then goes on to
    // the parser.
    if (words.value(0) == QLatin1String("help"))
        return success({ { QStringLiteral("help"), controlHelpText(commandNames()) },
            { QStringLiteral("commands"), QJsonArray::fromStringList(commandNames()) } });
    const ControlArgs args = ControlArgs::parse(words);
    if (!args.isValid())
        return failure(args.errorText());
    // Taken before the command runs, so that a refusal left over from an earlier command is not
    // blamed on this one. Only a count that has moved by the end makes lastRefusal() relevant.
    const quint64 refusals = m_engine.store().refusalCount();
    QJsonObject reply;
    // Records that a handler ran. The reply cannot tell this, because a handler that was found may
    // well answer with a failure.
    bool isKnown = false;
    for (const auto &command : builtIns()) {
        if (args.command() == QLatin1String(command.name)) {
            reply = (this->*command.run)(args);
            isKnown = true;
            break;
        }
    }
    const auto module = m_moduleCommands.constFind(args.command());
    // Module handlers are tried only when no built-in command matched, so one registered under a
    // built-in name such as "drop" is not reached from here.
    if (!isKnown && module != m_moduleCommands.constEnd()) {
        reply = (*module)(args);
        isKnown = true;
    }
    if (!isKnown)
        return failure(QStringLiteral("unknown command %1 (ctl help lists them)").arg(args.command()));
    // A command that failed for a write the database refused says the
    // database's reason too.
    const QString error = reply.value(QLatin1String("error")).toString();
    const QString refusal = m_engine.store().lastRefusal();
    // With the count at 3 before and 4 after, a reply "yxa-list: the list could not be stored"
    // becomes that text followed by "(the database: ...)". A reply that already quotes the reason
    // is left alone, and a successful one is not touched even if some write was refused on the
    // way.
    if (!reply.value(QLatin1String("ok")).toBool() && m_engine.store().refusalCount() != refusals
        && !error.contains(refusal))
        reply.insert(QStringLiteral("error"),
            error.isEmpty() ? refusal : QStringLiteral("%1 (the database: %2)").arg(error, refusal));
    return reply;
}

// The built-in names keep the order of their table, while the modules' names come in the
// unspecified order of the hash. removeDuplicates() keeps the first occurrence, so a name that is
// in both appears once, at its built-in place.
QStringList ControlCommands::commandNames() const
{
    QStringList names { QStringLiteral("help") };
    for (const auto &command : builtIns())
        names << QString::fromLatin1(command.name);
    names << m_moduleCommands.keys();
    names.removeDuplicates();
    return names;
}

// Built on the first call and shared by all instances, which works because the rows hold member
// pointers and no objects. Both run() and commandNames() read it, so one row makes a handler
// callable and listed.
const QVector<ControlCommands::BuiltIn> &ControlCommands::builtIns()
{
    static const QVector<BuiltIn> commands = {
        { "sessions", &ControlCommands::sessions },
        { "notify", &ControlCommands::notify },
        { "drop", &ControlCommands::drop },
        { "state", &ControlCommands::state },
        { "answer", &ControlCommands::answer },
        { "transfer", &ControlCommands::transfer },
        { "search", &ControlCommands::search },
        { "yxa-list", &ControlCommands::yxaList },
        { "set-online", &ControlCommands::setOnline },
        { "add-devices", &ControlCommands::addDevices },
        { "stream-event", &ControlCommands::streamEvent },
        { "stream-drop", &ControlCommands::streamDrop },
        { "stream-open-fail", &ControlCommands::streamOpenFail },
        { "render", &ControlCommands::render },
        { "talk", &ControlCommands::talk },
        { "clock", &ControlCommands::clock },
        { "records", &ControlCommands::records },
    };
    return commands;
}

// Without --offset this only reports. The reply is read back from the engine after a change, so it
// shows the offset and time now in force.
QJsonObject ControlCommands::clock(const ControlArgs &args)
{
    if (args.has(QStringLiteral("offset"))) {
        bool isOk = true;
        const qint64 offset = args.number(QStringLiteral("offset"), 0, &isOk);
        if (!isOk)
            return failure(QStringLiteral("clock: --offset takes seconds"));
        m_engine.setClockOffset(offset);
    }
    return success({ { QStringLiteral("offset"), m_engine.clockOffset() },
        { QStringLiteral("now"), m_engine.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) } });
}

// Replaces the stored handler by one that wraps it, so the latest registration runs outermost.
// With A registered first, then B, then an observer, a call asks B, goes on to A if B declines,
// and the observer hears of whichever answer came out, if that succeeded.
void ControlCommands::addCommand(const ControlEntry &entry)
{
    // A second module may take a command over: what it declines (an answer
    // with "declined") goes on to the module that had the name before.
    const auto previous = m_moduleCommands.value(entry.name);
    if (!entry.run) {
        // An observer: it hears what the command did once it succeeded.
        const ControlObserver after = entry.after;
        // An observer with nothing to observe is ignored, so the module that runs the command must
        // be added first. Built-in commands do not count here, as they are not in this hash.
        if (!previous || !after)
            return;
        // Both functions are captured by value: `entry` belongs to the caller, and the handler
        // stored so far is overwritten by this very insert.
        m_moduleCommands.insert(entry.name, [previous, after](const ControlArgs &args) {
            const QJsonObject answer = previous(args);
            // The observer gets the finished answer as const and returns nothing, so it cannot
            // alter the reply.
            if (answer.value(QLatin1String("ok")).toBool())
                after(args, answer);
            return answer;
        });
        return;
    }
    if (!previous) {
        m_moduleCommands.insert(entry.name, entry.run);
        return;
    }
    const auto run = entry.run;
    m_moduleCommands.insert(entry.name, [run, previous](const ControlArgs &args) {
        const QJsonObject answer = run(args);
        // The earlier handler gets the same arguments. A handler that declines has already run by
        // then, and whatever it changed stays changed.
        return answer.value(QLatin1String("declined")).toBool() ? previous(args) : answer;
    });
}

// Does not filter on login: a session whose user has not logged in yet is listed with "loggedIn"
// false.
QJsonObject ControlCommands::sessions(const ControlArgs &)
{
    QJsonArray list;
    for (PlatformSession *s : m_engine.sessions()) {
        list.append(QJsonObject { { QStringLiteral("handle"), s->handle() },
            { QStringLiteral("client"), s->clientId() }, { QStringLiteral("server"), s->server() },
            { QStringLiteral("user"), s->userName() }, { QStringLiteral("userId"), s->userId() },
            { QStringLiteral("loggedIn"), s->isLoggedIn() } });
    }
    return success({ { QStringLiteral("sessions"), list } });
}

QJsonObject ControlCommands::notify(const ControlArgs &args)
{
    const QString className = args.value(QStringLiteral("class"));
    QJsonObject fields;
    // --fields defaults to {}, so a class alone passes this check, while an array or broken JSON
    // is refused.
    if (className.isEmpty()
        || !parseJsonObject(args.value(QStringLiteral("fields"), QStringLiteral("{}")), fields))
        return failure(QStringLiteral("notify needs --class and --fields with a JSON object"));
    QString why;
    const QCborValue item
        = m_engine.router().notifyItem(className, args.value(QStringLiteral("cmd")), fields, &why);
    // An undefined item means that the router could not build the message. This is tested before
    // applyNotify(), so such a request does not get as far as being stored.
    if (item.isUndefined())
        return failure(why);
    // The content is stored before it is pushed, so a client that asks back on receiving the
    // message does not find the old data.
    if (!m_engine.router().applyNotify(className, fields))
        return failure(QStringLiteral("notify: the platform could not store what it says; nothing was sent"));
    const QList<PlatformSession *> targets = m_engine.pickSessions(args.value(QStringLiteral("session")),
        args.value(QStringLiteral("user")), args.has(QStringLiteral("all")));
    m_engine.pushNotify(targets, item);
    // "sent" counts the sessions picked, not confirmed deliveries. Zero is still a success, since
    // the content has been stored even when nobody was there to hear it.
    return success({ { QStringLiteral("sent"), targets.size() } });
}

QJsonObject ControlCommands::drop(const ControlArgs &args)
{
    const int type = int(args.number(QStringLiteral("type"), 4));
    if (type != 4 && type != 5)
        return failure(QStringLiteral("drop --type is 4 or 5"));
    // Stops a bare "drop" here, as pickSessions() would otherwise get two empty filters and decide
    // by itself whose connections to close.
    if (!args.has(QStringLiteral("session")) && !args.has(QStringLiteral("user")))
        return failure(QStringLiteral("drop needs --session or --user"));
    const QList<PlatformSession *> targets = m_engine.pickSessions(
        args.value(QStringLiteral("session")), args.value(QStringLiteral("user")), false);
    for (PlatformSession *s : targets)
        s->drop(type);
    return success({ { QStringLiteral("dropped"), targets.size() } });
}

QJsonObject ControlCommands::state(const ControlArgs &args)
{
    bool ok = false;
    const int type = int(args.number(QStringLiteral("type"), 0, &ok));
    // A missing --type yields 0 and is refused together with an explicit 0, so it needs no has()
    // test of its own.
    if (!args.has(QStringLiteral("session")) || !ok || type == 0 || type == 4)
        return failure(QStringLiteral("state needs --session and a --type other than 0 and 4"));
    const QList<PlatformSession *> targets
        = m_engine.pickSessions(args.value(QStringLiteral("session")), QString(), false);
    // Only a message goes out. Unlike the drop command, nothing here asks the session to close its
    // connection.
    for (PlatformSession *s : targets)
        s->send(zizari::WireEnvelope(zizari::WireEnvelope::Kind::State, 0, type));
    return success({ { QStringLiteral("sent"), targets.size() } });
}

// Turns the options into one rule. The actions are tested in the order --late, --never, --code,
// --with and the first one present decides, so "--never --with {}" gives a Never rule. --code
// alone has a second role, beside --late.
QJsonObject ControlCommands::answer(const ControlArgs &args)
{
    AnswerRules::Rule rule;
    rule.className = args.value(QStringLiteral("class"));
    rule.cmd = args.value(QStringLiteral("cmd"));
    rule.channelUid = args.value(QStringLiteral("channel"));
    if (rule.className.isEmpty())
        return failure(QStringLiteral("answer needs --class"));
    // Tested before the actions, so any given beside --clear are ignored. Clearing goes by class
    // and cmd; --channel does not narrow it.
    if (args.has(QStringLiteral("clear"))) {
        m_engine.answerRules().clear(rule.className, rule.cmd);
        return success();
    }
    bool ok = true;
    if (args.has(QStringLiteral("late"))) {
        rule.action = AnswerRules::Action::Late;
        rule.value = int(args.number(QStringLiteral("late"), 0, &ok));
        // With --code the late answer is that refusal.
        bool codeOk = true;
        // "--late 2000 --code 5" gives value 2000 and lateCode 5, whereas "--code 5" without
        // --late gives the action Code with value 5.
        if (args.has(QStringLiteral("code")))
            rule.lateCode = int(args.number(QStringLiteral("code"), 0, &codeOk));
        // Each number has a flag of its own, because with a shared one a good --code could hide a
        // bad --late.
        ok = ok && codeOk;
    } else if (args.has(QStringLiteral("never"))) {
        rule.action = AnswerRules::Action::Never;
    } else if (args.has(QStringLiteral("code"))) {
        rule.action = AnswerRules::Action::Code;
        rule.value = int(args.number(QStringLiteral("code"), 0, &ok));
    } else if (args.has(QStringLiteral("with"))) {
        rule.action = AnswerRules::Action::With;
        ok = parseJsonObject(args.value(QStringLiteral("with")), rule.fields);
        rule.isCodeInAnswerOnly = args.has(QStringLiteral("code-in-answer"));
    } else {
        return failure(QStringLiteral("answer needs --late, --never, --code, --with or --clear"));
    }
    bool nthOk = true;
    bool timesOk = true;
    // --nth counts from 1 and skip from 0: --nth 3 gives skip 2, and the default gives 0. --nth 0
    // gives -1, which the check below refuses.
    rule.skip = int(args.number(QStringLiteral("nth"), 1, &nthOk)) - 1;
    rule.timesLeft = int(args.number(QStringLiteral("times"), 1, &timesOk));
    // Judged once, after the options have been read, so a rule is added complete or not at all.
    // --times 0 passes this check.
    if (!ok || !nthOk || !timesOk || rule.skip < 0 || rule.timesLeft < 0)
        return failure(QStringLiteral("answer: a value is not understood"));
    m_engine.answerRules().add(rule);
    return success();
}

// Leaves the options to the file service, which says in `why` what it did not accept.
QJsonObject ControlCommands::transfer(const ControlArgs &args)
{
    QString why;
    return m_engine.files().control(args, &why) ? success() : failure(why);
}

QJsonObject ControlCommands::search(const ControlArgs &args)
{
    QString why;
    return m_engine.lanSearch().control(args, &why) ? success() : failure(why);
}

QJsonObject ControlCommands::yxaList(const ControlArgs &args)
{
    QFile file(args.value(QStringLiteral("json")));
    if (!file.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("yxa-list needs --json with a readable file"));
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    // Only the outer form is checked: an empty array is accepted, a top-level object is not, and
    // the elements are stored as they come.
    if (!doc.isArray())
        return failure(QStringLiteral("yxa-list: the file holds no JSON array"));
    if (!m_engine.store().setDocument(QStringLiteral("analysisServerAnswer"), doc.array()))
        return failure(QStringLiteral("yxa-list: the list could not be stored"));
    return success();
}

// Stores first and builds the notify from the changes the store reports, so clients hear of what
// was stored and not of what was asked for.
QJsonObject ControlCommands::setOnline(const ControlArgs &args)
{
    bool ok = false;
    const int state = int(args.number(QStringLiteral("state"), 0, &ok));
    const QString uid = args.value(QStringLiteral("uid"));
    if (uid.isEmpty() || !ok || !args.has(QStringLiteral("state")))
        return failure(QStringLiteral("set-online needs --uid and --state"));
    bool isRefused = false;
    const QVector<OnlineChange> changes = m_engine.store().setOnline(uid, state, &isRefused);
    // Has to come before the test for an empty list, or a refused write would be answered as an
    // unknown uid.
    if (isRefused)
        return failure(QStringLiteral("set-online: the state of %1 could not be stored").arg(uid));
    if (changes.isEmpty())
        return failure(QStringLiteral("no device or channel %1").arg(uid));
    m_engine.pushNotify(
        m_engine.pickSessions(QString(), QString(), false), m_engine.router().onlineNotify(changes));
    return success();
}

QJsonObject ControlCommands::addDevices(const ControlArgs &args)
{
    bool countOk = false;
    bool channelsOk = true;
    const int count = int(args.number(QStringLiteral("count"), 0, &countOk));
    const int channels = int(args.number(QStringLiteral("channels"), 4, &channelsOk));
    // --channels falls back to 4, but a missing --count yields 0 and is refused. "--count 10" thus
    // asks for ten devices with 4 channels each.
    if (!countOk || count <= 0 || !channelsOk || channels <= 0 || channels > 256)
        return failure(QStringLiteral("add-devices needs --count N (and --channels 1..256)"));
    QString why;
    const int added = m_engine.store().addDevices(
        count, channels, args.value(QStringLiteral("org")), args.value(QStringLiteral("user")), &why);
    // The reply carries the number the store reports as added, which need not be the number asked
    // for. Zero counts as a failure, explained by `why`.
    return added > 0 ? success({ { QStringLiteral("added"), added } }) : failure(why);
}

QJsonObject ControlCommands::streamEvent(const ControlArgs &args)
{
    bool ok = false;
    const int code = int(args.number(QStringLiteral("code"), 0, &ok));
    // A missing --code yields 0, so the test for a negative code refuses it too.
    if (!args.has(QStringLiteral("channel")) || !ok || code >= 0)
        return failure(QStringLiteral("stream-event needs --channel and a negative --code"));
    const int streamId = int(args.number(QStringLiteral("stream"), 0));
    return success({ { QStringLiteral("sent"),
        m_engine.streams().sendEvent(args.value(QStringLiteral("channel")), streamId, code) } });
}

QJsonObject ControlCommands::streamDrop(const ControlArgs &args)
{
    if (!args.has(QStringLiteral("channel")))
        return failure(QStringLiteral("stream-drop needs --channel"));
    return success(
        { { QStringLiteral("dropped"), m_engine.streams().drop(args.value(QStringLiteral("channel"))) } });
}

// "stream-open-fail --channel U --code N [--times T]": the next T opens
// (one by default) of the channel's live or record streams fail with N;
// --times 0 clears.
QJsonObject ControlCommands::streamOpenFail(const ControlArgs &args)
{
    bool codeOk = false;
    bool timesOk = true;
    const int code = int(args.number(QStringLiteral("code"), 0, &codeOk));
    const int times = int(args.number(QStringLiteral("times"), 1, &timesOk));
    // Clearing makes no exception: --times 0 still has to come with a negative --code.
    if (!args.has(QStringLiteral("channel")) || !codeOk || code >= 0 || !timesOk || times < 0)
        return failure(
            QStringLiteral("stream-open-fail needs --channel, a negative --code and --times T >= 0"));
    m_engine.streams().failOpens(args.value(QStringLiteral("channel")), code, times);
    return success();
}

// "records --channel U (--add BEGIN END [--kind K] | --clear [--day D])":
// stages exact record segments of a channel (times "yyyy-MM-dd HH:mm:ss",
// kind 0, ordinary, by default); from then on its days, segments and streams are the
// staged ones. --clear drops them all, or those touching day D
// ("yyyy-MM-dd").
QJsonObject ControlCommands::records(const ControlArgs &args)
{
    const QString channel = args.value(QStringLiteral("channel"));
    // Comparing the two results refuses both wrong cases at once: neither option given (false ==
    // false) and both given (true == true).
    if (channel.isEmpty() || args.has(QStringLiteral("add")) == args.has(QStringLiteral("clear")))
        return failure(QStringLiteral("records needs --channel and either --add BEGIN END or --clear"));
    // The queries and the record streams keep a store each.
    RecordSegmentStore *stores[] = { &m_engine.router().records().segments(), &m_engine.streams().recordSegments() };
    if (args.has(QStringLiteral("clear"))) {
        QDate day;
        if (args.has(QStringLiteral("day"))) {
            day = QDate::fromString(args.value(QStringLiteral("day")), QStringLiteral("yyyy-MM-dd"));
            // Text that does not parse leaves the same null date as a missing --day, which stands
            // for all days. Without this check a mistyped day would clear everything staged for
            // the channel.
            if (!day.isValid())
                return failure(QStringLiteral("records: --day is not yyyy-MM-dd"));
        }
        for (RecordSegmentStore *store : stores)
            store->clearStaged(channel, day);
        return success();
    }
    // The two times arrive as one value with a newline between them, which leaves the space inside
    // each time alone. If the second is missing, value(1) gives an empty string instead of reading
    // past the end.
    const QStringList times = args.value(QStringLiteral("add")).split(QLatin1Char('\n'));
    bool kindOk = true;
    RecordSegment segment;
    segment.begin = recordtime::fromText(times.value(0));
    segment.end = recordtime::fromText(times.value(1));
    segment.recordType = int(args.number(QStringLiteral("kind"), 0, &kindOk));
    // The segment must have a length: equal times are refused just like reversed ones.
    if (!segment.begin.isValid() || !segment.end.isValid() || segment.end <= segment.begin || !kindOk)
        return failure(QStringLiteral("records: --add needs two times in order and an integer --kind"));
    // Both stores get the same segment, or queries would list recordings that the streams do not
    // have.
    for (RecordSegmentStore *store : stores)
        store->stageSegment(channel, segment);
    return success();
}

// "talk --channel U": the channel's latest talk: whether it is open, frame
// count, bytes, frames by size and the last 1,000 sequence ids.
QJsonObject ControlCommands::talk(const ControlArgs &args)
{
    if (!args.has(QStringLiteral("channel")))
        return failure(QStringLiteral("talk needs --channel"));
    return success(m_engine.streams().talkReport(args.value(QStringLiteral("channel"))));
}

// The reference picture of a moment: what a record stream's key frame of
// that second shows, before encoding.
QJsonObject ControlCommands::render(const ControlArgs &args)
{
    ChannelRow channel;
    const QDateTime time = recordtime::fromText(args.value(QStringLiteral("time")));
    const QString out = args.value(QStringLiteral("out"));
    if (!m_engine.store().channelByUid(args.value(QStringLiteral("channel")), channel))
        return failure(QStringLiteral("render: unknown --channel"));
    if (!time.isValid() || out.isEmpty())
        return failure(QStringLiteral("render needs --time \"yyyy-MM-dd HH:mm:ss\" and --out"));
    // The default is stream 1 here, while stream-event takes 0.
    const int streamId = int(args.number(QStringLiteral("stream"), 1));
    const StreamProfile profile = m_engine.streams().profile(channel.uid, streamId);
    // Size and frame rate come from the stream's own profile, so the picture is drawn with the
    // settings that belong to that channel and stream.
    const QImage picture
        = StreamPictureRenderer(profile.size, channel.name, streamId).render(time, 0, profile.frameRate);
    // save() picks the format from the suffix of the file name, so a name without a known suffix
    // fails here just like a path that cannot be written.
    if (!picture.save(out))
        return failure(QStringLiteral("render: cannot write %1").arg(out));
    return success(
        { { QStringLiteral("width"), picture.width() }, { QStringLiteral("height"), picture.height() } });
}

} // namespace demo
