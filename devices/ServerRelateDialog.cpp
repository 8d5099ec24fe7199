/*
 * Lets the operator pick servers for devices and reports the pick as two ids through
 * serverChoosed(). showFor() fills the combo boxes through updateServerInfo() and then either
 * shows the dialog or goes straight to the OK handler. Each combo item carries a server id as its
 * data, and 0 stands for no particular server. Because the answer can be emitted before showFor()
 * returns, the receiver has to be connected before that call.
 */
#include "ServerRelateDialog.h"

#include "CuKPTClientDeviceManager.h"
#include "KPTClientServerManager.h"
#include "StyleType.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <QComboBox>
#include <QDebug>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Compared with get_server_type_code(); servers of other types are not offered.
constexpr int kServerMdu = 3;
constexpr int kServerYxa = 5;

} // namespace

ServerRelateDialog::ServerRelateDialog(QWidget *parent)
    : ZqDialog(parent)
{
    setObjectName(QStringLiteral("ServerRelateDialog"));
    resize(423, 229);
    auto *layout = new QVBoxLayout(this);
    auto *titleRow = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("label_6"));
    icon->setPixmap(QPixmap(QStringLiteral(":/images/default/main/set.png")));
    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("label_7"));
    auto *close = new QPushButton(this);
    close->setObjectName(QStringLiteral("pushButtonClose"));
    titleRow->addWidget(icon);
    titleRow->addWidget(title);
    titleRow->addStretch();
    titleRow->addWidget(close);
    layout->addLayout(titleRow);
    auto *form = new QFormLayout;
    // Creates one label and combo box pair under the given object names, which initTranslation()
    // later uses to find the labels.
    auto addRow = [&](const char *labelName, const char *comboName) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(labelName));
        auto *combo = new QComboBox(this);
        combo->setObjectName(QString::fromLatin1(comboName));
        form->addRow(label, combo);
        return combo;
    };
    m_comboBoxDomain = addRow("labelDomain", "comboBoxDomain");
    m_comboBoxYxa = addRow("labelYxa", "comboBoxYxa");
    m_comboBoxMdu = addRow("labelMdu", "comboBoxMdu");
    m_comboBoxNru = addRow("labelNru", "comboBoxNru");
    layout->addLayout(form);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (const char *name : { "pushButtonOk", "pushButtonCancel" }) {
        auto *button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setMinimumSize(80, 28);
        // Raises the minimum width set just above, so the buttons end up at least 100 by 28.
        button->setMinimumWidth(100);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    // Connects the on_<object name>_clicked slots to the buttons, so it has to come after they
    // have been created and named. Renaming a button or its slot breaks the link without a compile
    // error.
    QMetaObject::connectSlotsByName(this);
    // The domain and NRU rows are hidden but still exist, because initTranslation() and
    // updateServerInfo() use their widgets.
    for (const char *name : { "labelDomain", "labelNru" })
        findChild<QLabel *>(QString::fromLatin1(name))->hide();
    m_comboBoxDomain->hide();
    m_comboBoxNru->hide();
    initForm();
    hide();
}

void ServerRelateDialog::initForm()
{
    setWidgetStyle(findChild<QLabel *>(QStringLiteral("label_7")), LabelTitleLevel2);
    setWidgetStyle(findChild<QFrame *>(QStringLiteral("line")), FrameCutLine);
    for (const char *name : { "pushButtonOk", "pushButtonCancel" })
        setWidgetStyle(findChild<QPushButton *>(QString::fromLatin1(name)), ButtonDefault);
    initTranslation();
}

void ServerRelateDialog::initTranslation()
{
    findChild<QPushButton *>(QStringLiteral("pushButtonCancel"))->setText(tr("TK_Cancel"));
    findChild<QPushButton *>(QStringLiteral("pushButtonOk"))->setText(tr("TK_Ok"));
    findChild<QLabel *>(QStringLiteral("label_7"))->setText(tr("TK_Title"));
    findChild<QLabel *>(QStringLiteral("labelDomain"))->setText(tr("TK_Domain"));
    findChild<QLabel *>(QStringLiteral("labelYxa"))->setText(tr("TK_YXA"));
    findChild<QLabel *>(QStringLiteral("labelMdu"))->setText(tr("TK_MDU"));
    findChild<QLabel *>(QStringLiteral("labelNru"))->setText(tr("TK_NRU"));
}

// Refills the lists from the platform. The early returns leave no YXA entry with an id other than
// 0, so showFor() then answers with 0 for both servers instead of opening the dialog.
void ServerRelateDialog::updateServerInfo(bool isYxaApplying)
{
    // Without clearing, a repeated call would append the same servers again.
    for (QComboBox *combo : { m_comboBoxMdu, m_comboBoxYxa, m_comboBoxNru })
        combo->clear();
    m_comboBoxMdu->addItem(tr("TK_Auto"), 0);
    OstrelGetDomainServerRequestMessage request;
    KPTClientServerManager *servers = KPTClientServerManager::getInstance();
    if (!servers->getDomainServer(request, m_domains, m_serversByDomain)) {
        m_comboBoxYxa->addItem(isYxaApplying ? tr("TK_NoYxa") : tr("TK_NotSupport"), 0);
        qWarning() << "ServerRelateDialog::updateServerInfo getDomainServer error";
        ZqMessageBoxFlowDownWidget::showMessage(
            servers->getLastErrorString(), this, ZqMessageBoxFlowDownWidget::Error, 0);
        return;
    }
    int domainId = 0;
    QString domainName;
    if (!CuKPTClientDeviceManager::getCurUserDomain(m_domains, m_serversByDomain, domainId, domainName)) {
        qWarning() << "ServerRelateDialog::updateServerInfo getCurUserDomain error";
        return;
    }
    // value() gives an empty list for a domain without servers, so the loop is simply skipped.
    for (const OstrelServer &server : m_serversByDomain.value(domainId)) {
        const QString name = QString::fromStdString(server.get_server_name());
        if (server.get_server_type_code() == kServerMdu)
            m_comboBoxMdu->addItem(name, server.get_id());
        else if (server.get_server_type_code() == kServerYxa)
            m_comboBoxYxa->addItem(name, server.get_id());
    }
    if (isYxaApplying) {
        m_comboBoxYxa->setEnabled(true);
        if (m_comboBoxYxa->count() == 0)
            m_comboBoxYxa->addItem(tr("TK_NoYxa"), 0);
    } else {
        m_comboBoxYxa->setEnabled(false);
        m_comboBoxYxa->insertItem(0, tr("TK_NotSupport"), 0);
        // Inserting at the front moves an already selected server to index 1 and keeps it
        // selected. Without this line the disabled box would still report that server's id instead
        // of 0.
        m_comboBoxYxa->setCurrentIndex(0);
    }
}

// Opens the dialog just when there are at least two YXA entries to choose from. With one YXA
// server of id 7 and three MDU servers it stays hidden and emits (7, 0), leaving the MDU on
// automatic.
void ServerRelateDialog::showFor(bool isYxaApplying)
{
    updateServerInfo(isYxaApplying);
    if (m_comboBoxYxa->isEnabled() && m_comboBoxYxa->count() > 1)
        showInCenter();
    else
        on_pushButtonOk_clicked();
}

void ServerRelateDialog::on_pushButtonOk_clicked()
{
    // An empty combo box has no current data, and toInt() turns that into 0. Both ids are read
    // before the dialog closes, and the signal goes out last.
    const int yxaId = m_comboBoxYxa->currentData().toInt();
    const int mduId = m_comboBoxMdu->currentData().toInt();
    closeDialog();
    emit serverChoosed(yxaId, mduId);
}

void ServerRelateDialog::on_pushButtonClose_clicked()
{
    closeDialog();
}

void ServerRelateDialog::on_pushButtonCancel_clicked()
{
    closeDialog();
}
