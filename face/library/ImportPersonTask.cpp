#include "ImportPersonTask.h"

void ImportPersonTask::cancel()
{
    requestInterruption();
    // Ends the run's waits (every event loop of the task's thread), also
    // when it has not begun yet.
    exit();
}

QString ImportPersonTask::summaryText(int added, int refused, const QString &refusal, int &kind, int notTried)
{
    if (!refusal.isEmpty()) {
        kind = 3;
        return refusal;
    }
    if (notTried > 0) {
        kind = 2;
        return tr("TK_ImportAdded") + QString::number(added) + QStringLiteral(", ") + tr("TK_ImportRefused")
            + QString::number(refused) + QStringLiteral(", ") + tr("TK_ImportNotTried") + QString::number(notTried);
    }
    if (added == 0 && refused == 0) {
        kind = 2;
        return tr("TK_ImportNoPersonRows");
    }
    kind = refused > 0 ? 2 : 1;
    return tr("TK_ImportCompleted") + QLatin1Char(' ') + tr("TK_ImportAdded") + QString::number(added)
        + QStringLiteral(", ") + tr("TK_ImportRefused") + QString::number(refused);
}
