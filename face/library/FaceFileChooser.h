#pragma once

#include <QString>

#include <functional>

class QWidget;

// The file dialogs of the face pages (picture card Save As, the person
// editor's picture choice), replaceable as a whole so that tests answer
// them without a dialog. An empty answer means cancelled.
namespace FaceFileChooser {

enum class Mode { Open, Save };

using Chooser = std::function<QString(
    Mode mode, QWidget *parent, const QString &title, const QString &path, const QString &filter)>;

QString openFile(QWidget *parent, const QString &title, const QString &dir, const QString &filter);
QString saveFile(QWidget *parent, const QString &title, const QString &path, const QString &filter);

// Replaces the dialogs; a null chooser puts QFileDialog back.
void setChooser(Chooser chooser);

} // namespace FaceFileChooser
