// The vehicle picture dialog: the plate frame read from the detail answer,
// the plate record panel, the plain picture viewer mode and a language
// change.

#include "CarBigImageWidget.h"
#include "CorvaneTestMain.h"
#include "KPTClientAIManager.h"
#include "PlatformHarness.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <memory>

namespace {
// Only the rectangle text is filled in, the one field these frame cases vary.
FaceImageInfo entry(const char *rect)
{
    FaceImageInfo info;
    info.rect = rect;
    return info;
}

// The texts are read by position, so their order must be kept: 3 is the camera, 5 the library, 6
// the time, 7 and 8 the validity's two ends. Position 2 stays empty here and is set by the test
// that needs a local picture path.
OstrelSnapRetrieval recordWith(const QString &library, const QString &from, const QString &until)
{
    OstrelSnapRetrieval record;
    record.texts = { "YXA-0001", "", "", "Gate camera", "DEV00001_001", library.toStdString(),
        "2026-12-01 08:00:00", from.toStdString(), until.toStdString(), "" };
    // The plate number travels in the vehicle part of the record, not among the texts.
    record.vehicle.plate_number = "A12345";
    return record;
}
} // namespace

// Apart from the last test, which logs in to the demo platform, these run without one: they pass
// -1 as the server handle or show a picture from disk.
class TestCarBigImage : public QObject
{
    Q_OBJECT

private slots:
    void plateFrame_data();
    void plateFrame();
    void panelTexts_data();
    void panelTexts();
    void languageChangeKeepsValues();
    void plainPictureIsStretched();
    void detailAskedByRemoteAddressAndFrameDropped();
};

// An entry reads x-y-width-height, and the frame is widened by 3 pixels to the left and top only:
// 100-50-80-20 becomes x 97, y 47, width 83, height 23, so the right edge stays at 180 and the
// bottom at 70.
void TestCarBigImage::plateFrame_data()
{
    QTest::addColumn<QList<FaceImageInfo>>("entries");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("one") << QList<FaceImageInfo>{ entry("100-50-80-20") } << QRect(97, 47, 83, 23);
    // The final entry has three parts and is passed over, so the second one, not the first, gives
    // the frame.
    QTest::newRow("last four-part wins")
        << QList<FaceImageInfo>{ entry("100-50-80-20"), entry("10-10-30-30"), entry("1-2-3") }
        << QRect(7, 7, 33, 33);
    // Covers too few parts, four parts that are not numbers, and empty text.
    QTest::newRow("none reads") << QList<FaceImageInfo>{ entry("1-2-3"), entry("a-b-c-d"), entry("") }
                                << QRect(0, 0, 0, 0);
}

void TestCarBigImage::plateFrame()
{
    QFETCH(QList<FaceImageInfo>, entries);
    QFETCH(QRect, expected);
    QCOMPARE(CarBigImageWidget::plateRectFromEntries(entries), expected);
}

// The validity text depends on today's date, so the cases use years far in the past or future.
// Expected words are the untranslated TK_ keys. Only a record without a library offers the add
// button.
void TestCarBigImage::panelTexts_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("until");
    QTest::addColumn<QString>("validity");
    QTest::addColumn<bool>("addShown");
    const QString permanent = QStringLiteral("1970-01-01 00:00:00");
    QTest::newRow("no library") << QString() << QString() << QString() << "---" << true;
    // Both ends lie in the past, yet this pair must read as permanent and not as expired.
    QTest::newRow("permanent") << "Residents" << permanent << permanent << "TK_PermanentValidity" << false;
    QTest::newRow("expired") << "Residents" << "2001-01-01 00:00:00" << "2002-01-01 00:00:00"
                             << "TK_HaveExpired" << false;
    QTest::newRow("not yet") << "Residents" << "2098-01-01 00:00:00" << "2099-01-01 00:00:00"
                             << "TK_NotYetValid" << false;
    QTest::newRow("inside") << "Residents" << "2001-01-01 00:00:00" << "2099-01-01 00:00:00"
                            << "2001-01-01 00:00:00~2099-01-01 00:00:00" << false;
}

void TestCarBigImage::panelTexts()
{
    QFETCH(QString, library);
    QFETCH(QString, from);
    QFETCH(QString, until);
    QFETCH(QString, validity);
    QFETCH(bool, addShown);
    CarBigImageWidget dialog(nullptr);
    dialog.setSnapInfo(recordWith(library, from, until), -1, QString());
    // A child of a hidden window never counts as visible, so without this the check for a shown
    // add button would fail.
    dialog.show();
    QCOMPARE(dialog.findChild<QLabel *>("labelValidTime")->text(), validity);
    QCOMPARE(dialog.findChild<QLabel *>("labelLicensePlateLib")->text(), library);
    QCOMPARE(dialog.findChild<QLabel *>("labelCamera")->text(), QStringLiteral("Gate camera"));
    QCOMPARE(dialog.findChild<QLabel *>("labelLicensePlate")->text(), QStringLiteral("A12345"));
    QCOMPARE(dialog.findChild<QPushButton *>("pushButtonAddToLib")->isVisible(), addShown);
    // With no server handle and no picture address there is no detail answer to take a frame from.
    QCOMPARE(dialog.plateRect(), QRect(0, 0, 0, 0));
}

// Guards against a retranslation that puts the labels' initial texts back over the record's
// values.
void TestCarBigImage::languageChangeKeepsValues()
{
    CarBigImageWidget dialog(nullptr);
    dialog.setSnapInfo(recordWith(QString(), QString(), QString()), -1, QString());
    QStringList shown;
    for (const char *name : { "labelCamera", "labelTime", "labelLicensePlate", "labelValidTime" })
        shown << dialog.findChild<QLabel *>(name)->text();
    // Without this, labels that were never filled would compare equal and the test would prove
    // nothing.
    QVERIFY(!shown.first().isEmpty());
    // Sent directly, so the dialog has handled the change by the time the call returns.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&dialog, &change);
    QStringList after;
    for (const char *name : { "labelCamera", "labelTime", "labelLicensePlate", "labelValidTime" })
        after << dialog.findChild<QLabel *>(name)->text();
    QCOMPARE(after, shown);
    QCOMPARE(dialog.findChild<QLabel *>("label_2")->text(), QStringLiteral("TK_ViewBigImage"));
}

// A square picture shows whether the proportions are dropped: 400 by 400 must come out as 1080 by
// 750.
void TestCarBigImage::plainPictureIsStretched()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("square.jpg");
    QImage square(400, 400, QImage::Format_RGB32);
    square.fill(Qt::darkGreen);
    QVERIFY(square.save(path));
    CarBigImageWidget dialog(nullptr);
    dialog.hidePlateInfo();
    dialog.setImagePath(path);
    dialog.show();
    const QPixmap shown = dialog.findChild<QLabel *>("bigImage")->pixmap(Qt::ReturnByValue);
    QCOMPARE(shown.size(), QSize(1080, 750));
    QVERIFY(!dialog.findChild<QWidget *>("widget")->isVisible());
    // Setting a picture again must not bring the hidden panel back.
    dialog.setImagePath(path);
    QVERIFY(!dialog.findChild<QWidget *>("widget")->isVisible());
}

void TestCarBigImage::detailAskedByRemoteAddressAndFrameDropped()
{
    PlatformHarness platform;
    QVERIFY(platform.login());
    const int handle = KPTClientAIManager::getInstance()->getYXAServerHandle(QStringLiteral("YXA-0001"));
    QVERIFY(handle >= 0);
    CarBigImageWidget dialog(nullptr);
    // The local copy lies under a folder named "pic/": the address asked
    // for is still the one the page hands over.
    OstrelSnapRetrieval record = recordWith(QString(), QString(), QString());
    // The path holds "pic/" twice. Cutting it there would give store/pic/attr/x/full.jpg or
    // attr/x/full.jpg, and neither matches the numbered addresses asked for below.
    record.texts[2] = "/home/op/pic/store/pic/attr/x/full.jpg";
    QString framed;
    // Not every snapshot need answer with a frame, so ids are tried until one does; the address
    // sent is checked on each try.
    for (int id = 1; id <= 60 && framed.isEmpty(); ++id) {
        const QString remote = QStringLiteral("attr/%1/full.jpg").arg(id);
        dialog.setSnapInfo(record, handle, remote);
        // The last journal entry is taken as this call's request, which relies on the query being
        // sent before setSnapInfo returns.
        const QJsonObject sent = platform.journalOf("OstrelGetDetailImageInfoRequestMessage")
                                     .last().toObject().value("fields").toObject();
        QCOMPARE(sent.value("image_url").toString(), remote);
        if (!dialog.plateRect().isEmpty())
            framed = remote;
    }
    QVERIFY2(!framed.isEmpty(), "no seeded snapshot answered a frame");
    // A refused detail query for the next record leaves no frame behind.
    QVERIFY(platform.control({ "answer", "--class", "OstrelGetDetailImageInfoRequestMessage", "--code",
        "-6047", "--times", "1" }));
    // The same dialog asks again for the address that just gave a frame, so an empty frame can
    // only come from the refusal and not from a picture without a plate.
    dialog.setSnapInfo(record, handle, framed);
    QCOMPARE(dialog.plateRect(), QRect(0, 0, 0, 0));
}

CORVANE_TEST_MAIN(TestCarBigImage)
#include "tst_carbigimage.moc"
