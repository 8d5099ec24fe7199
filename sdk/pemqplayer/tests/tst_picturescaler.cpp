/*
 * Scales a uniformly grey YUV420P frame with PictureScaler and checks that the output stays inside
 * the size that bufferBytes() and strideFor() report for the target. The data method lists picture
 * and target sizes, and the test method runs once per row. Bytes after the reported size hold a
 * known pattern, so an overrun shows as a changed byte.
 */
#include "CorvaneTestMain.h"
#include "PictureScaler.h"

#include <QtTest>

extern "C" {
#include <libavutil/frame.h>
}

#include <vector>

// The drawing buffer holds everything the scaler writes: libswscale's
// blocks run past a row of 8 to 14 pixels modulo 16 (heap corruption once;
// the library is not instrumented, so AddressSanitizer alone does not see it).
class TestPictureScaler : public QObject
{
    Q_OBJECT

private slots:
    void writesNothingPastTheBuffer_data();
    void writesNothingPastTheBuffer();
};

void TestPictureScaler::writesNothingPastTheBuffer_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("target");
    // Modulo 16, the widths 424 and 200 leave 8, 330 leaves 10 and 446 leaves 14; 418 leaves 2 and
    // 640 leaves 0, for comparison outside that range.
    for (const QSize size : { QSize(424, 240), QSize(200, 112), QSize(330, 186), QSize(446, 250), QSize(418, 240),
             QSize(640, 360) })
        QTest::newRow(qPrintable(QString("%1x%2 own size").arg(size.width()).arg(size.height()))) << size << size;
    QTest::newRow("720p to 424x240") << QSize(1280, 720) << QSize(424, 240);
    QTest::newRow("360p to 200x112") << QSize(640, 360) << QSize(200, 112);
}

void TestPictureScaler::writesNothingPastTheBuffer()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, target);
    AVFrame *frame = av_frame_alloc();
    frame->width = picture.width();
    frame->height = picture.height();
    frame->format = AV_PIX_FMT_YUV420P;
    QCOMPARE(av_frame_get_buffer(frame, 0), 0);
    // Mid grey.
    for (int plane = 0; plane < 3; ++plane) {
        // The chroma planes of 4:2:0 have half the rows; the picture heights listed are even, so
        // the division loses none.
        const int rows = plane == 0 ? frame->height : frame->height / 2;
        memset(frame->data[plane], 128, size_t(frame->linesize[plane]) * rows);
    }
    const size_t bytes = PictureScaler::bufferBytes(target.width(), target.height());
    const int stride = PictureScaler::strideFor(target.width());
    QVERIFY(stride >= target.width() * 4);
    QCOMPARE(stride % PictureScaler::kRowAlignBytes, 0);
    constexpr size_t kGuard = 4096;
    // The pattern differs from the grey of 128, so picture data written into the guard cannot pass
    // for it.
    std::vector<uint8_t> pixels(bytes + kGuard, 0xee);

    PictureScaler scaler;
    QVERIFY(scaler.scale(frame, 0, 0, picture.width(), picture.height(), target.width(), target.height(),
        pixels.data(), stride));
    av_frame_free(&frame);

    for (size_t i = bytes; i < pixels.size(); ++i)
        QVERIFY2(pixels[i] == 0xee, qPrintable(QString("byte %1 past the buffer written").arg(i - bytes + 1)));
    // The last pixel of the last row is the picture's grey.
    const uint8_t *last = pixels.data() + size_t(target.height() - 1) * stride + (target.width() - 1) * 4;
    // The tolerance leaves room for range conversion: luma 128 read as limited range becomes about
    // 130. The pixel's fourth byte is not compared.
    QVERIFY(qAbs(int(last[0]) - 128) < 8 && qAbs(int(last[1]) - 128) < 8 && qAbs(int(last[2]) - 128) < 8);
}

CORVANE_TEST_GUILESS_MAIN(TestPictureScaler)
#include "tst_picturescaler.moc"
