#pragma once

#include "ZqDialog.h"

#include <QList>
#include <QPair>

class ZqFlowView;
class ZqTabsWidget;

// The person type editor: a pop-up of tags, one per person type with a
// delete button, and a last tag to type a new type into. It adds and
// deletes types on the platform and keeps the client's type cache in step.
// A type some person carries is not deleted. The pop-up closes as soon as
// another window becomes active; its opener creates it once and keeps it.
class ZqTabsComboWidget : public ZqDialog
{
    Q_OBJECT

public:
    explicit ZqTabsComboWidget(QWidget *parent = nullptr);

    // Called by the opener after placing the pop-up: loads and shows.
    Q_INVOKABLE void showPersonTypes();
    // Queries the types and rebuilds the tags.
    void getPersonType();
    QList<ZqTabsWidget *> tags() const { return m_tags; }

    void initForm() override;
    void initTranslation() override { }

public slots:
    void slotDeleteType(int typeId);
    bool slotExistPerson(int typeId);
    void slotAddType(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadType();

    QList<ZqTabsWidget *> m_tags;
    ZqFlowView *m_flowView = nullptr;
    QList<QPair<int, QString>> m_personTypes;
};
