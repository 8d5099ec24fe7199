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
// The reason a field was emptied for, while its hint shows it.
const char kRefusalProperty[] = "corvaneRefusal";

} // namespace

BaseWidget::BaseWidget(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    DialogPlacement::install();
    setAttribute(Qt::WA_MouseTracking);
}

BaseWidget::~BaseWidget()
{
    const ZqMessageBoxFlowDownWidget *toast = ZqMessageBoxFlowDownWidget::instance();
    for (const QWidget *holder = toast ? toast->parentWidget() : nullptr; holder; holder = holder->parentWidget()) {
        if (holder == this) {
            ZqMessageBoxFlowDownWidget::detachMessage();
            break;
        }
    }
}

namespace {

// The error a field's placeholder shows is also its tip: a narrow field
// shows the placeholder cut with "…" ("The password cannot be…"). A tip
// the field had of its own comes back once its text passes.
const char kErrorTip[] = "errorTip";

void showErrorTip(QWidget *field, const QString &error)
{
    if (field->toolTip() != field->property(kErrorTip).toString())
        field->setProperty("ownTip", field->toolTip());
    field->setProperty(kErrorTip, error);
    field->setToolTip(error);
}

void clearErrorTip(QWidget *field)
{
    const QString error = field->property(kErrorTip).toString();
    if (error.isEmpty())
        return;
    if (field->toolTip() == error)
        field->setToolTip(field->property("ownTip").toString());
    field->setProperty(kErrorTip, QString());
}

} // namespace

bool BaseWidget::verifyLineEdit(QLineEdit *lineEdit)
{
    if (QLabel *errorLabel = m_fieldErrorLabels.value(lineEdit))
        return verifyLineEdit(lineEdit, errorLabel);
    QString error;
    if (checkLineEdit(lineEdit, error)) {
        lineEdit->setProperty(kRefusalProperty, QVariant());
        clearErrorTip(lineEdit);
        return true;
    }
    // A field emptied for a refusal keeps saying why while it stays empty
    // and shows that reason (left, then saved): checked again, it would say
    // only that it is empty.
    const QString earlier = lineEdit->property(kRefusalProperty).toString();
    if (lineEdit->text().isEmpty() && !earlier.isEmpty() && lineEdit->placeholderText() == earlier)
        return false;
    lineEdit->setProperty(kRefusalProperty, lineEdit->text().isEmpty() ? QVariant() : QVariant(error));
    lineEdit->clear();
    lineEdit->setPlaceholderText(error);
    showErrorTip(lineEdit, error);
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

void BaseWidget::setFieldErrorLabel(QLineEdit *lineEdit, QLabel *errorLabel)
{
    m_fieldErrorLabels.insert(lineEdit, errorLabel);
}

bool BaseWidget::verifyTextEdit(QTextEdit *textEdit)
{
    QString error;
    if (checkTextEdit(textEdit, error)) {
        clearErrorTip(textEdit);
        return true;
    }
    textEdit->clear();
    textEdit->setPlaceholderText(error);
    showErrorTip(textEdit, error);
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
    const quint64 tip = ++m_tipCount;
    QTimer::singleShot(kTipDelayMs, this, [this, tip] {
        if (tip == m_tipCount)
            showTips();
    });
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
    if (event->type() == QEvent::LanguageChange) {
        // A tip waiting to show was written in the old language.
        ++m_tipCount;
        if (m_isRetired)
            return true;
    }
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
