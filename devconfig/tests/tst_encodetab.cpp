// The encode tab of the channel configuration area against the demo
// platform: the chained load, the pages per stream, the write, the prompt
// when the tab is left with changes, and its cancel.

#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "FormConfigSetWidget.h"
#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "RegisterDevConfig.h"
#include "ToastSeen.h"
#include "VideoCodeInfoWidget.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqMessageDialog.h"

#include <OstrelMessages.h>

#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

// Drives a shown FormConfigSetWidget on its encode tab and judges it from two sides: the controls
// on the pages, and the journal of request messages kept by the demo platform. Every test builds a
// new platform and area with openArea, then activates a channel by its uid, which starts the load.
// Edits go through the combo boxes and line edits themselves, and applyChangeSlot or a change of
// tab then starts the write or the prompt. Answers come later than the calls that cause them, so
// the tests poll for a journal line, a toast or a visible widget before they check the rest.
constexpr int kWait = 30000;
// The tests address three pages, 0 to 2, so the first two channels fit on them and the third has
// one stream too many.
const char kThreeStreams[] = "DEV00010_001";
const char kTwoStreams[] = "DEV00014_001";
const char kFourStreams[] = "DEV00015_001";

// What a page shows: every list with its selection, and the values.
QStringList pageState(VideoCodeInfoWidget *page)
{
    // Each entry starts with the object name, so two snapshots differ as soon as a list, its
    // order, a selection, a text or a slider bound differs. A box holding A and B with B chosen
    // gives "name:A,B=B".
    QStringList state;
    for (QComboBox *box : page->findChildren<QComboBox *>()) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        state << box->objectName() + ':' + items.join(',') + '=' + box->currentText();
    }
    for (QLineEdit *edit : page->findChildren<QLineEdit *>())
        state << edit->objectName() + '=' + edit->text();
    for (QSlider *slider : page->findChildren<QSlider *>())
        state << QStringLiteral("%1=%2[%3,%4]")
                     .arg(slider->objectName())
                     .arg(slider->value())
                     .arg(slider->minimum())
                     .arg(slider->maximum());
    return state;
}

// Picks the entry on the combo box itself, so the page meets the change as it would a user's. A
// failed check returns from this helper alone: the test is marked as failed, but its body runs on.
void choose(VideoCodeInfoWidget *page, const char *box, const QString &text)
{
    auto *combo = page->findChild<QComboBox *>(QLatin1String(box));
    QVERIFY2(combo->findText(text) >= 0, qPrintable(text));
    combo->setCurrentIndex(combo->findText(text));
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, initTestCase once before them
// and cleanup after each test function and each data row.
class TestEncodeTab : public QObject
{
    Q_OBJECT

private:
    // Declared before the area, so the area is destroyed first if the test object goes away with
    // both still set.
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<FormConfigSetWidget> m_area;

    // Asks the platform at each call and keeps no copy, so a polled condition can see lines that
    // arrive while it waits.
    QJsonArray journal(const char *className) const { return m_platform->journalOf(className); }
    VideoCodeInfoWidget *page(int i) const { return m_area->encodePage(i); }

    // The tab is selected before a channel is activated, so that the activation itself starts the
    // encode load. The last compare makes sure of that.
    void openArea()
    {
        m_platform = std::make_unique<PlatformHarness>();
        QVERIFY(m_platform->isRunning());
        QVERIFY(m_platform->login());
        m_area = std::make_unique<FormConfigSetWidget>();
        m_area->resize(1100, 700);
        m_area->show();
        m_area->selectTab(QStringLiteral("VideoCodeTab"));
        QCOMPARE(m_area->currentTabNumber(), int(FormConfigSetWidget::VideoCodeTab));
    }

    // Activates the channel as a double click in the tree does.
    void activate(const char *uid)
    {
        OstrelChannel *chosen = KptClient::getInstance()->getChannelByUid(uid);
        QVERIFY2(chosen, uid);
        Node node;
        // The key joins a fixed 001, the device id and the channel id: device 7 with channel 12
        // gives 001#7#12.
        node.key = QStringLiteral("001#%1#%2").arg(chosen->get_device_id()).arg(chosen->get_id());
        node.object = chosen;
        node.type = 4;
        m_area->treeItemDoubleClickedSlot(chosen, node);
    }

    // Activates the channel and waits for the whole chain.
    void load(const char *uid)
    {
        // Counted before the activation because the journal grows through the whole test. Without
        // it a second load would be satisfied at once by the audio request of the first.
        const int before = journal("OstrelGetAudioEncodeAbilityRequestMessage").size();
        activate(uid);
        QTRY_VERIFY_WITH_TIMEOUT(journal("OstrelGetAudioEncodeAbilityRequestMessage").size() > before, kWait);
        // The pages fill once the answer is in.
        QTRY_VERIFY_WITH_TIMEOUT(page(0)->findChild<QComboBox *>("VideoEncodeTypeBox")->count() > 0, kWait);
    }

    // The classes of the journal's lines, in order.
    QStringList journalClasses() const
    {
        // Read from the file because journalOf takes a single class and so cannot show the order
        // between classes. The empty piece after a final newline parses to no object and adds an
        // empty string, which the caller's filter drops.
        QFile file(m_platform->dataDir() + QStringLiteral("/journal.jsonl"));
        QStringList classes;
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : file.readAll().split('\n'))
                classes << QJsonDocument::fromJson(line).object().value("class").toString();
        }
        return classes;
    }

    // Leaves the encode tab for the OSD tab.
    void leaveTab()
    {
        // Goes through the tab widget and not through selectTab, so the area meets the same change
        // of the current tab as after a click on the bar.
        QWidget *osd = m_area->findChild<QWidget *>(QStringLiteral("OSDTab"));
        m_area->tabWidget()->setCurrentWidget(osd);
    }

private slots:
    void initTestCase()
    {
        // Set ahead of everything else, so that it is in place before a platform or an area
        // exists.
        qputenv("PEMQPLAYER_HEADLESS", "1");
        initCorvaneResources();
        registerOstrelMetaTypes();
        registerDevConfigPages();
        // Both settings are static and made once, so they hold for the areas of all tests in this
        // run.
        FormConfigSetWidget::setRequestTimeoutForTest(5);
        FormConfigSetWidget::setStretchDelayForTest(50);
    }

    // Runs after a failed test too. The toasts are dropped so that the next test cannot take an
    // old one for its own, and the area goes before the platform it talks to.
    void cleanup()
    {
        forgetToasts();
        m_area.reset();
        m_platform.reset();
    }

    void loadChainsAndShowsPagesPerStream()
    {
        openArea();
        load(kThreeStreams);
        // The pattern also matches OstrelSetVideoEncodeParamRequestMessage, so the compare below
        // shows the order of the three requests and, besides, that loading a channel writes
        // nothing.
        const QStringList order
            = journalClasses().filter(QRegularExpression("EncodeAbility|VideoEncodeParam"));
        QCOMPARE(order,
            (QStringList { "OstrelGetDeviceEncodeAbilityRequestMessage",
                "OstrelGetVideoEncodeParamRequestMessage", "OstrelGetAudioEncodeAbilityRequestMessage" }));
        const QStringList titles { "TK_Mainstream", "TK_Secondarystream1", "TK_Secondarystream2" };
        for (int i = 0; i < 3; ++i) {
            QVERIFY(page(i)->isVisible());
            QCOMPARE(page(i)->findChild<QLabel *>("TitleNameText")->text(), titles.at(i));
            // Filling a page changes its controls, and that must not count as an edit, or leaving
            // the tab right after a load would bring up the prompt.
            QVERIFY(!page(i)->isParamChanged());
        }
        // The main stream of the fixture: H264 1280*720 at 25, MJPEG offered too.
        auto *types = page(0)->findChild<QComboBox *>("VideoEncodeTypeBox");
        QCOMPARE(types->itemText(0), QStringLiteral("H264"));
        QCOMPARE(types->currentText(), QStringLiteral("H264"));
        QCOMPARE(page(0)->findChild<QComboBox *>("ResolutionBox")->currentText(), QStringLiteral("1280*720"));
        QCOMPARE(page(0)->getFrameRate(), 25);
        QCOMPARE(page(0)->findChild<QComboBox *>("FpsComboBox")->count(), 26); // 1 to 25, then 50
        QCOMPARE(page(1)->findChild<QComboBox *>("AudioEncodeTypeBox")->count(), 3);

        // Four streams: no page at all.
        load(kFourStreams);
        // Polled, because the request is in the journal before its answer is handled, and the type
        // list that load waits for may still be filled from the channel before.
        for (int i = 0; i < 3; ++i)
            QTRY_VERIFY_WITH_TIMEOUT(!page(i)->isVisible(), kWait);
    }

    // Only the second page is edited, yet the write has to carry the records of both streams, the
    // untouched one included.
    void applyWritesOneRecordPerStream()
    {
        openArea();
        load(kTwoStreams);
        QVERIFY(page(0)->isVisible() && page(1)->isVisible() && !page(2)->isVisible());
        choose(page(1), "ResolutionBox", QStringLiteral("320*180"));
        choose(page(1), "FpsComboBox", QStringLiteral("10"));
        QVERIFY(page(1)->isParamChanged());
        m_area->applyChangeSlot();
        QTRY_COMPARE_WITH_TIMEOUT(journal("OstrelSetVideoEncodeParamRequestMessage").size(), 1, kWait);
        const QJsonObject fields
            = journal("OstrelSetVideoEncodeParamRequestMessage").last().toObject()["fields"].toObject();
        QCOMPARE(fields["channel_uid"].toString(), QString::fromLatin1(kTwoStreams));
        const QJsonArray streams = fields["streams"].toArray();
        QCOMPARE(streams.size(), 2);
        // Stream numbers start at 1 while pages and array entries start at 0, so page(1) is entry
        // 1 with stream_no 2.
        QCOMPARE(streams[0].toObject()["stream_no"].toInt(), 1);
        const QJsonObject sub = streams[1].toObject();
        QCOMPARE(sub["stream_no"].toInt(), 2);
        QCOMPARE(sub["width"].toInt(), 320);
        QCOMPARE(sub["height"].toInt(), 180);
        QCOMPARE(sub["frame_rate"].toInt(), 10);
        QCOMPARE(sub["encode_type"].toInt(), 1);
        QCOMPARE(sub["carried"].toInt(), 0); // as the channel's record carries it
        // The toast marks the end of the write. From then on the written values are the ones the
        // page compares with, so the edited page counts as unchanged again.
        QTRY_COMPARE_WITH_TIMEOUT(toastKind(), int(ZqMessageBoxFlowDownWidget::Success), kWait);
        QVERIFY(!page(1)->isParamChanged());
        // The channel reads back what was written, with its uid on every stream.
        OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(kTwoStreams);
        // Asks the parameter manager directly, past the widgets, so the values cannot come from
        // what the pages still show.
        OstrelGetVideoEncodeParamRequestMessage get;
        get.setChannelUID(kTwoStreams);
        get.device_id = channel->get_device_id();
        OstrelGetVideoEncodeParamResponseMessage readBack;
        QVERIFY(KPTClientDeviceParamManager::getInstance()->getVideoEncodeParam(get, readBack));
        QCOMPARE(int(readBack.get().size()), 2);
        QCOMPARE(readBack.get().at(1).width, 320);
        QCOMPARE(readBack.get().at(1).frame_rate, 10);
        QCOMPARE(QString::fromStdString(readBack.get().at(1).channel_uid), QString::fromLatin1(kTwoStreams));
    }

    // A refused write leaves the edits unsaved: leaving the tab still asks.
    void refusedWriteKeepsChanges()
    {
        openArea();
        load(kThreeStreams);
        // The refusal is bound to the class of the write and to one answer, so a later write would
        // get the platform's usual answer.
        QVERIFY(m_platform->control({ "answer", "--class", "OstrelSetVideoEncodeParamRequestMessage",
            "--code", "-8005", "--times", "1" }));
        choose(page(1), "FpsComboBox", QStringLiteral("12"));
        m_area->applyChangeSlot();
        // The flag is already true from the edit alone. Only after the warning does it tell that
        // the refusal has been handled and the edit kept.
        QTRY_COMPARE_WITH_TIMEOUT(toastKind(), int(ZqMessageBoxFlowDownWidget::Warning), kWait);
        QVERIFY(page(1)->isParamChanged());
        leaveTab();
        QTRY_VERIFY_WITH_TIMEOUT(m_area->videoCodeDialog()->isVisible(), kWait);
    }

    void cancelOnPromptRestoresPages()
    {
        openArea();
        load(kThreeStreams);
        // Taken after the load and before the first edit. The lists are part of the snapshot, so a
        // restore that brings back the selection but not the entries offered is noticed.
        const QStringList loaded[] = { pageState(page(0)), pageState(page(1)), pageState(page(2)) };
        // Each page gets an edit on a different control, so a page or a control left out of the
        // restore shows up.
        choose(page(0), "VideoEncodeTypeBox", QStringLiteral("MJPEG"));
        choose(page(1), "ResolutionBox", QStringLiteral("1280*720"));
        choose(page(2), "AudioEncodeTypeBox", QStringLiteral("AAC"));
        // Guards against an edit without effect, with which the compares after the cancel would
        // prove nothing.
        QVERIFY(pageState(page(0)) != loaded[0]);
        leaveTab();
        ZqMessageDialog *dialog = m_area->videoCodeDialog();
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), kWait);
        // The encode tab's own question, not the image tab's.
        QCOMPARE(dialog->findChild<QLabel *>("labelMessage")->text(), QStringLiteral("TK_IsSaveEncodeConfiguration"));
        // Emitted in place of a click on the dialog. The checks below do not wait, so the restore
        // has to be complete when the emit returns.
        emit dialog->signalCanceled();
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(pageState(page(i)), loaded[i]);
            QVERIFY(!page(i)->isParamChanged());
        }
        QCOMPARE(journal("OstrelSetVideoEncodeParamRequestMessage").size(), 0);
    }

    // The expected toast also chooses the path through the test: the first two rows end after the
    // refusal, the last two go on to a second Apply. The blank row makes sure that spaces count as
    // empty and not as a number.
    void bitRateRefusals_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("toast");
        QTest::newRow("empty") << QString() << "TK_BitRateEmpty";
        QTest::newRow("blank") << QStringLiteral("  ") << "TK_BitRateEmpty";
        QTest::newRow("above the range") << QStringLiteral("999999") << "TK_BitRateOutOfRange";
        QTest::newRow("below the range") << QStringLiteral("1") << "TK_BitRateOutOfRange";
    }

    // A bit rate nobody typed is never written: an empty field is refused,
    // and a value outside the range is first shown as the bound it becomes,
    // then written as shown by the next Apply.
    void bitRateRefusals()
    {
        QFETCH(QString, typed);
        QFETCH(QString, toast);
        openArea();
        load(kTwoStreams);
        auto *edit = page(1)->findChild<QLineEdit *>("MaxBitRateEdit");
        // A validator does not hold back setText, so a text that typing might not allow still
        // reaches the check made by Apply.
        edit->setText(typed);
        m_area->applyChangeSlot();
        QTRY_COMPARE_WITH_TIMEOUT(toastKind(), int(ZqMessageBoxFlowDownWidget::Warning), kWait);
        QVERIFY(toastText().startsWith(toast));
        QCOMPARE(journal("OstrelSetVideoEncodeParamRequestMessage").size(), 0);
        if (toast == QLatin1String("TK_BitRateEmpty")) {
            // A refused empty field is left as it was, so the two spaces of the blank row are
            // still there.
            QCOMPARE(edit->text(), typed);
            return;
        }
        // The bounds are not written into the test. Whatever positive number the field shows in
        // place of 999999 or 1 becomes the value expected in the write.
        const QString shown = edit->text();
        QVERIFY(shown != typed && shown.toInt() > 0);
        forgetToasts();
        m_area->applyChangeSlot();
        QTRY_COMPARE_WITH_TIMEOUT(journal("OstrelSetVideoEncodeParamRequestMessage").size(), 1, kWait);
        const QJsonArray streams
            = journal("OstrelSetVideoEncodeParamRequestMessage").last().toObject()["fields"].toObject()["streams"].toArray();
        QCOMPARE(streams[1].toObject()["max_bit_rate"].toInt(), shown.toInt());
    }

    // A channel of more streams than pages shows none and writes none.
    void unshownStreamsAreNotWritten()
    {
        openArea();
        // Fills the pages first, so that values of another channel are at hand and would be
        // written if Apply went by the pages alone.
        load(kThreeStreams);
        const int before = journal("OstrelGetAudioEncodeAbilityRequestMessage").size();
        activate(kFourStreams);
        QTRY_VERIFY_WITH_TIMEOUT(journal("OstrelGetAudioEncodeAbilityRequestMessage").size() > before, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!page(0)->isVisible(), kWait);
        // Drops toasts left by the loads, so the warning awaited below can only come from Apply.
        forgetToasts();
        m_area->applyChangeSlot();
        QTRY_COMPARE_WITH_TIMEOUT(toastKind(), int(ZqMessageBoxFlowDownWidget::Warning), kWait);
        QCOMPARE(toastText(), QStringLiteral("TK_EncodeStreamsNotShown"));
        QCOMPARE(journal("OstrelSetVideoEncodeParamRequestMessage").size(), 0);
    }

    // No write follows a load that did not complete.
    void noWriteWithoutLoad()
    {
        openArea();
        // Refuses the middle request of the chain. The channel is activated without load, which
        // would wait for the audio request that must not follow here.
        QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetVideoEncodeParamRequestMessage", "--code",
            "-8005", "--times", "1" }));
        activate(kThreeStreams);
        // The warning shows that the load has ended, so the missing audio request is not just one
        // that is still to come.
        QTRY_COMPARE_WITH_TIMEOUT(toastKind(), int(ZqMessageBoxFlowDownWidget::Warning), kWait);
        QCOMPARE(journal("OstrelGetAudioEncodeAbilityRequestMessage").size(), 0);
        forgetToasts();
        m_area->applyChangeSlot();
        QCOMPARE(journal("OstrelSetVideoEncodeParamRequestMessage").size(), 0);
    }
};

// The test class is declared in this source file and not in a header, so its moc output has to be
// included here, after the class.
CORVANE_TEST_MAIN(TestEncodeTab)
#include "tst_encodetab.moc"
