/*
 * Pairs a list of alarm e-mail strategies with one editor widget per list item. The first show
 * loads the strategies from the platform; adding and deleting then keep the list, the
 * item-to-editor map m_editorOf and m_shown, the editor on screen, in step. Code that changes the
 * list works with the list's change signal disconnected, sets m_shown itself and connects at the
 * end, so slot_ItemsChange answers only selections made in between. A strategy added here starts
 * with id -1, which slot_deleteStrategy reads as not yet on the platform.
 */
#include "FormEmailStrategy.h"

#include "EmailStrategyWidget.h"
#include "KPTClientAIManager.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

FormEmailStrategy::FormEmailStrategy(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("FormEmailStrategy"));
    auto *row = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *head = new QHBoxLayout;
    m_labelStrategy = new QLabel(this);
    m_labelStrategy->setObjectName(QStringLiteral("labelStrategy"));
    head->addWidget(m_labelStrategy);
    head->addStretch(1);
    m_pushButtonAddStrategy = new QPushButton(this);
    m_pushButtonAddStrategy->setObjectName(QStringLiteral("pushButtonAddStrategy"));
    m_pushButtonAddStrategy->setIcon(QIcon(QStringLiteral(":/images/default/liveview/ptz_plus.png")));
    head->addWidget(m_pushButtonAddStrategy);
    left->addLayout(head);
    m_listWidgetStrategy = new QListWidget(this);
    m_listWidgetStrategy->setObjectName(QStringLiteral("listWidgetStrategy"));
    left->addWidget(m_listWidgetStrategy);
    row->addLayout(left, 1);
    m_widgetConfig = new QWidget(this);
    m_widgetConfig->setObjectName(QStringLiteral("widgetConfig"));
    row->addWidget(m_widgetConfig, 5);
    resize(676, 294);
    connect(m_pushButtonAddStrategy, &QPushButton::clicked, this, &FormEmailStrategy::slot_addStrategy);
    initTranslation();
}

void FormEmailStrategy::initTranslation()
{
    m_labelStrategy->setText(tr("TK_FaceStrategy"));
    m_pushButtonAddStrategy->setToolTip(tr("TK_AddStrategy"));
}

void FormEmailStrategy::doAfterWidgetShow()
{
    if (m_isLoaded)
        return;
    // Set before the request, so a failed load is not repeated at the next show.
    m_isLoaded = true;
    loadStrategies();
}

void FormEmailStrategy::loadStrategies()
{
    OstrelGetMailStrategyResponseMessage listed;
    // A failed load leaves the list empty.
    if (KPTClientAIManager::getInstance()->getEmailStrategy(listed)) {
        for (const ST_MailStrategy &strategy : listed.mail_strategies)
            addStrategyItem(strategy);
    }
    // addStrategyItem left the last strategy current, its editor in m_shown but hidden. The first
    // one is chosen by hand because the change signal is connected only below.
    if (m_listWidgetStrategy->count() > 0) {
        m_listWidgetStrategy->setCurrentRow(0);
        if (m_shown)
            m_shown->hide();
        m_shown = m_editorOf.value(m_listWidgetStrategy->item(0));
        if (m_shown)
            m_shown->show();
    }
    connectItemChange(true);
}

// UniqueConnection makes repeated connecting harmless: slot_ItemsChange still runs once per
// change.
void FormEmailStrategy::connectItemChange(bool isConnected)
{
    if (isConnected)
        connect(m_listWidgetStrategy, &QListWidget::currentItemChanged, this,
            &FormEmailStrategy::slot_ItemsChange, Qt::UniqueConnection);
    else
        disconnect(m_listWidgetStrategy, &QListWidget::currentItemChanged, this,
            &FormEmailStrategy::slot_ItemsChange);
}

void FormEmailStrategy::addStrategyItem(ST_MailStrategy strategy)
{
    // m_counter counts additions and does not fall when a strategy is deleted: after three
    // additions and one deletion the next unnamed strategy gets number 4, not a second 3.
    if (strategy.strategy_name.empty())
        strategy.strategy_name = (tr("TK_FaceStrategy") + QString::number(m_counter + 1)).toStdString();
    auto *item = new QListWidgetItem(QIcon(QStringLiteral(":/images/default/common/tree_dot.png")),
        QString::fromStdString(strategy.strategy_name));
    item->setSizeHint(QSize(100, 40));
    m_listWidgetStrategy->addItem(item);
    m_listWidgetStrategy->setCurrentItem(item);
    if (!m_editors) {
        m_editors = new QVBoxLayout(m_widgetConfig);
        m_editors->setContentsMargins(0, 0, 0, 0);
    }
    auto *editor = new EmailStrategyWidget(m_widgetConfig);
    editor->hide();
    m_editors->addWidget(editor);
    editor->setStrategy(strategy);
    connect(
        editor, &EmailStrategyWidget::signal_deleteStrategy, this, &FormEmailStrategy::slot_deleteStrategy);
    connect(
        editor, &EmailStrategyWidget::signal_updateItemText, this, &FormEmailStrategy::slot_updateItemText);
    // Still hidden here. The caller shows it, and must have hidden the previous editor before the
    // call, since m_shown no longer points to that one.
    m_shown = editor;
    m_editorOf.insert(item, editor);
    ++m_counter;
}

void FormEmailStrategy::slot_addStrategy(bool)
{
    connectItemChange(false);
    if (m_shown)
        m_shown->hide();
    ST_MailStrategy strategy;
    strategy.id = -1;
    strategy.smtp_port = 25;
    strategy.image_quality = 2;
    strategy.trans_mode = 0;
    strategy.recipients = { std::string() };
    addStrategyItem(strategy);
    m_shown->show();
    connectItemChange(true);
}

void FormEmailStrategy::slot_ItemsChange(QListWidgetItem *current, QListWidgetItem *)
{
    if (m_shown)
        m_shown->hide();
    if (EmailStrategyWidget *editor = m_editorOf.value(current)) {
        editor->show();
        m_shown = editor;
    }
}

void FormEmailStrategy::slot_updateItemText(QString name)
{
    // The new name goes to the current item, which is the one whose editor is on screen.
    if (QListWidgetItem *item = m_listWidgetStrategy->currentItem())
        item->setText(name);
}

void FormEmailStrategy::slot_deleteStrategy()
{
    QListWidgetItem *item = m_listWidgetStrategy->currentItem();
    EmailStrategyWidget *editor = m_editorOf.value(item);
    if (!item || !editor)
        return;
    if (editor->getStrategyId() != -1) {
        OstrelDelMailStrategyRequestMessage remove;
        remove.addID(editor->getStrategyId());
        KPTClientAIManager *manager = KPTClientAIManager::getInstance();
        if (!manager->deleteEmailStrategy(remove)) {
            // Still on the platform: the strategy and its editor stay.
            setTips(manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
            return;
        }
        setTips(tr("TK_DeleteSuccess"), ZqMessageBoxFlowDownWidget::Success);
    }
    connectItemChange(false);
    m_editorOf.remove(item);
    // takeItem gives up the list's ownership, so the item is deleted here. Its map entry goes
    // first, because the item's address is the key.
    delete m_listWidgetStrategy->takeItem(m_listWidgetStrategy->row(item));
    if (m_shown == editor)
        m_shown = nullptr;
    // The delete signal comes from this editor, so it must outlive the running slot; hide removes
    // it from view until the event loop deletes it.
    editor->deleteLater();
    editor->hide();
    if (m_listWidgetStrategy->count() > 0) {
        m_listWidgetStrategy->setCurrentRow(0);
        m_shown = m_editorOf.value(m_listWidgetStrategy->item(0));
        if (m_shown)
            m_shown->show();
    } else {
        // The empty list starts over: addStrategyItem creates a new layout and numbers names from
        // 1 again.
        delete m_editors;
        m_editors = nullptr;
        m_counter = 0;
    }
    connectItemChange(true);
}
