/*
 * Supplies the non-template steps behind the tree functions: the search for the lowest free child
 * number, the name translation and the log line for a missing parent.
 */
#include "LibraryTree.h"

#include <AppTranslationHelper.h>

#include <QDebug>

QString LibraryTree::childCode(const QString &parentCode, const QSet<int> &usedNumbers)
{
    for (int n = 1; n <= kMaxChildren; ++n) {
        // With 1 and 3 used under "001", the search stops at 2 and gives "001002".
        if (!usedNumbers.contains(n))
            return QStringLiteral("%1%2").arg(parentCode).arg(n, 3, 10, QLatin1Char('0'));
    }
    qWarning() << "no free code under" << parentCode;
    return QString();
}

QString LibraryTree::translate(const QString &name)
{
    return AppTranslationHelper::translate(name);
}

void LibraryTree::logMissingParent()
{
    qDebug() << "parent is  nullptr";
}
