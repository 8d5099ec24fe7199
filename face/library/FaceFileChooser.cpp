/*
 * Both dialog calls ask one shared, replaceable function first and fall back to the static
 * QFileDialog call while it is null.
 */
#include "FaceFileChooser.h"

#include <QFileDialog>

namespace FaceFileChooser {

namespace {

Chooser &chooser()
{
    // Function-local, so it is constructed, empty, on first use, even when setChooser() is what
    // touches it first.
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

} // namespace FaceFileChooser
