#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

// The validity of a plate record: two texts "yyyy-MM-dd hh:mm:ss", begin
// and end. Both "1970-01-01 00:00:00", both "0000-01-01 00:00:00" or both
// empty mean permanent. Otherwise the record is valid while now lies between
// begin and end in whole seconds, bounds included; before its begin it is
// not yet valid, after its end it has expired (not valid). A begin that
// does not read makes the record not valid;
// an end that does not read leaves the period open. The texts are local
// time. Every plate page (table, record dialog, search, recognition,
// workbooks) decides with this one rule; a plate in no library is the
// caller's own case.
class PlateValidity
{
    Q_DECLARE_TR_FUNCTIONS(PlateValidity)

public:
    enum State { Permanent = 0, NotValid = 1, Valid = 2, NotYetValid = 3 };

    // The texts an add request carries for a permanent record.
    static QString permanentText() { return QStringLiteral("1970-01-01 00:00:00"); }
    static QString timeFormat() { return QStringLiteral("yyyy-MM-dd hh:mm:ss"); }

    static bool isPermanent(const QString &begin, const QString &end);
    static State state(const QString &begin, const QString &end, const QDateTime &now);
    static State state(const QString &begin, const QString &end)
    {
        return state(begin, end, QDateTime::currentDateTime());
    }
    // "TK_PermanentValidity", "TK_HaveExpired", "TK_NotYetValid", or begin
    // "~" end as stored.
    static QString text(const QString &begin, const QString &end, const QDateTime &now);
    static QString text(const QString &begin, const QString &end)
    {
        return text(begin, end, QDateTime::currentDateTime());
    }

    // The validity as workbooks carry it, so that reading it back gives the
    // same record: "TK_PermanentValidity" for a permanent one, otherwise
    // begin "~" end as stored, also when the period is over.
    static QString workbookText(const QString &begin, const QString &end);
    // Reads a workbook's validity: the permanent text (in the language shown
    // or as its key) or two times "yyyy-MM-dd hh:mm:ss" joined by "~", the
    // begin not after the end; blanks around either part are dropped. On
    // success begin and end are what an add request carries; otherwise they
    // are left alone and error says why (a blank text is no validity).
    static bool readWorkbookText(const QString &text, QString &begin, QString &end, QString &error);
};
