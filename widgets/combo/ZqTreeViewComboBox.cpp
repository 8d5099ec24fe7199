/*
 * Opens the pop-up on a press in the read-only line and, after the index changes, rewrites the
 * line without the level marks.
 */
#include "ZqTreeViewComboBox.h"

#include <QDebug>
#include <QEvent>
#include <QLineEdit>

ZqTreeViewComboBox::ZqTreeViewComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    lineEdit()->setReadOnly(true);
    lineEdit()->installEventFilter(this);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &ZqTreeViewComboBox::slotCurrentIndexChanged);
}

void ZqTreeViewComboBox::slotCurrentIndexChanged(int)
{
    QString text = currentText();
    if (!lineEdit())
        return;
    lineEdit()->setReadOnly(true);
    // Every "--" goes, wherever it stands: "----Gate" becomes "Gate", and "A--B" would become
    // "AB". The model's entry keeps its marks.
    lineEdit()->setText(text.remove(QStringLiteral("--")));
}

void ZqTreeViewComboBox::itemChanged(QStandardItem *)
{
    qDebug() << "ZqTreeViewComboBox::itemChanged";
}

bool ZqTreeViewComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (lineEdit() && watched == lineEdit() && event->type() == QEvent::MouseButtonPress) {
        showPopup();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
