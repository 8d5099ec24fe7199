// One stream's encode page: what it offers from the encode ability, how it
// brings values back after a refill, and what it reads back.

#include "AppTranslationHelper.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "VideoCodeInfoWidget.h"

#include <OstrelMessages.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QtTest>

namespace {

// The maximum rate comes before the minimum, so a call reads 30, 1. Bit rate 256 to 4096 and
// quality 1 to 6 are fixed here, and the values in record() lie inside them; a test that changes
// one of these ranges must check record() too.
OstrelVideoEncoderParamItems item(const char *name, int width, int height, int maxRate, int minRate,
    std::vector<int> bitRateTypes = { 1, 2 }, int maxInterval = 100)
{
    OstrelVideoEncoderParamItems entry;
    entry.name = name;
    entry.width = width;
    entry.height = height;
    entry.max_frame_rate = maxRate;
    entry.min_frame_rate = minRate;
    entry.bit_rate_types = bitRateTypes;
    entry.max_bit_rate = 4096;
    entry.min_bit_rate = 256;
    entry.max_quality = 6;
    entry.min_quality = 1;
    entry.max_iframe_interval = maxInterval;
    entry.min_iframe_interval = 1;
    return entry;
}

// The levels must include 2, the encode level that record() carries.
OstrelVideoEncoderParam encoder(int code, const char *name, std::vector<OstrelVideoEncoderParamItems> items)
{
    OstrelVideoEncoderParam entry;
    entry.code = code;
    entry.name = name;
    entry.levels = { 1, 2, 3 };
    entry.items = std::move(items);
    return entry;
}

// Stream number 1 matches the one in record(), which load() passes to the page as the stream id.
std::vector<OstrelBaseStream> ability(std::vector<OstrelVideoEncoderParam> encoders)
{
    OstrelBaseStream stream;
    stream.stream_no = 1;
    stream.encoders = std::move(encoders);
    return { stream };
}

// The values not taken as arguments fit the other helpers' defaults: level 2, audio code 102,
// interval 20, bit rate type 1. A freshly loaded page can therefore show them all and report no
// change.
OstrelVideoEncodeChannel record(int encodeType, int width, int height, int frameRate)
{
    OstrelVideoEncodeChannel stream;
    stream.stream_no = 1;
    stream.encode_type = encodeType;
    stream.encode_level = 2;
    stream.audio_type = 102;
    stream.width = width;
    stream.height = height;
    stream.frame_rate = frameRate;
    stream.iframe_interval = 20;
    stream.bit_rate_type = 1;
    stream.max_bit_rate = 1024;
    stream.quality = 3;
    return stream;
}

std::vector<OstrelAudioEncodeType> audio()
{
    std::vector<OstrelAudioEncodeType> types;
    // make_pair turns the name literals into plain pointers, so the pairs have one type although
    // the names differ in length; the braced list needs that.
    for (const auto &entry :
        { std::make_pair(102, "G711A"), std::make_pair(103, "G711U"), std::make_pair(110, "AAC") }) {
        OstrelAudioEncodeType type;
        type.code = entry.first;
        type.name = entry.second;
        types.push_back(type);
    }
    return types;
}

// The frame's load order.
void load(VideoCodeInfoWidget &page, const std::vector<OstrelBaseStream> &streams,
    const OstrelVideoEncodeChannel &stream, const std::vector<OstrelAudioEncodeType> &audioTypes = audio())
{
    page.setStreamId(stream.stream_no);
    page.setEncodeType(stream.encode_type);
    page.setResolutionWidth(stream.width);
    page.setResolutionHeight(stream.height);
    // This record becomes the one isParamChanged() compares with, as changesAndApply shows by
    // calling setParam() again. The same record goes to showParam() at the end, once the abilities
    // are set and the items built.
    page.setParam(stream);
    page.setStreamAbility(streams);
    page.setAudioEncodeAbility(audioTypes);
    page.initEncodeItems();
    page.showParam(stream);
}

QStringList itemsOf(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Both ends are included: range(1, 25) gives 25 texts, and a start above the end gives an empty
// list.
QStringList range(int from, int to)
{
    QStringList texts;
    for (int i = from; i <= to; ++i)
        texts << QString::number(i);
    return texts;
}

} // namespace

// Each test builds its own page and fills it through load(), so no choice carries over from one
// row or test to the next. Choices are made on the child widgets, as a user would make them, and
// read back through the page's getters.
class TestEncodePage : public QObject
{
    Q_OBJECT

    template <typename T> static T *child(VideoCodeInfoWidget &page, const char *name)
    {
        // The lookup needs both the object name and the widget type to match and gives null
        // otherwise. Callers use the result directly, so renaming a widget in the page means
        // changing the names here.
        return page.findChild<T *>(QLatin1String(name));
    }

private slots:
    // Qt Test calls this slot once before the other tests, so the call is done before the first
    // page is built.
    void initTestCase() { initCorvaneResources(); }

    void frameRatesOfResolution_data()
    {
        QTest::addColumn<int>("maxRate");
        QTest::addColumn<int>("minRate");
        QTest::addColumn<QStringList>("offered");
        // The parentheses join 50 to the list first; without them it would be streamed into the
        // row as a value of its own. With a top of 50, the rates 26 to 49 are not offered.
        QTest::newRow("50 from 1: 1 to 25, then 50") << 50 << 1 << (range(1, 25) << QStringLiteral("50"));
        QTest::newRow("50 from 30: 50 alone") << 50 << 30 << QStringList { QStringLiteral("50") };
        QTest::newRow("60 from 1: every rate") << 60 << 1 << range(1, 60);
    }
    void frameRatesOfResolution()
    {
        QFETCH(int, maxRate);
        QFETCH(int, minRate);
        QFETCH(QStringList, offered);
        VideoCodeInfoWidget page;
        load(page, ability({ encoder(1, "H264", { item("1080P", 1920, 1080, maxRate, minRate) }) }),
            record(1, 1920, 1080, 25));
        QCOMPARE(itemsOf(child<QComboBox>(page, "FpsComboBox")), offered);
        // In the row from 30 to 50 the record's rate of 25 is not in the box, yet loading alone
        // must not count as a change.
        QCOMPARE(page.isParamChanged(), false);
    }

    // After a change of encode type: the I-frame interval is two thirds of
    // the new range's top, and MJPEG takes the highest rate.
    void encodeTypeChangeRefills_data()
    {
        QTest::addColumn<int>("maxInterval");
        QTest::addColumn<int>("chosenCode");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("frameRate");
        QTest::newRow("interval to 100") << 100 << 1 << 66 << 20;
        // The result is 32, not 33: integer division first gives 50 / 3 = 16, doubled to 32, while
        // 50 * 2 / 3 would give 33. A top of 100 gives 66 either way, so this row is the one that
        // tells the two apart.
        QTest::newRow("interval to 50") << 50 << 1 << 32 << 20;
        QTest::newRow("MJPEG: highest rate") << 100 << 2 << 66 << 30;
    }
    void encodeTypeChangeRefills()
    {
        QFETCH(int, maxInterval);
        QFETCH(int, chosenCode);
        QFETCH(int, interval);
        QFETCH(int, frameRate);
        VideoCodeInfoWidget page;
        const auto streams = ability({ encoder(1, "H264",
                                           { item("720P", 1280, 720, 30, 1, { 1, 2 }, maxInterval) }),
            encoder(2, "MJPEG", { item("720P", 1280, 720, 30, 1, { 1, 2 }, maxInterval) }),
            encoder(5, "H.264 High Profile", { item("720P", 1280, 720, 30, 1, { 1, 2 }, maxInterval) }) });
        // The page starts on code 5, the third entry, so choosing code 1 or 2 moves the index; a
        // combo box signals only a real change. The record's interval of 20 also differs from both
        // expected results, and its rate of 20 from MJPEG's 30.
        load(page, streams, record(5, 1280, 720, 20));
        auto *types = child<QComboBox>(page, "VideoEncodeTypeBox");
        // The extra parentheses keep the macro from splitting its arguments at the commas inside
        // the braces.
        QCOMPARE(itemsOf(types), (QStringList { "H264", "MJPEG", "H.264 High Profile" }));
        // findText gives -1 for a text that is not in the box, which would clear the selection, so
        // the ability's names must equal what getCodecName returns for the codes.
        types->setCurrentIndex(types->findText(AppTranslationHelper::getCodecName(chosenCode)));
        QCOMPARE(page.getEncodeType(), chosenCode);
        QCOMPARE(page.getIFrameInterval(), interval);
        QCOMPARE(child<QSlider>(page, "FrameIntervalSlider")->value(), interval);
        QCOMPARE(page.getFrameRate(), frameRate);
        QVERIFY(page.isParamChanged());
    }

    void bitRateBelowRangeTakesMinimum()
    {
        VideoCodeInfoWidget page;
        load(page, ability({ encoder(1, "H264", { item("720P", 1280, 720, 30, 1) }) }),
            record(1, 1280, 720, 20));
        auto *edit = child<QLineEdit>(page, "MaxBitRateEdit");
        QCOMPARE(edit->text(), QStringLiteral("1024"));
        edit->setText(QStringLiteral("100"));
        // setText does not emit editingFinished, which normally follows Return or loss of focus,
        // so the test emits it to start the range check. 100 rises to 256, and 99999 below drops
        // to 4096.
        emit edit->editingFinished();
        QCOMPARE(edit->text(), QStringLiteral("256"));
        QCOMPARE(page.getMaxBitRate(), 256);
        edit->setText(QStringLiteral("99999"));
        emit edit->editingFinished();
        QCOMPARE(page.getMaxBitRate(), 4096);
    }

    // Codes 7 and 8 share the name "H265": a record of code 8 selects it and
    // reads back as 7.
    void sharedCodecNameReadsLowestCode()
    {
        VideoCodeInfoWidget page;
        // Code 8 is listed first, so reading back 7 cannot come from taking the first encoder.
        load(page,
            ability({ encoder(8, "H265", { item("720P", 1280, 720, 30, 1) }),
                encoder(7, "H265", { item("720P", 1280, 720, 30, 1) }) }),
            record(8, 1280, 720, 20));
        QCOMPARE(child<QComboBox>(page, "VideoEncodeTypeBox")->currentText(), QStringLiteral("H265"));
        QCOMPARE(page.getEncodeType(), 7);
    }

    void emptyListsReadAsNothing()
    {
        VideoCodeInfoWidget page;
        // The empty braces replace the defaults: no bit rate types here, and no audio types in the
        // call's last argument. The record still carries type 1 and audio code 102, but the
        // getters must not fall back to them. An empty bit rate box reads as -1, an empty audio
        // box as 0.
        load(page, ability({ encoder(1, "H264", { item("720P", 1280, 720, 30, 1, {}) }) }),
            record(1, 1280, 720, 20), {});
        QCOMPARE(child<QComboBox>(page, "BitRateTypeBox")->count(), 0);
        QCOMPARE(page.getBitRateType(), -1);
        QCOMPARE(child<QComboBox>(page, "AudioEncodeTypeBox")->count(), 0);
        QCOMPARE(page.getAudioEncodeType(), 0);
    }

    void changesAndApply_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("choice");
        QTest::newRow("frame rate") << "FpsComboBox"
                                    << "12";
        // The audio type goes from G711A to AAC with everything else as loaded, so audio must
        // count as a change by itself.
        QTest::newRow("audio alone") << "AudioEncodeTypeBox"
                                     << "AAC";
    }
    void changesAndApply()
    {
        QFETCH(QString, box);
        QFETCH(QString, choice);
        VideoCodeInfoWidget page;
        load(page, ability({ encoder(1, "H264", { item("720P", 1280, 720, 30, 1) }) }),
            record(1, 1280, 720, 20));
        QCOMPARE(page.isParamChanged(), false);
        auto *combo = page.findChild<QComboBox *>(box);
        combo->setCurrentIndex(combo->findText(choice));
        QVERIFY(page.isParamChanged());
        // Apply hands the values it read back to the page.
        OstrelVideoEncodeChannel applied = record(1, 1280, 720, page.getFrameRate());
        applied.audio_type = page.getAudioEncodeType();
        applied.encode_level = page.getEncodeLevel();
        applied.iframe_interval = page.getIFrameInterval();
        applied.bit_rate_type = page.getBitRateType();
        applied.max_bit_rate = page.getMaxBitRate();
        applied.quality = page.getQuality();
        // The new record replaces the one compared with, without loading the page again. A value
        // that did not read back as shown would still count as a change; type and size were never
        // touched, so they come from record().
        page.setParam(applied);
        QCOMPARE(page.isParamChanged(), false);
    }

    void chosenResolutionStays()
    {
        VideoCodeInfoWidget page;
        const auto streams = ability({ encoder(1, "H264",
            { item("1080P", 1920, 1080, 30, 1), item("720P", 1280, 720, 30, 1),
                item("360P", 640, 360, 30, 1) }) });
        load(page, streams, record(1, 1920, 1080, 25));
        auto *resolutions = child<QComboBox>(page, "ResolutionBox");
        QCOMPARE(resolutions->currentText(), QStringLiteral("1080P"));
        // Index 2 is the third item, so the box must keep the ability's order. The text is checked
        // after the change to prove that the page's own reaction did not put the selection back.
        resolutions->setCurrentIndex(2);
        QCOMPARE(resolutions->currentText(), QStringLiteral("360P"));
        QMap<int, int> chosen;
        // The map is filled by reference with the width as key and the height as value, here the
        // single pair 640 to 360.
        page.getResolution(chosen);
        QCOMPARE(chosen, (QMap<int, int> { { 640, 360 } }));
        QVERIFY(page.isParamChanged());
    }
};

// The pages are widgets, which need a GUI application object before the first one is built.
CORVANE_TEST_MAIN(TestEncodePage)
#include "tst_encodepage.moc"
