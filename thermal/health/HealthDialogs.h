#pragma once

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

// The file and print dialogs of the health pages, replaceable as a whole
// so that tests answer them without a dialog.
namespace HealthDialogs {

// An empty answer means cancelled.
using SaveChooser = std::function<QString(QWidget *parent, const QString &title, const QString &path,
    const QString &filter)>;
// True when the operator accepted the printer (set up in place).
using PrintChooser = std::function<bool(QWidget *parent, QPrinter *printer)>;

QString saveFile(QWidget *parent, const QString &title, const QString &path, const QString &filter);
bool choosePrinter(QWidget *parent, QPrinter *printer);
// Null puts the real dialogs back.
void setSaveChooser(SaveChooser chooser);
void setPrintChooser(PrintChooser chooser);

} // namespace HealthDialogs
