/*
 * Turns raw values of a health record into the strings the views show. The functions keep no
 * state, and only the group lookup reads data from outside, the client's cached person groups.
 */
#include "HealthTexts.h"

#include "KPTClientAIManager.h"
#include "KPTClientHealthRecords.h"

#include <QLabel>
#include <QObject>
#include <QtMath>

namespace HealthTexts {

QString genderText(int gender)
{
    if (gender == 1)
        return QObject::tr("TK_Male");
    if (gender == 2)
        return QObject::tr("TK_female");
    return QObject::tr("TK_Unknown");
}

QString groupText(int groupId)
{
    QString groupName;
    QString parentName;
    const QString path = KPTClientHealthRecords::getPersonGroupNames(
        groupId, KPTClientAIManager::getInstance()->getPersonGroups(), groupName, parentName);
    return path.isEmpty() ? QObject::tr("TK_Unknown") : path;
}

QString examNumber(double value)
{
    // The 'g' format drops trailing zeros: 177.0 reads "177" and 170.5 stays "170.5".
    return QString::number(value, 'g', 6);
}

QString sightText(double left, double right)
{
    return QString::number(left, 'f', 1) + QLatin1Char('/') + QString::number(right, 'f', 1);
}

QString temperatureText(double celsius)
{
    if (qAbs(celsius) < 0.00001)
        return QString();
    return QString::number(celsius, 'f', 1) + QStringLiteral("\u00b0C");
}

void setPlainText(QLabel *label, const QString &text)
{
    // Under a label's default automatic format, a name that holds markup would be rendered as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

QString datePart(const QString &text)
{
    return text.left(10);
}

} // namespace HealthTexts
