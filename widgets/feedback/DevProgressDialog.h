#pragma once

#include "ZqDialog.h"

class QCloseEvent;
class QLabel;
class QProgressBar;
class QPushButton;

// The small progress window of batch work that runs item by item (deleting
// or importing devices, adding discovered ones, exports, library batches).
// It does no work and keeps no counts: the caller starts it with a range and
// hands it the three counters after each item. It never blocks: startProgress
// shows it and returns, and it goes away when its owner hides or destroys it.
// Work that can stop between items makes it cancellable: its Cancel button,
// Escape and closing the dialog then ask the owner to stop (cancelRequested);
// the dialog stays up, with the counts, until the owner is done with it.
// GUI thread only.
class DevProgressDialog : public ZqDialog
{
    Q_OBJECT

public:
    // showText: whether the message line above the bar is shown at all.
    DevProgressDialog(QWidget *parent, bool showText);

    void initForm() override { }
    // Sets the labels again; the counters read "0" and the message line is
    // emptied.
    void initTranslation() override;

    void startProgress(int minimum, int maximum);
    // The bar's value becomes failed + succeeded, unless the work tells
    // its progress apart (setStepProgress): then only the counters change.
    void updateProgress(int total, int failed, int succeeded);
    // For work whose items pass several steps (an import's uploads, then
    // its adds): the bar shows done of steps from now on.
    void setStepProgress(int done, int steps);
    void setTipText(const QString &text);
    // Shows the Cancel button; Escape and closing then cancel too.
    void setCancellable(bool isCancellable);
    bool isCancelRequested() const { return m_isCancelRequested; }
    // The first request of the operator to stop: the button, Escape or a
    // close. Later ones are not signalled again.
    void requestCancel();

    void doEscKeyPress() override;

    int value() const;
    QString totalText() const;
    QString failText() const;
    QString successText() const;

signals:
    void cancelRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_labelText = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_labelTotalTitle = nullptr;
    QLabel *m_labelTotal = nullptr;
    QLabel *m_labelFailTitle = nullptr;
    QLabel *m_labelFail = nullptr;
    QLabel *m_labelSuccessTitle = nullptr;
    QLabel *m_labelSuccess = nullptr;
    QPushButton *m_pushButtonCancel = nullptr;
    bool m_isCancellable = false;
    bool m_isCancelRequested = false;
    bool m_hasSteps = false;
};
