/*
 * Scripts file dialogs and prepares platform seeds for the device tests. A queue of answers is
 * installed behind DeviceFileChooser; each dialog then takes one answer and leaves the path it was
 * given for offeredPaths(). Seeds come from the default fixture, edited in memory and written to
 * another folder.
 */
#include "DevicesHarness.h"

#include "DeviceFileChooser.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace DevicesHarness {

namespace {

QStringList &answers()
{
    static QStringList list;
    return list;
}

QStringList &offered()
{
    static QStringList list;
    return list;
}

} // namespace

void answerFileDialogs(const QStringList &list)
{
    answers() = list;
    // Paths from an earlier test are dropped, so offeredPaths() covers the dialogs since this
    // call.
    offered().clear();
    DeviceFileChooser::setChooser(
        [](DeviceFileChooser::Mode, QWidget *, const QString &, const QString &path, const QString &) {
            offered().append(path);
            return answers().isEmpty() ? QString() : answers().takeFirst();
        });
}

QStringList offeredPaths()
{
    return offered();
}

QString writeSeed(const QString &folder, const std::function<void(QJsonObject &)> &edit)
{
    QFile in(QStringLiteral(CORVANE_SOURCE_DIR "/demoplatform/fixture/default-fixture.json"));
    in.open(QIODevice::ReadOnly);
    QJsonObject fixture = QJsonDocument::fromJson(in.readAll()).object();
    edit(fixture);
    const QString path = folder + QStringLiteral("/seed.json");
    QFile out(path);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(QJsonDocument(fixture).toJson());
    return path;
}

void appendTo(QJsonObject &fixture, const QString &list, const QJsonObject &record)
{
    // toArray() gives a copy, so the longer array must be inserted back; a missing list starts
    // empty.
    QJsonArray array = fixture.value(list).toArray();
    array.append(record);
    fixture.insert(list, array);
}

int countJournal(PlatformHarness &platform, const QString &className, const QString &needle)
{
    int count = 0;
    for (const QJsonValue &entry : platform.journalOf(className)) {
        // Compact JSON has no space after a colon, so a needle looks like "device_type_id":9.
        const QString text = QString::fromUtf8(QJsonDocument(entry.toObject()).toJson(QJsonDocument::Compact));
        if (needle.isEmpty() || text.contains(needle))
            ++count;
    }
    return count;
}

} // namespace DevicesHarness
