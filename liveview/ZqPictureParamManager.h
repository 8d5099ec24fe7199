#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

// The picture parameters of one channel as the live view's picture panel
// keeps them between reading them from the device and writing them back:
// brightness, saturation, hue and contrast, the channel and its device, two
// sensor settings read with them and sent back unchanged, and the object
// that receives the asynchronous answers (the panel). One per panel, held
// for the panel's life. Plain value access: it checks and sends nothing.
// GUI thread only.
class ZqPictureParamManager : public QObject
{
    Q_OBJECT

public:
    explicit ZqPictureParamManager(QObject *parent = nullptr);

    int getBrightness() const { return m_nBrightness; }
    void setBrightness(int value) { m_nBrightness = value; }
    int getSaturation() const { return m_nSaturation; }
    void setSaturation(int value) { m_nSaturation = value; }
    int getHue() const { return m_nHue; }
    void setHue(int value) { m_nHue = value; }
    int getContrast() const { return m_nContrast; }
    void setContrast(int value) { m_nContrast = value; }
    int getDeviceId() const { return m_nDeviceId; }
    void setDeviceId(int id) { m_nDeviceId = id; }
    // The four-state sensor setting (0..3) read with the picture values.
    int getModeOption() const { return m_nModeOption; }
    void setModeOption(int option) { m_nModeOption = option; }
    // The two-state sensor setting (0..1) read with the picture values.
    int getSwitchOption() const { return m_nSwitchOption; }
    void setSwitchOption(int option) { m_nSwitchOption = option; }
    QString getChannelUid() const { return m_objChannelUid; }
    void setChannelUid(const QString &uid) { m_objChannelUid = uid; }
    // Null once the receiver is gone.
    QObject *getReceiver() const { return m_pReceiver; }
    void setReceiver(QObject *receiver) { m_pReceiver = receiver; }

private:
    int m_nBrightness = 0;
    int m_nSaturation = 0;
    int m_nHue = 0;
    int m_nContrast = 0;
    int m_nDeviceId = 0;
    int m_nModeOption = 0;
    int m_nSwitchOption = 1;
    QString m_objChannelUid;
    QPointer<QObject> m_pReceiver;
};
