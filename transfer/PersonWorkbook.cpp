/*
 * Converts between workbook cells and the plain texts used for a person row. legendCell() and
 * header() write the first row, and parseLegend() reads its type cell back. numberText() and
 * birthdayText() normalise single cells, while pictureNameRow() builds a whole row in header()
 * order. A birthday or file name that cannot be read comes back empty.
 */
#include "PersonWorkbook.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>

#include <cmath>

QString PersonWorkbook::legendCell(const QList<Type> &types, bool keepLastBlank)
{
    QString entries;
    for (const Type &type : types)
        entries += QStringLiteral("%1.%2 ").arg(type.first).arg(type.second);
    if (!keepLastBlank && entries.endsWith(QLatin1Char(' ')))
        entries.chop(1);
    return tr("TK_TypeCode") + QLatin1Char('(') + entries + QLatin1Char(')');
}

QVariantList PersonWorkbook::header(const QList<Type> &types, bool keepLastBlank)
{
    return { tr("TK_Name"), tr("TK_Gender(1.male  2.female)"), tr("TK_Birthday(2010-01-01)"), tr("TK_Number"),
        legendCell(types, keepLastBlank), tr("TK_Libid"), tr("TK_picPath"), tr("TK_remark") };
}

bool PersonWorkbook::parseLegend(const QString &cell, QList<Type> &entries)
{
    entries.clear();
    const QString text = cell.trimmed();
    const int open = text.indexOf(QLatin1Char('('));
    if (open < 0)
        return false;
    const int close = text.indexOf(QLatin1Char(')'), open + 1);
    // "Type(1.Staff 2.Guest )" gives {1, Staff} and {2, Guest}. Without a ")" the length is -1,
    // which mid() takes as up to the end; "()" leaves the list empty but still returns true.
    const QString inside = text.mid(open + 1, close < 0 ? -1 : close - open - 1);
    for (const QString &piece : inside.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int dot = piece.indexOf(QLatin1Char('.'));
        const int code = (dot < 0 ? piece : piece.left(dot)).toInt();
        entries.append({ code, dot < 0 ? QString() : piece.mid(dot + 1) });
    }
    return true;
}

QString PersonWorkbook::numberText(const QVariant &cell)
{
    if (cell.userType() == QMetaType::Double) {
        const double number = cell.toDouble();
        // Fixed notation without decimals turns 1001.0 into "1001"; 12.5 is not whole and falls
        // through to the plain text.
        if (std::isfinite(number) && number == std::floor(number))
            return QString::number(number, 'f', 0);
    }
    return cell.toString().trimmed();
}

QString PersonWorkbook::birthdayText(const QVariant &cell)
{
    if (cell.type() == QVariant::DateTime || cell.type() == QVariant::Date) {
        const QDate date = cell.toDate();
        return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    }
    const QString text = cell.toString().trimmed();
    if (text.isEmpty())
        return QString();
    QDateTime when = QDateTime::fromString(text, Qt::ISODate);
    if (!when.isValid()) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    }
    // The day stays as written, with no shift to local time: "2010-01-01T23:00:00Z" gives
    // "2010-01-01".
    return when.date().toString(QStringLiteral("yyyy-MM-dd"));
}

QVariantList PersonWorkbook::pictureNameRow(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    QStringList fields = fileName.split(QLatin1Char('#'));
    if (fields.size() < 6)
        return {};
    QString type = fields.at(5);
    const int end = suffix.isEmpty() ? -1 : type.indexOf(QLatin1Char('.') + suffix);
    if (end >= 0)
        type.truncate(end);
    // File names put the library before the type and the columns reverse that, hence field 5
    // before field 4. "Ann#2#1990-01-01#A7#Staff-Bench#Guest.jpg" gives type "Guest" and library
    // "Staff/Bench".
    return { fields.at(0), fields.at(1), fields.at(2), fields.at(3), type, QString(fields.at(4)).replace(QLatin1Char('-'), QLatin1Char('/')),
        QLatin1Char('/') + fileName, QString() };
}
