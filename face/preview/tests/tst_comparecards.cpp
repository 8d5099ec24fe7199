/*
 * Feeds hand-made records to the preview widgets and reads back their labels, row order, signals
 * and dialogs. card() builds a comparison record and picture() supplies one snapshot file for all
 * strip tests, while a logged-in platform harness lives as long as the class runs. The card list
 * and the snapshot strip both put the newest record in row 0 and push the oldest out at the end.
 * The settings tests share the single AppConfigHelper instance, so what one of them stores is
 * still there for the next, and their order matters.
 */
#include "AppConfigHelper.h"
#include "CircleWidget.h"
#include "CompareWidget.h"
#include "CompareWidgetItem.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "FolderInPlace.h"
#include "NeighbourRegistry.h"
#include "OverTemperatureProcessDialog.h"
#include "Piclab.h"
#include "PlatformHarness.h"
#include "PreviewSettings.h"
#include "SnapWidget.h"
#include "ToastSeen.h"
#include "ZqSwitchControl.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The comparison cards and their list, the snapshot strip and the preview
// settings.
class TestCompareCards : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void listKeepsThirty();
    void strangerCard();
    void registeredCard();
    void temperature_data();
    void temperature();
    void recognitionFollowsDelay();
    void cardSizes();
    void attendanceCardsNeedTheirFactory();
    void stripKeepsThirtyAndMarksTemperature();
    void stripDropsWhileHovering();
    void stripDoubleClick();
    void processedAlarms_data();
    void processedAlarms();
    void settingsDefaultsAndModes();
    void settingsWriteOutcome_data();
    void settingsWriteOutcome();

private:
    QString picture();
    static CompareCardInfo card(int personId, double temperature = 0, int alarmFlag = 0);
    std::unique_ptr<PlatformHarness> m_platform;
    QTemporaryDir m_dir;
};

void TestCompareCards::initTestCase()
{
    initCorvaneResources();
    qRegisterMetaType<AIPreviewFullScreenParam>("AIPreviewFullScreenParam");
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    // Holds for the cards of all tests. It is short so that the wait for a recognition is brief,
    // but not zero, since recognitionFollowsDelay needs the signal to come after the card is
    // added.
    CompareWidgetItem::setRecognitionDelayForTest(20);
}

void TestCompareCards::cleanupTestCase()
{
    m_platform.reset();
}

QString TestCompareCards::picture()
{
    const QString path = m_dir.filePath(QStringLiteral("snap.png"));
    // Written on the first call and reused afterwards. The path stays the same, so
    // stripDoubleClick can compare the editor's picture with a fresh call.
    if (!QFileInfo::exists(path)) {
        QImage image(100, 120, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        image.save(path);
    }
    return path;
}

CompareCardInfo TestCompareCards::card(int personId, double temperature, int alarmFlag)
{
    CompareCardInfo info;
    info.snap.source.channel_uid = "DEV00013_001";
    info.snap.source.snap_time = "2026-12-14 04:00:07";
    // Without a temperature the alarm flag is dropped too: card(2, 0, 1) gives a record with
    // neither, and its label stays hidden.
    if (temperature > 0) {
        info.snap.source.temperature_valid = 1;
        info.snap.source.temperature = temperature;
        info.snap.source.alarm_flag = alarmFlag;
    }
    info.match.person_id = personId;
    // -99999 stands for a face that matched nobody; group, similarity and archive then keep their
    // defaults.
    if (personId != -99999) {
        info.match.group_id = 4;
        info.match.similarity = 0.93f;
        info.match.archive.set_name("Bruno Li");
        info.match.archive.set_gender(1);
        info.match.archive.set_birthday("1990-01-01 00:00:00");
    }
    return info;
}

void TestCompareCards::listKeepsThirty()
{
    CompareWidget list;
    // One card more than the list holds. The seconds are padded to two digits, so the times run
    // from 04:00:00 to 04:00:30, and the card of 04:00:00 is the one pushed out.
    for (int i = 0; i < 31; ++i) {
        CompareCardInfo info = card(2);
        info.snap.source.snap_time = QStringLiteral("2026-12-14 04:00:%1").arg(i, 2, 10, QChar('0')).toStdString();
        list.addCompareItem(info);
    }
    QCOMPARE(list.listWidget()->count(), 30);
    auto *newest = qobject_cast<CompareWidgetItem *>(list.listWidget()->itemWidget(list.listWidget()->item(0)));
    QCOMPARE(newest->info().snap.source.snap_time, std::string("2026-12-14 04:00:30"));
    auto *oldest = qobject_cast<CompareWidgetItem *>(list.listWidget()->itemWidget(list.listWidget()->item(29)));
    QCOMPARE(oldest->info().snap.source.snap_time, std::string("2026-12-14 04:00:01"));
}

void TestCompareCards::strangerCard()
{
    CompareCardInfo info = card(-99999);
    // The third label joins gender and age with a slash. Gender 0 has no text, which leaves "/30";
    // further down, age 0 drops the slash as well and leaves "TK_Male" alone.
    info.snap.gender = 0;
    info.snap.age = 30;
    CompareWidgetItem item(info, nullptr, 11);
    QCOMPARE(item.personCard()->getSecondLabelText(), QStringLiteral("TK_unregistered"));
    QCOMPARE(item.personCard()->getThirdLabelText(), QStringLiteral("/30"));
    QCOMPARE(item.gauge()->value(), 0);
    QVERIFY(item.personName().isEmpty());
    info.snap.gender = 1;
    info.snap.age = 0;
    CompareWidgetItem male(info, nullptr, 11);
    QCOMPARE(male.personCard()->getThirdLabelText(), QStringLiteral("TK_Male"));
}

void TestCompareCards::registeredCard()
{
    CompareCardInfo info = card(2);
    // Markup in a name has to appear letter by letter. The text format is checked too, because a
    // label left to detect the format would render this as bold.
    info.match.archive.set_name("<b>x</b>");
    CompareWidgetItem item(info, nullptr, 11);
    // The similarity of 0.93 becomes whole percent on the gauge, and the caption keeps only the
    // time part of snap_time.
    QCOMPARE(item.gauge()->value(), 93);
    QCOMPARE(item.gauge()->caption(), QStringLiteral("04:00:07"));
    // card() sets nothing but group_id 4, so these names are looked up and not passed in.
    QCOMPARE(item.personCard()->getSecondLabelText(), QStringLiteral("Staff/Office"));
    // The birthday is the first of January, so the difference of the years equals the real age on
    // any day of the year.
    const int age = QDate::currentDate().year() - 1990;
    QCOMPARE(item.personCard()->getThirdLabelText(), QStringLiteral("<b>x</b>/TK_Male/%1").arg(age));
    QCOMPARE(item.personCard()->findChild<QLabel *>("thirdLabel")->textFormat(), Qt::PlainText);
    QCOMPARE(item.snapCard()->getType(), 11);
    // No text comes out for a date that does not exist, here month 13, nor for a birth year equal
    // to the current one, which would give age 0.
    QCOMPARE(CompareWidgetItem::ageText("1990-13-01 00:00:00", QDate(2026, 1, 1)), QString());
    QCOMPARE(CompareWidgetItem::ageText("2026-01-01 00:00:00", QDate(2026, 6, 1)), QString());
}

void TestCompareCards::temperature_data()
{
    QTest::addColumn<int>("alarmFlag");
    QTest::addColumn<QString>("colour");
    // Both rows use the same temperature, so the colour can only follow the alarm flag.
    QTest::newRow("normal") << 0 << "#00ff00";
    QTest::newRow("alarm") << 1 << "#ff0000";
}

void TestCompareCards::temperature()
{
    QFETCH(int, alarmFlag);
    QFETCH(QString, colour);
    CompareWidgetItem item(card(2, 37.56, alarmFlag), nullptr, 11);
    const QString text = item.temperatureLabel()->text();
    // The value is cut after one decimal, not rounded: 37.56 shows as 37.5, where rounding would
    // give 37.6.
    QVERIFY2(text.contains(QStringLiteral("37.5°C")), qPrintable(text));
    QVERIFY2(text.contains(colour), qPrintable(text));
    // The card is never shown, so isVisible() would be false either way; isHidden() tells whether
    // the label itself was hidden.
    QVERIFY(!item.temperatureLabel()->isHidden());
    CompareWidgetItem plain(card(2), nullptr, 11);
    QVERIFY(plain.temperatureLabel()->isHidden());
}

void TestCompareCards::recognitionFollowsDelay()
{
    CompareWidget list;
    QSignalSpy recognised(&list, &CompareWidget::faceRecognitionSuccess);
    list.addCompareItem(card(2, 37.8, 1));
    // No event is processed between adding and this check, so it proves that the signal does not
    // come from within addCompareItem.
    QCOMPARE(recognised.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(recognised.count(), 1, 5000);
    QCOMPARE(recognised.first().at(0).toString(), QStringLiteral("Bruno Li"));
    QCOMPARE(recognised.first().at(1).toString(), QStringLiteral("37.8"));
    QCOMPARE(recognised.first().at(2).toBool(), true);
    // A card removed before its delay says nothing: the card added after it
    // is the next to speak.
    list.addCompareItem(card(2));
    // The new card sits in row 0 and is deleted before its delay can run out, as no events were
    // processed since it was added. Had it spoken all the same, the second signal would carry
    // "Bruno Li" and not the marker's name.
    delete list.listWidget()->itemWidget(list.listWidget()->item(0));
    CompareCardInfo marker = card(3);
    marker.match.archive.set_name("Marker Card");
    list.addCompareItem(marker);
    QTRY_COMPARE_WITH_TIMEOUT(recognised.count(), 2, 5000);
    QCOMPARE(recognised.last().at(0).toString(), QStringLiteral("Marker Card"));
}

void TestCompareCards::cardSizes()
{
    CompareWidget list;
    list.addCompareItem(card(2));
    // The card is already in the list, so the new size has to reach both the item's hint and the
    // widget on it. Updating one alone would leave the card cut off or with a gap.
    list.setCardSizeType(1);
    QCOMPARE(list.listWidget()->item(0)->sizeHint(), QSize(280, 130));
    QCOMPARE(list.listWidget()->itemWidget(list.listWidget()->item(0))->size(), QSize(280, 130));
    // A type the list has no size for must not break the layout: the size still reads 280 by 130
    // and the list keeps room for that width.
    list.setCardSizeType(5);
    QCOMPARE(list.cardSize(), QSize(280, 130));
    QCOMPARE(list.listWidget()->minimumWidth(), 280);
}

namespace {

// Stands in for the attendance page's card.
class FakeAttendanceCard : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

signals:
    // The list receives this card as a plain QWidget and cannot know its class, so it can find the
    // signal only by name and argument types. Changing either here would cut the forwarding to
    // CompareWidget::attendanceSuccess.
    void attendanceSuccess(QString name, QString time, int type);
};

} // namespace

void TestCompareCards::attendanceCardsNeedTheirFactory()
{
    CompareWidget list;
    // Announced before the call that causes it. Qt Test also fails the test if the warning never
    // comes, so this checks that a missing factory is reported.
    QTest::ignoreMessage(QtWarningMsg, "CompareWidget::addAttendanceCard no attendance card is registered");
    list.addAttendanceCard(card(2));
    QCOMPARE(list.listWidget()->count(), 0);

    QVariantList given;
    NeighbourRegistry::registerNeighbour(NeighbourRegistry::AttendanceCard,
        [&given](QWidget *parent, const QVariantList &args) -> QWidget * {
            given = args;
            return new FakeAttendanceCard(parent);
        });
    // Set before the card is made, because the factory is told the width: type 2 gives 448 by 208,
    // and 448 arrives as the second argument.
    list.setCardSizeType(2);
    QSignalSpy attended(&list, &CompareWidget::attendanceSuccess);
    list.addAttendanceCard(card(2));
    // The factory writes to a local variable of this test. It is removed before the next check,
    // since a failing QCOMPARE returns at once and would leave the registry holding a reference to
    // a variable that is gone.
    NeighbourRegistry::registerNeighbour(NeighbourRegistry::AttendanceCard, nullptr);
    QCOMPARE(list.listWidget()->count(), 1);
    QCOMPARE(given.size(), 3);
    QCOMPARE(given.at(0).value<CompareCardInfo>().match.person_id, 2);
    QCOMPARE(given.at(1).toInt(), 448);
    QWidget *made = list.listWidget()->itemWidget(list.listWidget()->item(0));
    QCOMPARE(made->size(), QSize(448, 208));
    emit static_cast<FakeAttendanceCard *>(made)->attendanceSuccess("Bruno Li", "08:00:00", 2);
    QCOMPARE(attended.count(), 1);
}

void TestCompareCards::stripKeepsThirtyAndMarksTemperature()
{
    SnapWidget strip;
    // The ids run from 0 to 30 and the strip keeps thirty, so row 0 holds id 30, row 29 holds id
    // 1, and id 0 has dropped out.
    for (int i = 0; i < 31; ++i) {
        OstrelSnapTargetSource source;
        source.alarm_id = i;
        source.temperature_valid = 1;
        source.temperature = 38.2;
        strip.appendPersonInfo(picture(), source);
    }
    QCOMPARE(strip.listWidget()->count(), 30);
    Piclab *newest = strip.cardAt(0);
    // A measured face gets type 8, one without a temperature type 6, as stripDropsWhileHovering
    // checks.
    QCOMPARE(newest->getType(), 8);
    // The property name must be spelled exactly as the strip sets it; an unknown name yields an
    // empty variant and so a default record, not an error.
    QCOMPARE(newest->property("snapFaceSouce").value<OstrelSnapTargetSource>().alarm_id, 30);
    QCOMPARE(strip.cardAt(29)->property("snapFaceSouce").value<OstrelSnapTargetSource>().alarm_id, 1);
    const QString mark = newest->markLabel()->text();
    // The alarm flag is never set in this loop, yet the mark is expected in red.
    QVERIFY2(mark.contains(QStringLiteral("38.2°C")) && mark.contains(QStringLiteral("#ff0000")), qPrintable(mark));
}

void TestCompareCards::stripDropsWhileHovering()
{
    SnapWidget strip;
    OstrelSnapTargetSource source;
    strip.appendPersonInfo(picture(), source);
    QCOMPARE(strip.cardAt(0)->getType(), 6);
    // The events are sent straight to the card, so the test does not depend on where the real
    // pointer is.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(strip.cardAt(0), &enter);
    QVERIFY(!strip.isRefreshing());
    // A snapshot that comes during hovering is lost, not queued: the one added after the pointer
    // leaves brings the count to 2, not 3.
    strip.appendPersonInfo(picture(), source);
    QCOMPARE(strip.listWidget()->count(), 1);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(strip.cardAt(0), &leave);
    strip.appendPersonInfo(picture(), source);
    QCOMPARE(strip.listWidget()->count(), 2);
}

// A measured face opens the over-temperature dialog, any other face the
// person editor.
void TestCompareCards::stripDoubleClick()
{
    SnapWidget strip;
    OstrelSnapTargetSource plain;
    strip.appendPersonInfo(picture(), plain);
    OstrelSnapTargetSource measured;
    measured.temperature_valid = 1;
    measured.temperature = 38.2;
    measured.alarm_flag = 1;
    measured.alarm_id = 7;
    // Added last, so the measured face is in row 0 and takes the first double click.
    strip.appendPersonInfo(picture(), measured);
    QTest::mouseDClick(strip.cardAt(0), Qt::LeftButton);
    auto *dialog = qobject_cast<OverTemperatureProcessDialog *>(strip.alarmDialog());
    QVERIFY(dialog);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 5000);
    // The snapshot is shown on its own page, not queued as a pending alarm.
    QCOMPARE(dialog->pendingCount(), 0);
    QCOMPARE(dialog->dialogType(), 0);
    // The person editor is created only when a face without a temperature is opened, so there must
    // be none yet.
    QVERIFY(!strip.addPersonDialog());
    // Once processed there, its card leaves the strip.
    emit dialog->signalProcessFinished({ measured });
    QCOMPARE(strip.listWidget()->count(), 1);
    dialog->hide();
    // With the measured card gone, the plain one has moved up to row 0, so the same position now
    // opens the editor.
    QTest::mouseDClick(strip.cardAt(0), Qt::LeftButton);
    QVERIFY(strip.addPersonDialog());
    QTRY_VERIFY_WITH_TIMEOUT(strip.addPersonDialog()->isVisible(), 5000);
    QCOMPARE(strip.addPersonDialog()->picturePath(), picture());
    QVERIFY(strip.addPersonDialog()->isAddMode());
}

void TestCompareCards::processedAlarms_data()
{
    QTest::addColumn<QList<int>>("processed");
    QTest::addColumn<QList<int>>("left");
    // The strip starts as 13, 12, 11, 10. Removing 12 from row 1 moves 11 into that row, so a walk
    // that steps on after a removal would miss it. The other rows make sure that a repeated id
    // takes no second card with it and that an unknown id removes nothing.
    QTest::newRow("adjacent pair") << QList<int> { 11, 12 } << QList<int> { 13, 10 };
    QTest::newRow("same id twice") << QList<int> { 11, 11 } << QList<int> { 13, 12, 10 };
    QTest::newRow("unknown id") << QList<int> { 99 } << QList<int> { 13, 12, 11, 10 };
}

void TestCompareCards::processedAlarms()
{
    QFETCH(QList<int>, processed);
    QFETCH(QList<int>, left);
    SnapWidget strip;
    for (int id : { 10, 11, 12, 13 }) {
        OstrelSnapTargetSource source;
        source.alarm_id = id;
        strip.appendPersonInfo(picture(), source);
    }
    QVector<OstrelSnapTargetSource> done;
    for (int id : processed) {
        OstrelSnapTargetSource record;
        record.alarm_id = id;
        done.append(record);
    }
    // Called directly with bare records: only alarm_id is filled in, so the cards have to be found
    // by that alone.
    strip.slotOverTempAlarmProcessFinished(done);
    QList<int> ids;
    for (int row = 0; row < strip.listWidget()->count(); ++row)
        ids << strip.cardAt(row)->property("snapFaceSouce").value<OstrelSnapTargetSource>().alarm_id;
    QCOMPARE(ids, left);
}

void TestCompareCards::settingsDefaultsAndModes()
{
    PreviewSettings dialog;
    // Loads the stored values into the controls. It is called by hand because this dialog is never
    // shown.
    dialog.doAfterWidgetShow();
    auto *mode = dialog.findChild<QComboBox *>("comboBoxFullScreenMode");
    auto *size = dialog.findChild<QComboBox *>("comboBoxCardSize");
    auto *stranger = dialog.findChild<ZqSwitchControl *>("widgetStranger");
    auto *speech = dialog.findChild<ZqSwitchControl *>("widgetSpeech");
    // These defaults hold only while nothing has been stored. Qt Test runs the slots in the order
    // they are declared, so this test has to stay ahead of settingsWriteOutcome.
    QCOMPARE(mode->currentIndex(), 0);
    QCOMPARE(size->currentIndex(), 0);
    QVERIFY(stranger->isToggled());
    QVERIFY(speech->isToggled());

    // Cancel stores nothing.
    mode->setCurrentIndex(1);
    dialog.on_pushButtonCancel_clicked();
    QCOMPARE(AppConfigHelper::getInstance()->getAIPreviewFullScreenParam().displayMode, 0);

    dialog.doAfterWidgetShow();
    QSignalSpy changed(&dialog, &PreviewSettings::ParmChanged);
    // The size is chosen before the mode, because mode 1 disables the size box. The size of 2 must
    // be stored all the same.
    size->setCurrentIndex(2);
    mode->setCurrentIndex(1);
    QVERIFY(!size->isEnabled());
    speech->setToggled(false);
    dialog.on_pushButtonOK_clicked();
    QCOMPARE(changed.count(), 1);
    const AIPreviewFullScreenParam stored = AppConfigHelper::getInstance()->getAIPreviewFullScreenParam();
    QCOMPARE(stored.cardSize, 2);
    QCOMPARE(stored.displayMode, 1);
    // Never touched in this test, so it also shows that OK keeps the values nobody changed.
    QCOMPARE(stored.stranger, true);
    QCOMPARE(stored.speech, false);
}

void TestCompareCards::settingsWriteOutcome_data()
{
    QTest::addColumn<bool>("isWritable");
    QTest::newRow("written") << true;
    QTest::newRow("config.ini cannot be written") << false;
}

// OK says what happened to the file: a write that failed is no success, and
// the preview keeps its settings.
void TestCompareCards::settingsWriteOutcome()
{
    QFETCH(bool, isWritable);
    PreviewSettings dialog;
    dialog.show();
    dialog.doAfterWidgetShow();
    QSignalSpy changed(&dialog, &PreviewSettings::ParmChanged);
    // Declared outside the branch so that the block on the file lasts through OK and all the
    // checks, and ends with the test.
    std::unique_ptr<FolderInPlace> blocked;
    if (!isWritable) {
        blocked = std::make_unique<FolderInPlace>(AppConfigHelper::getInstance()->getConfigFilePath());
        QVERIFY(blocked->isInPlace());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("AppConfigHelper::setAIPreviewFullScreenParam cannot write.*"));
    }
    // The previous test stored mode 1, which disables this box, but setting the index from code
    // works on a disabled box too.
    dialog.findChild<QComboBox *>("comboBoxCardSize")->setCurrentIndex(1);
    dialog.on_pushButtonOK_clicked();
    QTRY_COMPARE(toastText(), isWritable ? QStringLiteral("TK_SaveSuccess") : QStringLiteral("TK_SaveFail"));
    QCOMPARE(toastKind(),
        int(isWritable ? ZqMessageBoxFlowDownWidget::Success : ZqMessageBoxFlowDownWidget::Warning));
    // ParmChanged tells listeners to take over the new settings, so it must stay silent when
    // nothing was stored.
    QCOMPARE(changed.count(), isWritable ? 1 : 0);
    // Kept, the dialog closes; not kept, it stays for another try.
    QCOMPARE(dialog.isVisible(), !isWritable);
}

CORVANE_TEST_MAIN(TestCompareCards)
#include "tst_comparecards.moc"
