/*
 * Exercises the Piclab picture card through its setters, sent events and button clicks, and checks
 * the outcome by child widget name and signal count. Two tables cover the card kinds and the
 * scaling, and the other tests mostly walk one card through a sequence where earlier steps matter.
 * Pictures are generated into one temporary folder that all tests share. Saving goes through a
 * chooser function installed in FaceFileChooser, which cleanup() removes again, and through the
 * last picture folder kept in AppGlobalCache.
 */
#include "AppConfigHelper.h"
#include "AppGlobalCache.h"
#include "BoundedImageReader.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "FaceFileChooser.h"
#include "Piclab.h"
#include "ToastSeen.h"

#include <QCheckBox>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtEndian>
#include <QtTest>

#include <memory>
#include <vector>


// The picture card: its kinds, scaling, hover and press buttons, Save As and
// the bounded loader.
class TestPiclab : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void kinds_data();
    void kinds();
    void scaling_data();
    void scaling();
    void hoverWithoutPictureDoesNothing();
    void kind13AddsThroughTopAdd();
    void overlayClickGivesOneSignal();
    void kind7DeletesOnce();
    void kind3TickBeforePicture();
    void saveAsProposalAndOverwrite();
    void saveAsFailureWarns();
    void oversizedPictureRefused();
    void linesArePlainText();
    void personNamesFitTheirCards();
    void pictureOffTheGuiThread();

private:
    QString picture(int width, int height, const QString &name = QString());
    // Holds every generated file and removes them all when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestPiclab::initTestCase()
{
    initCorvaneResources();
    QVERIFY(m_dir.isValid());
}

void TestPiclab::cleanup()
{
    // An installed chooser captures locals of its test by reference, so it must not outlive that
    // test. QtTest calls this after a failed test as well.
    FaceFileChooser::setChooser(nullptr);
}

// Writes a plain picture and returns its path. Without a name the size makes one, such as
// p400x200.png, so two calls with the same size share one file. A given name needs an image
// suffix, because QImage::save picks the format from it.
QString TestPiclab::picture(int width, int height, const QString &name)
{
    const QString path = m_dir.filePath(name.isEmpty() ? QStringLiteral("p%1x%2.png").arg(width).arg(height) : name);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(path);
    return path;
}

void TestPiclab::kinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<bool>("isFixed");
    // The kind that getType() reports afterwards. It equals the kind that was set except for 13,
    // which reports 4.
    QTest::addColumn<int>("recorded");
    // An empty list means that the row makes no statement about that side, not that no widget is
    // shown or hidden.
    const QStringList none;
    QTest::newRow("1") << 1 << QStringList { "secondLabel", "thirdLabel" } << QStringList { "firstLabel", "checkBox" }
                       << false << 1;
    QTest::newRow("2") << 2 << QStringList { "tagLabel", "secondLabel" } << QStringList { "thirdLabel" } << false << 2;
    QTest::newRow("3") << 3 << QStringList { "secondLabel", "thirdLabel", "tagLabel", "topCheckBox" } << none << true
                       << 3;
    QTest::newRow("4") << 4 << QStringList { "secondLabel", "thirdLabel", "tagLabel" } << QStringList { "checkBox" }
                       << true << 4;
    QTest::newRow("5") << 5 << QStringList { "firstLabel", "checkBox" } << QStringList { "secondLabel", "thirdLabel" }
                       << true << 5;
    QTest::newRow("6") << 6 << none << QStringList { "secondLabel", "thirdLabel" } << false << 6;
    QTest::newRow("7") << 7 << none << QStringList { "secondLabel", "thirdLabel", "deleteButton" } << false << 7;
    QTest::newRow("8") << 8 << none << QStringList { "secondLabel", "temperatureButton", "addButton" } << false << 8;
    QTest::newRow("9") << 9 << QStringList { "secondLabel", "thirdLabel" } << none << false << 9;
    QTest::newRow("10") << 10 << none << QStringList { "secondLabel", "thirdLabel" } << false << 10;
    QTest::newRow("11") << 11 << QStringList { "thirdLabel" } << QStringList { "addButton" } << false << 11;
    QTest::newRow("12") << 12 << QStringList { "secondLabel", "thirdLabel" } << QStringList { "m_picBrowserBtn" }
                        << false << 12;
    QTest::newRow("13") << 13 << QStringList { "firstLabel", "checkBox", "markLabel", "countLabel" }
                        << QStringList { "secondLabel", "thirdLabel", "addButton" } << true << 4;
}

void TestPiclab::kinds()
{
    QFETCH(int, kind);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    QFETCH(bool, isFixed);
    QFETCH(int, recorded);
    Piclab card;
    card.setType(kind);
    QCOMPARE(card.getType(), recorded);
    for (const QString &name : shown) {
        // The card itself is never shown, so isVisible() would be false for every child;
        // isHidden() tells what the card set for the child itself. The null check catches a
        // renamed widget.
        auto *widget = card.findChild<QWidget *>(name);
        QVERIFY2(widget && !widget->isHidden(), qPrintable(name));
    }
    for (const QString &name : hidden) {
        auto *widget = card.findChild<QWidget *>(name);
        QVERIFY2(widget && widget->isHidden(), qPrintable(name));
    }
    // A fixed card has equal minimum and maximum sizes; a free one must not, or a layout could not
    // stretch it.
    QCOMPARE(card.minimumSize() == card.maximumSize(), isFixed);
    if (isFixed)
        QCOMPARE(card.size(), QSize(144, 200));
    // Every kind has the search button, and it starts hidden.
    QVERIFY(card.searchButton() && card.searchButton()->isHidden());
}

void TestPiclab::scaling_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("card");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("expected");
    // The aspect ratio is kept and the tighter side decides. In kind 1 a card 145 wide leaves 144,
    // and a 2:1 picture is then 72 high; a card 201 high leaves 200, and a 1:2 picture is then 100
    // wide. Kind 9 leaves 160 of a height of 200, which gives 80 x 160.
    QTest::newRow("landscape") << 1 << QSize(145, 300) << QSize(400, 200) << QSize(144, 72);
    QTest::newRow("portrait kind 9") << 9 << QSize(300, 200) << QSize(200, 400) << QSize(80, 160);
    QTest::newRow("portrait kind 1") << 1 << QSize(300, 201) << QSize(200, 400) << QSize(100, 200);
}

void TestPiclab::scaling()
{
    QFETCH(int, kind);
    QFETCH(QSize, card);
    QFETCH(QSize, picture);
    QFETCH(QSize, expected);
    Piclab lab;
    lab.setType(kind);
    lab.resize(card);
    // The fetched QSize named picture hides the method of the same name, hence this->.
    lab.setPicture(this->picture(picture.width(), picture.height()));
    QVERIFY(lab.hasPicture());
    QCOMPARE(lab.scaledPicture().size(), expected);
}

void TestPiclab::hoverWithoutPictureDoesNothing()
{
    for (int kind : { 4, 6, 8, 11, 12 }) {
        Piclab card;
        card.setType(kind);
        // Enables the search button too, so that its staying hidden is due to the missing picture
        // and not to its being switched off.
        card.setSearchButtonEnabled(true);
        QSignalSpy stop(&card, &Piclab::signalStopRefresh);
        QEvent enter(QEvent::Enter);
        // The event is sent straight to the card, so neither a shown window nor the real mouse
        // pointer is needed.
        QCoreApplication::sendEvent(&card, &enter);
        QCOMPARE(stop.count(), 0);
        for (QPushButton *button : card.findChildren<QPushButton *>())
            QVERIFY2(button->isHidden(), qPrintable(button->objectName()));
    }
}

void TestPiclab::kind13AddsThroughTopAdd()
{
    Piclab card;
    card.setType(13);
    card.setSnapCountText(QStringLiteral("3"));
    card.setPicture(picture(100, 120));
    QSignalSpy topAdd(&card, &Piclab::signalTopAdd);
    QSignalSpy add(&card, &Piclab::signalAdd);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&card, &enter);
    QVERIFY(!card.addButton()->isHidden());
    card.addButton()->click();
    QCOMPARE(topAdd.count(), 1);
    // Kind 13 uses the same add button as other kinds but must report through signalTopAdd alone,
    // so both signals are watched.
    QCOMPARE(add.count(), 0);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&card, &leave);
    QVERIFY(card.addButton()->isHidden());
    // QAbstractButton::click() works on a hidden button as well, so the count staying at 1 shows
    // that the card stops listening after the leave.
    card.addButton()->click();
    QCOMPARE(topAdd.count(), 1);
}

void TestPiclab::overlayClickGivesOneSignal()
{
    Piclab card;
    card.setType(8);
    card.setSearchButtonEnabled(true);
    card.resize(100, 110);
    card.setPicture(picture(100, 110));
    QSignalSpy add(&card, &Piclab::signalAdd);
    QSignalSpy temperature(&card, &Piclab::signalTemperature);
    QSignalSpy search(&card, &Piclab::signalSearch);
    QSignalSpy stop(&card, &Piclab::signalStopRefresh);
    QSignalSpy refresh(&card, &Piclab::signalRefresh);
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    // Three full hovers and one more enter make 4 stops and 3 refreshes. If each enter added
    // another connection to the buttons, a single click below would give several signals instead
    // of one.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendEvent(&card, &enter);
        QCoreApplication::sendEvent(&card, &leave);
    }
    QCoreApplication::sendEvent(&card, &enter);
    QCOMPARE(stop.count(), 4);
    QCOMPARE(refresh.count(), 3);
    card.addButton()->click();
    card.temperatureButton()->click();
    card.searchButton()->click();
    QCOMPARE(add.count(), 1);
    QCOMPARE(temperature.count(), 1);
    QCOMPARE(search.count(), 1);
}

void TestPiclab::kind7DeletesOnce()
{
    Piclab card;
    card.setType(7);
    card.resize(120, 120);
    card.setPicture(picture(60, 60));
    QSignalSpy deleted(&card, &Piclab::signalDelete);
    // Each press on the card flips the delete button: shown, hidden, then shown again for the
    // deletion.
    QTest::mouseClick(&card, Qt::LeftButton);
    QVERIFY(!card.deleteButton()->isHidden());
    QTest::mouseClick(&card, Qt::LeftButton);
    QVERIFY(card.deleteButton()->isHidden());
    QTest::mouseClick(&card, Qt::LeftButton);
    card.deleteButton()->click();
    QCOMPARE(deleted.count(), 1);
    QVERIFY(!card.hasPicture());
    // After deletion the path is that of the placeholder and not empty, so hasPicture() is the way
    // to ask whether a real picture is there.
    QCOMPARE(card.getPicPath(), QStringLiteral(":/images/default/layoutmanage/null.png"));
    // Without a picture a press falls through and shows nothing.
    QTest::mouseClick(&card, Qt::LeftButton);
    QVERIFY(card.deleteButton()->isHidden());

    // A second round on the same card: the total must be 2, while a connection left over from the
    // first round would make it 3.
    card.setPicture(picture(60, 60));
    QTest::mouseClick(&card, Qt::LeftButton);
    card.deleteButton()->click();
    QCOMPARE(deleted.count(), 2);
}

void TestPiclab::kind3TickBeforePicture()
{
    Piclab card;
    card.setType(3);
    QSignalSpy ticked(&card, &Piclab::signalTopCheck);
    // Ticking a card without a picture is neither announced nor reported by isTopChecked().
    card.topCheckBox()->setChecked(true);
    QCOMPARE(ticked.count(), 0);
    QVERIFY(!card.isTopChecked());

    // Switched to 4 and back, the box has one connection.
    card.setPicture(picture(40, 40));
    card.setType(4);
    card.setType(3);
    // This counts as a change, and so gives a signal, only because the box is still ticked from
    // the first step. A second connection made by the switch to 4 and back would give two signals
    // here.
    card.topCheckBox()->setChecked(false);
    QCOMPARE(ticked.count(), 1);
    card.topCheckBox()->setChecked(true);
    QCOMPARE(ticked.count(), 2);
    QVERIFY(card.isTopChecked());
}

void TestPiclab::saveAsProposalAndOverwrite()
{
    // Clears the remembered folder, which other tests may have set, so that the first proposal is
    // predictable.
    AppGlobalCache::getInstance()->setLastPictureDir(QString());
    const QString source = picture(30, 30, QStringLiteral("face.png"));
    QDir(m_dir.path()).mkpath(QStringLiteral("out"));
    const QString target = m_dir.filePath(QStringLiteral("out/face.png"));
    {
        // The target already exists with other content, so saving has to replace it; QFile::copy
        // alone refuses an existing target. The block closes the file before the card writes
        // there.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old bytes that must go");
    }
    QString proposed;
    // Stands in for the file dialog: it notes the proposed path and answers at once with the
    // target.
    FaceFileChooser::setChooser([&](FaceFileChooser::Mode mode, QWidget *, const QString &, const QString &path,
                                    const QString &filter) {
        proposed = path;
        // QCOMPARE leaves its function with a bare return, which a lambda returning QString does
        // not allow, so each check sits in a small void lambda. A failure is recorded and the
        // target is still returned.
        [&] { QCOMPARE(int(mode), int(FaceFileChooser::Mode::Save)); }();
        [&] { QCOMPARE(filter, QStringLiteral("*.jpg *.bmp *.png")); }();
        return target;
    });
    Piclab card;
    card.setPicture(source);
    card.slot_savePic();
    // With no remembered folder the proposal is "./" and the name of the source file.
    QCOMPARE(proposed, QStringLiteral("./face.png"));
    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QFile original(source);
    QVERIFY(original.open(QIODevice::ReadOnly));
    // The saved file equals the source byte for byte, so the picture is not encoded anew.
    QCOMPARE(saved.readAll(), original.readAll());
    // The remembered folder ends in a slash, and the second save proposes that folder with the
    // file name added.
    QCOMPARE(AppGlobalCache::getInstance()->getLastPictureDir(), m_dir.filePath(QStringLiteral("out/")));

    card.slot_savePic();
    QCOMPARE(proposed, m_dir.filePath(QStringLiteral("out/face.png")));
}

void TestPiclab::saveAsFailureWarns()
{
    const QString source = picture(30, 30, QStringLiteral("warn.png"));
    // The folder missing/dir is never created, so writing to this path has to fail.
    FaceFileChooser::setChooser([&](FaceFileChooser::Mode, QWidget *, const QString &, const QString &,
                                    const QString &) { return m_dir.filePath(QStringLiteral("missing/dir/x.png")); });
    QWidget window;
    window.resize(300, 300);
    // The window owns the card and deletes it, so the bare pointer needs no delete.
    auto *card = new Piclab(&window);
    card->setPicture(source);
    window.show();
    card->slot_savePic();
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("missing/dir/x.png"))));
    // The toast may appear only after the event loop has run, so its text is polled for up to five
    // seconds. Its kind is read after that, when the toast is known to be there.
    QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("TK_SavePictureFailed"), 5000);
    QCOMPARE(toastKind(), int(ZqMessageBoxFlowDownWidget::Warning));
}

namespace {

// Computes the CRC-32 that PNG chunks carry, bit by bit from the low end, starting from all ones
// and inverted at the end. QImageReader has to accept the header, so the sum must be right.
quint32 crc32Of(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // Where char is signed, a byte above 0x7F would widen to a negative number and disturb the
        // upper bits, hence the cast.
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Lays out one PNG chunk: length, type, data, checksum. The length counts the data alone, 13 for
// the header below and 0 for IEND, while the checksum covers type and data. The type must be four
// characters long.
QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray chunk;
    quint32 length = qToBigEndian(quint32(data.size()));
    chunk.append(reinterpret_cast<const char *>(&length), 4);
    QByteArray body = QByteArray(type) + data;
    chunk.append(body);
    quint32 crc = qToBigEndian(crc32Of(body));
    chunk.append(reinterpret_cast<const char *>(&crc), 4);
    return chunk;
}

} // namespace

void TestPiclab::oversizedPictureRefused()
{
    // A header that announces 20000 x 20000 pixels in a file of a few bytes:
    // decoding it would allocate 1.6 GB.
    QByteArray header;
    // PNG numbers are big-endian: 20000 is 0x4E20 and is written as 00 00 4E 20. The same four
    // bytes serve for width and height.
    const quint32 side = qToBigEndian(quint32(20000));
    header.append(reinterpret_cast<const char *>(&side), 4);
    header.append(reinterpret_cast<const char *>(&side), 4);
    header.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0));
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header)
        + pngChunk("IDAT", qCompress(QByteArray(64, 0)).mid(4)) + pngChunk("IEND", QByteArray());
    const QString path = m_dir.filePath(QStringLiteral("huge.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(png);
    file.close();
    // Shows that Qt can read the size from this header, so the refusals below come from the
    // reader's own bound and not from a damaged file.
    QCOMPARE(QImageReader(path).size(), QSize(20000, 20000));

    QVERIFY(!BoundedImageReader::size(path).isValid());
    QVERIFY(BoundedImageReader::read(path).isNull());
    Piclab card;
    card.setPicture(path);
    QVERIFY(!card.hasPicture());
    // The counterpart: an ordinary small picture is still read, so the reader does not simply
    // refuse everything.
    QVERIFY(!BoundedImageReader::read(picture(20, 20)).isNull());
}

void TestPiclab::linesArePlainText()
{
    Piclab card;
    card.setSecondLabelText(QStringLiteral("<b>x</b>"));
    auto *label = card.findChild<QLabel *>(QStringLiteral("secondLabel"));
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(card.getSecondLabelText(), QStringLiteral("<b>x</b>"));
    card.setSecondLabelToolTip(QStringLiteral("<b>x</b>"));
    // Qt shows a tooltip that looks like HTML as rich text, so the tip must hold the escaped form,
    // while the getter above returns the text as it was set.
    QVERIFY(label->toolTip().contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;")));

    // A line longer than a narrow card ends in "…" and is whole in its tip
    // and for the card's readers; a wider card shows it whole again.
    const QString name = QStringLiteral("Body temperature device 12 <CH1>");
    Piclab narrow;
    narrow.setType(1);
    narrow.setThirdLabelText(name);
    narrow.resize(110, 200);
    narrow.show();
    auto *third = narrow.findChild<QLabel *>(QStringLiteral("thirdLabel"));
    // Shortening follows the layout, which needs the event loop, so the text is polled rather than
    // read once.
    QTRY_VERIFY(third->text().endsWith(QChar(0x2026)));
    QVERIFY(third->fontMetrics().horizontalAdvance(third->text()) <= third->contentsRect().width());
    QVERIFY(third->toolTip().contains(name.toHtmlEscaped()));
    // The getter must give the full line and not the shortened text of the label, or callers would
    // store the "…".
    QCOMPARE(narrow.getThirdLabelText(), name);
    narrow.resize(600, 200);
    QTRY_COMPARE(third->text(), name);
    // The tip exists only while the line is cut; once the whole line fits it is removed.
    QVERIFY(third->toolTip().isEmpty());
}

// The face library's cards (kind 5) name their persons: a name wider than
// the card is shortened with "…" in its middle and is whole in its tip, so
// numbered names stay told apart (they all read "Staff member" when the
// number was cut off).
void TestPiclab::personNamesFitTheirCards()
{
    QList<QString> shown;
    // The cards are held by pointer because a widget cannot be copied; when the vector grows only
    // the pointers move, so the reference to the current card stays valid.
    std::vector<std::unique_ptr<Piclab>> cards;
    for (const QString &name : { QStringLiteral("Staff member 101"), QStringLiteral("Staff member 102"),
             QStringLiteral("Li") }) {
        cards.push_back(std::make_unique<Piclab>());
        Piclab &card = *cards.back();
        card.setType(5);
        card.setFirstLabelText(name);
        card.show();
        auto *label = card.findChild<QLabel *>(QStringLiteral("firstLabel"));
        // The label has its final width only after the window is laid out and shown, so the
        // measuring waits for that.
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QTRY_VERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
        QCOMPARE(card.getFirstLabelText(), name);
        // Whether a name fits depends on the font of the machine, so both outcomes are accepted,
        // each with its own rule for the tip. "Li" must fit in any case, which is checked after
        // the loop.
        if (label->text() != name) {
            QVERIFY(label->text().contains(QChar(0x2026)));
            QVERIFY(label->toolTip().contains(name.toHtmlEscaped()));
        } else {
            QVERIFY(label->toolTip().isEmpty());
        }
        shown << label->text();
    }
    QCOMPARE(shown.at(2), QStringLiteral("Li"));
    QVERIFY2(shown.at(0) != shown.at(1), qPrintable(shown.at(0)));
}

// The picture read on a worker: the placeholder stays until it is ready,
// then the card holds what setPicture would have given; a refused file
// changes nothing, a later call wins, and a card deleted before its picture
// is ready gets nothing.
void TestPiclab::pictureOffTheGuiThread()
{
    const QString wide = picture(400, 200);
    const QString tall = picture(200, 400);
    // Loaded synchronously as the reference for the size that the worker's picture must have.
    Piclab sync;
    sync.setType(13);
    sync.setPicture(wide);

    Piclab card;
    card.setType(13);
    QSignalSpy ready(&card, &Piclab::pictureReady);
    card.setPictureAsync(wide);
    // No event loop has run since the call, so the placeholder must still be there.
    QVERIFY(!card.hasPicture());
    QVERIFY(ready.wait(60000));
    // takeFirst() also empties the spy, so the count below starts at zero.
    QCOMPARE(ready.takeFirst(), QVariantList({ true }));
    QVERIFY(card.hasPicture());
    QCOMPARE(card.getPicPath(), wide);
    QCOMPARE(card.scaledPicture().size(), sync.scaledPicture().size());

    // Two calls in a row: only the second one's picture is shown.
    card.setPictureAsync(wide);
    card.setPictureAsync(tall);
    QVERIFY(ready.wait(60000));
    QTRY_COMPARE(card.getPicPath(), tall);
    // The overtaken first request gives no signal of its own, so one call of pictureReady stands
    // for both requests.
    QCOMPARE(ready.size(), 1);

    const QString broken = m_dir.filePath(QStringLiteral("broken.jpg"));
    // Plain text under an image suffix: the reading fails, the signal carries false, and the card
    // keeps the picture it had.
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    ready.clear();
    card.setPictureAsync(broken);
    QVERIFY(ready.wait(60000));
    QCOMPARE(ready.takeFirst(), QVariantList({ false }));
    QCOMPARE(card.getPicPath(), tall);

    auto *gone = new Piclab;
    gone->setType(13);
    gone->setPictureAsync(wide);
    // Deleted straight after the request, when the worker may still be reading.
    delete gone;
    // Lets the pool finish and then delivers whatever it has queued. There is no value to compare;
    // the test passes if nothing reaches the deleted card and the program runs on.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

CORVANE_TEST_MAIN(TestPiclab)
#include "tst_piclab.moc"
