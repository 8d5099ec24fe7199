/*
 * Asks for a save path or a printer, through a chooser set beforehand or else through Qt's own
 * dialogs. Setting an empty chooser brings the Qt dialog back.
 */
#include "HealthDialogs.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace HealthDialogs {

namespace {

SaveChooser &saveChooser()
{
    static SaveChooser chooser;
    return chooser;
}

PrintChooser &printChooser()
{
    static PrintChooser chooser;
    return chooser;
}

} // namespace

QString saveFile(QWidget *parent, const QString &title, const QString &path, const QString &filter)
{
    if (saveChooser())
        return saveChooser()(parent, title, path, filter);
    // The result is empty when the user cancels.
    return QFileDialog::getSaveFileName(parent, title, path, filter);
}

bool choosePrinter(QWidget *parent, QPrinter *printer)
{
    if (printChooser())
        return printChooser()(parent, printer);
    // The dialog works on the caller's printer, so accepted settings end up there.
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void setSaveChooser(SaveChooser chooser)
{
    saveChooser() = std::move(chooser);
}

void setPrintChooser(PrintChooser chooser)
{
    printChooser() = std::move(chooser);
}

} // namespace HealthDialogs
