/*
 * Gathers the search pages in one tab widget: faces, persons and cars, and licence plates when
 * that page can be created. Each page goes through addSearchTab, which remembers its title key so
 * that initTranslation can set the titles again. A request from elsewhere enters through
 * processSpecialParam, which goes to the face search.
 */
#include "AISearch.h"

#include "NeighbourRegistry.h"
#include "PersonCarSearchWidget.h"
#include "SearchWidget.h"

#include <QTabWidget>
#include <QVBoxLayout>

AISearch::AISearch(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("AISearch"));
    auto *layout = new QVBoxLayout(this);
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    layout->addWidget(m_tabWidget);

    auto *searchTab = new QWidget;
    searchTab->setObjectName(QStringLiteral("searchTab"));
    auto *searchLayout = new QVBoxLayout(searchTab);
    searchLayout->setContentsMargins(0, searchLayout->contentsMargins().top(), 0, 9);
    m_searchWidget = new SearchWidget(searchTab);
    searchLayout->addWidget(m_searchWidget);
    addSearchTab(searchTab, QT_TRANSLATE_NOOP("QObject", "TK_PersonFaceSearch"));

    auto *personCarSearchTab = new QWidget;
    personCarSearchTab->setObjectName(QStringLiteral("personCarSearchTab"));
    auto *personCarLayout = new QVBoxLayout(personCarSearchTab);
    personCarLayout->setContentsMargins(0, personCarLayout->contentsMargins().top(), 0,
        personCarLayout->contentsMargins().bottom());
    m_personCarSearchWidget = new PersonCarSearchWidget(personCarSearchTab);
    personCarLayout->addWidget(m_personCarSearchWidget);
    addSearchTab(personCarSearchTab, QT_TRANSLATE_NOOP("QObject", "TK_PersonAndCarSearch"));

    // The licence-plate snapshot search, when its subsystem is built.
    if (QWidget *plates = NeighbourRegistry::createNeighbour(NeighbourRegistry::LicensePlateSearch, nullptr)) {
        plates->setObjectName(QStringLiteral("licensePlateSearchTab"));
        addSearchTab(plates, QT_TRANSLATE_NOOP("QObject", "TK_CarSearch"));
    }
    m_tabWidget->setCurrentIndex(0);
    initTranslation();
}

void AISearch::addSearchTab(QWidget *page, const char *titleKey)
{
    // The key is kept rather than the translated text, so the title can be looked up again later.
    // The tab starts untitled and gets its text from the initTranslation call below.
    m_titles.append({ page, titleKey });
    m_tabWidget->addTab(page, QString());
    initTranslation();
}

void AISearch::initTranslation()
{
    for (const auto &title : qAsConst(m_titles)) {
        // Tabs are found by page, not by position, so titles stay right if the order changes; a
        // page no longer in the tab widget gives -1 and is skipped.
        const int index = m_tabWidget->indexOf(title.first);
        if (index >= 0)
            m_tabWidget->setTabText(index, QObject::tr(title.second));
    }
}

void AISearch::processSpecialParam(ParamMap params)
{
    // The search widget sits inside a tab page, so its parent is what the tab widget knows. That
    // tab is brought to the front before the parameters are handed over.
    m_tabWidget->setCurrentIndex(m_tabWidget->indexOf(m_searchWidget->parentWidget()));
    m_searchWidget->processSpecialParam(params);
}
