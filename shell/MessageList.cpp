/*
 * Shows the toasts recorded in ToastHistory as a table of time, kind and text. The history is the
 * source and the table a copy: fill() rebuilds it from the stored entries, and insertEntry() adds
 * each later toast when the history signals it. Both paths put an entry in row 0, so the order
 * comes out the same. The widgets have to exist before initForm() connects them and runs the first
 * translation, which also does the first fill.
 */
#include "MessageList.h"

#include "StyleType.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The enumerators serve as table column numbers and as indexes into the texts of insertEntry().
// ColumnCount has to stay last, since it gives the number of columns.
enum Column { TimeColumn, KindColumn, TextColumn, ColumnCount };
} // namespace

MessageList::MessageList(QWidget *parent)
    : ZqDialog(parent, Qt::Dialog)
{
    buildForm();
    initForm();
}

void MessageList::buildForm()
{
    setObjectName(QStringLiteral("MessageList"));
    resize(720, 420);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 12);
    auto *titleRow = new QHBoxLayout;
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("Titlelab"));
    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName(QStringLiteral("pushButtonClose"));
    m_closeButton->setIcon(QIcon(QStringLiteral(":/images/default/main/window_close.png")));
    titleRow->addWidget(m_titleLabel);
    titleRow->addStretch();
    titleRow->addWidget(m_closeButton);
    column->addLayout(titleRow);

    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setObjectName(QStringLiteral("messageTable"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setWordWrap(true);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(TimeColumn, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(KindColumn, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(TextColumn, QHeaderView::Stretch);
    column->addWidget(m_table);
    m_emptyLabel = new QLabel(this);
    m_emptyLabel->setObjectName(QStringLiteral("emptyLabel"));
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(m_emptyLabel);
}

void MessageList::initForm()
{
    setWidgetStyle(m_emptyLabel, LabelContent);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    ToastHistory *history = ToastHistory::instance();
    connect(history, &ToastHistory::added, this, &MessageList::insertEntry);
    // After a clear the rows are read again from the history, which also brings the empty label
    // back when nothing is left.
    connect(history, &ToastHistory::cleared, this, &MessageList::fill);
    initTranslation();
}

void MessageList::initTranslation()
{
    m_titleLabel->setText(QObject::tr("TK_Messages"));
    m_emptyLabel->setText(QObject::tr("TK_NoMessages"));
    m_table->setHorizontalHeaderLabels(
        { QObject::tr("TK_MessageTime"), QObject::tr("TK_MessageKind"), QObject::tr("TK_MessageText") });
    // The kind texts are translated when a row is made, so existing rows follow a language change
    // only by being built again.
    fill();
}

void MessageList::doEscKeyPress()
{
    close();
}

QString MessageList::kindText(int type)
{
    switch (type) {
    case ZqMessageBoxFlowDownWidget::Error:
        return QObject::tr("TK_MessageError");
    case ZqMessageBoxFlowDownWidget::Warning:
        return QObject::tr("TK_MessageWarning");
    default:
        return QObject::tr("TK_MessageInformation");
    }
}

void MessageList::fill()
{
    // Entries are inserted one by one at the top, so the last one in the history ends up in row 0.
    // The rows have to go first, or a refill would show each entry twice.
    m_table->setRowCount(0);
    for (const ToastHistory::Entry &entry : ToastHistory::instance()->entries())
        insertEntry(entry);
    m_emptyLabel->setVisible(m_table->rowCount() == 0);
}

void MessageList::insertEntry(const ToastHistory::Entry &entry)
{
    // Newest first; the history keeps at most its own number of entries.
    m_table->insertRow(0);
    // The order has to match Column: the index into this array is also the column the text lands
    // in.
    const QString texts[ColumnCount] = { entry.shownAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
        kindText(entry.type), entry.text };
    for (int column = 0; column < ColumnCount; ++column) {
        auto *item = new QTableWidgetItem(texts[column]);
        item->setToolTip(texts[column]);
        m_table->setItem(0, column, item);
    }
    // The oldest row is at the bottom, so trimming there keeps the newest. With kMaxEntries rows
    // already shown, the insert makes one too many and one pass removes it.
    while (m_table->rowCount() > ToastHistory::kMaxEntries)
        m_table->removeRow(m_table->rowCount() - 1);
    m_table->resizeRowToContents(0);
    m_emptyLabel->hide();
}
