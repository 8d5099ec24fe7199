/*
 * Shows a small popup beside the cursor that lists over-temperature reasons as tags and lets the
 * user add or delete them. getOverTmpReasonType fetches the list into m_reasons, and loadType then
 * rebuilds the tags from it. A successful add or delete is passed on to KptClient and followed by
 * a new fetch, so the tags are not edited in place; a failed one shows a tip and leaves them as
 * they were. Losing window activation closes the popup.
 */
#include "AddOverTmpReason.h"

#include "AppTranslationHelper.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "ZqFlowView.h"
#include "ZqLoaddingWidget.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqTabsWidget.h"

#include <QCursor>
#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

AddOverTmpReason::AddOverTmpReason(QWidget *parent)
    : ZqDialog(parent)
{
    setObjectName(QStringLiteral("AddOverTmpReason"));
    setWindowTitle(QStringLiteral("Form"));
    setWindowModality(Qt::NonModal);
    resize(239, 191);
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout"));
    top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pushButtonClose = new QPushButton(this);
    m_pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    m_pushButtonClose->setFixedSize(30, 30);
    m_pushButtonClose->setIcon(QIcon(QStringLiteral(":/images/default/common/close.png")));
    top->addWidget(m_pushButtonClose);
    column->addLayout(top);
    connect(m_pushButtonClose, &QPushButton::clicked, this, &AddOverTmpReason::on_pushButtonClose_clicked);
    // The dialog filters its own events, so eventFilter sees activation changes before the
    // dialog's event() does.
    installEventFilter(this);
    initForm();
}

void AddOverTmpReason::initForm()
{
    m_flowView = new ZqFlowView(this, QMargins(5, 5, 5, 5), 5, 5, 5);
    m_flowView->setObjectName(QStringLiteral("flowView"));
    // The cast relies on the constructor having installed a QVBoxLayout before it calls initForm.
    static_cast<QVBoxLayout *>(layout())->addWidget(m_flowView, 1);
}

void AddOverTmpReason::showDialog()
{
    activateWindow();
    show();
}

void AddOverTmpReason::doAfterWidgetShow()
{
    setFocus();
    ZqLoaddingWidget loading(this);
    loading.startLoadding(0);
    getOverTmpReasonType();
    loading.stopLoadding();
}

void AddOverTmpReason::getOverTmpReasonType()
{
    qDebug() << "AddOverTmpReason::getOverTmpReasonType()";
    // Emptied before the request, so after a failed fetch loadType shows the add tag alone rather
    // than stale reasons.
    m_reasons.clear();
    OstrelGetOverTemperatureReasonRequestMessage request;
    OstrelGetOverTemperatureReasonResponseMessage response;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    if (manager->getOverTempReason(request, response)) {
        for (const auto &reason : response.reasons)
            m_reasons.append({ reason.first, QString::fromStdString(reason.second) });
    } else {
        qDebug() << "getOverTmpReasonType fail " << manager->getLastErrorString();
    }
    loadType();
}

void AddOverTmpReason::loadType()
{
    qDebug() << "AddOverTmpReason::loadType ";
    // A rebuild can run inside a signal of one of these tags, by way of slotAddType or
    // slotDeleteType. Deleting the sender there would destroy it in mid-emission, so deletion
    // waits for the event loop, and disconnecting keeps the old tag from triggering the slots
    // until then.
    for (ZqTabsWidget *tag : qAsConst(m_tags)) {
        tag->disconnect();
        tag->deleteLater();
    }
    m_tags.clear();
    m_flowView->clear();
    for (const auto &reason : qAsConst(m_reasons)) {
        auto *tag = new ZqTabsWidget(this);
        tag->setTabType(ZqTabsWidget::NormalTab);
        tag->setTabInfo(AppTranslationHelper::translate(reason.second), reason.first);
        connect(tag, &ZqTabsWidget::deleteTab, this, &AddOverTmpReason::slotDeleteType);
        m_flowView->addWidget(tag);
        m_tags.append(tag);
    }
    auto *add = new ZqTabsWidget(this);
    add->setTabType(ZqTabsWidget::AddTab);
    connect(add, &ZqTabsWidget::addTab, this, &AddOverTmpReason::slotAddType);
    m_flowView->addWidget(add);
    // The add tag is tracked with the others so that the next rebuild removes it too; otherwise
    // one more would pile up on each reload.
    m_tags.append(add);
}

void AddOverTmpReason::slotAddType(const QString &name)
{
    OstrelAddOverTemperatureReasonRequestMessage request;
    request.setReasonTypeName(name.toStdString());
    OstrelAddOverTemperatureReasonResponseMessage response;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    if (!manager->addOverTempReason(request, response)) {
        qDebug() << "slotAddType fail " << name << manager->getLastErrorString();
        setTips(tr("TK_AddFailed"), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    // The new reason is registered under the id from the response, since the request carries just
    // a name.
    KptClient::getInstance()->addOverTmpReason(response.id, name);
    getOverTmpReasonType();
}

void AddOverTmpReason::slotDeleteType(int id)
{
    OstrelDeleteOverTemperatureReasonRequestMessage request;
    request.reason_id = id;
    OstrelDeleteOverTemperatureReasonResponseMessage response;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    if (!manager->deleteOverTempReason(request, response)) {
        qDebug() << "slotDeleteType fail " << id << manager->getLastErrorString();
        // Only the platform's in-use answer means the reason is in use.
        setTips(manager->getLastResult() == kReasonInUse ? tr("TK_OverReasonTypeUsing")
                                                         : manager->getLastErrorString(),
            ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    KptClient::getInstance()->deleteOverTmpReason(id);
    getOverTmpReasonType();
}

void AddOverTmpReason::on_pushButtonClose_clicked()
{
    close();
}

void AddOverTmpReason::showEvent(QShowEvent *event)
{
    // Opens 8 pixels right of and below the cursor, pulled back to stay on the cursor's screen.
    // With an area from 0 to 1919, a width of 239 and the cursor at x 1900, 1908 is cut to 1919 -
    // 239 = 1680. The inner qMax keeps the upper bound from dropping below the lower one when the
    // dialog is larger than the area, so it then starts at the left or top edge.
    QPoint at = QCursor::pos() + QPoint(8, 8);
    if (const QScreen *screen = QGuiApplication::screenAt(QCursor::pos())) {
        const QRect area = screen->availableGeometry();
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - width())));
        at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - height())));
    }
    move(at);
    ZqDialog::showEvent(event);
}

bool AddOverTmpReason::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        if (event->type() == QEvent::WindowDeactivate) {
            close();
            // Returning true ends the event here: the dialog's own handler gets neither the
            // deactivation nor the activation below.
            return true;
        }
        if (event->type() == QEvent::WindowActivate)
            return true;
    }
    return ZqDialog::eventFilter(watched, event);
}
