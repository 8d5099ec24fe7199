#pragma once

#include "BaseWidget.h"

#include <OstrelMessages.h>

#include <QHash>

class EmailStrategyWidget;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QVBoxLayout;

// The alarm e-mail strategies of the platform: their names on the left,
// the editor of the current one on the right. Loads once, after its first
// show. A strategy whose delete the platform refuses stays, with its
// editor. GUI thread only; every request is synchronous.
class FormEmailStrategy : public BaseWidget
{
    Q_OBJECT

public:
    explicit FormEmailStrategy(QWidget *parent = nullptr);

    void initTranslation() override;
    void doAfterWidgetShow() override;

    QListWidget *strategyList() const { return m_listWidgetStrategy; }
    // The editor of the current item, or null.
    EmailStrategyWidget *currentEditor() const { return m_shown; }

public slots:
    void slot_addStrategy(bool checked = false);
    void slot_deleteStrategy();
    void slot_ItemsChange(QListWidgetItem *current, QListWidgetItem *previous);
    void slot_updateItemText(QString name);

private:
    void loadStrategies();
    void addStrategyItem(ST_MailStrategy strategy);
    void connectItemChange(bool isConnected);

    QPushButton *m_pushButtonAddStrategy = nullptr;
    QListWidget *m_listWidgetStrategy = nullptr;
    class QLabel *m_labelStrategy = nullptr;
    QWidget *m_widgetConfig = nullptr;
    QVBoxLayout *m_editors = nullptr;
    QHash<QListWidgetItem *, EmailStrategyWidget *> m_editorOf;
    EmailStrategyWidget *m_shown = nullptr;
    int m_counter = 0;
    bool m_isLoaded = false;
};
