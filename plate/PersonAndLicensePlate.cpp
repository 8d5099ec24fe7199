/*
 * Builds the two library pages as tabs of one page and passes a single refresh signal to both when
 * the page is hidden.
 */
#include "PersonAndLicensePlate.h"

#include "AIPersonManage.h"
#include "LicensePlateLib.h"

#include <QHBoxLayout>
#include <QTabWidget>

PersonAndLicensePlate::PersonAndLicensePlate(QWidget *parent)
    : BaseWidget(parent)
{
    resize(400, 300);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    layout->addWidget(m_tabWidget);
    // Both pages start without a parent; addTab hands them to the tab widget, which then deletes
    // them.
    m_tabFace = new AIPersonManage;
    m_tabFace->setObjectName(QStringLiteral("tabFace"));
    m_tabLicensePlate = new LicensePlateLib;
    m_tabLicensePlate->setObjectName(QStringLiteral("tabLicensePlate"));
    // The order of these two calls fixes the indexes 0 and 1 by which initTranslation sets the
    // titles, left empty until then.
    m_tabWidget->addTab(m_tabFace, QString());
    m_tabWidget->addTab(m_tabLicensePlate, QString());
    m_tabWidget->setCurrentIndex(0);
    initForm();
}

void PersonAndLicensePlate::initForm()
{
    // Needs both pages to exist, which is why the constructor calls initForm last.
    connect(this, &PersonAndLicensePlate::signal_RefreshWidget, m_tabLicensePlate,
        &LicensePlateLib::slot_RefreshWidget);
    connect(this, &PersonAndLicensePlate::signal_RefreshWidget, m_tabFace, &AIPersonManage::slot_refreshWidget);
    connect(m_tabFace, &BaseWidget::gotoFunctionCard, this, &BaseWidget::gotoFunctionCard);
    initTranslation();
}

void PersonAndLicensePlate::initTranslation()
{
    m_tabWidget->setTabText(0, tr("TK_facelib"));
    m_tabWidget->setTabText(1, tr("TK_LicensePlateLib"));
}

void PersonAndLicensePlate::doAfterWidgetHide()
{
    emit signal_RefreshWidget();
}
