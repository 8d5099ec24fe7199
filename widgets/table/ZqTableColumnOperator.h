#pragma once

#include "ZqTableRecords.h"

#include <QVector>
#include <QWidget>

class QHBoxLayout;
class QPushButton;

// The strip of row buttons in the last column of a table row: one button per
// operation bit of its set, left-aligned, its tip following a language
// change. The style sheet gives each button its picture by the class name and
// the button's object name.
class ZqTableColumnOperator : public QWidget
{
    Q_OBJECT

public:
    ZqTableColumnOperator(QWidget *parent, int operatorTypes);

    void setRow(int row) { m_row = row; }
    int row() const { return m_row; }
    void setKey(const QString &key) { m_key = key; }
    QString key() const { return m_key; }
    int operatorTypes() const { return m_operatorTypes; }
    // Shows exactly the buttons whose bits are set.
    void setOperatorTypes(int operatorTypes);
    // The button of an operation, made (hidden) when it is not in the set.
    QPushButton *button(ZqOperatorType type) const;

signals:
    void operatorButtonClicked(ZqOperatorType type, int row); // never emitted
    void operatorButtonClicked(ZqOperatorType type, int row, const QString &key);

protected:
    void changeEvent(QEvent *event) override;

private:
    QPushButton *ensureButton(int index);

    QHBoxLayout *m_layout = nullptr;
    QVector<QPushButton *> m_buttons; // in the order of the button table; null until needed
    int m_row = -1;
    QString m_key;
    QString m_pressedKey; // m_key at the last press, null when none is pending
    int m_operatorTypes = OperatorNone;
};
