#pragma once

#include "BaseWidget.h"

#include <OstrelDDNSParam.h>
#include <OstrelDDNSProvider.h>

#include <vector>

class OstrelGetDDNSProviderResponseMessage;
class OstrelGetDDNSResponseMessage;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The DDNS page of a device channel: DDNS on or off, the provider, the
// network card, host name, account and password (hidden unless the operator
// presses the eye), and a test button. It sends nothing itself: its owner
// loads it (clearForm, setProviders, then setParam), reads it back with
// getParam, keeps what it wrote with keepParam and asks isParamChanged
// before the page is left. The saved record is the one loaded or kept last;
// restoreParam shows it again. Used by the channel configuration area and
// by the recorder configuration frame. GUI thread only.
class ddnsWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit ddnsWidget(QWidget *parent = nullptr);

    void clearForm();
    void setProviders(const OstrelGetDDNSProviderResponseMessage &answer);
    void setParam(const OstrelGetDDNSResponseMessage &answer);
    void getParam(OstrelDDNSParam &param) const;
    void keepParam(const OstrelDDNSParam &param);
    void restoreParam();
    bool isParamChanged() const;
    // Checks host name, account and password (each failing field is emptied
    // and shows its error as placeholder) and that a network card and a
    // provider are selected.
    bool checkInput();
    bool isDDNSEnabled() const;

    bool isPasswordShown() const { return m_isPasswordShown; }

signals:
    void testDDNS();

public slots:
    void viewPassword(bool checked = false);
    void testDDNSSlot(bool checked = false);
    void switchDDNSProviderSlot(int index);
    void on_DDNS_toggled(bool checked);

protected:
    void initForm() override;
    void initTranslation() override;
    bool checkLineEdit(QLineEdit *lineEdit, QString &error) override;

private:
    void buildForm();
    void hidePassword();
    void selectProvider(int providerId);
    bool isListedProvider(int providerId) const;

    QCheckBox *m_pEnableBox = nullptr;
    QLabel *m_pProviderText = nullptr;
    QComboBox *m_pProviderBox = nullptr;
    QLabel *m_pNetworkCardText = nullptr;
    QComboBox *m_pNetworkCardBox = nullptr;
    QLabel *m_pHostNameText = nullptr;
    QLineEdit *m_pHostName = nullptr;
    QLabel *m_pAccountText = nullptr;
    QLineEdit *m_pAccount = nullptr;
    QLabel *m_pPasswordText = nullptr;
    QLineEdit *m_pPassword = nullptr;
    QAction *m_pEyeAction = nullptr;
    QPushButton *m_pTestButton = nullptr;
    QFrame *m_pLine = nullptr;
    QFrame *m_pLine2 = nullptr;

    bool m_isPasswordShown = false;
    OstrelDDNSParam m_savedParam;
    std::vector<OstrelDDNSProvider> m_providers;
};
