#pragma once

#include "BaseWidget.h"

#include <OstrelMessages.h>
#include <QuorRecords.h>

#include <QHash>
#include <QVector>

#include <array>

class OstrelChannel;
class OstrelDevice;
class QComboBox;
class QListWidget;
class QListWidgetItem;
class QScrollArea;
class QTimer;
class SensorSchemeWidget;

// The image (sensor) tab of the configuration area: the sensor parameters of
// one camera channel in eight groups (time segment, image, scene, day/night,
// image enhance, exposure, noise reduction, white balance), each written to
// the device as soon as it changes. Slider drags are gathered per group and
// sent at most once per group delay (300 ms). The page keeps the saved values
// (as last read or saved) and the current values (as the device holds them
// after the live writes): saving moves the mark, cancelling writes the saved
// values back. The page never reads the device itself; the configuration
// area hands it each answer.
//
// A group's controls, record fields and send rules are tables in the source
// file; filling a group detaches its handlers first, so a fill sends nothing
// and every control keeps exactly one connection. A write the device refuses
// puts the group (or the mode box) back to what it held before and shows a
// warning. Without a channel and a device nothing is sent.
//
// GUI thread only; the writes are synchronous.
class SensorParamSetWin : public BaseWidget
{
    Q_OBJECT

public:
    // The groups by the parameter type that carries them.
    enum Group {
        TimeSegmentGroup = 1,
        ImageGroup = 2,
        SceneGroup = 3,
        DayNightGroup = 4,
        EnhanceGroup = 5,
        ExposureGroup = 6,
        NoiseReductionGroup = 7,
        WhiteBalanceGroup = 8
    };
    static constexpr int kGroupDelayMs = 300;

    explicit SensorParamSetWin(QWidget *parent = nullptr);
    ~SensorParamSetWin() override;

    // The gathering delay of the group timers made from now on; tests shorten it.
    static void setGroupDelayForTest(int ms);

    void setChannel(OstrelChannel *channel);
    void setDevice(OstrelDevice *device);
    void showSensorParam(const OstrelGetSensorParamResponseMessage &param);
    void clearSensorParam();
    // Forgets the gathered changes not yet written (a restore replaces them).
    void dropPendingWrites();
    // Whether a gathered change still waits for its group's write.
    bool hasPendingWrites() const;
    bool isSensorParamChanged() const;
    int getSensorMode() const;
    void saveSensorParam();
    void cancelSensorParam();
    void switchSensorMode(int mode);
    void setScheme1TimeSegment(OstrelTimeSegmentParam segment);
    void setScheme2TimeSegment(OstrelTimeSegmentParam segment);
    void setScheme3TimeSegment(OstrelTimeSegmentParam segment);
    void setScheme4TimeSegment(OstrelTimeSegmentParam segment);

    const OstrelGetSensorParamResponseMessage &currentValues() const { return m_current; }
    const OstrelGetSensorParamResponseMessage &savedValues() const { return m_saved; }
    QWidget *maskWidget() const { return m_mask; }
    SensorSchemeWidget *schemeEditor() const { return m_schemeEditor; }

signals:
    void signal_SchemeSwitch(int scheme);
    void signal_SensorModeSwitch();

public slots:
    void slot_itemClicked(QListWidgetItem *item);
    void slot_valueChanged(int value);
    void slot_createSchemeSwitchWin(bool checked = false);
    void slot_SensorModeChanged(int index);
    void slot_SchemeSwitchChanged(int index);
    void slot_TimeSegmentChanged(int scheme, OstrelTimeSegmentParam segment);

protected:
    void initForm() override;
    void initTranslation() override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    QWidget *addPanel(const char *name, const char *title, const char *line);
    template<typename T> T *control(const char *name) const;

    void fillGroup(int group);
    void applyRules(int group);
    void collectGroup(int group);
    void attachGroup(int group);
    void detachGroup(int group);
    bool sendGroup(int group);
    bool sendMode();
    bool initSetRequest(OstrelSetSensorParamRequestMessage &request) const;
    bool writeRequest(OstrelSetSensorParamRequestMessage &request);
    void onSliderMoved(int member, int value);
    void onEditFinished(int member);
    void onGroupControlChanged(int group, const QObject *sender);
    void fillModeAndScheme();
    void setMaskVisible(bool isVisible);
    void initGroupList();
    QTimer *groupTimer(int group);
    void sendTimeSegment(int schemeIndex);

    QHash<QString, QWidget *> m_controls;
    QScrollArea *m_scrollArea = nullptr;
    QListWidget *m_listWidget = nullptr;
    QComboBox *m_modeBox = nullptr;
    QComboBox *m_schemeBox = nullptr;
    BaseWidget *m_mask = nullptr;
    SensorSchemeWidget *m_schemeEditor = nullptr;

    bool m_isLoaded = false;
    OstrelChannel *m_channel = nullptr;
    OstrelDevice *m_device = nullptr;
    OstrelGetSensorParamResponseMessage m_saved;
    OstrelGetSensorParamResponseMessage m_current;
    std::array<OstrelTimeSegmentParam, 4> m_schemeSegments {};
    QHash<int, QTimer *> m_timers;
    QHash<int, QVector<QMetaObject::Connection>> m_handlers;
    QVector<QMetaObject::Connection> m_modeHandlers;
    int m_activeScheme = 0;
    bool m_hasIrLed = true;
};
