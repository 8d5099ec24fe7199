/*
 * Builds a table of byte streams, each broken in one way and paired with the error kind it must
 * produce. Most cases write an item with CborWriter, adding raw bytes where the writer would not
 * produce the wanted defect, and then wrap it in a frame whose length is right, so that the fault
 * lies inside the item. The first three cases break the length prefix itself.
 */
#include "MalformedInputs.h"

#include "CborWriter.h"

using ostrel::CborWriter;
using ostrel::WireErrorKind;

namespace {

void text(CborWriter &w, const char *s)
{
    w.writeText(s, strlen(s));
}

// {"c": className, "f": {fieldName: <value written by writeValue>}}
QByteArray bytes(const std::string &s)
{
    // The explicit size keeps NUL bytes inside the item.
    return QByteArray(s.data(), int(s.size()));
}

// writeValue gets the writer and also the string behind it, so a case can append bytes that do not
// match what the writer announced. The map counts are written up front, so a well-formed message
// needs exactly one value from it.
template <class F> QByteArray messageWithField(const char *className, const char *fieldName, F writeValue)
{
    std::string item;
    CborWriter w(item);
    w.beginMap(2);
    text(w, "c");
    text(w, className);
    text(w, "f");
    w.beginMap(1);
    text(w, fieldName);
    writeValue(w, item);
    return bytes(item);
}

// Most significant byte first: 16 MiB + 1 is 0x01000001 and gives 01 00 00 01.
QByteArray header(quint32 length)
{
    const char h[4] = { char(length >> 24), char(length >> 16), char(length >> 8), char(length) };
    return QByteArray(h, 4);
}

} // namespace

QByteArray framed(const QByteArray &item)
{
    return header(quint32(item.size())) + item;
}

QVector<MalformedInput> malformedInputs()
{
    QVector<MalformedInput> cases;
    const char *request = "OstrelGetUserChannelRequestMessage";
    cases.append({ "length 0", header(0) + QByteArray("\xa0", 1), WireErrorKind::EmptyFrame });
    // Only 64 bytes follow, so the length must be refused before the decoder waits for or misses
    // the rest; otherwise the error would be Truncated.
    cases.append({ "length 16 MiB + 1", header(16u * 1024 * 1024 + 1) + QByteArray(64, 'x'),
        WireErrorKind::FrameTooLarge });
    cases.append({ "length beyond the bytes given", header(16) + QByteArray("\xa1\x61", 2),
        WireErrorKind::Truncated });
    {
        std::string item;
        CborWriter w(item);
        w.beginArray(1);
        w.writeInt(1);
        cases.append({ "array instead of map", framed(bytes(item)), WireErrorKind::NotAMap });
    }
    {
        std::string item;
        CborWriter w(item);
        w.beginMap(1);
        text(w, "c");
        w.writeInt(5);
        cases.append({ "class is not a text", framed(bytes(item)), WireErrorKind::WrongType });
    }
    {
        std::string item;
        CborWriter w(item);
        w.beginMap(2);
        text(w, "c");
        text(w, "OstrelNoSuchRequestMessage");
        text(w, "f");
        w.beginMap(0);
        // Holds for the Reject policy; KeepAsUnknown would turn this item into an
        // OstrelUnknownMessage.
        cases.append({ "unknown class", framed(bytes(item)), WireErrorKind::UnknownClass });
    }
    cases.append({ "page_size as a text",
        framed(messageWithField(request, "page_size", [](CborWriter &w, std::string &) { text(w, "100"); })),
        WireErrorKind::WrongType });
    // The low 32 bits of 2^40 are all zero, so a decoder that merely cut the value down would
    // store 0 without an error.
    cases.append({ "2^40 in an int32 field",
        framed(messageWithField(
            request, "page_size", [](CborWriter &w, std::string &) { w.writeInt(int64_t(1) << 40); })),
        WireErrorKind::OutOfRange });
    // The value of an unknown field is ignored but must still be walked to find its end, so the
    // depth limit has to apply there as well.
    cases.append({ "nesting depth 10000 in an unknown field",
        framed(messageWithField(request, "no_such_field",
            [](CborWriter &w, std::string &) {
                for (int i = 0; i < 10000; ++i)
                    w.beginArray(1);
                w.writeInt(0);
            })),
        WireErrorKind::TooDeep });
    // Here the type is known: the first inner array stands where an integer belongs, so the error
    // comes before the depth limit is reached.
    cases.append({ "nesting depth 10000 in a list of integers",
        framed(messageWithField("OstrelGetPersonRequestMessage", "person_group_ids",
            [](CborWriter &w, std::string &) {
                for (int i = 0; i < 10000; ++i)
                    w.beginArray(1);
                w.writeInt(0);
            })),
        WireErrorKind::WrongType });
    // An element takes at least one byte, so 5 bytes can never hold 2^32 of them. The count must
    // be refused as it is read, before storage is set aside.
    cases.append({ "array claims 2^32 elements with 5 bytes left",
        framed(messageWithField(request, "page_size",
            [](CborWriter &w, std::string &item) {
                w.beginArray(size_t(1) << 32);
                item.append("\x01\x02\x03\x04\x05", 5);
            })),
        WireErrorKind::TooManyElements });
    // Each empty map is one byte, so the 200,000 claimed elements are really present and a check
    // of one byte per element would pass. The expected error demands a tighter bound for records,
    // which take more memory once decoded.
    cases.append({ "list of empty records beyond the frame's size",
        framed(messageWithField("OstrelGetUserResponseMessage", "users",
            [](CborWriter &w, std::string &item) {
                w.beginArray(200000);
                item.append(200000, '\xa0');
            })),
        WireErrorKind::TooManyElements });
    {
        std::string item;
        CborWriter w(item);
        w.beginMap(1);
        text(w, "c");
        text(w, request);
        item.push_back('\0');
        cases.append({ "bytes after the item", framed(bytes(item)), WireErrorKind::TrailingBytes });
    }
    // An indefinite-length map closed at once is valid CBOR, but not a form this protocol uses.
    cases.append({ "indefinite-length map", framed(QByteArray("\xbf\xff", 2)), WireErrorKind::Malformed });
    // The literal is split because "\x61c" would be read as one hex escape. The frame length is
    // right; the last string claims 255 bytes and none follow.
    cases.append({ "string longer than the frame",
        framed(QByteArray("\xa1\x61"
                          "c\x78\xff",
            5)),
        WireErrorKind::Truncated });
    return cases;
}
