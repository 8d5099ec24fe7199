/*
 * Shows the person types as a flow of tags and lets the operator add or delete them.
 * showPersonTypes loads through getPersonType, which refills m_personTypes from the platform and
 * has loadType rebuild the tags. Both edits follow one order: the platform first, then the
 * client's cache, then a new query, so the tags show what the platform answers rather than a local
 * guess.
 */
#include "ZqTabsComboWidget.h"

#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "ZqFlowView.h"
#include "ZqLoaddingWidget.h"
#include "ZqTabsWidget.h"

#include <AppTranslationHelper.h>
#include <OstrelMessages.h>

#include <QDebug>
#include <QEvent>
#include <QVBoxLayout>

namespace {
constexpr int kUsagePageSize = 50;
} // namespace

ZqTabsComboWidget::ZqTabsComboWidget(QWidget *parent)
    : ZqDialog(parent)
{
    setObjectName(QStringLiteral("ZqTabsComboWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(239, 227);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    setWindowModality(Qt::NonModal);
    // The widget filters its own events, so eventFilter sees them before event() does.
    installEventFilter(this);
    initForm();
}

void ZqTabsComboWidget::initForm()
{
    // A second call would otherwise add another flow view to the layout.
    if (m_flowView)
        return;
    m_flowView = new ZqFlowView(this, QMargins(1, 5, 1, 5), 5, 5, 5);
    layout()->addWidget(m_flowView);
}

bool ZqTabsComboWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        // Losing activation closes the pop-up; returning true ends the handling of the event here.
        if (event->type() == QEvent::WindowDeactivate) {
            close();
            return true;
        }
        if (event->type() == QEvent::WindowActivate)
            return true;
    }
    return ZqDialog::eventFilter(watched, event);
}

void ZqTabsComboWidget::showPersonTypes()
{
    activateWindow();
    setFocus();
    auto *loading = new ZqLoaddingWidget(this, false);
    loading->startLoadding(0);
    getPersonType();
    loading->stopLoadding();
    loading->deleteLater();
    show();
}

void ZqTabsComboWidget::getPersonType()
{
    qDebug() << " getPersonType";
    m_personTypes.clear();
    OstrelGetPersonTypeRequestMessage request;
    OstrelGetPersonTypeResponseMessage response;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    if (manager->getPersonType(request, response)) {
        for (const auto &type : response.person_types)
            m_personTypes.append({ type.first, QString::fromStdString(type.second) });
    } else {
        qDebug() << "getPersonType fail " << manager->getLastErrorString();
    }
    // Runs after a failed query too: the list is then empty and the add tag alone remains.
    loadType();
}

void ZqTabsComboWidget::loadType()
{
    qDebug() << "ZqTabsComboWidget::loadType ";
    // A rebuild can start inside a tag's own deleteTab or addTab signal, so the sender must
    // outlive this call: deleteLater waits for the event loop. Disconnecting first keeps an
    // outgoing tag from triggering another edit meanwhile.
    for (ZqTabsWidget *tag : m_tags) {
        tag->disconnect();
        tag->deleteLater();
    }
    m_tags.clear();
    m_flowView->clear();
    for (const auto &type : m_personTypes) {
        auto *tag = new ZqTabsWidget(this);
        tag->setTabType(ZqTabsWidget::NormalTab);
        // The translated name is for display; the id is what deleteTab hands to slotDeleteType.
        tag->setTabInfo(AppTranslationHelper::translate(type.second), type.first);
        connect(tag, &ZqTabsWidget::deleteTab, this, &ZqTabsComboWidget::slotDeleteType);
        m_flowView->addWidget(tag);
        m_tags.append(tag);
    }
    // Comes after the loop so that it stays the last tag, and joins m_tags to be removed with the
    // others at the next rebuild.
    auto *addTag = new ZqTabsWidget(this);
    addTag->setTabType(ZqTabsWidget::AddTab);
    connect(addTag, &ZqTabsWidget::addTab, this, &ZqTabsComboWidget::slotAddType);
    m_flowView->addWidget(addTag);
    m_tags.append(addTag);
}

void ZqTabsComboWidget::slotAddType(const QString &name)
{
    OstrelAddPersonTypeRequestMessage request;
    request.type_name = name.toStdString();
    OstrelAddPersonTypeResponseMessage response;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    if (!manager->addPersonType(request, response)) {
        qDebug() << "addPersonType fail " << name << manager->getLastErrorString();
        return;
    }
    OstrelPersonType type;
    // The id is the one the platform gave in its answer, so the cache and later deletes refer to
    // the same type.
    type.set_id(response.id);
    type.set_person_type_name(name.toStdString());
    KptClient::getInstance()->addPersonType(type);
    getPersonType();
}

void ZqTabsComboWidget::slotDeleteType(int typeId)
{
    qDebug() << "slotDeleteType" << typeId;
    // A type still in use stops here, before any delete request is sent.
    if (slotExistPerson(typeId)) {
        setTips(tr("TK_TypeUsing"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    OstrelDeletePersonTypeRequestMessage request;
    request.type_id = typeId;
    OstrelDeletePersonTypeResponseMessage response;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    if (!manager->deletePersonType(request, response)) {
        qDebug() << "deletePersonType fail " << typeId << manager->getLastErrorString();
        return;
    }
    KptClient::getInstance()->deletePersonType(typeId);
    getPersonType();
}

bool ZqTabsComboWidget::slotExistPerson(int typeId)
{
    OstrelGetPersonRequestMessage request;
    request.person_type = typeId;
    request.page_num = 1;
    request.page_size = kUsagePageSize;
    request.setListGroupID({});
    OstrelGetPersonResponseMessage response;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    if (!manager->getPerson(request, response)) {
        qDebug() << " getperson fail" << manager->getLastErrorString();
        return false;
    }
    // One person is enough to count as use, so the first page answers the question and no further
    // page is fetched.
    return !response.getPersonList().empty();
}
