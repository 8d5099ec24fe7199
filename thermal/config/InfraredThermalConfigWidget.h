#pragma once

#include "ThermalConfigFrame.h"

#include <QPointer>
#include <string>

class OstrelDevice;
class QListWidget;
class QStackedWidget;
class ThermalParameterWidget;

// The thermal tab of the channel configuration area: a list of its pages
// beside the page shown. Page 0 holds the thermometry base parameters: they
// are asked for asynchronously whenever a channel is set (only the answer to
// the last request is used) and written synchronously on apply. The frame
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
    void stopPreview() override { }
    void refreshOverlay() override { }
    void setTips(const QString &text,
        ZqMessageBoxFlowDownWidget::MessageType kind = ZqMessageBoxFlowDownWidget::Success) override;

    ThermalParameterWidget *parameterPage() const { return m_parameterPage; }
    long lastRequestId() const { return m_requestId; }

protected:
    bool event(QEvent *event) override;

private:
    void loadBaseParam();
    // The cached channel and its device, or false when either has gone.
    bool lookUp(OstrelChannel *&channel, OstrelDevice *&device) const;

    QListWidget *m_list = nullptr;
    QStackedWidget *m_pages = nullptr;
    ThermalParameterWidget *m_parameterPage = nullptr;
    QPointer<QWidget> m_tipParent;
    std::string m_channelUid;
    int m_channelId = 0;
    int m_deviceId = 0;
    long m_requestId = 0;
};
