#pragma once

#include "BaseWidget.h"

#include <QList>
#include <QPair>

class QTabWidget;
class PersonCarSearchWidget;
class SearchWidget;

// The AI search function page: a tab container of the search pages of the
// analysis servers. The face search is always the first tab and the person
// and vehicle attribute search the second; other search
// pages join with addSearchTab, and the licence-plate search comes from the
// neighbour registry when its subsystem has registered it. A page that does
// not exist has no tab. Tabs are titled by their page, never by position.
// The frame searches nothing itself; a parameter map goes to the face
// search. GUI thread only.
class AISearch : public BaseWidget
{
    Q_OBJECT

public:
    explicit AISearch(QWidget *parent = nullptr);

    void initTranslation() override;
    void processSpecialParam(ParamMap params) override;

    // Appends a page under a title key (translated in the general context);
    // the frame adopts it.
    void addSearchTab(QWidget *page, const char *titleKey);

    SearchWidget *searchWidget() const { return m_searchWidget; }
    PersonCarSearchWidget *personCarSearchWidget() const { return m_personCarSearchWidget; }
    QTabWidget *tabWidget() const { return m_tabWidget; }

private:
    QTabWidget *m_tabWidget = nullptr;
    SearchWidget *m_searchWidget = nullptr;
    PersonCarSearchWidget *m_personCarSearchWidget = nullptr;
    QList<QPair<QWidget *, const char *>> m_titles;
};
