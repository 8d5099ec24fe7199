/*
 * Lets a test fill in and read an editor's widgets by object name, with values written as text.
 * Setting and reading go through matching chains of casts, so a value read from a field can be
 * handed back to set it. The edit list builds on both: it first reads the fields it may have to
 * restore, then makes the edits in order. Failures come back as text that starts with the field's
 * name, and an empty text means success.
 */
#include "EditorFields.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

QString setEditorField(QWidget *form, const QString &objectName, const QString &value)
{
    QWidget *field = form->findChild<QWidget *>(objectName);
    if (!field)
        return objectName + QStringLiteral(": no such field");
    // Also catches a field whose parent, such as a group box, is disabled.
    if (!field->isEnabled())
        return objectName + QStringLiteral(": disabled");
    // A form that is not shown skips this check; in a shown one, a field on a hidden parent is
    // refused as well.
    if (form->isVisible() && !field->isVisibleTo(form))
        return objectName + QStringLiteral(": hidden");
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        edit->setText(value);
    } else if (auto *combo = qobject_cast<QComboBox *>(field)) {
        // Matches the whole text, case included.
        const int index = combo->findText(value);
        // Lists the entries there are, so a failed test shows what could have been chosen.
        if (index < 0) {
            QStringList entries;
            for (int i = 0; i < combo->count(); ++i)
                entries << combo->itemText(i);
            return objectName + QStringLiteral(": no entry \"") + value + QStringLiteral("\" among ")
                + entries.join(QStringLiteral(", "));
        }
        combo->setCurrentIndex(index);
    } else if (auto *button = qobject_cast<QAbstractButton *>(field)) {
        // Whatever is not exactly "true" clears the button.
        button->setChecked(value == QLatin1String("true"));
    } else if (auto *spin = qobject_cast<QSpinBox *>(field)) {
        // The spin box clamps to its range: 500 in a box that ends at 100 leaves 100.
        spin->setValue(value.toInt());
    } else if (auto *spin = qobject_cast<QDoubleSpinBox *>(field)) {
        spin->setValue(value.toDouble());
    } else if (auto *edit = qobject_cast<QDateTimeEdit *>(field)) {
        // The text's form decides what changes: with a "T" both date and time, with a "-" the date
        // alone, otherwise the time alone, so "08:30:00" keeps the date.
        if (value.contains(QLatin1Char('T')))
            edit->setDateTime(QDateTime::fromString(value, Qt::ISODate));
        else if (value.contains(QLatin1Char('-')))
            edit->setDate(QDate::fromString(value, Qt::ISODate));
        else
            edit->setTime(QTime::fromString(value, Qt::ISODate));
    } else if (auto *edit = qobject_cast<QPlainTextEdit *>(field)) {
        edit->setPlainText(value);
    } else if (auto *edit = qobject_cast<QTextEdit *>(field)) {
        edit->setPlainText(value);
    } else {
        return objectName + QStringLiteral(": a ") + QString::fromLatin1(field->metaObject()->className())
            + QStringLiteral(", not a field this sets");
    }
    return QString();
}

QString editorFieldValue(QWidget *form, const QString &objectName)
{
    QWidget *field = form->findChild<QWidget *>(objectName);
    // A cast of a null pointer gives null, so a missing field falls through every branch to the
    // empty text at the end.
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(field))
        return combo->currentText();
    if (auto *button = qobject_cast<QAbstractButton *>(field))
        return button->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
    if (auto *spin = qobject_cast<QSpinBox *>(field))
        return QString::number(spin->value());
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(field))
        return QString::number(spin->value());
    // Gives date and time joined by a "T", which setEditorField takes back through its first date
    // branch.
    if (auto *edit = qobject_cast<QDateTimeEdit *>(field))
        return edit->dateTime().toString(Qt::ISODate);
    if (auto *edit = qobject_cast<QPlainTextEdit *>(field))
        return edit->toPlainText();
    if (auto *edit = qobject_cast<QTextEdit *>(field))
        return edit->toPlainText();
    return QString();
}

QString applyEditorEdits(QWidget *form, const QStringList &edits)
{
    // Read before the first edit, because an edit may change other fields. With "mode~" and
    // "port", a port of 80 that the new mode turns into 443 is set back to 80.
    QHash<QString, QString> before;
    for (const QString &edit : edits) {
        if (!edit.contains(QLatin1Char('=')))
            before.insert(edit, editorFieldValue(form, edit));
    }
    for (const QString &edit : edits) {
        // The first "=" splits the edit, so "a=b=c" sets a to "b=c". It is looked for before the
        // "~", so a value may end in "~".
        const int at = edit.indexOf(QLatin1Char('='));
        QString why;
        if (at >= 0) {
            why = setEditorField(form, edit.left(at), edit.mid(at + 1));
        } else if (edit.endsWith(QLatin1Char('~'))) {
            const QString name = edit.chopped(1);
            QWidget *field = form->findChild<QWidget *>(name);
            // The next entry wraps round: with three entries and the last one chosen, (2 + 1) % 3
            // gives 0. With fewer than two there is nothing to change to.
            if (auto *combo = qobject_cast<QComboBox *>(field))
                why = combo->count() < 2 ? name + QStringLiteral(": no other entry")
                                         : setEditorField(form, name,
                                             combo->itemText((combo->currentIndex() + 1) % combo->count()));
            else if (auto *button = qobject_cast<QAbstractButton *>(field))
                why = setEditorField(form, name, button->isChecked() ? QStringLiteral("false") : QStringLiteral("true"));
            else
                why = name + QStringLiteral(": no combo box or button");
        } else {
            why = setEditorField(form, edit, before.value(edit));
        }
        // Stops at the first failure; the edits made before it stay in the form.
        if (!why.isEmpty())
            return why;
    }
    return QString();
}
