#pragma once

#include <QString>

#include <functional>

class QWidget;

// The file dialogs of device management, replaceable as a whole so that
// tests answer them without a dialog. An empty answer means cancelled.
namespace DeviceFileChooser {

enum class Mode { Open, Save };

using Chooser = std::function<QString(
    Mode mode, QWidget *parent, const QString &title, const QString &path, const QString &filter)>;

QString openFile(QWidget *parent, const QString &title, const QString &dir, const QString &filter);
QString saveFile(QWidget *parent, const QString &title, const QString &path, const QString &filter);

// Replaces the dialogs; a null chooser puts QFileDialog back.
void setChooser(Chooser chooser);

// The folder save dialogs start in: the program's folder when it is
// writable, else the user's documents.
QString saveFolder();

} // namespace DeviceFileChooser
