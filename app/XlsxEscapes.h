#pragma once

#include <QString>

// The escape that .xlsx texts use for characters XML cannot hold (and for
// the carriage return, which XML would turn into a line feed): "_x"
// followed by four hexadecimal digits of the UTF-16 unit and "_", e.g.
// _x000D_. A literal underscore that would read as the start of an escape
// is itself written as _x005F_.
class XlsxEscapes
{
public:
    static QString encode(const QString &text);
    static QString decode(const QString &text);

private:
    XlsxEscapes() = delete;
};
