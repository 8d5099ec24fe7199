#include "PlateValidity.h"

#include <QStringList>

bool PlateValidity::isPermanent(const QString &begin, const QString &end)
{
    if (begin != end)
        return false;
    return begin.isEmpty() || begin == permanentText() || begin == QLatin1String("0000-01-01 00:00:00");
}

PlateValidity::State PlateValidity::state(const QString &begin, const QString &end, const QDateTime &now)
{
    if (isPermanent(begin, end))
        return Permanent;
    const QDateTime from = QDateTime::fromString(begin, timeFormat());
    if (!from.isValid())
        return NotValid;
    const qint64 nowSeconds = now.toSecsSinceEpoch();
    if (nowSeconds < from.toSecsSinceEpoch())
        return NotValid;
    const QDateTime to = QDateTime::fromString(end, timeFormat());
    if (to.isValid() && to.toSecsSinceEpoch() < nowSeconds)
        return NotValid;
    return Valid;
}

QString PlateValidity::text(const QString &begin, const QString &end, const QDateTime &now)
{
    switch (state(begin, end, now)) {
    case Permanent:
        return tr("TK_PermanentValidity");
    case NotValid:
        return tr("TK_HaveExpired");
    case Valid:
        break;
    }
    return begin + QLatin1Char('~') + end;
}
