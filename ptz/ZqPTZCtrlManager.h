#pragma once

#include <ST_TourParam.h>
#include <ST_TourPoint.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include <vector>

// One PTZ command as the PTZ widgets describe it: the camera, the action and
// its values. The record is not cleared between commands; a setter changes
// one field and the others keep what earlier commands left there (so the
// three values of the last 3D positioning and the last preset number go out
// again with every later control request). The PTZ requests copy what they
// need, so the record may change as soon as a request returns.
//
// Threads: GUI thread only.
class ZqPTZCtrlManager : public QObject
{
    Q_OBJECT

public:
    using TourPointList = std::vector<ST_TourPoint>;
    using TourList = std::vector<ST_TourParam>;

    explicit ZqPTZCtrlManager(QObject *parent = nullptr);

// The fields in declaration order: type, accessor stem, member, initial value.
//   channelUid: the camera's channel; presetName, tourName, tourNumber: what
//   add preset and add tour send; presetParam: the second preset value of add
//   preset; presetIndex: the preset to call, add or delete, or the cruise to
//   start; action: the PTZ action code; deviceId, channelId: numeric ids of
//   the channel's device and of the channel (the privilege tests read it);
//   speed: of motion commands; tourPointList: the points add tour sends;
//   tourList: the cruises delete tour removes; paramList: extra values of the
//   control request (the 3D positioning's three).
#define ZQ_PTZ_RECORD_FIELDS(X)                                                                              \
    X(QString, ChannelUid, channelUid, QString())                                                            \
    X(QString, PresetName, presetName, QString())                                                            \
    X(QString, TourName, tourName, QString())                                                                \
    X(int, TourNumber, tourNumber, 0)                                                                        \
    X(int, PresetParam, presetParam, -1)                                                                     \
    X(int, PresetIndex, presetIndex, 0)                                                                      \
    X(int, Action, action, -1)                                                                               \
    X(int, DeviceId, deviceId, 0)                                                                            \
    X(int, Speed, speed, 0)                                                                                  \
    X(int, ChannelId, channelId, 0)                                                                          \
    X(TourPointList, TourPointList, tourPointList, TourPointList())                                          \
    X(TourList, TourList, tourList, TourList())                                                              \
    X(QVector<int>, ParamList, paramList, QVector<int>())

#define ZQ_PTZ_ACCESSORS(Type, Stem, member, initial)                                                        \
    Type get##Stem() const                                                                                   \
    {                                                                                                        \
        return m_##member;                                                                                   \
    }                                                                                                        \
    void set##Stem(const Type &value)                                                                        \
    {                                                                                                        \
        m_##member = value;                                                                                  \
    }
    ZQ_PTZ_RECORD_FIELDS(ZQ_PTZ_ACCESSORS)
#undef ZQ_PTZ_ACCESSORS

    // The object the answers are posted to (not owned; null once destroyed).
    QObject *getReceiver() const
    {
        return m_receiver;
    }
    void setReceiver(QObject *receiver)
    {
        m_receiver = receiver;
    }

private:
#define ZQ_PTZ_MEMBER(Type, Stem, member, initial) Type m_##member = initial;
    ZQ_PTZ_RECORD_FIELDS(ZQ_PTZ_MEMBER)
#undef ZQ_PTZ_MEMBER
    QPointer<QObject> m_receiver;
};
