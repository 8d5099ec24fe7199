#include "BaseWidget.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "KitServices.h"
#include "PageOpening.h"
#include "TimerMarker.h"
#include "ZqDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QtTest>

namespace {

class Page : public BaseWidget
{
public:
    using BaseWidget::BaseWidget;
    using BaseWidget::setFirstShowFlag;
    int afterShowCount = 0;
    int enterCount = 0;
    int escCount = 0;
    int translationCount = 0;
    void doAfterWidgetShow() override { ++afterShowCount; }
    void doEnterKeyPress() override { ++enterCount; }
    void doEscKeyPress() override { ++escCount; }
    void initTranslation() override { ++translationCount; }
};

// A field refused when it is shorter than three characters, or empty.
class CheckingPage : public BaseWidget
{
public:
    using BaseWidget::BaseWidget;
    bool checkLineEdit(QLineEdit *lineEdit, QString &error) override
    {
        if (lineEdit->text().isEmpty())
            error = QStringLiteral("empty");
        else if (lineEdit->text().size() < 3)
            error = QStringLiteral("too short");
        return error.isEmpty();
    }
};

class Dialog : public ZqDialog
{
public:
    using ZqDialog::ZqDialog;
    void initForm() override { }
    void initTranslation() override { }
};

void sendMouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint global)
{
    QMouseEvent event(type, w->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

} // namespace

class TestBases : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initCorvaneResources(); }

    void afterShowHookRunsOncePerArming();
    void titleIsTheConfiguredVendor();
    void keysReachTheirHooks_data();
    void keysReachTheirHooks();
    void spaceTakenByAFocusedButtonNeverReachesThePage();
    void failedFieldCheckShowsAsPlaceholder();
    void refusalKeepsItsReasonWhenCheckedAgain();
    void languageChangeRetranslates();
    void colorTextWrapsTheText();
    void pageOpeningShowsWorkUntilTheAfterShowStep();

    void dialogIsAFramelessModalToolWindow();
    void rightButtonDragDoesNotMoveTheDialog();
    void leftButtonDragMovesTheDialog();
    void dialogIsCentredOverItsParentWithoutFocusWindow();
    void dialogWithoutParentIsCentredOnTheScreen();
    void dialogOfAStripIsCentredOverItsWindow();
    void dialogGrownByItsContentIsCentredAtItsShownSize();
};

void TestBases::afterShowHookRunsOncePerArming()
{
    Page page;
    page.show();
    QTRY_COMPARE_WITH_TIMEOUT(page.afterShowCount, 1, 2000);
    page.hide();
    page.show();
    // A timer of the after-show delay, started now, ends after the show's.
    QVERIFY(TimerMarker::passInterval(BaseWidget::kAfterShowDelayMs));
    QCOMPARE(page.afterShowCount, 1);

    page.hide();
    page.setFirstShowFlag(true);
    page.show();
    QTRY_COMPARE_WITH_TIMEOUT(page.afterShowCount, 2, 2000);
}

void TestBases::titleIsTheConfiguredVendor()
{
    QString vendor = "Corvane 1.0";
    KitServices::setWindowTitleProvider([&vendor] { return vendor; });
    Page page;
    page.show();
    QCOMPARE(page.windowTitle(), QString("Corvane 1.0"));
    page.hide();
    vendor = "Other";
    page.show();
    QCOMPARE(page.windowTitle(), QString("Other"));

    // By default the title is the vendor name of the configuration.
    KitServices::setWindowTitleProvider(nullptr);
    page.hide();
    page.show();
    QCOMPARE(page.windowTitle(), QString("Corvane 1.0"));
}

void TestBases::keysReachTheirHooks_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("isEnter");
    QTest::newRow("space") << int(Qt::Key_Space) << true;
    QTest::newRow("return") << int(Qt::Key_Return) << true;
    QTest::newRow("enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("escape") << int(Qt::Key_Escape) << false;
}

void TestBases::keysReachTheirHooks()
{
    QFETCH(int, key);
    QFETCH(bool, isEnter);
    Page page;
    auto *label = new QWidget(&page); // a focused child that takes no keys
    label->setFocusPolicy(Qt::StrongFocus);
    page.show();
    label->setFocus();
    QTest::keyClick(label, Qt::Key(key));
    QCOMPARE(page.enterCount, isEnter ? 1 : 0);
    QCOMPARE(page.escCount, isEnter ? 0 : 1);
}

void TestBases::spaceTakenByAFocusedButtonNeverReachesThePage()
{
    Page page;
    auto *button = new QPushButton(&page);
    QSignalSpy clicked(button, &QPushButton::clicked);
    page.show();
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(page.enterCount, 0);
}

void TestBases::failedFieldCheckShowsAsPlaceholder()
{
    Page page;
    auto *layout = new QVBoxLayout(&page);
    auto *edit = new QLineEdit(&page);
    auto *other = new QLineEdit(&page);
    layout->addWidget(edit);
    layout->addWidget(other);
    edit->installEventFilter(&page);
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    edit->setFocus();
    other->setFocus(); // focus-out of an empty field
    QCOMPARE(edit->placeholderText(), QString("must not empty"));

    // The error is the field's tip too: a field narrower than the error
    // shows it cut with "…".
    QCOMPARE(edit->toolTip(), QString("must not empty"));

    edit->setPlaceholderText(QString());
    edit->setFocus();
    edit->setText("x");
    other->setFocus();
    QCOMPARE(edit->placeholderText(), QString());
    QCOMPARE(edit->text(), QString("x"));
    QVERIFY(edit->toolTip().isEmpty());

    // A tip of the field's own comes back once the field passes.
    other->setToolTip("Name of the device");
    other->installEventFilter(&page);
    other->setFocus();
    edit->setFocus();
    QCOMPARE(other->toolTip(), QString("must not empty"));
    other->setFocus();
    other->setText("y");
    edit->setFocus();
    QCOMPARE(other->toolTip(), QString("Name of the device"));
}

// A field emptied for a refusal keeps saying why when it is checked again
// while still empty (left, then saved); a new refusal, a page that resets
// the hint or a field given an error label behaves as before.
void TestBases::refusalKeepsItsReasonWhenCheckedAgain()
{
    CheckingPage page;
    auto *edit = new QLineEdit(&page);
    edit->setText(QStringLiteral("ab"));
    QVERIFY(!page.verifyLineEdit(edit));
    QCOMPARE(edit->text(), QString());
    QCOMPARE(edit->placeholderText(), QStringLiteral("too short"));
    QVERIFY(!page.verifyLineEdit(edit));
    QCOMPARE(edit->placeholderText(), QStringLiteral("too short"));
    // The page resets the hint (a dialog opened afresh): empty is empty.
    edit->setPlaceholderText(QString());
    QVERIFY(!page.verifyLineEdit(edit));
    QCOMPARE(edit->placeholderText(), QStringLiteral("empty"));
    edit->setText(QStringLiteral("abc"));
    QVERIFY(page.verifyLineEdit(edit));

    auto *labelled = new QLineEdit(&page);
    auto *why = new QLabel(&page);
    page.setFieldErrorLabel(labelled, why);
    labelled->setText(QStringLiteral("ab"));
    QVERIFY(!page.verifyLineEdit(labelled));
    QCOMPARE(labelled->text(), QStringLiteral("ab"));
    QCOMPARE(why->text(), QStringLiteral("too short"));
    QCOMPARE(labelled->placeholderText(), QString());
}

// A page and its child pages re-translate; once the page is closed
// (retired, waiting for its deletion) neither does: that work served the
// event loop, where the closed page's deletion came in the middle of it.
void TestBases::languageChangeRetranslates()
{
    Page page;
    auto *child = new Page(&page);
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&page, &change);
    QCOMPARE(page.translationCount, 1);
    QCOMPARE(child->translationCount, 1);
    page.retire();
    QApplication::sendEvent(&page, &change);
    QCOMPARE(page.translationCount, 1);
    QCOMPARE(child->translationCount, 1);
}

void TestBases::colorTextWrapsTheText()
{
    QCOMPARE(BaseWidget::getColorText("37.5", QColor(255, 0, 0)),
        QString(
            "<html><head><style>font{color:#ff0000;}</style></head><body><font>37.5</font></body></html>"));
}

void TestBases::dialogIsAFramelessModalToolWindow()
{
    Dialog dialog(nullptr, Qt::Window);
    QCOMPARE(dialog.windowFlags() & (Qt::Tool | Qt::FramelessWindowHint), Qt::Tool | Qt::FramelessWindowHint);
    QCOMPARE(dialog.windowModality(), Qt::WindowModal);
}

void TestBases::rightButtonDragDoesNotMoveTheDialog()
{
    Dialog dialog;
    dialog.setGeometry(100, 100, 200, 100);
    dialog.show();
    const QPoint start = dialog.pos();
    sendMouse(&dialog, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(150, 150));
    sendMouse(&dialog, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, QPoint(250, 250));
    QCOMPARE(dialog.pos(), start);
}

void TestBases::leftButtonDragMovesTheDialog()
{
    Dialog dialog;
    dialog.setGeometry(100, 100, 200, 100);
    dialog.show();
    const QPoint start = dialog.pos();
    sendMouse(&dialog, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, start + QPoint(10, 10));
    sendMouse(&dialog, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, start + QPoint(60, 40));
    QCOMPARE(dialog.pos(), start + QPoint(50, 30));
    sendMouse(&dialog, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, start + QPoint(60, 40));
    sendMouse(&dialog, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, start + QPoint(200, 200));
    QCOMPARE(dialog.pos(), start + QPoint(50, 30));
}

void TestBases::dialogIsCentredOverItsParentWithoutFocusWindow()
{
    QWidget parent;
    parent.setGeometry(200, 100, 800, 600); // never shown: no focus window
    QVERIFY(!QGuiApplication::focusWindow());
    Dialog dialog(&parent);
    dialog.resize(301, 201);
    dialog.showInCenter();
    QCOMPARE(dialog.pos(), parent.mapToGlobal(QPoint(0, 0)) + QPoint((800 - 301) / 2, (600 - 201) / 2));
}

void TestBases::dialogWithoutParentIsCentredOnTheScreen()
{
    QVERIFY(!QGuiApplication::focusWindow());
    Dialog dialog;
    dialog.resize(300, 200);
    dialog.showInCenter();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(
        dialog.pos(), screen.topLeft() + QPoint((screen.width() - 300) / 2, (screen.height() - 200) / 2));
}

void TestBases::dialogOfAStripIsCentredOverItsWindow()
{
    QWidget window;
    // Inside the offscreen screen (800 x 600): a dialog is kept on it.
    window.setGeometry(0, 0, 760, 560); // never shown: no focus window
    QWidget strip(&window); // like the title bar: as wide as the window, thin
    strip.setGeometry(0, 0, 760, 50);
    QVERIFY(!QGuiApplication::focusWindow());
    Dialog dialog(&strip);
    dialog.resize(300, 400);
    dialog.showInCenter();
    QCOMPARE(dialog.pos(), window.mapToGlobal(QPoint(0, 0)) + QPoint((760 - 300) / 2, (560 - 400) / 2));
}

// A dialog whose content has just grown (a list of longer lines) shows at
// the size its layout asks for: centred at that size, not at the size it
// had before, which put it off centre to the right and down.
void TestBases::dialogGrownByItsContentIsCentredAtItsShownSize()
{
    QWidget parent;
    parent.setGeometry(0, 0, 760, 560); // never shown: no focus window
    QVERIFY(!QGuiApplication::focusWindow());
    Dialog dialog(&parent);
    auto *layout = new QVBoxLayout(&dialog);
    auto *content = new QLabel(&dialog);
    layout->addWidget(content);
    dialog.resize(200, 100);
    content->setMinimumSize(500, 300);
    dialog.showInCenter();
    QVERIFY(dialog.width() >= 500);
    QVERIFY((dialog.geometry().center() - parent.geometry().center()).manhattanLength() <= 2);
}

// The cursor is busy from the start of a page's opening until its
// after-show step has run, and only then.
void TestBases::pageOpeningShowsWorkUntilTheAfterShowStep()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PageOpening *opening = PageOpening::begin();
    QPointer<PageOpening> watched = opening;
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    auto *page = new Page(&window);
    page->setFirstShowFlag(true);
    int afterShowsSeenBusy = -1;
    QObject::connect(page, &BaseWidget::afterShowDone, page, [&] {
        afterShowsSeenBusy = QApplication::overrideCursor() ? page->afterShowCount : -1;
    });
    page->show();
    opening->watch(page);
    QTRY_VERIFY(watched.isNull());
    QCOMPARE(afterShowsSeenBusy, 1); // still busy while the step ran
    QVERIFY(!QApplication::overrideCursor());

    // A page that goes before its step ends the busy time too.
    opening = PageOpening::begin();
    watched = opening;
    auto *gone = new Page(&window);
    gone->setFirstShowFlag(true);
    gone->show();
    opening->watch(gone);
    delete gone;
    QTRY_VERIFY(watched.isNull());
    QVERIFY(!QApplication::overrideCursor());
}

CORVANE_TEST_MAIN(TestBases)
#include "tst_bases.moc"
