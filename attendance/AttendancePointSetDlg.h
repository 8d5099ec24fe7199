#pragma once

#include "ZqDialog.h"

#include <OstrelMessages.h>

#include <QStringList>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class ZqSwitchControl;
class ZqTreeView;

// Adds an attendance point (a comparison camera without one) or edits one:
// the camera, an on/off switch and the attendance libraries it compares
// faces against, stored as a comparison parameter of kind 2 with fixed
// strategy values. The points page creates, feeds, shows and deletes it.
// Application-modal; GUI thread only; the requests are synchronous.
class AttendancePointSetDlg : public ZqDialog
{
    Q_OBJECT

public:
    enum Mode { AddMode = 0, EditMode = 1 };

    explicit AttendancePointSetDlg(QWidget *parent = nullptr, int mode = AddMode);

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;

    void setUsedChannels(const QStringList &channels) { m_usedChannels = channels; }
    void setEditedChannel(const QString &channel) { m_editedChannel = channel; }
    void setCompareParams(const std::vector<OstrelArchiveCompareParam> &params) { m_params = params; }

    void fillCameras();
    // The cameras add mode offers, as (text, channel uid): the first channel
    // of a face camera (device type 14, 15 or 18), the face channels (the
    // same types) of the other comparison devices, none already used. A
    // recorder's channel (type 2 or 5) is named "device[channel]".
    using ChannelsOf = std::function<std::vector<OstrelChannel>(int deviceId)>;
    using DeviceName = std::function<QString(int deviceId)>;
    static QList<QPair<QString, QString>> offeredCameras(const std::vector<OstrelDevice> &devices,
        const ChannelsOf &channelsOf, const DeviceName &deviceName, const QStringList &used);
    void loadAttendanceLibraries();
    // The record a save stores for the camera and the ticked group ids.
    OstrelArchiveCompareParam buildRecord(const std::string &channelUid, const std::vector<int32_t> &groupIds) const;

    int mode() const { return m_mode; }
    QComboBox *cameraCombo() const { return m_combo; }
    ZqTreeView *libraryTree() const { return m_tree; }
    ZqSwitchControl *switchControl() const { return m_switch; }

signals:
    void signal_closeDlg();
    void signal_newAttendancePointSuccess();

public slots:
    void slot_save();
    void slot_cancel();
    void slot_ConfirmedSave();

private:
    void buildForm();
    // The later record holding the edited camera, or null.
    const OstrelArchiveCompareParam *editedRecord() const;

    int m_mode = AddMode;
    QStringList m_usedChannels;
    QString m_editedChannel;
    std::vector<OstrelArchiveCompareParam> m_params;
    OstrelArchiveCompareParam m_record;

    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_close = nullptr;
    QLabel *m_cameraLabel = nullptr;
    QComboBox *m_combo = nullptr;
    QLabel *m_useLabel = nullptr;
    ZqSwitchControl *m_switch = nullptr;
    QLabel *m_libLabel = nullptr;
    ZqTreeView *m_tree = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
};
