/*
 * Puts together the health pages: a tree of person libraries and persons beside three views of the
 * chosen person, and a second tab for searching. doAfterWidgetShow() loads the tree through
 * initPersonGroup(), and treeItemClicked() passes a chosen person's id to the chart, base data and
 * dynamics, or empties all three for another kind of node. A change of persons reloads the tree
 * and puts a chosen person back. The last shown node's id and type are remembered, so a repeated
 * click on a person starts no new queries.
 */
#include "HealthRecordsWidget.h"

#include "HealthBaseInfoWidget.h"
#include "HealthChartViewWidget.h"
#include "HealthDynamicWidget.h"
#include "HealthSearchWidget.h"
#include "KPTClientAIManager.h"
#include "KPTClientHealthRecords.h"
#include "KptClient.h"
#include "ReloadOnChange.h"
#include "ZqLoaddingWidget.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqTreeView.h"

#include <OstrelMessages.h>

#include <QDebug>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// One request asks for every person; a platform that caps its pages
// answers with its own page size, and the rest is asked page by page.
constexpr int kAllPersons = 50000;

} // namespace

HealthRecordsWidget::HealthRecordsWidget(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("HealthRecordsWidget"));
    resize(873, 581);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_3"));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    outer->addWidget(m_tabs);

    auto *manage = new QWidget;
    manage->setObjectName(QStringLiteral("tabHealthManage"));
    auto *manageLayout = new QVBoxLayout(manage);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, row->contentsMargins().top(), row->contentsMargins().right(),
        row->contentsMargins().bottom());
    m_tree = new ZqTreeView(manage);
    m_tree->setObjectName(QStringLiteral("treeView"));
    m_tree->setMinimumWidth(220);
    row->addWidget(m_tree, 0);
    auto *views = new QVBoxLayout;
    auto *top = new QHBoxLayout;
    top->setContentsMargins(6, 0, 0, 0);
    m_baseInfo = new HealthBaseInfoWidget(manage);
    m_baseInfo->setObjectName(QStringLiteral("widgetBaseInfo"));
    m_dynamics = new HealthDynamicWidget(manage);
    m_dynamics->setObjectName(QStringLiteral("widgetHealthDynamic"));
    // Stretch 4 to 2 shares the width at about two thirds to one third.
    top->addWidget(m_baseInfo, 4);
    top->addWidget(m_dynamics, 2);
    views->addLayout(top);
    m_chart = new HealthChartViewWidget(manage);
    m_chart->setObjectName(QStringLiteral("widgetChartView"));
    m_chart->setMinimumSize(0, 280);
    views->addWidget(m_chart);
    row->addLayout(views, 1);
    manageLayout->addLayout(row);
    // This tab has index 0 and the search tab index 1; initTranslation() and showTabChanged() rely
    // on these numbers, so the two addTab() calls must keep their order.
    m_tabs->addTab(manage, QString());

    auto *searchTab = new QWidget;
    searchTab->setObjectName(QStringLiteral("tabHealthSearch"));
    auto *searchLayout = new QVBoxLayout(searchTab);
    m_search = new HealthSearchWidget(searchTab);
    m_search->setObjectName(QStringLiteral("widgetHealthSearch"));
    searchLayout->addWidget(m_search);
    m_tabs->addTab(searchTab, QString());
    initTranslation();
    initForm();
}

void HealthRecordsWidget::initForm()
{
    m_tabs->setCurrentIndex(0);
    connect(m_tree, &ZqTreeView::treeItemClicked, this, &HealthRecordsWidget::treeItemClicked);
    // Passes true so that a reload caused by changed persons keeps the chosen one.
    auto *follower = new ReloadOnChange(this, [this] { initPersonGroup(true); });
    connect(KPTClientAIManager::getInstance(), &KPTClientAIManager::personsChanged, follower,
        &ReloadOnChange::changed);
}

void HealthRecordsWidget::initTranslation()
{
    setWindowTitle(QStringLiteral("Form"));
    m_tabs->setTabText(0, tr("TK_HealthManage"));
    m_tabs->setTabText(1, tr("TK_HealthSearch"));
    // The libraries' names in the new language (the default library's is
    // a program text); the tree keeps its persons and its choice.
    if (m_tree->model() && m_tree->model()->rowCount() > 0) {
        // Before the first load the tree has no rows, so there is nothing to rename.
        QVector<Node> groupNodes;
        KptClient::getInstance()->organizePersonGroupNodes(
            groupNodes, KPTClientAIManager::getInstance()->getPersonGroups());
        m_tree->renameItems(groupNodes);
    }
}

void HealthRecordsWidget::doAfterWidgetShow()
{
    initPersonGroup();
    // From here on, switching to the search tab refreshes it.
    connect(m_tabs, &QTabWidget::currentChanged, this, &HealthRecordsWidget::showTabChanged);
}

void HealthRecordsWidget::initPersonGroup(bool isKeepingChoice)
{
    // The choice has to be read before clearItemData() empties the tree. A chosen library is not
    // restored: the root becomes current instead.
    Node chosen;
    const bool isPersonChosen
        = isKeepingChoice && m_tree->getCurrentItemData(chosen) && chosen.type == kPersonNode;
    m_tree->clearItemData();
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    manager->initPersonGroup();
    const QList<OstrelPersonGroup> groups = manager->getPersonGroups();
    std::vector<int32_t> groupIds;
    for (const OstrelPersonGroup &group : groups)
        groupIds.push_back(group.get_id());
    QVector<Node> groupNodes;
    KptClient::getInstance()->organizePersonGroupNodes(groupNodes, groups);
    m_tree->appendItemData(groupNodes);

    // The persons come from the health archive itself, as the search's do:
    // the archive lists every person of these libraries to whoever may
    // open it, whatever his library rights, so the tree and the search
    // show the same persons.
    QList<OstrelPerson> persons;
    // With no libraries there is nothing to ask for, and no request is sent.
    if (!groupIds.empty()) {
        KPTClientHealthRecords *records = KPTClientHealthRecords::getInstance();
        int pageSize = kAllPersons;
        // Example with 120 persons and a platform limit of 50: page 1 asks for 50000 and gets 50,
        // the answer sets pageSize to 50, page 2 brings the count to 100 and page 3 to 120, which
        // ends the loop. Pages 2 and 3 ask with the platform's own size so that they continue
        // where page 1 stopped.
        for (int page = 1;; ++page) {
            OstrelGetHealthArchiveRequestMessage request;
            request.setListPAGroupID(groupIds);
            request.page_num = page;
            request.page_size = pageSize;
            OstrelGetHealthArchiveResponseMessage response;
            if (!records->queryHealthRecords(request, response)) {
                // Persons from the pages already read still go into the tree.
                setTips(records->getLastErrorString(), ZqMessageBoxFlowDownWidget::Warning);
                break;
            }
            for (const PersonHealthRecord &record : response.records) {
                OstrelPerson person;
                person.set_id(record.person_id);
                person.set_name(record.name);
                person.set_person_group_id(record.person_group_id);
                persons.append(person);
            }
            const int total = response.paging.total_count;
            // The platform's own page size, when it capped the page.
            if (response.paging.page_size > 0)
                pageSize = response.paging.page_size;
            // An empty page ends the loop even if the total promises more, for example when
            // persons were removed between two pages; otherwise it would go on asking.
            if (response.records.empty() || persons.size() >= total)
                break;
        }
        qDebug() << "HealthRecordsWidget::initPersonGroup() personList size " << persons.size();
    }
    const QVector<Node> personNodes = manager->organizePersonNodes(persons);
    m_tree->appendItemData(personNodes);
    m_tree->expandFirstLevel();
    m_tree->setRootAsCurrentItem();
    if (!isPersonChosen)
        return;
    // Looks the person up by id among the new nodes and selects with the new node's key, not the
    // remembered one.
    for (const Node &node : personNodes) {
        if (node.type != kPersonNode || node.id != chosen.id || !m_tree->setCurrentItem(node.key))
            continue;
        // Shown anew: his record may have changed with the move.
        m_lastNodeId = -99999;
        // The reset id keeps treeItemClicked() from taking this for a repeated click and returning
        // at once.
        treeItemClicked(node);
        return;
    }
    // He is gone: nothing of his stays shown.
    treeItemClicked(Node());
}

void HealthRecordsWidget::treeItemClicked(Node node)
{
    // The id alone would take person 7 for library 7 and skip the change, so the type is compared
    // too.
    if (node.id == m_lastNodeId && node.type == m_lastNodeType)
        return;
    m_lastNodeId = node.id;
    if (node.type == kPersonNode) {
        m_lastNodeType = kPersonNode;
        // Spans the three queries below and ends with the return.
        ZqLoaddingWidget loading(this, false);
        loading.startLoadding(0);
        m_chart->showPersonTemperature(node.id);
        m_baseInfo->queryHealthArchive(node.id);
        m_dynamics->queryDynamics(node.id);
        return;
    }
    // Whatever is not a person is remembered as a group and leads to empty views.
    m_lastNodeType = kGroupNode;
    m_chart->resetChart();
    m_baseInfo->clearShowData();
    m_dynamics->clearDynamics();
}

void HealthRecordsWidget::showTabChanged(int index)
{
    // Going back to tab 0 loads nothing; its views keep what they show.
    if (index == 1)
        m_search->refresh();
}
