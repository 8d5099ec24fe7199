#pragma once

#include "Node.h"

#include <QComboBox>
#include <QStandardItemModel>

// A drop-down list of check boxes, one per Node under a select-all row, for
// the multiple-choice filter fields of pages. Its read-only line shows the
// names of the ticked rows (or the select-all text), refreshed 100 ms after a
// tick. GUI thread only.
//
// The select-all row follows the rows below it: unticking any row unticks it
// (without touching the others) and ticking the last unticked row ticks it,
// so the line never claims that everything is chosen when it is not.
class ZqCheckboxComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ZqCheckboxComboBox(QWidget *parent = nullptr);

    // Rebuilds the rows below the select-all row (which starts unticked).
    void setNodes(const QVector<Node> &nodes);
    // Appends the node of every ticked row below the select-all row.
    void getCheckedNodes(QVector<Node> &out) const;
    // Ticks or unticks every row, the select-all row included, without
    // rewriting the line.
    void AllCheckBoxState(bool check);

    // Gives the rows of the nodes (by id) the nodes' names, ticks kept: a
    // list shown again in another language.
    void renameNodes(const QVector<Node> &nodes);

    QStandardItemModel *itemModel() { return &m_model; }

public slots:
    void updateText();
    // Removes every row below the select-all row; the line keeps its text.
    void clearItems();
    void itemChanged(QStandardItem *item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The select-all row and the line follow a language change.
    void changeEvent(QEvent *event) override;

private:
    void connectModel();
    void disconnectModel();
    // Sets a row's state without reacting to the change it causes.
    void setStateQuietly(QStandardItem *item, Qt::CheckState state);
    bool areAllNodeRowsChecked() const;

    QStandardItemModel m_model;
    bool m_isNextChangeSkipped = false;
};
