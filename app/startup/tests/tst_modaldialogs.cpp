// On an X display without a window manager: with each modal dialog of the
// title bar and of its menu open, a real click (an X button event, so that
// the X server's focus moves as it does for an operator) on every button of
// the title bar leaves the dialog above the window with the keyboard focus;
// once the dialog closes, the window takes clicks again.
#include "CorvaneTestMain.h"
#include "FormTitleWidget.h"
#include "LockScreen.h"
#include "NavigationWidget.h"
#include "RegisterPages.h"
#include "ShellHarness.h"
#include "StyleSheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// A small window of the test's that counts the wheel events the X server
// hands it: a wheel event sent after other events has been read once it is
// counted, so everything sent before it has been handled. Wheel events
// neither activate a window nor are refused by a modal dialog here.
class Sentinel : public QWidget
{
public:
    int m_wheels = 0;

protected:
    bool nativeEvent(const QByteArray &type, void *message, long *result) override
    {
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if (type == "xcb_generic_event_t" && (event->response_type & 0x7f) == XCB_BUTTON_PRESS)
            ++m_wheels;
        return QWidget::nativeEvent(type, message, result);
    }
};

class XClient
{
public:
    XClient()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
    }
    ~XClient() { xcb_disconnect(m_connection); }
    bool isValid() const { return m_connection && !xcb_connection_has_error(m_connection); }

    // A press and release of button 1 at the widget's centre, sent to its
    // window as the X server would deliver them.
    void click(QWidget *widget)
    {
        QWidget *window = widget->window();
        const QPoint local = widget->mapTo(window, widget->rect().center());
        const QPoint global = widget->mapToGlobal(widget->rect().center());
        send(xcb_window_t(window->winId()), XCB_BUTTON_PRESS, 1, local, global);
        send(xcb_window_t(window->winId()), XCB_BUTTON_RELEASE, 1, local, global);
    }
    void wheel(QWidget *window)
    {
        send(xcb_window_t(window->winId()), XCB_BUTTON_PRESS, 4, QPoint(1, 1), window->mapToGlobal(QPoint(1, 1)));
    }

    // The top-most mapped window and the input focus.
    xcb_window_t top()
    {
        xcb_window_t result = 0;
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        xcb_query_tree_reply_t *tree
            = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, screen->root), nullptr);
        if (!tree)
            return 0;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr);
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                result = children[i];
            std::free(attributes);
        }
        std::free(tree);
        return result;
    }
    xcb_window_t focus()
    {
        xcb_get_input_focus_reply_t *reply
            = xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
        const xcb_window_t window = reply ? reply->focus : 0;
        std::free(reply);
        return window;
    }

private:
    void send(xcb_window_t window, uint8_t type, uint8_t button, QPoint local, QPoint global)
    {
        xcb_button_press_event_t event {};
        event.response_type = type;
        event.detail = button;
        event.root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        event.event = window;
        event.root_x = int16_t(global.x());
        event.root_y = int16_t(global.y());
        event.event_x = int16_t(local.x());
        event.event_y = int16_t(local.y());
        event.state = type == XCB_BUTTON_RELEASE ? XCB_BUTTON_MASK_1 : 0;
        event.same_screen = 1;
        xcb_send_event(m_connection, false, window,
            type == XCB_BUTTON_PRESS ? XCB_EVENT_MASK_BUTTON_PRESS : XCB_EVENT_MASK_BUTTON_RELEASE,
            reinterpret_cast<const char *>(&event));
        xcb_flush(m_connection);
    }

    xcb_connection_t *m_connection;
};

} // namespace

class TestModalDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void dialogStaysAboveItsWindow_data();
    void dialogStaysAboveItsWindow();

private:
    // Waits until the X events sent so far, and what they set off on the
    // X server (a focus change), have been handled.
    bool settle();
    QList<QAbstractButton *> titleButtons() const;

    std::unique_ptr<ShellHarness> m_shell;
    std::unique_ptr<XClient> m_x;
    std::unique_ptr<Sentinel> m_sentinel;
    NavigationWidget *m_window = nullptr;
};

void TestModalDialogs::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("Needs an X display without a window manager");
    m_shell = std::make_unique<ShellHarness>(QVector<int>());
    registerPages();
    loadDefaultStyleSheet();
    QVERIFY(m_shell->login());
    m_window = m_shell->openWindows();
    QVERIFY(m_window);
    m_window->showNormal();
    m_window->setGeometry(0, 0, 1280, 720);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_x = std::make_unique<XClient>();
    QVERIFY(m_x->isValid());
    m_sentinel = std::make_unique<Sentinel>();
    m_sentinel->setAttribute(Qt::WA_ShowWithoutActivating);
    m_sentinel->setGeometry(1270, 710, 8, 8);
    m_sentinel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_sentinel.get()));
}

void TestModalDialogs::cleanupTestCase()
{
    m_sentinel.reset();
    m_x.reset();
    m_shell.reset();
}

bool TestModalDialogs::settle()
{
    // Twice: the second round also covers the focus events the X server
    // sent while the first was on its way.
    for (int round = 0; round < 2; ++round) {
        const int seen = m_sentinel->m_wheels;
        m_x->wheel(m_sentinel.get());
        if (!PlatformHarness::waitFor([&] { return m_sentinel->m_wheels > seen; }, 10000))
            return false;
    }
    QCoreApplication::processEvents();
    return true;
}

QList<QAbstractButton *> TestModalDialogs::titleButtons() const
{
    QList<QAbstractButton *> shown;
    for (QAbstractButton *button : m_window->findChild<FormTitleWidget *>()->findChildren<QAbstractButton *>()) {
        if (button->isVisible())
            shown << button;
    }
    return shown;
}

void TestModalDialogs::dialogStaysAboveItsWindow_data()
{
    QTest::addColumn<QString>("opener");
    QTest::newRow("backup, the download button") << "pushButtonDownLoad";
    QTest::newRow("local settings, the settings button") << "pushButtonSet";
    QTest::newRow("password, the menu") << "slot_ModifyPwd";
    QTest::newRow("lock screen, the menu") << "slot_Lockscreen";
    QTest::newRow("about, the menu") << "slot_About";
}

void TestModalDialogs::dialogStaysAboveItsWindow()
{
    QFETCH(QString, opener);
    if (opener.startsWith(QLatin1String("slot_"))) {
        QVERIFY(QMetaObject::invokeMethod(m_window, opener.toLatin1().constData()));
    } else {
        auto *button = m_window->findChild<QAbstractButton *>(opener);
        QVERIFY(button && button->isVisible());
        m_x->click(button);
    }
    QWidget *dialog = nullptr;
    QVERIFY(PlatformHarness::waitFor([&] { return (dialog = QApplication::activeModalWidget()) != nullptr; }, 10000));
    const xcb_window_t dialogWindow = xcb_window_t(dialog->winId());
    QTRY_COMPARE(m_x->top(), dialogWindow);

    QStringList faults;
    for (QAbstractButton *button : titleButtons()) {
        m_x->click(button);
        QVERIFY(settle());
        // Once the click has been handled: what it set off may still be
        // on its way (a raise queued for the next turn of the loop).
        if (!PlatformHarness::waitFor([&] { return m_x->top() == dialogWindow; }, 5000))
            faults << button->objectName() + QStringLiteral(": the dialog is under the window");
        if (!PlatformHarness::waitFor(
                [&] { return m_x->focus() == dialogWindow && QApplication::activeWindow() == dialog; }, 5000))
            faults << button->objectName() + QStringLiteral(": the dialog lost the focus");
        if (QApplication::activeModalWidget() != dialog)
            faults << button->objectName() + QStringLiteral(": the dialog closed");
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));

    // Closed, it holds nothing back: the settings button answers. The lock
    // screen refuses a close: it goes with the login's password.
    if (auto *lock = qobject_cast<LockScreen *>(dialog)) {
        lock->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("admin123"));
        lock->findChild<QPushButton *>(QStringLiteral("pushBtnUnlock"))->click();
    } else {
        dialog->close();
    }
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QSignalSpy settings(m_window->findChild<FormTitleWidget *>(), &FormTitleWidget::signalSetting);
    m_x->click(m_window->findChild<QAbstractButton *>(QStringLiteral("pushButtonSet")));
    QVERIFY(settle());
    QTRY_COMPARE(settings.count(), 1);
    QWidget *shown = nullptr;
    QVERIFY(PlatformHarness::waitFor([&] { return (shown = QApplication::activeModalWidget()) != nullptr; }, 10000));
    QTRY_COMPARE(m_x->top(), xcb_window_t(shown->winId()));
    shown->close();
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

CORVANE_TEST_MAIN(TestModalDialogs)
#include "tst_modaldialogs.moc"
