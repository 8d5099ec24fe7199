#pragma once

#include "OstrelWireError.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// Byte streams that must be refused, each with the error it must give. The
// malformed-input test and the fuzz seed corpus use the same cases.
struct MalformedInput {
    QString name;
    QByteArray stream; // what arrives on the connection
    ostrel::WireErrorKind expected;
};

QVector<MalformedInput> malformedInputs();

// A frame around an item.
QByteArray framed(const QByteArray &item);
