#pragma once

#include "ThermalConfigFrame.h"

#include <OstrelMessages.h>

#include <QJsonObject>
#include <QPointer>
#include <string>

class OstrelDevice;
class PTZPopupWidget;
class QListWidget;
class QPushButton;
class QStackedWidget;
class ThermalAreaConfigureWiget;
class ThermalParameterWidget;
class ThermalVideoWin;

// The thermal tab of the channel configuration area: a list of its pages
// beside the page shown. Page 0 holds the thermometry base parameters, page 1
// the measuring areas beside the live preview they are drawn on, with a
// button that opens the PTZ pop-up in the preview's lower right corner.
// Whenever a channel is set or the page changes, the page shown is asked for
// asynchronously (only the answer to the last request is used): page 1 asks
// the abilities, then the areas, and only then plays the preview. Apply
// writes the page shown synchronously. The frame
// keeps the channel's uid and ids, never pointers into the client's caches,
// and looks the channel and its device up at each use: a channel or device
// that has left the cache sends nothing. GUI thread only.
class InfraredThermalConfigWidget : public ThermalConfigFrame
{
    Q_OBJECT

public:
    static constexpr int kRequestTimeoutSeconds = 10;

    explicit InfraredThermalConfigWidget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    void setTipParent(QWidget *parent) override;
    void setChannel(OstrelChannel *channel) override;
    void applyConfig() override;
    void stopPreview() override;
    void refreshOverlay() override;
    void setTips(const QString &text,
        ZqMessageBoxFlowDownWidget::MessageType kind = ZqMessageBoxFlowDownWidget::Success) override;

    ThermalParameterWidget *parameterPage() const { return m_parameterPage; }
    ThermalAreaConfigureWiget *areaPage() const { return m_areaPage; }
    ThermalVideoWin *preview() const { return m_preview; }
    long lastRequestId() const { return m_requestId; }

public slots:
    void slotItemsChange(int row);
    void slot_OpenPTZ(bool checked = false);
    void setThrmalVideoStretchingSlot();

protected:
    bool event(QEvent *event) override;

private:
    enum Page { BaseParamPage = 0, AreaPage = 1 };
    void loadBaseParam();
    void loadAbility();
    void loadAreas();
    void showAreas(const OstrelGetThermalAreaInfoResponseMessage &response);
    void applyBaseParam(const OstrelDevice &device);
    void applyAreas(const OstrelDevice &device);
    // Fills what every request of the frame carries.
    template <typename Request>
    void fillRequest(Request &request, const OstrelDevice &device, const char *command) const;
    template <typename Request>
    void sendAsync(Request &request);
    void showApplyResult(bool isSent, int code);
    // The cached channel and its device, or false when either has gone.
    bool lookUp(OstrelChannel *&channel, OstrelDevice *&device) const;

    QListWidget *m_list = nullptr;
    QStackedWidget *m_pages = nullptr;
    ThermalParameterWidget *m_parameterPage = nullptr;
    ThermalAreaConfigureWiget *m_areaPage = nullptr;
    ThermalVideoWin *m_preview = nullptr;
    QPushButton *m_ptzButton = nullptr;
    bool m_isPtzConnected = false;
    QPointer<QWidget> m_tipParent;
    std::string m_channelUid;
    int m_channelId = 0;
    int m_deviceId = 0;
    long m_requestId = 0;
    // The base parameters as the page showed them when read (empty before
    // a read): an apply that would send them again sends nothing.
    QJsonObject m_shownBase;
};
