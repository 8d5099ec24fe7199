#pragma once

#include "PlatformModule.h"

#include <QHash>

namespace demo {

struct DeviceTarget;

// The disks of each recorder: a list per device, first taken from the seed's
// list for the device's type, then changed by format, install, uninstall and
// the disk parameters. Devices whose type has no list have no disks. A seed
// entry may give a disk's first status; a format reports status 6 for a few
// seconds, then OK.
class DiskModule : public PlatformModule
{
public:
    using PlatformModule::PlatformModule;

    QString name() const override { return QStringLiteral("disk"); }
    bool createTables(QString *errorText) override;
    bool seed(const QJsonObject &fixture, QString *errorText) override;
    QVector<HandlerEntry> handlers() override;

private:
    struct Disk {
        int diskId = 0;
        int status = 0;
        qint64 totalMb = 0;
        qint64 freeMb = 0;
        QJsonObject param;
    };
    // The recorder's disks (disk id -1: all), made from the seed on first
    // use; false for an unknown device or one without disks.
    int disksOf(const RequestContext &context, int diskId, DeviceTarget &target, QVector<Disk> &out);
    bool save(const QString &deviceUid, const Disk &disk) const;

    int getParams(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int getReports(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int setParam(const OstrelMessage &request, const RequestContext &context);
    // Format, install and uninstall: the named disk's new state.
    int change(const OstrelMessage &request, const QString &operation, const RequestContext &context);

    // Disks being formatted ("<device uid>/<disk id>") and when they report
    // OK again; a format takes kFormatMs.
    QHash<QString, qint64> m_formatEndsMs;
};

} // namespace demo
