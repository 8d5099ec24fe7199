#pragma once

#include "PlatformModule.h"

#include <QImage>

class OstrelCompareNotifyInfo;
class QTimer;

namespace demo {

// Live face comparisons as an analysis server pushes them, for trying the
// face preview: "ctl compare" and "ctl overtemp" render a snapshot of a
// person's face (or a stranger's), store it on the analysis server that
// serves the channel, keep the snapshot and comparison record, and push
// OstrelCompareNotifyWrapperMessage to the sessions whose user holds the
// channel. Faces are drawn from the person id, the same every time; a
// person's face is put into the platform's store and every analysis
// server's store when first needed. Each face is kept as a stored snapshot
// and a comparison record, as the searches list them. Engine thread only.
//
//   compare --channel UID [--person ID | --stranger] [--count N]
//           [--interval MS | --rate R] [--random SEED] [--matches K]
//           [--similarity S] [--target T] [--compare-flag F]
//           [--device-type T] [--wrapper K] [--user NAME]
//   overtemp --channel UID --temperature C [--person ID | --stranger]
//           [--threshold C] [--user NAME]
class ComparePushModule : public PlatformModule
{
public:
    explicit ComparePushModule(PlatformEngine &engine);
    ~ComparePushModule() override;

    QString name() const override { return QStringLiteral("comparepush"); }
    bool createTables(QString *errorText) override;
    QVector<HandlerEntry> handlers() override { return {}; }
    QVector<ControlEntry> controls() override;

    // The face of a person id, 300 x 360; ids of 0 or less draw strangers
    // from the given seed.
    static QImage drawFace(int personId, quint32 strangerSeed = 0);

private:
    struct Push;
    QJsonObject compare(const ControlArgs &args, bool isOverTemperature);
    bool pushOne(Push &push, int index, QString *errorText);
    QString ensurePersonFace(int personId, QJsonObject *person);
    void keepRecords(const OstrelCompareNotifyInfo &info, const QJsonObject &person, int personId);
    QString serverUidOf(int yxaId) const;
    QList<PlatformSession *> holders(int channelId, const QString &userName) const;

    QList<QTimer *> m_timers;
    qint64 m_snapCounter = 0;
};

} // namespace demo
