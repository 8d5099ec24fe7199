// The OSD tab of the channel configuration area against the demo platform:
// the chained load, the preview, the write, and no write without a load.

#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "FormConfigSetWidget.h"
#include "KptClient.h"
#include "OSDParamWidget.h"
#include "OSDVideoWin.h"
#include "OsdMoveWidget.h"
#include "PlatformHarness.h"
#include "RegisterDevConfig.h"
#include "ToastSeen.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqMessageDialog.h"

#include <OstrelMessages.h>

#include <QCheckBox>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

// Milliseconds, as an upper limit: the QTRY macros go on as soon as their condition holds, so the
// full time is spent only on a failure.
constexpr int kWait = 30000;
const char kEightItems[] = "DEV00004_001";
const char kForeignRecord[] = "DEV00008_001"; // a type-2 record at position 4

} // namespace

// Each test starts its own platform and area through openArea(), so journal counts begin at zero.
// The tests drive the page and then check which requests the platform recorded.
class TestOsdTab : public QObject
{
    Q_OBJECT

private:
    // Declared before m_area so that it is also destroyed after it, the same order cleanup() uses.
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<FormConfigSetWidget> m_area;

    QJsonArray journal(const char *className) const { return m_platform->journalOf(className); }
    OSDParamWidget *page() const { return m_area->osdPage(); }

    void openArea()
    {
        m_platform = std::make_unique<PlatformHarness>();
        QVERIFY(m_platform->isRunning());
        QVERIFY(m_platform->login());
        m_area = std::make_unique<FormConfigSetWidget>();
        m_area->resize(1200, 700);
        m_area->show();
        // The tab is chosen before a channel is activated, so that the activation loads the OSD
        // page.
        m_area->selectTab(QStringLiteral("OSDTab"));
        QCOMPARE(m_area->currentTabNumber(), int(FormConfigSetWidget::OSDTab));
    }

    // Stands in for a double click in the channel tree: it builds the node that the tree would
    // pass, with the key made from device and channel id, and calls the slot directly.
    void activate(const char *uid)
    {
        OstrelChannel *chosen = KptClient::getInstance()->getChannelByUid(uid);
        QVERIFY2(chosen, uid);
        Node node;
        node.key = QStringLiteral("001#%1#%2").arg(chosen->get_device_id()).arg(chosen->get_id());
        node.object = chosen;
        node.type = 4;
        m_area->treeItemDoubleClickedSlot(chosen, node);
    }

    void load(const char *uid)
    {
        // The journal keeps growing within a test and some tests load more than once, so the count
        // is taken first and a new entry awaited. Opening the preview is the last step of the
        // chain, so by then the ability and the list are in.
        const int before = journal("KPT_LiveOpen").size();
        activate(uid);
        QTRY_VERIFY_WITH_TIMEOUT(journal("KPT_LiveOpen").size() > before, kWait);
    }

    // Reads the journal file itself because the order across different classes matters here, and
    // journal() returns one class at a time. The empty piece after a final line break gives an
    // empty name, which the caller's filter drops.
    QStringList journalClasses() const
    {
        QFile file(m_platform->dataDir() + QStringLiteral("/journal.jsonl"));
        QStringList classes;
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : file.readAll().split('\n'))
                classes << QJsonDocument::fromJson(line).object().value("class").toString();
        }
        return classes;
    }

    // Applies, waits for exactly one more write request and returns the records it carried. The
    // wait sits in a void lambda because the macro returns without a value on failure.
    QJsonArray applyAndRead()
    {
        const int before = journal("OstrelSetOSDRequestMessage").size();
        m_area->applyChangeSlot();
        [&] { QTRY_COMPARE_WITH_TIMEOUT(journal("OstrelSetOSDRequestMessage").size(), before + 1, kWait); }();
        return journal("OstrelSetOSDRequestMessage").last().toObject()["fields"].toObject()["osds"].toArray();
    }

private slots:
    void initTestCase()
    {
        // Set before any openArea(), so it is in the environment of this process and of those it
        // starts later.
        qputenv("PEMQPLAYER_HEADLESS", "1");
        initCorvaneResources();
        // Qt can pass a type through a queued connection only if it is registered, so this comes
        // before the first request.
        registerOstrelMetaTypes();
        registerDevConfigPages();
        FormConfigSetWidget::setRequestTimeoutForTest(5);
        FormConfigSetWidget::setStretchDelayForTest(50);
    }

    void cleanup()
    {
        // Toasts seen in one test must not satisfy the toastKind() check of the next. The area
        // goes before the platform it talks to.
        forgetToasts();
        m_area.reset();
        m_platform.reset();
    }

    void loadAbilityThenListThenPreview()
    {
        openArea();
        load(kEightItems);
        const QStringList order = journalClasses().filter(QRegularExpression("OSD|KPT_LiveOpen"));
        // Comparing the whole filtered list checks the order and also that no step was sent twice.
        QCOMPARE(order,
            (QStringList {
                "OstrelGetOSDAbilityRequestMessage", "OstrelGetOSDRequestMessage", "KPT_LiveOpen" }));
        QCOMPARE(
            journal("OstrelGetOSDRequestMessage").last().toObject()["fields"].toObject()["reserved"].toInt(),
            1);
        QCOMPARE(journal("KPT_LiveOpen").last().toObject()["fields"].toObject()["channel"].toString(),
            QString::fromLatin1(kEightItems));
        QCOMPARE(page()->maximum(), 8);
        // Labels for the items that are on, over the preview.
        QCOMPARE(page()->labels().keys(), (QList<int> { 1, 2, 3 }));
        for (OsdMoveWidget *label : page()->labels()) {
            QVERIFY(label->isVisible());
            // The labels share the video's parent, so a label's position and
            // osdVideo()->geometry() can be compared without mapping, as later tests do.
            QCOMPARE(label->parentWidget(), m_area->osdVideo()->parentWidget());
        }
        QCOMPARE(page()->labels().value(2)->text(), QStringLiteral("Gate 1"));
    }

    void applyWritesEveryRecordAndReadsBack()
    {
        openArea();
        load(kEightItems);
        page()->findChild<QPushButton *>("AddButton")->click();
        page()->customEdits().value(4)->setText(QStringLiteral("Dock"));
        page()->customChecks().value(4)->click();
        OsdMoveWidget *label = page()->labels().value(4);
        QVERIFY(label && label->isVisible());
        const QRect preview = m_area->osdVideo()->geometry();
        // Places the label at half the width and a quarter of the height, well away from where a
        // new line starts, so the return to this channel has something to restore.
        label->move(preview.left() + preview.width() / 2, preview.top() + preview.height() / 4);
        const QJsonArray osds = applyAndRead();
        QCOMPARE(osds.size(), 8);
        QList<int> types;
        for (const QJsonValue &osd : osds)
            types << osd.toObject()["osd_type"].toInt();
        // All eight records are written, including the four lines that are off, each at its own
        // place in the list.
        QCOMPARE(types, (QList<int> { 4, 5, 1, 5, 5, 5, 5, 5 }));
        const QJsonObject dock = osds.at(3).toObject();
        QCOMPARE(dock["text"].toString(), QStringLiteral("Dock"));
        QVERIFY(dock["enabled"].toBool());
        QTRY_COMPARE_WITH_TIMEOUT(toastKind(), int(ZqMessageBoxFlowDownWidget::Success), kWait);
        // Clears the success toast so that it cannot be taken for a later one.
        forgetToasts();

        // Another channel, then back: the label is where it was left.
        const QPoint left = label->pos();
        load(kForeignRecord);
        load(kEightItems);
        QVERIFY(page()->labels().value(4));
        // Positions are sent as whole percents, so a label may return up to half a percent off on
        // each axis. On a 640 * 360 picture that is 3.2 + 1.8 = 5 pixels in Manhattan length.
        QVERIFY((page()->labels().value(4)->pos() - left).manhattanLength() <= 8);
        QCOMPARE(page()->customEdits().value(4)->text(), QStringLiteral("Dock"));
    }

    void foreignRecordGoesBackUnchanged()
    {
        openArea();
        load(kForeignRecord);
        // at(3) is the record with index 4. It has no item on the page, so its type, text and
        // state have to come from the loaded list.
        const QJsonObject fourth = applyAndRead().at(3).toObject();
        QCOMPARE(fourth["osd_type"].toInt(), 2);
        QCOMPARE(fourth["text"].toString(), QStringLiteral("Plate"));
        QVERIFY(fourth["enabled"].toBool());
    }

    void refusedWriteWarns()
    {
        openArea();
        load(kEightItems);
        // Makes the platform answer the next write with an error, once. The request is still
        // journalled, which is why applyAndRead() works as usual.
        QVERIFY(m_platform->control(
            { "answer", "--class", "OstrelSetOSDRequestMessage", "--code", "-8005", "--times", "1" }));
        applyAndRead();
        QTRY_COMPARE_WITH_TIMEOUT(toastKind(), int(ZqMessageBoxFlowDownWidget::Warning), kWait);
    }

    void leavingWithEditsAsks_data()
    {
        QTest::addColumn<bool>("isEdited");
        QTest::addColumn<bool>("isKept");
        QTest::newRow("edited, kept") << true << true;
        QTest::newRow("edited, dropped") << true << false;
        // isKept has no meaning in this row: without edits the test ends before the dialog is
        // answered.
        QTest::newRow("nothing edited") << false << false;
    }

    // Leaving the tab with edits not written asks, as the other tabs do:
    // keeping writes them, dropping shows the list as loaded again.
    void leavingWithEditsAsks()
    {
        QFETCH(bool, isEdited);
        QFETCH(bool, isKept);
        openArea();
        load(kEightItems);
        QLineEdit *gate = page()->customEdits().value(2);
        QCOMPARE(gate->text(), QStringLiteral("Gate 1"));
        if (isEdited)
            gate->setText(QStringLiteral("Gate 2"));
        QCOMPARE(page()->isParamChanged(), isEdited);
        // Switching to another tab is what triggers the question; nothing else in the test asks
        // for it.
        m_area->tabWidget()->setCurrentWidget(m_area->findChild<QWidget *>(QStringLiteral("VideoCodeTab")));
        ZqMessageDialog *dialog = m_area->osdSaveDialog();
        if (!isEdited) {
            QVERIFY(!dialog->isVisible());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), kWait);
        QCOMPARE(dialog->findChild<QLabel *>("labelMessage")->text(), QStringLiteral("TK_IsSaveOsdConfiguration"));
        if (isKept) {
            // Emits the dialog's own signal in place of a click on its button, so the test does
            // not depend on the button's name.
            emit dialog->signalConfirmed();
            QTRY_COMPARE_WITH_TIMEOUT(journal("OstrelSetOSDRequestMessage").size(), 1, kWait);
            const QJsonArray osds
                = journal("OstrelSetOSDRequestMessage").last().toObject()["fields"].toObject()["osds"].toArray();
            QCOMPARE(osds.at(1).toObject()["text"].toString(), QStringLiteral("Gate 2"));
            // Writing makes the edited list the new reference, so leaving again would not ask a
            // second time.
            QVERIFY(!page()->isParamChanged());
        } else {
            emit dialog->signalCanceled();
            QCOMPARE(page()->customEdits().value(2)->text(), QStringLiteral("Gate 1"));
            QVERIFY(!page()->isParamChanged());
            // Dropping must restore the page from what was loaded, without sending anything to the
            // device.
            QCOMPARE(journal("OstrelSetOSDRequestMessage").size(), 0);
        }
    }

    // A custom text is held to what a label takes, and its label never
    // spills over the picture into the settings beside it.
    void longTextStaysInThePicture()
    {
        openArea();
        load(kEightItems);
        QLineEdit *gate = page()->customEdits().value(2);
        OsdMoveWidget *label = page()->labels().value(2);
        const QRect preview = m_area->osdVideo()->geometry();
        // Its short text placed at the picture's right edge, where a longer
        // text grows towards the panel.
        label->move(preview.right() - label->width(), label->y());
        // Typed key by key, so the label grows in steps while it sits at the edge. A wide letter
        // and far more of them than the field takes push both limits.
        QTest::keyClicks(gate, QString(100, QLatin1Char('W')));
        QCOMPARE(gate->text().size(), OSDParamWidget::kMaxTextLength);
        QCOMPARE(label->text(), gate->text());
        // Both edges are checked: the label has to shift left as it grows, but not so far that it
        // leaves the picture on the other side.
        QVERIFY2(label->geometry().right() <= preview.right() && label->geometry().left() >= preview.left(),
            qPrintable(QStringLiteral("label %1..%2, picture %3..%4")
                           .arg(label->geometry().left())
                           .arg(label->geometry().right())
                           .arg(preview.left())
                           .arg(preview.right())));
    }

    // No write follows a load that did not complete.
    void noWriteWithoutLoad()
    {
        openArea();
        QVERIFY(m_platform->control(
            { "answer", "--class", "OstrelGetOSDAbilityRequestMessage", "--code", "-8005", "--times", "1" }));
        // activate() and not load(), because load() waits for the preview, which comes after the
        // ability and the list in the chain.
        activate(kEightItems);
        QTRY_COMPARE_WITH_TIMEOUT(toastKind(), int(ZqMessageBoxFlowDownWidget::Warning), kWait);
        forgetToasts();
        m_area->applyChangeSlot();
        // Gives a write that was posted rather than sent at once the chance to go out before the
        // journal is read.
        QCoreApplication::processEvents();
        // The refused ability ends the chain, so the list was not even asked for.
        QCOMPARE(journal("OstrelGetOSDRequestMessage").size(), 0);
        QCOMPARE(journal("OstrelSetOSDRequestMessage").size(), 0);
    }
};

CORVANE_TEST_MAIN(TestOsdTab)
#include "tst_osdtab.moc"
