/*
 * Sends each open or save request to one replaceable function held for the whole process, or to
 * QFileDialog while none is set. The holder is read on each call, so a replacement applies from
 * the next request on.
 */
#include "DeviceFileChooser.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace DeviceFileChooser {

namespace {

Chooser &chooser()
{
    // Built on first use, so setChooser() also works during static initialization. An empty
    // std::function tests false, which selects QFileDialog.
    static Chooser instance;
    return instance;
}

} // namespace

QString openFile(QWidget *parent, const QString &title, const QString &dir, const QString &filter)
{
    if (chooser())
        return chooser()(Mode::Open, parent, title, dir, filter);
    return QFileDialog::getOpenFileName(parent, title, dir, filter);
}

QString saveFile(QWidget *parent, const QString &title, const QString &path, const QString &filter)
{
    if (chooser())
        return chooser()(Mode::Save, parent, title, path, filter);
    return QFileDialog::getSaveFileName(parent, title, path, filter);
}

void setChooser(Chooser replacement)
{
    chooser() = std::move(replacement);
}

QString saveFolder()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    if (QFileInfo(programDir).isWritable())
        return programDir;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace DeviceFileChooser
