/*
 * Shows how far a running upgrade has come and turns its end into a state file, an exit code and
 * the finished() signal. Reports arrive on the library's thread, are packed into atomics and reach
 * the bar and label through calls queued to the GUI thread. Success, failure, a refused start and
 * cancelling all meet in finishUpgrade(), where m_isFinished lets only the first of them count.
 * The constructor already starts the upgrade, so the library has to be initialised before a window
 * is built.
 */
#include "CorvaneUpgrade.h"

#include "ui_CorvaneUpgrade.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>

#include <cstdio>

CorvaneUpgrade::CorvaneUpgrade(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CorvaneUpgradeClass)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    ui->setupUi(this);
    setFixedSize(404, 64);
    // Without a position of its own a frameless window opens in the
    // screen's top left corner: in the middle is where the operator looks.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    connect(ui->pushButton, &QPushButton::clicked, this, &CorvaneUpgrade::FaceUpgrade);
    ui->progressBar->setRange(0, 100);
    ui->progressBar->setValue(0);
    // Comes last, when the bar has its range and the window its place. Even a refused start emits
    // nothing from here, so the creator still has time to connect to finished().
    FaceUpgrade();
}

CorvaneUpgrade::~CorvaneUpgrade()
{
    // Nothing of the library may reach a window that is gone.
    yxa_upgrade_stop();
    delete ui;
}

int CorvaneUpgrade::percentOf(int total, int done)
{
    if (total == 0)
        return done == 0 ? 100 : 0;
    // Dividing as double first keeps large counts from overflowing int, as done * 100 could. The
    // cast drops the fraction: 1 of 3 gives 33.
    return int(double(done) / double(total) * 100.0);
}

QString CorvaneUpgrade::progressText(int total, int done)
{
    return QString::number(done) + QLatin1Char(':') + QString::number(total);
}

QString CorvaneUpgrade::stateFilePath()
{
    return QDir::currentPath() + QStringLiteral("/YXAUpgrade.ini");
}

bool CorvaneUpgrade::writeUpgradeState(int flag, int progress)
{
    QSettings settings(stateFilePath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("update/flag"), flag);
    settings.setValue(QStringLiteral("update/progress"), progress);
    // Writes at once, so that status() can report a failure here; left to the destructor, the
    // write would fail unnoticed.
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    std::fprintf(stderr, "CorvaneUpgrade::writeUpgradeState: %s cannot be written\n",
        qPrintable(QDir::toNativeSeparators(stateFilePath())));
    return false;
}

int CorvaneUpgrade::recordOutcome(int flag, int progress, int exitCode)
{
    // A failed write replaces even Upgraded, so a run whose result is not on disk never exits with
    // 0.
    return writeUpgradeState(flag, progress) ? exitCode : StateNotWritten;
}

void CorvaneUpgrade::FaceUpgrade()
{
    if (yxa_upgrade_start(&CorvaneUpgrade::onUpgradeProgress, this) == 0)
        return;
    std::fprintf(stderr, "CorvaneUpgrade::FaceUpgrade: the upgrade library did not start the upgrade\n");
    // Queued because the constructor calls this method before anyone can be connected to
    // finished().
    QMetaObject::invokeMethod(
        this, [this] { finishUpgrade(0, 0, LibraryNotStarted); }, Qt::QueuedConnection);
}

// The library's thread: nothing of the window is touched here. Reports
// that come faster than the window shows them leave only the newest.
int CorvaneUpgrade::onUpgradeProgress(ST_YXAUpgradeProgress progress, void *user)
{
    auto *window = static_cast<CorvaneUpgrade *>(user);
    // A negative done is an error code, not a count. The percent of the last good report is
    // recorded with it: 40 after 4 of 10.
    if (progress.done < 0) {
        std::fprintf(stderr, "CorvaneUpgrade::onUpgradeProgress: the upgrade failed (%d)\n", progress.done);
        const int last = window->m_lastPercent.load();
        QMetaObject::invokeMethod(
            window, [window, last] { window->finishUpgrade(0, last, UpgradeFailed); }, Qt::QueuedConnection);
        return 0;
    }
    const int percent = percentOf(progress.total, progress.done);
    window->m_lastPercent.store(percent);
    // Both counts share one atomic, so the GUI thread cannot pair the total of one report with the
    // done of another. 3 of 10 is stored as (10 << 32) | 3.
    window->m_latest.store((qint64(progress.total) << 32) | quint32(progress.done));
    // Only the report that turns the flag from false to true queues a call; those that follow
    // before it runs just replace m_latest, so the event queue does not fill up.
    if (!window->m_isShowPending.exchange(true))
        QMetaObject::invokeMethod(window, [window] { window->showLatest(); }, Qt::QueuedConnection);
    if (progress.done >= progress.total)
        QMetaObject::invokeMethod(
            window, [window, percent] { window->finishUpgrade(1, percent, Upgraded); }, Qt::QueuedConnection);
    return 0;
}

void CorvaneUpgrade::showLatest()
{
    // Cleared before the load: a report stored after the load then finds the flag false and queues
    // another call. In the opposite order that report could stay unshown.
    m_isShowPending.store(false);
    const qint64 latest = m_latest.load();
    const int total = int(latest >> 32);
    const int done = int(qint32(quint32(latest & 0xffffffff)));
    ui->progressBar->setValue(percentOf(total, done));
    ui->label_show_progress->setText(progressText(total, done));
}

void CorvaneUpgrade::finishUpgrade(int flag, int progress, int exitCode)
{
    if (m_isFinished)
        return;
    // Has to be set before close() below, since closeEvent() would otherwise ignore the event and
    // ask the operator.
    m_isFinished = true;
    if (m_question)
        m_question->deleteLater();
    if (flag == 1)
        showLatest();
    const int code = recordOutcome(flag, progress, exitCode);
    m_exitCode = code;
    std::fprintf(stderr, "CorvaneUpgrade::finishUpgrade: flag %d, progress %d, exit code %d\n", flag, progress, code);
    close();
    emit finished(code);
}

void CorvaneUpgrade::cancelUpgrade()
{
    if (m_isFinished)
        return;
    // After this no report arrives; one already queued finds m_isFinished.
    yxa_upgrade_stop();
    showLatest(); // the bar shows the percent that is recorded
    std::fprintf(stderr, "CorvaneUpgrade::cancelUpgrade: no longer following the upgrade\n");
    finishUpgrade(0, m_lastPercent.load(), Cancelled);
}

void CorvaneUpgrade::closeEvent(QCloseEvent *event)
{
    if (m_isFinished) {
        event->accept();
        return;
    }
    // A frameless window is closed only by the window manager or the
    // session: ask, and keep following until the answer.
    event->ignore();
    askBeforeClosing();
}

void CorvaneUpgrade::askBeforeClosing()
{
    if (m_question) {
        m_question->raise();
        m_question->activateWindow();
        return;
    }
    m_question = new QMessageBox(QMessageBox::Question, tr("Face upgrade"),
        tr("The face upgrade is still running. Stop following it?"), QMessageBox::NoButton, this);
    m_question->setObjectName(QStringLiteral("closeQuestion"));
    m_question->setInformativeText(
        tr("The analysis unit completes an upgrade it has begun, but its end is not recorded here then."));
    QPushButton *stop = m_question->addButton(tr("Stop following"), QMessageBox::DestructiveRole);
    stop->setObjectName(QStringLiteral("stopButton"));
    QPushButton *keep = m_question->addButton(tr("Keep following"), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("keepButton"));
    m_question->setDefaultButton(keep);
    // Once the closed question is deleted, the QPointer turns null by itself and a later close can
    // ask anew.
    m_question->setAttribute(Qt::WA_DeleteOnClose);
    m_question->setWindowFlags(m_question->windowFlags() | Qt::WindowStaysOnTopHint);
    connect(m_question, &QMessageBox::buttonClicked, this, [this, stop](QAbstractButton *button) {
        if (button == stop)
            cancelUpgrade();
    });
    // open() returns at once, so reports are still shown while the question waits for its answer.
    m_question->open();
}
