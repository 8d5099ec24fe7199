/*
 * Builds the tabbed attendance page and drives the list that switches its management pages.
 * Construction runs buildForm for the widgets, then initForm, which creates the pages, lists them
 * through addPage and selects the first entry. That selection reaches slotItemsChange, which shows
 * the chosen page and, for the rules, sends the strategy request; the answer arrives later in
 * event and ends in the rules page. m_listedRows and m_pages together turn a list position into a
 * page, and m_strategyRequest ties an answer to its request.
 */
#include "AttendanceManage.h"

#include "AttendanceList.h"
#include "AttendancePointSetting.h"
#include "AttendanceRulesSetting.h"
#include "AttendanceSearch.h"
#include "AttendanceVideo.h"

#include <KPTAsyncMessageRecvEvent.h>
#include <KPTClientAttendanceManager.h>
#include <KPTErrorCodeTranslator.h>
#include <StyleType.h>

#include <OstrelMessages.h>

#include <QDebug>
#include <QHBoxLayout>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The list's entries by page row.
const char *const kEntryKeys[] = { QT_TRANSLATE_NOOP("AttendanceManage", "TK_AttendanceRules"),
    QT_TRANSLATE_NOOP("AttendanceManage", "TK_AttendanceLib"),
    QT_TRANSLATE_NOOP("AttendanceManage", "TK_AttendancePoint") };

// Each tab's title by its object name, so a language change never gives a
// tab another's title.
struct TabTitle {
    // Must equal the object name buildForm gives the tab; a tab with no match here keeps its empty
    // title.
    const char *objectName;
    const char *key;
};
const TabTitle kTabTitles[] = { { "AttendanceVideotab", QT_TRANSLATE_NOOP("AttendanceManage", "TK_AttendanceVideo") },
    { "AttendanceDataTab", QT_TRANSLATE_NOOP("AttendanceManage", "TK_AttendanceData") },
    { "AttendanceManageTab", QT_TRANSLATE_NOOP("AttendanceManage", "TK_AttendanceManager") } };

} // namespace

// initForm uses the tab widget, the list and the content area, so buildForm has to run first.
// Called from a constructor, the virtual initForm resolves to this class's version even when a
// derived object is being built.
AttendanceManage::AttendanceManage(QWidget *parent)
    : BaseWidget(parent)
{
    setFunctionWidget(AttendanceManagement);
    buildForm();
    initForm();
}

AttendanceManage::~AttendanceManage() = default;

void AttendanceManage::buildForm()
{
    setObjectName(QStringLiteral("AttendanceManage"));
    setWindowTitle(QStringLiteral("Form"));
    resize(671, 438);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    m_tabWidget->setLayoutDirection(Qt::LeftToRight);
    m_tabWidget->setTabPosition(QTabWidget::North);
    layout->addWidget(m_tabWidget);

    m_video = new AttendanceVideo;
    m_video->setObjectName(QStringLiteral("AttendanceVideotab"));
    // Tabs are added without a title; initTranslation fills it in by object name, so the name has
    // to be set before that runs.
    m_tabWidget->addTab(m_video, QString());
    m_search = new AttendanceSearch;
    m_search->setObjectName(QStringLiteral("AttendanceDataTab"));
    m_tabWidget->addTab(m_search, QString());

    m_manageTab = new QWidget;
    m_manageTab->setObjectName(QStringLiteral("AttendanceManageTab"));
    auto *manage = new QHBoxLayout(m_manageTab);
    manage->setObjectName(QStringLiteral("horizontalLayout"));
    manage->setSpacing(0);
    // The -1 leaves the top and bottom margins to the style, while the sides are set to 0.
    manage->setContentsMargins(0, -1, 0, -1);
    m_listWidget = new QListWidget(m_manageTab);
    m_listWidget->setObjectName(QStringLiteral("listWidget"));
    m_listWidget->setAutoScrollMargin(16);
    m_listWidget->setSpacing(0);
    m_content = new QWidget(m_manageTab);
    m_content->setObjectName(QStringLiteral("widget_Content"));
    manage->addWidget(m_listWidget, 1);
    manage->addWidget(m_content, 6);
    m_tabWidget->addTab(m_manageTab, QString());
    m_tabWidget->setCurrentIndex(0);
}

void AttendanceManage::initForm()
{
    setWidgetStyle(m_listWidget, ListWidgetStyle1);
    // On the first run the list is still empty, so this sets the tab titles only; the entries get
    // their text in addPage.
    initTranslation();
    // A widget holds one layout, so a repeated initForm reuses the existing one.
    if (!m_contentLayout) {
        m_contentLayout = new QHBoxLayout(m_content);
        m_contentLayout->setContentsMargins(30, 0, 30, 0);
    }
    m_pages.clear();
    m_listedRows.clear();
    m_listWidget->clear();
    m_libraries = new AttendanceList(this);
    m_points = new AttendancePointSetting(this);
    m_rules = new AttendanceRulesSetting(this);
    addPage(RulesRow, m_rules);
    addPage(LibrariesRow, m_libraries);
    addPage(PointsRow, m_points);
    connect(m_libraries, &AttendanceList::signal_gotoFunctionCard, this, &BaseWidget::gotoFunctionCard,
        Qt::UniqueConnection);
    connect(m_listWidget, &QListWidget::currentRowChanged, this, &AttendanceManage::slotItemsChange,
        Qt::UniqueConnection);
    // addPage leaves its page hidden, so this selection is what brings up the first one. It comes
    // after the connect so that slotItemsChange hears it, which also sends the first strategy
    // request.
    m_listWidget->setCurrentRow(0);
}

// The row indexes kEntryKeys, so the PageRow values and that array must stay in the same order.
// The explicit hide keeps the page from appearing together with the others when the tab is shown.
void AttendanceManage::addPage(PageRow row, QWidget *page)
{
    m_pages.insert(row, page);
    m_listedRows.append(row);
    m_listWidget->addItem(tr(kEntryKeys[row]));
    m_contentLayout->addWidget(page);
    page->hide();
}

void AttendanceManage::initTranslation()
{
    for (int index = 0; index < m_tabWidget->count(); ++index) {
        const QString name = m_tabWidget->widget(index)->objectName();
        for (const TabTitle &title : kTabTitles) {
            if (name == QLatin1String(title.objectName))
                m_tabWidget->setTabText(index, tr(title.key));
        }
    }
    // The text is looked up by page row, not by list position, so it stays right when the two
    // differ.
    for (int item = 0; item < m_listWidget->count() && item < m_listedRows.size(); ++item)
        m_listWidget->item(item)->setText(tr(kEntryKeys[m_listedRows[item]]));
}

void AttendanceManage::doBeforeWidgetClose()
{
    m_video->doBeforeWidgetClose();
}

void AttendanceManage::slotItemsChange(int item)
{
    // The list reports -1 when it has no current item, for instance after being cleared.
    if (m_pages.isEmpty() || item < 0 || item >= m_listedRows.size())
        return;
    // With only the rules and the points listed, m_listedRows would be {0, 2}, and list position 1
    // would give page row 2.
    const int row = m_listedRows[item];
    QWidget *shown = m_pages.value(row);
    if (!shown)
        return;
    for (QWidget *page : qAsConst(m_pages)) {
        if (page != shown)
            page->hide();
    }
    shown->show();
    if (row != RulesRow)
        return;
    OstrelGetAttendanceStrategyRequestMessage request;
    request.setCmd("get_attendance_strategy");
    m_strategyRequest = KPTClientAttendanceManager::getInstance()->sendAsyncMessage(request, this, 0);
}

bool AttendanceManage::event(QEvent *event)
{
    if (!event) {
        qDebug() << "AttendanceManage::event" << ", event is NULL!";
        return false;
    }
    if (event->type() != KPTAsyncMessageRecvEvent::EventType)
        return BaseWidget::event(event);
    auto *answer = dynamic_cast<KPTAsyncMessageRecvEvent *>(event);
    if (!answer)
        return BaseWidget::event(event);
    // Each selection of the rules overwrites the handle. If requests 7 and 8 are both pending,
    // m_strategyRequest is 8, and the answer to 7 is consumed here without touching the rules
    // page.
    if (answer->m_nReqHandle != m_strategyRequest) {
        qWarning() << "AttendanceManage::event reqHandle mis match!" << m_strategyRequest << ""
                   << answer->m_nReqHandle;
        event->accept();
        return true;
    }
    // An exchange the SDK gave up on carries no answer (and the SDK's own
    // timeout code): that is the timeout, not a refusal.
    if (!answer->m_pRespMsg) {
        qWarning() << "AttendanceManage::event respMsg is NULL";
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_SDKTimeout"), this, ZqMessageBoxFlowDownWidget::Warning, 0);
        event->accept();
        return true;
    }
    // A nonzero result of the exchange wins over the code inside the answer: result 0 with answer
    // code 5 reports 5. The null check above must stay ahead of this, since getCode is called on
    // the message.
    const int code = answer->m_nResult != 0 ? answer->m_nResult : answer->m_pRespMsg->getCode();
    if (code != 0) {
        ZqMessageBoxFlowDownWidget::showMessage(KPTErrorCodeTranslator::getInstance()->translateErrorCode(code),
            this, ZqMessageBoxFlowDownWidget::Warning, 0);
        event->accept();
        return true;
    }
    // Both the cast and the class name must agree before the strategy is used; otherwise a warning
    // is logged and the rules page keeps what it had.
    auto *response = dynamic_cast<OstrelGetAttendanceStrategyResponseMessage *>(answer->m_pRespMsg);
    if (answer->m_pRespMsg->getClassName() != "OstrelGetAttendanceStrategyResponseMessage" || !response)
        qWarning() << "AttendanceManage::event respMsg is unknow";
    else
        m_rules->setAttendanceStrategy(response->strategy);
    return QWidget::event(event);
}
