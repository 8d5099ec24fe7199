#pragma once

#include "ZqDialog.h"

class QLabel;
class QProgressBar;

// The small progress window of batch work that runs item by item (deleting
// or importing devices, adding discovered ones, exports, library batches).
// It does no work and keeps no counts: the caller starts it with a range and
// hands it the three counters after each item. It never blocks: startProgress
// shows it and returns, and it goes away when its owner hides or destroys it.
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
    // The bar's value becomes failed + succeeded.
    void updateProgress(int total, int failed, int succeeded);
    void setTipText(const QString &text);

    int value() const;
    QString totalText() const;
    QString failText() const;
    QString successText() const;

private:
    QLabel *m_labelText = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_labelTotalTitle = nullptr;
    QLabel *m_labelTotal = nullptr;
    QLabel *m_labelFailTitle = nullptr;
    QLabel *m_labelFail = nullptr;
    QLabel *m_labelSuccessTitle = nullptr;
    QLabel *m_labelSuccess = nullptr;
};
