/*
 * Drives a message dialog, a drop-down toast with its history, and a waiting indicator through
 * their public calls, then reads the outcome from child widgets found by object name. The toast
 * tests share what instance() returns and one ToastHistory, so cleanup() has to take both back
 * before the next test. Delays, animations and deferred deletion need the event loop, so those
 * checks poll with the QTRY macros instead of sleeping. Tips set on a BaseWidget appear after a
 * delay, while showMessage() puts the toast up before it returns.
 */
#include "BaseWidget.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "StyleSheet.h"
#include "TimerMarker.h"
#include "ToastHistory.h"
#include "ZqLoaddingWidget.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqMessageDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QHeaderView>
#include <QSequentialAnimationGroup>
#include <QTableWidget>
#include <QtTest>

namespace {

// Compares pixel by pixel. The file's image is converted first because QImages of different
// formats are not equal. The null check keeps a label without a picture from matching a path that
// failed to load, since two null images are equal.
bool showsImage(const QLabel *label, const QString &path)
{
    const QImage shown = label->pixmap(Qt::ReturnByValue).toImage();
    return !shown.isNull() && shown == QImage(path).convertToFormat(shown.format());
}

// Searches all descendants, not just direct children. The object names are part of what these
// tests rely on: findChild gives null for a name no label carries.
QLabel *childLabel(QWidget *w, const char *name)
{
    return w->findChild<QLabel *>(QString::fromLatin1(name));
}

} // namespace

// QtTest finds the tests by their place under "private slots" and runs them in the order declared.
// A slot ending in _data supplies the rows for the slot of the same name.
class TestFeedback : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test. The resources come first: the ":images/..." paths compared
    // below are Qt resource paths, which load as null images until their resource is registered.
    void initTestCase()
    {
        initCorvaneResources();
        loadDefaultStyleSheet();
    }
    // Runs after each test function and after each data row, failed ones included. The test's
    // local widgets are already destroyed by then, so detachMessage() may find no toast left.
    void cleanup()
    {
        ZqMessageBoxFlowDownWidget::detachMessage();
        ToastHistory::instance()->clear();
        // Deferred deletions otherwise wait for the event loop; forcing them here keeps a toast
        // released by one test from living on into the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void unknownDialogTypeStaysHidden();
    void informationHidesCancel();
    void questionAfterInformationShowsCancel();
    void confirmClosesThenEmits();
    void languageChangeEmptiesTheShownTexts();
    void yesNoButtons();
    void dialogOpensOverItsWindow();

    void toastAppearsOnThePageAfterTheDelay();
    void toastHidesAfterItsShowTime();
    void toastPaintsItsOwnBackground();
    void secondTipWithinTheDelayShowsTheSecondText();
    void closedDialogLeavesThePageToast();
    void toastWhereSeenFollowsTheShownWindow();
    void destroyedPageLeavesNoToastBehind();
    void destroyedPlainParentLeavesNoDanglingToast();
    void toastKindsPickTheirIconAndStay_data();
    void toastKindsPickTheirIconAndStay();
    void clickDismissesTheToast();
    void toastRestsBelowATablesHeader();
    void longToastWrapsInsideItsWindow();
    void historyKeepsWhatWasShown();

    void waitingWithTimeoutFinishesAtTheFourthTick();
    void waitingWithoutTimeoutEmitsNothing();
    void waitingIsCentredOnItsParent();
};

void TestFeedback::unknownDialogTypeStaysHidden()
{
    ZqMessageDialog dialog;
    // Kinds 0, 1 and 2 are the ones the other tests show; 3 is the first value past them. The
    // title must stay empty too, so the kind is refused before any text is written.
    dialog.showMessage("T", "M", 3);
    QVERIFY(!dialog.isVisible());
    QVERIFY(childLabel(&dialog, "labelTitle")->text().isEmpty());
}

void TestFeedback::informationHidesCancel()
{
    ZqMessageDialog dialog;
    dialog.showMessage("T", "M", 0);
    // This check gives the next one its meaning: children of a hidden dialog report isVisible() as
    // false, so the Cancel check would pass for a dialog that never opened.
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.findChild<QPushButton *>("pushButtonCancel")->isVisible());
    QVERIFY(dialog.findChild<QPushButton *>("pushButtonConfirm")->isVisible());
    QVERIFY(showsImage(childLabel(&dialog, "labelIcon"), ":images/default/common/messageTip.png"));
    QCOMPARE(childLabel(&dialog, "labelTitle")->text(), QString("T"));
    QCOMPARE(childLabel(&dialog, "labelMessage")->text(), QString("M"));
    // The literal key is expected, so this holds only while no translation is installed in the
    // test.
    QCOMPARE(dialog.findChild<QPushButton *>("pushButtonConfirm")->text(), QString("TK_OK"));
}

void TestFeedback::questionAfterInformationShowsCancel()
{
    // One dialog object serves both messages, so nothing the first kind set, neither its icon nor
    // its buttons, may carry over into the question. The first message is of kind 2, the one with
    // the warning icon.
    ZqMessageDialog dialog;
    dialog.showMessage("T", "M", 2);
    QVERIFY(showsImage(childLabel(&dialog, "labelIcon"), ":images/default/common/warningTip.png"));
    dialog.close();
    dialog.showMessage("Delete?", "Really?", 1);
    QVERIFY(dialog.findChild<QPushButton *>("pushButtonCancel")->isVisible());
    QVERIFY(showsImage(childLabel(&dialog, "labelIcon"), ":images/default/common/requestTip.png"));
}

void TestFeedback::confirmClosesThenEmits()
{
    ZqMessageDialog dialog;
    // Starts as true so that the test also fails if the signal never arrives. The lambda reads the
    // state during the emit, which a check after the click could not tell apart from closing
    // afterwards.
    bool wasVisibleAtSignal = true;
    connect(&dialog, &ZqMessageDialog::signalConfirmed, [&] { wasVisibleAtSignal = dialog.isVisible(); });
    QSignalSpy confirmed(&dialog, &ZqMessageDialog::signalConfirmed);
    QSignalSpy canceled(&dialog, &ZqMessageDialog::signalCanceled);
    dialog.showMessage("T", "M", 1);
    QTest::mouseClick(dialog.findChild<QPushButton *>("pushButtonConfirm"), Qt::LeftButton);
    QCOMPARE(confirmed.count(), 1);
    QCOMPARE(canceled.count(), 0);
    QVERIFY(!wasVisibleAtSignal);

    // The confirming click closed the dialog, so it is shown again for Cancel. The spies keep
    // counting across both rounds.
    dialog.showMessage("T", "M", 1);
    QTest::mouseClick(dialog.findChild<QPushButton *>("pushButtonCancel"), Qt::LeftButton);
    QCOMPARE(canceled.count(), 1);
    QVERIFY(!dialog.isVisible());
}

void TestFeedback::languageChangeEmptiesTheShownTexts()
{
    ZqMessageDialog dialog;
    dialog.showMessage("T", "M", 0);
    // sendEvent() delivers before it returns, so the labels can be read at once. The title and
    // message came from the caller and do not survive the event; a caller that wants them back has
    // to show the message again.
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&dialog, &change);
    QVERIFY(childLabel(&dialog, "labelTitle")->text().isEmpty());
    QVERIFY(childLabel(&dialog, "labelMessage")->text().isEmpty());
}

void TestFeedback::yesNoButtons()
{
    ZqMessageDialog dialog;
    dialog.setYesNoButtons();
    // The event proves that the choice of buttons is remembered and not just written once:
    // retranslating to the default "TK_OK" on the confirm button would fail here.
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&dialog, &change);
    QCOMPARE(dialog.findChild<QPushButton *>("pushButtonConfirm")->text(), QString("TK_DevYes"));
    QCOMPARE(dialog.findChild<QPushButton *>("pushButtonCancel")->text(), QString("TK_DevNo"));
}

void TestFeedback::dialogOpensOverItsWindow()
{
    QWidget window;
    window.setGeometry(40, 30, 700, 500); // inside the offscreen screen (800 x 600)
    window.show();
    ZqMessageDialog dialog(&window);
    dialog.showMessage("T", "M", 1);
    QVERIFY(dialog.isVisible());
    // The window is deliberately off the screen's centre: its own centre is near (389, 279), the
    // screen's near (399, 299). A dialog centred on the screen would be about 10 + 20 = 30 off,
    // while the 2 allowed covers only the rounding of odd sizes.
    const QPoint offset = dialog.frameGeometry().center() - window.frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QString("%1,%2").arg(offset.x()).arg(offset.y())));
}

void TestFeedback::toastAppearsOnThePageAfterTheDelay()
{
    BaseWidget page;
    page.resize(600, 400);
    page.show();
    page.setTips("Saved", ZqMessageBoxFlowDownWidget::Success);
    // Has to stand before anything that runs the event loop, because it shows that setTips()
    // itself creates no toast on the page.
    QVERIFY(!page.findChild<ZqMessageBoxFlowDownWidget *>());
    QTRY_VERIFY(page.findChild<ZqMessageBoxFlowDownWidget *>());
    auto *toast = page.findChild<ZqMessageBoxFlowDownWidget *>();
    QVERIFY(toast->isVisible());
    QCOMPARE(toast->property("msgtype").toInt(), 1);
    QCOMPARE(childLabel(toast, "labelText")->text(), QString("Saved"));
    // Only x is compared: the toast may still be sliding in, which changes its y.
    QCOMPARE(toast->x(), (600 - toast->width()) / 2);
}

// A page whose table starts near its top: the toast would come to rest
// over the header row and hide what the columns are; it rests below it.
void TestFeedback::toastRestsBelowATablesHeader()
{
    QWidget page;
    page.resize(800, 500);
    auto *table = new QTableWidget(5, 3, &page);
    table->setHorizontalHeaderLabels({ "Device", "Channel", "Processed by" });
    table->setGeometry(0, 30, 800, 470);
    page.show();
    ZqMessageBoxFlowDownWidget::showMessage("Not saved", &page, ZqMessageBoxFlowDownWidget::Warning);
    auto *toast = ZqMessageBoxFlowDownWidget::instance();
    // Mapped into the page's coordinates, the ones the toast's geometry uses as a child of the
    // page.
    const QRect header(table->horizontalHeader()->mapTo(&page, QPoint(0, 0)), table->horizontalHeader()->size());
    // A header without height would let the intersection check below pass without proving
    // anything.
    QVERIFY(header.height() > 0);
    // QRect::bottom() is the last row inside the rectangle, so + 1 is the first row below it and 4
    // is the gap. A header at y 30 and 24 high has its bottom at 53, and the toast rests at 58.
    // The resting place is known before the slide ends.
    QCOMPARE(toast->restingGeometry().top(), header.bottom() + 1 + 4);
    // Where it comes to rest once it has slid in.
    QTRY_COMPARE(toast->geometry(), toast->restingGeometry());
    QVERIFY(!toast->geometry().intersects(header));
    QCOMPARE(toast->x(), (800 - toast->width()) / 2);
}

// A refusal wider than the dialog it shows in (the platform's refusal of a
// device's address) wraps inside the dialog instead of running past its
// edge; a short one keeps one line.
void TestFeedback::longToastWrapsInsideItsWindow()
{
    QWidget dialog;
    dialog.resize(360, 400);
    dialog.show();
    const QString refusal = QStringLiteral("Another device already uses this address and port: choose another "
                                           "address, or change the device that uses it");
    ZqMessageBoxFlowDownWidget::showMessage(refusal, &dialog, ZqMessageBoxFlowDownWidget::Error);
    auto *toast = ZqMessageBoxFlowDownWidget::instance();
    QVERIFY(toast->restingGeometry().left() >= 0);
    QVERIFY2(toast->restingGeometry().right() < dialog.width(),
        qPrintable(QStringLiteral("%1 px wide in %2").arg(toast->width()).arg(dialog.width())));
    auto *text = toast->findChild<QLabel *>(QStringLiteral("labelText"));
    QVERIFY(text);
    // heightForWidth() gives the height the wrapped text needs at the label's present width, so
    // this fails when the last line is cut off. One pixel is left for rounding.
    QVERIFY(text->heightForWidth(text->width()) <= text->height() + 1);
    ZqMessageBoxFlowDownWidget::showMessage(QStringLiteral("Saved"), &dialog, ZqMessageBoxFlowDownWidget::Success);
    // The same label now carries the short text, so the wrapping turned on for the long one must
    // have been turned off again.
    QVERIFY(!text->wordWrap());
}

void TestFeedback::toastHidesAfterItsShowTime()
{
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    QElapsedTimer timer;
    // Started before the toast is shown, so the measured time can only be longer than the show
    // time, never shorter.
    timer.start();
    ZqMessageBoxFlowDownWidget::showMessage("Saved", &parent, ZqMessageBoxFlowDownWidget::Success);
    auto *toast = ZqMessageBoxFlowDownWidget::instance();
    QVERIFY(toast->isVisible());
    // Seen hidden no sooner than its show time.
    QTRY_VERIFY_WITH_TIMEOUT(!toast->isVisible(), 20000);
    // 50 ms under the 1700 ms expected of the success kind in
    // toastKindsPickTheirIconAndStay_data(), to allow for timer inaccuracy. Only this lower bound
    // is a real check; the 20 s above just gives a slow machine room.
    QVERIFY(timer.elapsed() >= 1650);
    // Once hidden the toast has let go of its window, so that window's destruction no longer takes
    // it along.
    QVERIFY(!toast->parentWidget());
}

// The toast paints its own background and border on a window whose style
// sheet makes every child transparent: no bare coloured border lines are
// left over the window's fields.
void TestFeedback::toastPaintsItsOwnBackground()
{
    QWidget window;
    window.setStyleSheet(QStringLiteral("QWidget { background-color: rgba(0, 0, 0, 0); border: none; }"));
    window.resize(600, 200);
    window.show();
    ZqMessageBoxFlowDownWidget::showMessage(QStringLiteral("Saved"), &window, ZqMessageBoxFlowDownWidget::Warning);
    auto *toast = ZqMessageBoxFlowDownWidget::instance();
    QTRY_COMPARE(toast->geometry(), toast->restingGeometry());
    // grab() renders the toast and its children off the screen, so another window lying over it
    // cannot alter the pixels.
    const QImage picture = toast->grab().toImage();
    // Inside the border, left of the icon; and the border itself.
    QCOMPARE(QColor(picture.pixel(4, picture.height() / 2)), QColor(48, 40, 31));
    // Column 0 at half height is border and well away from the corners; column 4 above must lie
    // past the border and before the icon.
    QCOMPARE(QColor(picture.pixel(0, picture.height() / 2)), QColor(255, 167, 38));
}

void TestFeedback::secondTipWithinTheDelayShowsTheSecondText()
{
    BaseWidget page;
    page.show();
    page.setTips("first", ZqMessageBoxFlowDownWidget::Success);
    // Both calls fall within one delay, so two delayed calls are pending. Only the later one may
    // show anything, with its own text and its own kind.
    page.setTips("second", ZqMessageBoxFlowDownWidget::Error);
    QTRY_VERIFY(page.findChild<ZqMessageBoxFlowDownWidget *>());
    // Waiting one more delay after the first sighting matters: counting the history at once could
    // miss a toast that a pending call was still about to add.
    QVERIFY(TimerMarker::passInterval(BaseWidget::kTipDelayMs)); // both delayed calls have run
    auto *toast = page.findChild<ZqMessageBoxFlowDownWidget *>();
    QCOMPARE(childLabel(toast, "labelText")->text(), QString("second"));
    QCOMPARE(toast->property("msgtype").toInt(), 3);
    // One toast: the first tip's delay showed nothing, not the second text
    // a second time.
    QCOMPARE(ToastHistory::instance()->entries().size(), 1);
    QCOMPARE(ToastHistory::instance()->latest().text, QString("second"));
}

// A dialog of the page closed after the toast on the page (a progress
// dialog at the end of its work) leaves the toast where it is.
void TestFeedback::closedDialogLeavesThePageToast()
{
    BaseWidget page;
    page.resize(600, 400);
    page.show();
    auto *dialog = new BaseWidget(&page, Qt::Dialog);
    dialog->show();
    ZqMessageBoxFlowDownWidget::showMessage("Exported", &page, ZqMessageBoxFlowDownWidget::Success);
    // Destroying a BaseWidget may take down only a toast that sits on it. This toast's parent is
    // the page, though the dialog is a child of that same page.
    delete dialog;
    ZqMessageBoxFlowDownWidget *toast = ZqMessageBoxFlowDownWidget::instance();
    QVERIFY(toast);
    QCOMPARE(toast->parentWidget(), &page);
    QVERIFY(toast->isVisible());
    QCOMPARE(childLabel(toast, "labelText")->text(), QString("Exported"));
    // A toast on the dialog itself goes with it, as before.
    auto *other = new BaseWidget(&page, Qt::Dialog);
    other->show();
    ZqMessageBoxFlowDownWidget::showMessage("On the dialog", other, ZqMessageBoxFlowDownWidget::Success);
    // The counterpart: the toast is a child of the deleted dialog, and instance() has to give null
    // right away, before the event loop runs.
    delete other;
    QVERIFY(!ZqMessageBoxFlowDownWidget::instance());
}

// Work that served the event loop says how it ended where the operator
// looks: its page while shown, else a shown window; never nowhere.
void TestFeedback::toastWhereSeenFollowsTheShownWindow()
{
    QWidget window;
    window.resize(500, 300);
    window.show();
    // Never shown and without a parent, so there is no window of its own to fall back to. The
    // QPointer turns null when the page is deleted below.
    QPointer<QWidget> page = new QWidget;
    // A child is visible only if its ancestors are, so this also proves that the parent window is
    // shown. It accepts any such window, not one in particular.
    const auto isOnAShownWindow = [] {
        const ZqMessageBoxFlowDownWidget *toast = ZqMessageBoxFlowDownWidget::instance();
        return toast && toast->isVisible() && toast->parentWidget() && toast->parentWidget()->isWindow();
    };
    ZqMessageBoxFlowDownWidget::showWhereSeen("hidden page", page, ZqMessageBoxFlowDownWidget::Warning);
    QVERIFY(isOnAShownWindow());
    QVERIFY(ZqMessageBoxFlowDownWidget::instance()->parentWidget() != page);
    // From here the pointer is null, as it is for work whose page was closed while it ran. The
    // message must still reach a window and the history.
    delete page.data();
    ZqMessageBoxFlowDownWidget::showWhereSeen("page gone", page, ZqMessageBoxFlowDownWidget::Warning);
    QVERIFY(isOnAShownWindow());
    QCOMPARE(ToastHistory::instance()->latest().text, QString("page gone"));
    // A child and not a window itself. Being shown, it gets the toast directly, so the parent is
    // compared here instead of using the lambda, which asks for a window.
    QWidget shown(&window);
    shown.show();
    ZqMessageBoxFlowDownWidget::showWhereSeen("on the page", &shown, ZqMessageBoxFlowDownWidget::Success);
    QCOMPARE(ZqMessageBoxFlowDownWidget::instance()->parentWidget(), &shown);
}

void TestFeedback::destroyedPageLeavesNoToastBehind()
{
    // Tells two things apart: instance() no longer handing out the toast, and the object really
    // being deleted. The QPointer becomes null only with the second.
    QPointer<ZqMessageBoxFlowDownWidget> first;
    {
        BaseWidget page;
        page.show();
        page.setTips("Saved");
        QTRY_VERIFY(ZqMessageBoxFlowDownWidget::instance());
        first = ZqMessageBoxFlowDownWidget::instance();
        QVERIFY(first);
    }
    // Checked as soon as the page's scope has ended. The old object may still await deletion at
    // this point, but it must no longer be offered to callers.
    QVERIFY(!ZqMessageBoxFlowDownWidget::instance());
    QTRY_VERIFY(!first); // released once the event loop runs
    BaseWidget other;
    other.show();
    ZqMessageBoxFlowDownWidget::showMessage("Again", &other, ZqMessageBoxFlowDownWidget::Warning);
    QVERIFY(ZqMessageBoxFlowDownWidget::instance());
    QCOMPARE(ZqMessageBoxFlowDownWidget::instance()->parentWidget(), &other);
}

void TestFeedback::destroyedPlainParentLeavesNoDanglingToast()
{
    // A plain QWidget has none of BaseWidget's handling, so the toast goes the ordinary Qt way,
    // deleted as a child. instance() has to notice that instead of returning the old address.
    auto *parent = new QWidget;
    parent->show();
    ZqMessageBoxFlowDownWidget::showMessage("x", parent, ZqMessageBoxFlowDownWidget::Success);
    QVERIFY(ZqMessageBoxFlowDownWidget::instance());
    delete parent; // no page: the toast dies with it
    QVERIFY(!ZqMessageBoxFlowDownWidget::instance());
    // Never shown: showMessage() takes a hidden parent as well, and a new toast is made for it.
    QWidget next;
    ZqMessageBoxFlowDownWidget::showMessage("y", &next, ZqMessageBoxFlowDownWidget::Success);
    QCOMPARE(ZqMessageBoxFlowDownWidget::instance()->parentWidget(), &next);
}

void TestFeedback::toastKindsPickTheirIconAndStay_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<int>("shownMs"); // slid in, then stays
    QTest::newRow("success") << 1 << ":images/default/common/message_success.png" << 1700;
    QTest::newRow("warning") << 2 << ":images/default/common/message_warning.png" << 8400;
    QTest::newRow("error") << 3 << ":images/default/common/message_error.png" << 8400;
    // A number outside the three named kinds gets the warning's icon and show time, yet msgtype
    // keeps the 7 as given.
    QTest::newRow("other") << 7 << ":images/default/common/message_warning.png" << 8400;
}

void TestFeedback::toastKindsPickTheirIconAndStay()
{
    QFETCH(int, kind);
    QFETCH(QString, icon);
    QFETCH(int, shownMs);
    // Stays hidden, since nothing here depends on the toast being seen.
    QWidget parent;
    ZqMessageBoxFlowDownWidget::showMessage("x", &parent, ZqMessageBoxFlowDownWidget::MessageType(kind));
    ZqMessageBoxFlowDownWidget *toast = ZqMessageBoxFlowDownWidget::instance();
    QVERIFY(showsImage(childLabel(toast, "labelIcon"), icon));
    QCOMPARE(toast->property("msgtype").toInt(), kind);
    // How long it shows, read from the animation that hides it, not timed.
    const auto *shown = toast->findChild<QSequentialAnimationGroup *>();
    QVERIFY(shown);
    // A sequential group's total is the sum of its parts, so sliding in and staying are checked
    // together, without waiting up to 8.4 s per row.
    QCOMPARE(shown->totalDuration(), shownMs);
}

void TestFeedback::clickDismissesTheToast()
{
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    ZqMessageBoxFlowDownWidget::showMessage("Refused", &parent, ZqMessageBoxFlowDownWidget::Warning);
    ZqMessageBoxFlowDownWidget *toast = ZqMessageBoxFlowDownWidget::instance();
    QVERIFY(toast->isVisible());
    // The click is delivered directly, so the toast must be hidden by the time this returns. It is
    // detached and not deleted, which keeps the pointer usable below.
    QTest::mouseClick(toast, Qt::LeftButton);
    QVERIFY(!toast->isVisible());
    QVERIFY(!toast->parentWidget());
    // The shared toast still serves the next message.
    ZqMessageBoxFlowDownWidget::showMessage("Saved", &parent, ZqMessageBoxFlowDownWidget::Success);
    QVERIFY(ZqMessageBoxFlowDownWidget::instance()->isVisible());
}

void TestFeedback::historyKeepsWhatWasShown()
{
    ToastHistory *history = ToastHistory::instance();
    history->clear();
    QWidget parent;
    ZqMessageBoxFlowDownWidget::showMessage("Saved", &parent, ZqMessageBoxFlowDownWidget::Success);
    ZqMessageBoxFlowDownWidget::showMessage("Refused", &parent, ZqMessageBoxFlowDownWidget::Error);
    ZqMessageBoxFlowDownWidget::detachMessage(); // what was said outlives the strip
    QCOMPARE(history->entries().size(), 2);
    QCOMPARE(history->entries().first().text, QString("Saved"));
    QCOMPARE(history->entries().first().type, 1);
    QCOMPARE(history->latest().text, QString("Refused"));
    QCOMPARE(history->latest().type, 3);
    QVERIFY(history->latest().shownAt.isValid());
    // Beyond kMaxEntries the oldest go first.
    for (int i = 0; i < ToastHistory::kMaxEntries; ++i)
        history->add(ZqMessageBoxFlowDownWidget::Warning, QString::number(i));
    // Two entries were there and kMaxEntries were added, so exactly "Saved" and "Refused" have
    // dropped out and "0" is now the oldest.
    QCOMPARE(history->entries().size(), ToastHistory::kMaxEntries);
    QCOMPARE(history->entries().first().text, QString("0"));
    QCOMPARE(history->latest().text, QString::number(ToastHistory::kMaxEntries - 1));
    history->clear();
    // On an empty history latest() gives a blank entry instead of failing. Its type 0 is none of
    // the kinds shown above, which start at 1.
    QCOMPARE(history->latest().type, 0);
    QVERIFY(history->latest().text.isEmpty());
}

void TestFeedback::waitingWithTimeoutFinishesAtTheFourthTick()
{
    QWidget parent;
    parent.resize(400, 300);
    ZqLoaddingWidget waiting(&parent, false);
    QSignalSpy finished(&waiting, &ZqLoaddingWidget::loaddingFinisehd);
    int ticks = 0;
    auto *timer = waiting.findChild<QTimer *>();
    // Ticks are counted rather than time measured, so a slow machine changes nothing. QTRY polls
    // between events, so every slot of the finishing tick has run before the count is read.
    connect(timer, &QTimer::timeout, [&] { ++ticks; });
    waiting.startLoadding(300);
    // The parent is never shown, so isVisible() would be false throughout. isVisibleTo() asks
    // whether the indicator would show if its parent did.
    QVERIFY(waiting.isVisibleTo(&parent));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 2000);
    QCOMPARE(ticks, 4);
    QVERIFY(!waiting.isVisibleTo(&parent));
    // A timer still running could emit the finish a second time.
    QVERIFY(!timer->isActive()); // nothing left to finish it again
    QCOMPARE(finished.count(), 1);
    QVERIFY(!waiting.findChild<QLabel *>("label")->pixmap(Qt::ReturnByValue).isNull());
}

void TestFeedback::waitingWithoutTimeoutEmitsNothing()
{
    QWidget parent;
    ZqLoaddingWidget waiting(&parent, false);
    QSignalSpy finished(&waiting, &ZqLoaddingWidget::loaddingFinisehd);
    int ticks = 0;
    connect(waiting.findChild<QTimer *>(), &QTimer::timeout, [&] { ++ticks; });
    // Zero means no time limit: the indicator keeps ticking until stopLoadding(), and stopping it
    // by hand does not count as finishing.
    waiting.startLoadding(0);
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 3, 20000); // turning for a while
    waiting.stopLoadding();
    QCOMPARE(finished.count(), 0);
    QVERIFY(!waiting.isVisibleTo(&parent));
}

void TestFeedback::waitingIsCentredOnItsParent()
{
    QWidget parent;
    parent.resize(401, 301);
    ZqLoaddingWidget waiting(&parent, false);
    waiting.startLoadding(0);
    // The odd parent size makes the rounding visible: an indicator 100 px wide belongs at (401 -
    // 100) / 2 = 150, with the half pixel dropped. pos() is relative to the parent.
    QCOMPARE(waiting.pos(), QPoint((401 - waiting.width()) / 2, (301 - waiting.height()) / 2));
    waiting.stopLoadding();
}

// The .moc include that follows is needed because a Q_OBJECT class defined in a .cpp file must
// have its moc output compiled where the class is visible.
CORVANE_TEST_MAIN(TestFeedback)
#include "tst_feedback.moc"
