/*
 * Fills a one-column model with check box rows and turns their changes into a summary text. Row 0
 * is the select-all row and the rows from 1 on carry their Node under kNodeRole, so the loops over
 * nodes start at 1. A tick arrives in itemChanged, which brings row 0 and the rows below into
 * agreement and then schedules updateText. Code that edits rows itself must disconnect the model
 * or use setStateQuietly, or its edits would be taken for ticks by the operator.
 */
#include "ZqCheckboxComboBox.h"

#include <QDebug>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

namespace {

constexpr int kNodeRole = Qt::UserRole + 1;
constexpr int kSummaryDelayMs = 100;
const Qt::ItemFlags kRowFlags = Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;

QStandardItem *makeRow(const QString &text, Qt::CheckState state)
{
    auto *item = new QStandardItem(text);
    item->setFlags(kRowFlags);
    item->setCheckState(state);
    return item;
}

} // namespace

ZqCheckboxComboBox::ZqCheckboxComboBox(QWidget *parent)
    : QComboBox(parent)
{
    registerNodeMetaTypes();
    setModel(&m_model);
}

void ZqCheckboxComboBox::connectModel()
{
    // Repeated calls leave one connection, so a tick is not handled twice.
    connect(&m_model, &QStandardItemModel::itemChanged, this, &ZqCheckboxComboBox::itemChanged,
        Qt::UniqueConnection);
}

void ZqCheckboxComboBox::disconnectModel()
{
    disconnect(&m_model, &QStandardItemModel::itemChanged, this, &ZqCheckboxComboBox::itemChanged);
}

void ZqCheckboxComboBox::setNodes(const QVector<Node> &nodes)
{
    disconnectModel();
    m_model.clear();
    QList<QStandardItem *> rows;
    rows.reserve(nodes.size() + 1);
    rows.append(makeRow(QObject::tr("TK_SelectAll"), Qt::Unchecked));
    for (const Node &node : nodes) {
        QStandardItem *item = makeRow(node.name, node.checked ? Qt::Checked : Qt::Unchecked);
        item->setData(QVariant::fromValue(node), kNodeRole);
        rows.append(item);
    }
    m_model.appendColumn(rows); // one insertion for the whole list
    // The line edit exists only once the box is editable, so this comes before the calls on
    // lineEdit().
    setEditable(true);
    lineEdit()->setReadOnly(true);
    lineEdit()->installEventFilter(this);
    updateText();
    connectModel();
}

void ZqCheckboxComboBox::renameNodes(const QVector<Node> &nodes)
{
    disconnectModel();
    for (int row = 1; row < m_model.rowCount(); ++row) {
        QStandardItem *item = m_model.item(row);
        Node shown = item->data(kNodeRole).value<Node>();
        for (const Node &node : nodes) {
            if (node.id != shown.id)
                continue;
            // The stored node is updated along with the text, so getCheckedNodes returns the new
            // name; a row whose id is not in the list keeps its old one.
            shown.name = node.name;
            item->setText(node.name);
            item->setData(QVariant::fromValue(shown), kNodeRole);
            break;
        }
    }
    connectModel();
    updateText();
}

void ZqCheckboxComboBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Changing the text also emits itemChanged. With row 0 unticked and one node ticked, that
        // would reach AllCheckBoxState(false) and untick the node.
        disconnectModel();
        // (A list filled by addItem has no select-all row.)
        QStandardItem *selectAll = m_model.item(0);
        if (selectAll && selectAll->data(Qt::CheckStateRole).isValid() && !selectAll->data(kNodeRole).isValid())
            selectAll->setText(QObject::tr("TK_SelectAll"));
        connectModel();
        updateText();
    }
    QComboBox::changeEvent(event);
}

void ZqCheckboxComboBox::getCheckedNodes(QVector<Node> &out) const
{
    if (m_model.rowCount() < 2)
        return;
    for (int row = 1; row < m_model.rowCount(); ++row) {
        const QStandardItem *item = m_model.item(row);
        // The tick comes from the item; the node's own checked field is not updated by ticks.
        if (item->checkState() == Qt::Checked)
            out.append(item->data(kNodeRole).value<Node>());
    }
}

void ZqCheckboxComboBox::setStateQuietly(QStandardItem *item, Qt::CheckState state)
{
    if (item->checkState() == state)
        return;
    // setCheckState emits itemChanged before it returns, and the handler uses up the flag.
    // Clearing it afterwards as well covers a disconnected model, where a flag left set would
    // swallow the operator's next tick.
    m_isNextChangeSkipped = true;
    item->setCheckState(state);
    m_isNextChangeSkipped = false;
}

void ZqCheckboxComboBox::AllCheckBoxState(bool check)
{
    for (int row = 0; row < m_model.rowCount(); ++row) {
        QStandardItem *item = m_model.item(row);
        if (check && item->checkState() == Qt::Unchecked)
            setStateQuietly(item, Qt::Checked);
        else if (!check && item->checkState() == Qt::Checked)
            setStateQuietly(item, Qt::Unchecked);
    }
    qDebug() << "ZqCheckboxComboBox::AllCheckBoxState!";
}

bool ZqCheckboxComboBox::areAllNodeRowsChecked() const
{
    for (int row = 1; row < m_model.rowCount(); ++row) {
        if (m_model.item(row)->checkState() != Qt::Checked)
            return false;
    }
    // With only the select-all row, or no row, the answer is false, so an empty list does not
    // count as fully ticked.
    return m_model.rowCount() > 1;
}

// With A, B and C all ticked, unticking B finds one unticked row, unticks row 0 quietly and leaves
// A and C alone; 100 ms later the line reads "A,C".
void ZqCheckboxComboBox::itemChanged(QStandardItem *item)
{
    if (!item) {
        qDebug() << "ZqCheckboxComboBox::nullptr!";
        return;
    }
    if (m_isNextChangeSkipped) {
        m_isNextChangeSkipped = false;
        return;
    }
    QStandardItem *selectAll = m_model.item(0);
    if (item == selectAll) {
        AllCheckBoxState(item->checkState() == Qt::Checked);
    } else if (selectAll) {
        // The select-all row mirrors the rows below it, without cascading.
        setStateQuietly(selectAll, areAllNodeRowsChecked() ? Qt::Checked : Qt::Unchecked);
    }
    QTimer::singleShot(kSummaryDelayMs, this, &ZqCheckboxComboBox::updateText);
}

void ZqCheckboxComboBox::updateText()
{
    if (!lineEdit())
        return;
    const QStandardItem *selectAll = m_model.item(0);
    QString text;
    if (selectAll && selectAll->checkState() == Qt::Checked) {
        text = QObject::tr("TK_SelectAll");
    } else {
        QStringList names;
        for (int row = 1; row < m_model.rowCount(); ++row) {
            if (m_model.item(row)->checkState() == Qt::Checked)
                names << m_model.item(row)->text();
        }
        text = names.join(QLatin1Char(','));
        if (text.isEmpty())
            text = QObject::tr("TK_UNSelectAll");
    }
    lineEdit()->setText(text);
}

void ZqCheckboxComboBox::clearItems()
{
    disconnectModel();
    if (m_model.rowCount() > 1)
        m_model.removeRows(1, m_model.rowCount() - 1);
    connectModel();
}

bool ZqCheckboxComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (lineEdit() && watched == lineEdit() && event->type() == QEvent::MouseButtonPress) {
        showPopup();
        // The press is consumed here, so the line edit itself does not see it.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
