/*
 * Builds a page of three tabs and keeps their titles in the current language. The constructor
 * creates the pages, adds them with blank titles and calls initForm, which passes the policy tab's
 * page jump on and sets the titles. changeEvent sets them again when the language changes. Titles
 * are set by index, so the order of the addTab calls must match the numbers in initTranslation.
 */
#include "FormThermalWidget.h"

#include "FormSnapshotRetrieval.h"
#include "FormThermalSnapPolicy.h"
#include "ThermalHistoryTemperatureWidget.h"

#include <QEvent>
#include <QTabWidget>
#include <QVBoxLayout>

FormThermalWidget::FormThermalWidget(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("FormThermalWidget"));
    resize(400, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(9, 9, 9, 9);
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    layout->addWidget(m_tabWidget);
    m_policy = new FormThermalSnapPolicy;
    m_policy->setObjectName(QStringLiteral("tabSnapPolicy"));
    m_retrieval = new FormSnapshotRetrieval;
    m_retrieval->setObjectName(QStringLiteral("tabSnapSearch"));
    m_history = new ThermalHistoryTemperatureWidget;
    m_history->setObjectName(QStringLiteral("tabHistroyTemperature"));
    m_tabWidget->addTab(m_policy, QString());
    m_tabWidget->addTab(m_retrieval, QString());
    m_tabWidget->addTab(m_history, QString());
    m_tabWidget->setCurrentIndex(0);
    // Runs last because it uses both m_policy and m_tabWidget. Called from a constructor, it runs
    // this class's version, not an override further down.
    initForm();
}

void FormThermalWidget::initForm()
{
    connect(m_policy, &BaseWidget::gotoFunctionCard, this, &BaseWidget::gotoFunctionCard);
    initTranslation();
}

void FormThermalWidget::initTranslation()
{
    m_tabWidget->setTabText(0, tr("TK_SnapPolicy"));
    m_tabWidget->setTabText(1, tr("TK_SnapSearch"));
    m_tabWidget->setTabText(2, tr("TK_HistroyTemperature"));
}

void FormThermalWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        initTranslation();
    BaseWidget::changeEvent(event);
}
