#include "RegisterAttendancePages.h"

#include "AppConfigRecords.h"
#include "AttendanceCard.h"
#include "AttendanceManage.h"
#include "FunctionPageRegistry.h"
#include "NeighbourRegistry.h"

void registerAttendancePages()
{
    qRegisterMetaType<CompareCardInfo>("CompareCardInfo");
    qRegisterMetaType<AttendancePreviewParm>("AttendancePreviewParm");
    FunctionPageRegistry::registerPage(AttendanceManagement, [] { return new AttendanceManage; });
    // The attendance card. Arguments: the event (CompareCardInfo as a
    // QVariant), the card width and the card height (int); any other
    // arguments make no card. The card emits
    // attendanceSuccess(QString name, QString time, int kind) once, 100 ms
    // after it is made.
    NeighbourRegistry::registerNeighbour(QLatin1String(NeighbourRegistry::AttendanceCard),
        [](QWidget *parent, const QVariantList &args) -> QWidget * {
            if (args.size() != 3 || !args[0].canConvert<CompareCardInfo>())
                return nullptr;
            return new AttendanceCard(args[0].value<CompareCardInfo>(), parent, args[1].toInt(), args[2].toInt());
        });
}
