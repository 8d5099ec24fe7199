/*
 * Presses the download and settings buttons of one navigation window's title bar and checks that
 * the backup window and the settings dialog each come up in front, first when they are made and
 * again when both exist. The harness is built and logged in once before the test slot runs. Each
 * position check goes through isInFront, which waits for exposure and then asks which top-level
 * window lies at the dialog's centre.
 */
#include "CorvaneTestMain.h"
#include "FormBackupWidget.h"
#include "FormTitleWidget.h"
#include "NavigationWidget.h"
#include "RegisterPlaybackPages.h"
#include "ShellHarness.h"
#include "SystemWidget.h"

#include <QApplication>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

// The navigation window's dialogs made at their first use, in the order an
// operator opens them, on a real X server without a window manager: each
// shows in front where it is asked for, whatever was opened and closed
// before it.
class TestDialogSequence : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void settingsDialogAfterTheBackupWindow();

private:
    // Shown, exposed and the topmost window at its centre.
    static bool isInFront(QWidget *dialog);
    std::unique_ptr<ShellHarness> m_shell;
};

void TestDialogSequence::initTestCase()
{
    // Comes before any window is opened, so the download button has a backup window kind to make.
    registerBackupWindowKind();
    m_shell = std::make_unique<ShellHarness>();
    QVERIFY(m_shell->login());
}

void TestDialogSequence::cleanupTestCase()
{
    m_shell.reset();
}

bool TestDialogSequence::isInFront(QWidget *dialog)
{
    // A hidden dialog fails at once, without waiting for an exposure.
    if (!dialog->isVisible() || !QTest::qWaitForWindowExposed(dialog)) {
        qWarning() << "not shown" << dialog << dialog->isVisible() << dialog->geometry();
        return false;
    }
    const QPoint centre = dialog->mapToGlobal(dialog->rect().center());
    // Polled, because the X server may restack windows after the expose; the test fails only if
    // another window still covers the centre when the wait runs out.
    const bool ok = QTest::qWaitFor([&] { return QApplication::topLevelAt(centre) == dialog; });
    if (!ok)
        qWarning() << "behind" << dialog << "under" << QApplication::topLevelAt(centre) << dialog->geometry()
                   << "focus" << QGuiApplication::focusWindow() << "active" << QApplication::activeWindow()
                   << "modal" << QApplication::activeModalWidget();
    return ok;
}

void TestDialogSequence::settingsDialogAfterTheBackupWindow()
{
    NavigationWidget *window = m_shell->openWindows();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Both must be absent here, or the first round would not cover a dialog being made.
    QVERIFY(!window->findChild<FormBackupWidget *>());
    QVERIFY(!window->findChild<SystemWidget *>());

    FormTitleWidget *title = window->getTitleWidget();
    QTest::mouseClick(title->findChild<QPushButton *>("pushButtonDownLoad"), Qt::LeftButton);
    auto *backup = window->findChild<FormBackupWidget *>();
    QVERIFY(backup);
    QVERIFY(isInFront(backup));
    QTest::mouseClick(backup->findChild<QPushButton *>("pushButtonClose"), Qt::LeftButton);
    // The settings dialog is asked for only once the backup window is hidden, so the two never
    // compete for the front.
    QTRY_VERIFY(!backup->isVisible());

    QTest::mouseClick(title->findChild<QPushButton *>("pushButtonSet"), Qt::LeftButton);
    auto *settings = window->findChild<SystemWidget *>();
    QVERIFY(settings);
    QVERIFY(isInFront(settings));
    settings->closeDialog();

    // And once more, both of them already made.
    QTest::mouseClick(title->findChild<QPushButton *>("pushButtonDownLoad"), Qt::LeftButton);
    // Reuses the pointer from the first round, so closing has to hide the backup window and not
    // delete it.
    QVERIFY(isInFront(backup));
    QTest::mouseClick(backup->findChild<QPushButton *>("pushButtonClose"), Qt::LeftButton);
    QTRY_VERIFY(!backup->isVisible());
    QTest::mouseClick(title->findChild<QPushButton *>("pushButtonSet"), Qt::LeftButton);
    QVERIFY(isInFront(settings));
    settings->closeDialog();
    m_shell->closeWindows();
}

CORVANE_TEST_MAIN(TestDialogSequence)
#include "tst_dialogsequence.moc"
