#pragma once

#include <QString>

namespace ostrel {

// Why a frame, a CBOR item or a JSON form was refused.
enum class WireErrorKind {
    None,
    EmptyFrame, // declared length 0
    FrameTooLarge, // declared length above kMaxFrameBytes
    Truncated, // the input ended inside a frame or an item
    Malformed, // not well-formed CBOR, or a form this protocol does not use
    NotAMap, // the message item is not a map
    WrongType, // a value of another type than its field's
    OutOfRange, // an integer that does not fit its field
    TooDeep, // nesting deeper than kMaxDepth
    TooManyElements, // a container claims more elements than the input can hold
    TrailingBytes, // bytes after the item of a frame
    UnknownClass, // a class name that is not in the tables (or not a message)
};

struct WireError {
    WireErrorKind kind = WireErrorKind::None;
    QString reason;

    bool isError() const { return kind != WireErrorKind::None; }
};

// What a decoder does with a class name that is not in the tables.
enum class UnknownClassPolicy {
    Reject, // an UnknownClass error
    KeepAsUnknown, // an OstrelUnknownMessage carrying the name and the raw fields
};

// The caller's error record (or `local` when the caller passed none), cleared.
inline WireError &clearedError(WireError *given, WireError &local)
{
    WireError &error = given ? *given : local;
    error = WireError();
    return error;
}

// Deepest nesting a message may have; the message map itself is level 1.
constexpr int kMaxDepth = 32;

} // namespace ostrel
