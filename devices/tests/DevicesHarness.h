#pragma once

#include "PlatformHarness.h"
#include "ToastSeen.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// What the device tests share: the demo platform with a logged-in client,
// what the toasts said (ToastSeen.h), and file dialogs answered from a queue.
namespace DevicesHarness {

// Every file dialog of device management takes the next answer of the
// queue (empty: cancelled) and records the path it offered.
void answerFileDialogs(const QStringList &answers);
QStringList offeredPaths();

// A seed made from the default fixture changed by edit, written under
// folder; returns its path.
QString writeSeed(const QString &folder, const std::function<void(QJsonObject &)> &edit);
// Appends a record to one of the fixture's lists.
void appendTo(QJsonObject &fixture, const QString &list, const QJsonObject &record);

// The journal entries of a request class whose fields hold the text.
int countJournal(PlatformHarness &platform, const QString &className, const QString &needle = QString());

} // namespace DevicesHarness
