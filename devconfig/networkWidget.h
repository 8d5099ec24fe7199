#pragma once

#include "BaseWidget.h"

#include <OstrelHostNetwork.h>

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;

// Shows the settings of one network interface of a device: IP protocol,
// DHCP, the address DHCP gave or the fixed address with mask and gateway,
// two DNS servers and the MTU. It presents what its owner hands it and
// offers no way to change the device; clicking DHCP only switches the rows
// shown. The recorder configuration frame fills it; the channel
// configuration area keeps two of them on a tab it never shows. GUI thread
// only.
class networkWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit networkWidget(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setParam(OstrelHostNetwork param, int mtu);

public slots:
    void slot_dhcpSwitchChanged(bool isOn);

protected:
    void initForm() override;
    void initTranslation() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();

    QLabel *m_pNetworkName = nullptr;
    QLabel *m_pIpProtocolText = nullptr;
    QComboBox *m_pIpProtocolBox = nullptr;
    QCheckBox *m_pDhcp = nullptr;
    QGridLayout *m_pAddressGrid = nullptr;
    QLabel *m_pDhcpIpText = nullptr;
    QLineEdit *m_pDhcpIp = nullptr;
    QLabel *m_pIpAddressText = nullptr;
    QLineEdit *m_pIpAddress = nullptr;
    QLabel *m_pMaskText = nullptr;
    QLineEdit *m_pMask = nullptr;
    QLabel *m_pGatewayText = nullptr;
    QLineEdit *m_pGateway = nullptr;
    QLabel *m_pFirstDnsText = nullptr;
    QLineEdit *m_pFirstDns = nullptr;
    QLabel *m_pSecondDnsText = nullptr;
    QLineEdit *m_pSecondDns = nullptr;
    QLabel *m_pMtuText = nullptr;
    QLineEdit *m_pMtu = nullptr;
    QFrame *m_pLine2 = nullptr;
    QFrame *m_pLine3 = nullptr;
};
