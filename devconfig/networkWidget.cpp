/*
 * Builds a display of one interface's settings, with each label and field in a row widget of its
 * own. Filling it sets the fields, visible or not, then calls the slot that a click on DHCP also
 * uses, so both ways lead to the same choice of rows. That slot finds a row through the parent of
 * its field, so it relies on the row builder having put the field there. A resize only adjusts the
 * two dividing lines.
 */
#include "networkWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

constexpr int kBlockMargin = 40;
// Protocol numbers as they come in OstrelHostNetwork, one higher than the rows of the protocol
// box: 1 is row 0, 2 is row 1.
constexpr int kIpv4 = 1;
constexpr int kIpv6 = 2;

QFrame *sunkenLine(QWidget *parent, const char *name, QFrame::Shape shape)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

networkWidget::networkWidget(QWidget *parent)
    : BaseWidget(parent)
{
    buildForm();
    initForm();
}

void networkWidget::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("networkWidget"));
    resize(383, 478);
    setMinimumWidth(10);
    setStyleSheet(QStringLiteral("background-color: rgb(19, 20, 23);"));
    auto *vertical = new QVBoxLayout(this);
    vertical->setObjectName(QStringLiteral("verticalLayout"));

    auto *title = new QHBoxLayout;
    QFrame *mark = sunkenLine(this, "line", QFrame::VLine);
    mark->setMaximumSize(10, 40);
    m_pNetworkName = new QLabel(this);
    m_pNetworkName->setObjectName(QStringLiteral("networkName"));
    m_pNetworkName->setMaximumHeight(30);
    // Keeps a title with markup characters from being read as rich text.
    m_pNetworkName->setTextFormat(Qt::PlainText);
    title->addWidget(mark);
    title->addWidget(m_pNetworkName);
    title->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    vertical->addLayout(title);

    // One row of a label and a field, as a widget of its own so that hiding
    // it collapses its place.
    auto makeRow = [this](QVBoxLayout *block, QLabel *&label, const char *labelName, QWidget *field) {
        auto *row = new QWidget(this);
        row->setObjectName(QLatin1String(labelName) + QStringLiteral("Row"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        label = new QLabel(row);
        label->setObjectName(QLatin1String(labelName));
        label->setMinimumWidth(120);
        // The row becomes owner of a field made without a parent, and parentWidget() of the field
        // gives the row from then on; slot_dhcpSwitchChanged depends on that.
        field->setParent(row);
        layout->addWidget(label);
        layout->addWidget(field);
        layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        block->addWidget(row);
        return row;
    };
    auto makeEdit = [](const char *name) {
        auto *edit = new QLineEdit;
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    // Blocks are stacked in the order of these calls, so the call order below is the order on the
    // page.
    auto makeBlock = [&vertical]() {
        auto *block = new QVBoxLayout;
        block->setContentsMargins(kBlockMargin, 0, 0, 0);
        vertical->addLayout(block);
        return block;
    };

    QVBoxLayout *protocolBlock = makeBlock();
    m_pIpProtocolBox = new QComboBox;
    m_pIpProtocolBox->setObjectName(QStringLiteral("IpProtocolBox"));
    makeRow(protocolBlock, m_pIpProtocolText, "IpProtocolText", m_pIpProtocolBox);

    m_pLine2 = sunkenLine(this, "line_2", QFrame::HLine);
    m_pLine2->setMaximumHeight(1);
    m_pLine2->setMinimumWidth(200);
    QVBoxLayout *lineBlock = makeBlock();
    lineBlock->addWidget(m_pLine2);

    QVBoxLayout *addressBlock = makeBlock();
    m_pDhcp = new QCheckBox(this);
    m_pDhcp->setObjectName(QStringLiteral("DHCP"));
    addressBlock->addWidget(m_pDhcp);
    // This field and m_pIpAddress get the same text from setParam; which one is seen depends on
    // DHCP, and initForm disables this one.
    m_pDhcpIp = makeEdit("DhcpIp");
    m_pIpAddress = makeEdit("IpAddress");
    m_pMask = makeEdit("Mask");
    m_pGateway = makeEdit("Gateway");
    makeRow(addressBlock, m_pDhcpIpText, "DhcpIpText", m_pDhcpIp);
    makeRow(addressBlock, m_pIpAddressText, "IpAddressText", m_pIpAddress);
    makeRow(addressBlock, m_pMaskText, "MaskText", m_pMask);
    makeRow(addressBlock, m_pGatewayText, "GatewayText", m_pGateway);

    m_pLine3 = sunkenLine(this, "line_3", QFrame::HLine);
    m_pLine3->setMaximumHeight(1);
    m_pLine3->setMinimumWidth(200);
    QVBoxLayout *secondLineBlock = makeBlock();
    secondLineBlock->addWidget(m_pLine3);

    QVBoxLayout *dnsBlock = makeBlock();
    dnsBlock->setSpacing(10);
    m_pFirstDns = makeEdit("FristChoiceDns");
    m_pSecondDns = makeEdit("SecondChoiceDns");
    m_pMtu = makeEdit("Mtu");
    makeRow(dnsBlock, m_pFirstDnsText, "FristChoiceDnsText", m_pFirstDns);
    makeRow(dnsBlock, m_pSecondDnsText, "SecondChoiceDnsText", m_pSecondDns);
    makeRow(dnsBlock, m_pMtuText, "MtuText", m_pMtu);
    vertical->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

void networkWidget::initForm()
{
    initTranslation();
    m_pDhcpIp->setEnabled(false);
    // The first row inserted into the empty box becomes current, so IPv4 shows until setParam
    // picks a row. The order must match the indexes used there.
    m_pIpProtocolBox->insertItem(0, QStringLiteral("IPv4"));
    m_pIpProtocolBox->insertItem(1, QStringLiteral("IPv6"));
    // clicked comes from the user and not from setChecked, which is why setParam calls the slot
    // itself.
    connect(m_pDhcp, &QCheckBox::clicked, this, &networkWidget::slot_dhcpSwitchChanged);
}

void networkWidget::initTranslation()
{
    m_pIpProtocolText->setText(tr("TK_IpProtocol"));
    m_pDhcp->setText(tr("DHCP"));
    m_pDhcpIpText->setText(tr("DHCP IP"));
    m_pIpAddressText->setText(tr("TK_IpAddress"));
    m_pMaskText->setText(tr("TK_SubnetMask"));
    m_pGatewayText->setText(tr("TK_DefaultGateway"));
    m_pFirstDnsText->setText(tr("TK_FristChoiceDns"));
    m_pSecondDnsText->setText(tr("TK_SecondChoiceDns"));
    m_pMtuText->setText(tr("TK_Mtu"));
}

void networkWidget::setTitle(const QString &title)
{
    m_pNetworkName->setText(title);
}

void networkWidget::setParam(OstrelHostNetwork param, int mtu)
{
    // A number other than 1 or 2 leaves the row unchanged.
    if (param.ipProtocol == kIpv4)
        m_pIpProtocolBox->setCurrentIndex(0);
    else if (param.ipProtocol == kIpv6)
        m_pIpProtocolBox->setCurrentIndex(1);
    m_pDhcp->setChecked(param.dhcp);
    const QString ip = QString::fromStdString(param.ip);
    m_pDhcpIp->setText(ip);
    m_pIpAddress->setText(ip);
    m_pMask->setText(QString::fromStdString(param.mask));
    m_pGateway->setText(QString::fromStdString(param.gateway));
    m_pFirstDns->setText(QString::fromStdString(param.dns1));
    m_pSecondDns->setText(QString::fromStdString(param.dns2));
    slot_dhcpSwitchChanged(param.dhcp);
    m_pMtu->setText(QString::number(mtu));
}

// Hides both sets before showing one, so the DHCP address and the fixed address rows are not
// visible together. It changes visibility only; the texts stay, and switching back shows them
// again.
void networkWidget::slot_dhcpSwitchChanged(bool isOn)
{
    const QList<QWidget *> fixedRows { m_pIpAddress->parentWidget(), m_pMask->parentWidget(),
        m_pGateway->parentWidget() };
    m_pDhcpIp->parentWidget()->hide();
    for (QWidget *row : fixedRows)
        row->hide();
    if (isOn) {
        m_pDhcpIp->parentWidget()->show();
        return;
    }
    for (QWidget *row : fixedRows)
        row->show();
}

void networkWidget::resizeEvent(QResizeEvent *event)
{
    // width() is already the new one here. The division comes first and drops the remainder: 383 /
    // 3 * 2 is 127 * 2 = 254. setFixedWidth replaces the minimum of 200 from buildForm, so a
    // narrower page gets shorter lines.
    const int lineWidth = width() / 3 * 2;
    m_pLine2->setFixedWidth(lineWidth);
    m_pLine3->setFixedWidth(lineWidth);
    BaseWidget::resizeEvent(event);
}
