/*
 * Judges a plate record by its two time texts and converts them for display and for workbooks.
 * Permanence is tested before a period is looked at, as its marker texts are not real bounds. The
 * display text follows the state, while the workbook text ignores the clock and keeps an expired
 * period.
 */
#include "PlateValidity.h"

#include <QStringList>

bool PlateValidity::isPermanent(const QString &begin, const QString &end)
{
    // Mixed markers are not permanent: an empty begin with a 1970 end goes on to state, where the
    // empty begin does not read and gives NotValid.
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
    // Whole seconds keep the last second valid: with an end of 10:00:05, a now of 10:00:05.900
    // still counts as Valid.
    const qint64 nowSeconds = now.toSecsSinceEpoch();
    if (nowSeconds < from.toSecsSinceEpoch())
        return NotYetValid;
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
    case NotYetValid:
        return tr("TK_NotYetValid");
    case Valid:
        break;
    }
    return begin + QLatin1Char('~') + end;
}

QString PlateValidity::workbookText(const QString &begin, const QString &end)
{
    if (isPermanent(begin, end))
        return tr("TK_PermanentValidity");
    return begin + QLatin1Char('~') + end;
}

bool PlateValidity::readWorkbookText(const QString &text, QString &begin, QString &end, QString &error)
{
    const QString validity = text.trimmed();
    if (validity == tr("TK_PermanentValidity") || validity == QLatin1String("TK_PermanentValidity")) {
        // Whichever marker the record had before export, a permanent one comes back with the 1970
        // texts.
        begin = end = permanentText();
        error.clear();
        return true;
    }
    // Exactly two parts are accepted; a text with a second "~" gives three and is refused as
    // invalid.
    const QStringList parts = validity.split(QLatin1Char('~'));
    const QDateTime from = parts.size() == 2 ? QDateTime::fromString(parts.at(0).trimmed(), timeFormat()) : QDateTime();
    const QDateTime to = parts.size() == 2 ? QDateTime::fromString(parts.at(1).trimmed(), timeFormat()) : QDateTime();
    if (!from.isValid() || !to.isValid()) {
        error = validity.isEmpty() ? tr("TK_ValidTimeEmpty") : tr("TK_ValidTimeInvalid");
        return false;
    }
    if (to < from) {
        error = tr("TK_ValidTimeEndBeforeBegin");
        return false;
    }
    begin = from.toString(timeFormat());
    end = to.toString(timeFormat());
    error.clear();
    return true;
}
