#pragma once

#include <QObject>
#include <QString>

// Turns a result code of a platform request, an SDK call or a player or talk
// operation into the text shown to the operator and written to the log: the
// translation of the code's key in the context "QObject", followed by the
// code in brackets, e.g. "Wrong password(-7002)". A few codes give the bare
// text. Unknown codes (0 included) take the key OSTREL_ERROR_SYSTEM_ERROR.
class KPTErrorCodeTranslator : public QObject
{
    Q_OBJECT

public:
    // The client's own code for a file transfer that opened but did not
    // finish (the SDK's progress ended in a failed state).
    static constexpr int kFileTransferFailed = -5030;

    // The process-wide object, made on first use and never freed.
    static KPTErrorCodeTranslator *getInstance();

    // Never fails. Safe on any thread: it reads only a constant table and
    // the installed translators.
    QString translateErrorCode(int code) const;

private:
    KPTErrorCodeTranslator() = default;
};
