#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Sets one field of an editor found by its object name below form, as an
// operator would leave it: a line edit's or text edit's text, a combo box's
// entry by its text, a check box or radio button "true"/"false", a spin box's
// number, a date or time edit's value in ISO form. Returns an empty text
// when set, else why not (no such field, no such entry, a field hidden or
// disabled), for a test to fail with.
QString setEditorField(QWidget *form, const QString &objectName, const QString &value);

// What a field found as setEditorField finds it holds, in the form
// setEditorField takes; empty for no such field.
QString editorFieldValue(QWidget *form, const QString &objectName);

// Applies edits in order, each "objectName=value"; "objectName~" for
// another value than the field holds (a combo box's next entry, a check box
// or button flipped); or a bare "objectName" for the value that field held
// before the first edit (a field another edit changed along, set back).
// Returns why an edit failed, empty when all were made.
QString applyEditorEdits(QWidget *form, const QStringList &edits);
