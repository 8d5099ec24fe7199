#pragma once

#include <YXAUpgrade64.h>

#include <QAtomicInt>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <atomic>

namespace Ui {
class CorvaneUpgradeClass;
}

// The upgrade tool's window: a small frameless, always-on-top bar that
// follows the face upgrade of the local analysis unit. The library reports
// on its own thread; the window takes the newest report on the GUI thread,
// and the end (done, failed, not started or cancelled) is handled there
// too: the state file is written, the window closes and finished() carries
// the tool's exit code.
//
// Closing the window (the window manager, the desktop session) while the
// upgrade runs asks whether to stop following it; stopping, or
// cancelUpgrade(), ends with Cancelled. From then on, and once the window is
// gone, the library calls nothing of it.
class CorvaneUpgrade : public QWidget
{
    Q_OBJECT
public:
    // The tool's exit codes.
    enum ExitCode {
        Upgraded = 0, // also: no upgrade was due
        LibraryNotStarted = 1,
        StateUnknown = 2,
        UpgradeFailed = 3, // failed or stalled
        StateNotWritten = 4,
        Cancelled = 5, // closed while the upgrade ran; the unit may finish it
    };

    explicit CorvaneUpgrade(QWidget *parent = nullptr);
    ~CorvaneUpgrade() override;

    // The percent a report stands for: done / total × 100, truncated; a
    // total of 0 gives 100 when done is 0 too, else 0.
    static int percentOf(int total, int done);
    static QString progressText(int total, int done);
    // The state file YXAUpgrade.ini of the current folder: update/flag and
    // update/progress, written together; false when it could not be written.
    static bool writeUpgradeState(int flag, int progress);
    static QString stateFilePath();
    // The state file, then the exit code (StateNotWritten when the file
    // could not be written).
    static int recordOutcome(int flag, int progress, int exitCode);

    // The library's callback (its thread; user is the window).
    static int onUpgradeProgress(ST_YXAUpgradeProgress progress, void *user);

    bool isFinished() const { return m_isFinished; }
    // The tool's exit code once finished.
    int exitCode() const { return m_exitCode; }
    // The question a close raises while the upgrade runs; null otherwise.
    QMessageBox *closeQuestion() const { return m_question; }

public slots:
    void FaceUpgrade();
    // Stops following the upgrade without asking: the state file gets flag 0
    // and the percent reached, the exit code is Cancelled.
    void cancelUpgrade();

signals:
    void finished(int exitCode);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showLatest();
    void finishUpgrade(int flag, int progress, int exitCode);
    void askBeforeClosing();

    Ui::CorvaneUpgradeClass *ui;
    // The newest report (total in the high half), for the GUI thread.
    std::atomic<qint64> m_latest { 0 };
    std::atomic<bool> m_isShowPending { false };
    std::atomic<int> m_lastPercent { 0 };
    bool m_isFinished = false;
    int m_exitCode = StateUnknown;
    QPointer<QMessageBox> m_question;
};
