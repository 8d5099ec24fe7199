// Malformed, truncated, oversize and unknown input is refused with a reason
// (and, under the sanitizers of the test build, without a fault or a large
// allocation).

#include "CorvaneTestMain.h"
#include "FrameReader.h"
#include "MalformedInputs.h"
#include "OstrelGetUserChannelRequestMessage.h"
#include "OstrelUnknownMessage.h"
#include "OstrelUserLogoutNotifyMessage.h"
#include "OstrelWire.h"

#include <QtTest>

// QtTest stores column values as variants, so the enum needs a meta-type before addColumn and
// QFETCH can use it. The macro has to stand at global scope, outside the class.
Q_DECLARE_METATYPE(ostrel::WireErrorKind)

class TestMalformed : public QObject
{
    Q_OBJECT

private slots:
    void refused_data();
    void refused();
    void refusedLengthKeepsNoPayload();
    void framesSplitAnywhere();
    void unknownClassKeptWhenAsked();
};

void TestMalformed::refused_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<ostrel::WireErrorKind>("expected");
    for (const MalformedInput &c : malformedInputs())
        QTest::newRow(qPrintable(c.name)) << c.stream << c.expected;
}

// An input can be refused at three points: by next() itself, by finish() when the stream stops too
// early, or by the decoder once a whole frame was cut out. Each path leaves its reason in error,
// which is compared at the end.
void TestMalformed::refused()
{
    QFETCH(QByteArray, stream);
    QFETCH(ostrel::WireErrorKind, expected);
    ostrel::FrameReader reader;
    reader.append(stream);
    QByteArray payload;
    ostrel::WireError error;
    const ostrel::FrameReader::Status status = reader.next(&payload, &error);
    // More bytes could still complete the frame as far as next() can tell; only finish() knows
    // that the stream has ended.
    if (status == ostrel::FrameReader::Status::NeedMore) {
        error = reader.finish();
    } else if (status == ostrel::FrameReader::Status::Frame) {
        QVERIFY(!ostrel::decodeMessage(payload, &error));
        // The one-step call must refuse the same bytes, also when the caller passes no place for
        // the reason.
        QVERIFY(!ostrel::decodeFrame(stream, nullptr));
    }
    QCOMPARE(error.kind, expected);
    QVERIFY(!error.reason.isEmpty());
}

void TestMalformed::refusedLengthKeepsNoPayload()
{
    ostrel::FrameReader reader;
    OstrelGetUserChannelRequestMessage ok;
    // A good frame is followed by the length bytes of a bad one. 01 00 00 01 reads as 16777217,
    // one more than 16 MiB, in either byte order. The explicit size 4 is needed because the bytes
    // contain zeros, where a plain C string would end.
    reader.append(ostrel::encodeFrame(ok) + QByteArray("\x01\x00\x00\x01", 4));
    reader.append(QByteArray(1 << 20, 'x'));
    // A mebibyte was just appended, so staying below 1024 shows that the length is judged while
    // appending, before next() is called.
    QVERIFY(reader.bufferedBytes() < 1024);
    QByteArray payload;
    ostrel::WireError error;
    // The bad length does not cost the good frame before it: frames come out in stream order, and
    // the error only when its turn comes.
    QCOMPARE(reader.next(&payload, &error), ostrel::FrameReader::Status::Frame);
    QVERIFY(ostrel::decodeMessage(payload, &error));
    QCOMPARE(reader.next(&payload, &error), ostrel::FrameReader::Status::Error);
    QCOMPARE(error.kind, ostrel::WireErrorKind::FrameTooLarge);
}

void TestMalformed::framesSplitAnywhere()
{
    OstrelGetUserChannelRequestMessage a;
    a.user_id = 9;
    OstrelUserLogoutNotifyMessage b;
    b.reason = 3;
    const QByteArray stream = ostrel::encodeFrame(a) + ostrel::encodeFrame(b);
    // Both ends are included, so one of the two appends is empty at cut 0 and at the full size.
    // The cuts between fall inside each frame and on the border of the two.
    for (int cut = 0; cut <= stream.size(); ++cut) {
        ostrel::FrameReader reader;
        reader.append(stream.left(cut));
        reader.append(stream.mid(cut));
        QByteArray first, second;
        QCOMPARE(reader.next(&first, nullptr), ostrel::FrameReader::Status::Frame);
        QCOMPARE(reader.next(&second, nullptr), ostrel::FrameReader::Status::Frame);
        QCOMPARE(reader.next(nullptr, nullptr), ostrel::FrameReader::Status::NeedMore);
        // Ending exactly after a whole frame is a normal end of the stream, unlike the truncated
        // cases in refused().
        QVERIFY(!reader.finish().isError());
        QVERIFY(ostrel::decodeMessage(first, nullptr)->equals(a));
        QVERIFY(ostrel::decodeMessage(second, nullptr)->equals(b));
    }
}

void TestMalformed::unknownClassKeptWhenAsked()
{
    // The index depends on the order of the malformed cases; a case inserted before this one
    // shifts it, and the class name check below then fails.
    const QByteArray stream = malformedInputs()[5].stream; // "unknown class"
    ostrel::WireError error;
    std::unique_ptr<OstrelMessage> message
        = ostrel::decodeFrame(stream, &error, ostrel::UnknownClassPolicy::KeepAsUnknown);
    QVERIFY2(message, qPrintable(error.reason));
    QCOMPARE(QString::fromStdString(message->getClassName()), QStringLiteral("OstrelNoSuchRequestMessage"));
    // The type test answers to the name carried in the frame, although the registry has no such
    // class.
    QVERIFY(message->IsType("OstrelNoSuchRequestMessage"));
    QVERIFY(message->IsType("OstrelMessage"));
    // Encoding again must give the same bytes, so a message of an unknown class can be passed on
    // without loss.
    QCOMPARE(ostrel::encodeFrame(*message), stream);
}

CORVANE_TEST_GUILESS_MAIN(TestMalformed)
#include "tst_ostrelmessage_malformed.moc"
