#include "BaseWidget.h"

#include "DialogPlacement.h"
#include "KitServices.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOption>
#include <QTextEdit>
#include <QTimer>

namespace {

const char kMustNotEmpty[] = "must not empty";

} // namespace

BaseWidget::BaseWidget(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    DialogPlacement::install();
    setAttribute(Qt::WA_MouseTracking);
}

BaseWidget::~BaseWidget()
{
    ZqMessageBoxFlowDownWidget::detachMessage();
}

bool BaseWidget::verifyLineEdit(QLineEdit *lineEdit)
{
    QString error;
    if (checkLineEdit(lineEdit, error))
        return true;
    lineEdit->clear();
    lineEdit->setPlaceholderText(error);
    return false;
}

bool BaseWidget::verifyLineEdit(QLineEdit *lineEdit, QLabel *errorLabel)
{
    QString error;
    const bool isValid = checkLineEdit(lineEdit, error);
    lineEdit->setToolTip(isValid ? QString() : error);
    if (errorLabel) {
        errorLabel->setText(isValid ? QString() : error);
        errorLabel->setVisible(!isValid);
    }
    return isValid;
}

bool BaseWidget::verifyTextEdit(QTextEdit *textEdit)
{
    QString error;
    if (checkTextEdit(textEdit, error))
        return true;
    textEdit->clear();
    textEdit->setPlaceholderText(error);
    return false;
}

QString BaseWidget::getColorText(const QString &text, const QColor &color)
{
    return QStringLiteral(
        "<html><head><style>font{color:%1;}</style></head><body><font>%2</font></body></html>")
        .arg(color.name(), text);
}

bool BaseWidget::checkLineEdit(QLineEdit *lineEdit, QString &error)
{
    error = QString::fromLatin1(kMustNotEmpty);
    return !lineEdit->text().isEmpty();
}

bool BaseWidget::checkTextEdit(QTextEdit *textEdit, QString &error)
{
    error = QString::fromLatin1(kMustNotEmpty);
    return !textEdit->toPlainText().isEmpty();
}

void BaseWidget::setTips(const QString &text, ZqMessageBoxFlowDownWidget::MessageType kind)
{
    m_tipText = text;
    m_tipKind = kind;
    QTimer::singleShot(kTipDelayMs, this, &BaseWidget::showTips);
}

void BaseWidget::showTips()
{
    ZqMessageBoxFlowDownWidget::showMessage(m_tipText, this, m_tipKind, 0);
}

void BaseWidget::slotTimeout()
{
    m_isAfterShowPending = false;
    if (m_isFirstShow) {
        m_isFirstShow = false;
        doAfterWidgetShow();
    }
    emit afterShowDone();
}

bool BaseWidget::event(QEvent *event)
{
    // A closed page waits, detached, for its deletion: it and its children
    // do not re-translate. That work serves the event loop (device trees,
    // requests), where the deletion could come in the middle of it.
    if (event->type() == QEvent::LanguageChange && m_isRetired)
        return true;
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            doEnterKeyPress();
            return true;
        case Qt::Key_Escape:
            doEscKeyPress();
            return true;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

bool BaseWidget::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
        const bool isFocusOut = type == QEvent::FocusOut;
        if (watched->inherits("QLineEdit")) {
            auto *lineEdit = static_cast<QLineEdit *>(watched);
            isFocusOut ? verifyLineEdit(lineEdit) : lineEditFocusIn(lineEdit);
        } else if (watched->inherits("QTextEdit")) {
            auto *textEdit = static_cast<QTextEdit *>(watched);
            isFocusOut ? verifyTextEdit(textEdit) : textEditFocusIn(textEdit);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BaseWidget::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void BaseWidget::showEvent(QShowEvent *event)
{
    setWindowTitle(KitServices::windowTitle());
    m_isAfterShowPending = m_isFirstShow;
    QTimer::singleShot(kAfterShowDelayMs, this, &BaseWidget::slotTimeout);
    QWidget::showEvent(event);
}

void BaseWidget::hideEvent(QHideEvent *event)
{
    doAfterWidgetHide();
    QWidget::hideEvent(event);
}

void BaseWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        initTranslation();
        return;
    }
    QWidget::changeEvent(event);
}
