/*
 * Shows the progress of work done elsewhere and passes on the wish to stop it. The owner starts
 * the dialog with a range and then feeds it counters, which move the bar too until step progress
 * takes the bar over. The Cancel button, Escape and closing all meet in one request method, which
 * signals once and leaves the dialog open. The cancel and step flags are not reset, so they last
 * as long as the dialog object.
 */
#include "DevProgressDialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *namedLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

DevProgressDialog::DevProgressDialog(QWidget *parent, bool showText)
    : ZqDialog(parent)
{
    setObjectName(QStringLiteral("DevProgressDialog"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // Blocks input to the parent's window while the dialog is shown, although no call here waits
    // for it.
    setWindowModality(Qt::WindowModal);
    resize(233, 84);

    auto *layout = new QVBoxLayout(this);
    m_labelText = namedLabel(this, "labelText");
    m_labelText->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_labelText);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setMinimumWidth(199);
    m_progressBar->setMaximumWidth(200);
    m_progressBar->setValue(0);
    layout->addWidget(m_progressBar, 0, Qt::AlignHCenter);
    auto *counts = new QHBoxLayout;
    m_labelTotalTitle = namedLabel(this, "label_5");
    m_labelTotal = namedLabel(this, "labelTotal");
    m_labelFailTitle = namedLabel(this, "label_3");
    m_labelFail = namedLabel(this, "labelFail");
    m_labelSuccessTitle = namedLabel(this, "label");
    m_labelSuccess = namedLabel(this, "labelSuccess");
    for (QLabel *label : { m_labelTotalTitle, m_labelTotal, m_labelFailTitle, m_labelFail,
             m_labelSuccessTitle, m_labelSuccess })
        counts->addWidget(label);
    layout->addLayout(counts);
    m_pushButtonCancel = new QPushButton(this);
    m_pushButtonCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    m_pushButtonCancel->hide();
    layout->addWidget(m_pushButtonCancel, 0, Qt::AlignHCenter);
    connect(m_pushButtonCancel, &QPushButton::clicked, this, &DevProgressDialog::requestCancel);

    m_labelText->setVisible(showText);
    initTranslation();
    hide();
}

// Only the labels are reset, not the bar: after a language change the counters read "0" until the
// next updateProgress, while the bar keeps its value.
void DevProgressDialog::initTranslation()
{
    m_labelText->clear();
    m_labelTotalTitle->setText(tr("TK_Total:"));
    m_labelFailTitle->setText(tr("TK_Fail:"));
    m_labelSuccessTitle->setText(tr("TK_Sucess:"));
    m_pushButtonCancel->setText(tr("TK_Cancel"));
    for (QLabel *label : { m_labelTotal, m_labelFail, m_labelSuccess })
        label->setText(QStringLiteral("0"));
}

void DevProgressDialog::startProgress(int minimum, int maximum)
{
    // A range of 0 to 0 turns the bar into a busy indicator; PagedExport starts this way, before
    // it knows a total.
    m_progressBar->setMaximum(maximum);
    m_progressBar->setMinimum(minimum);
    showInCenter();
}

void DevProgressDialog::updateProgress(int total, int failed, int succeeded)
{
    m_labelTotal->setText(QString::number(total));
    m_labelFail->setText(QString::number(failed));
    m_labelSuccess->setText(QString::number(succeeded));
    // With 1 failed and 3 succeeded the bar stands at 4. The total goes to its label only; the
    // bar's range comes from startProgress.
    if (!m_hasSteps)
        m_progressBar->setValue(failed + succeeded);
}

void DevProgressDialog::setStepProgress(int done, int steps)
{
    m_hasSteps = true;
    // The range goes first, because the bar ignores a value outside its current range: 7 of 10
    // would be lost while the range still ended at 5.
    m_progressBar->setRange(0, steps);
    m_progressBar->setValue(done);
}

void DevProgressDialog::setCancellable(bool isCancellable)
{
    m_isCancellable = isCancellable;
    m_pushButtonCancel->setVisible(isCancellable);
    adjustSize();
}

void DevProgressDialog::requestCancel()
{
    if (!m_isCancellable || m_isCancelRequested)
        return;
    // Set before the signal, so that a slot asking isCancelRequested gets true and a slot closing
    // the dialog does not raise a second request.
    m_isCancelRequested = true;
    m_pushButtonCancel->setEnabled(false);
    emit cancelRequested();
}

// Without a Cancel button set up, Escape does nothing here and the dialog stays.
void DevProgressDialog::doEscKeyPress()
{
    requestCancel();
}

void DevProgressDialog::closeEvent(QCloseEvent *event)
{
    // Closing a cancellable dialog stops its work; the owner hides it once
    // the work has stopped. A closed dialog whose work ran on would hide
    // what is still being done.
    if (m_isCancellable && isVisible()) {
        // A repeated close signals nothing more but is still refused, until the owner hides the
        // dialog or makes it no longer cancellable.
        requestCancel();
        event->ignore();
        return;
    }
    ZqDialog::closeEvent(event);
}

// Changes the text only; a line hidden through showText stays hidden.
void DevProgressDialog::setTipText(const QString &text)
{
    m_labelText->setText(text);
}

int DevProgressDialog::value() const
{
    return m_progressBar->value();
}

QString DevProgressDialog::totalText() const
{
    return m_labelTotal->text();
}

QString DevProgressDialog::failText() const
{
    return m_labelFail->text();
}

QString DevProgressDialog::successText() const
{
    return m_labelSuccess->text();
}
