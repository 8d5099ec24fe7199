/*
 * Builds a tab widget with one BasicChart page per entry of a fixed table. The constructor first
 * creates the pages and their texts, then gives each page its service type, which depends on the
 * tabs already being there. A change of translation only sets the tab texts again.
 */
#include "DataStaticsWidget.h"

#include "BasicChart.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The chart pages by tab index: object name and tab text key; the service
// type is the index + 1.
struct ChartTab {
    const char *objectName;
    const char *textKey;
};

// The order carries meaning: the entry at index 2 gets service type 3, so moving or inserting a
// row changes what the pages after it query.
const ChartTab kTabs[] = {
    { "tabOrganization", QT_TRANSLATE_NOOP("DataStaticsWidget", "TK_Organization") },
    { "tabDevice", QT_TRANSLATE_NOOP("DataStaticsWidget", "TK_Device") },
    { "tabOrganizationOnline", QT_TRANSLATE_NOOP("DataStaticsWidget", "TK_OrganizationOnline") },
    { "tabDeviceOnline", QT_TRANSLATE_NOOP("DataStaticsWidget", "TK_DeviceOnline") },
    { "tabOverTemperature", QT_TRANSLATE_NOOP("DataStaticsWidget", "TK_OverTemperature") },
    { "tabStudent", QT_TRANSLATE_NOOP("DataStaticsWidget", "TK_Student") },
    { "tabOrgaTrafficsStatistics", QT_TRANSLATE_NOOP("DataStaticsWidget", "TK_OrgaTrafficsStatistics") },
    { "tabDeviceTrafficsStatistics", QT_TRANSLATE_NOOP("DataStaticsWidget", "TK_DeviceTrafficsStatistics") },
};

} // namespace

DataStaticsWidget::DataStaticsWidget(QWidget *parent)
    : BaseWidget(parent)
{
    buildForm();
    initForm();
}

void DataStaticsWidget::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DataStaticsWidget"));
    resize(933, 645);
    setWindowTitle(QStringLiteral("Form"));
    m_verticalLayout = new QVBoxLayout(this);
    m_verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    for (const ChartTab &tab : kTabs) {
        // All pages start with the same type, and initForm() sets the real one. addTab() takes
        // over the parentless page.
        auto *page = new BasicChart(nullptr, BasicChart::AlarmStatisticsOfOrgas);
        page->setObjectName(QLatin1String(tab.objectName));
        m_tabWidget->addTab(page, QString());
    }
    m_verticalLayout->addWidget(m_tabWidget);
    retranslateForm();
    m_tabWidget->setCurrentIndex(7);
    QMetaObject::connectSlotsByName(this);
}

void DataStaticsWidget::retranslateForm()
{
    // The tab index is used directly on kTabs, so the widget must not hold more tabs than the
    // table has rows.
    for (int i = 0; i < m_tabWidget->count(); ++i)
        m_tabWidget->setTabText(i, QCoreApplication::translate("DataStaticsWidget", kTabs[i].textKey));
}

void DataStaticsWidget::initForm()
{
    for (int i = 0; i < m_tabWidget->count(); ++i) {
        if (auto *page = qobject_cast<BasicChart *>(m_tabWidget->widget(i)))
            page->setServiceType(i + 1);
    }
    m_tabWidget->setCurrentIndex(0);
}

void DataStaticsWidget::initTranslation()
{
    retranslateForm();
}
