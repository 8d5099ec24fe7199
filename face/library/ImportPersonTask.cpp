#include "ImportPersonTask.h"

QString ImportPersonTask::summaryText(int added, int refused, const QString &refusal, int &kind)
{
    if (!refusal.isEmpty()) {
        kind = 3;
        return refusal;
    }
    if (added == 0 && refused == 0) {
        kind = 2;
        return tr("TK_ImportNoPersonRows");
    }
    kind = refused > 0 ? 2 : 1;
    return tr("TK_ImportCompleted") + QLatin1Char(' ') + tr("TK_ImportAdded") + QString::number(added)
        + QStringLiteral(", ") + tr("TK_ImportRefused") + QString::number(refused);
}
