/*
 * Shows a message with one or two buttons in a frameless window that stays on top, and reports the
 * answer by signal. The constructor builds the widgets once, and the same dialog can then be
 * filled again and again: initForm puts back OK/Cancel, setYesNoButtons switches to Yes/No, and
 * showMessage fills the labels and brings the window up. The first two empty the labels, so they
 * have to come before showMessage.
 */
#include "ZqMessageDialog.h"

#include "StyleType.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Indexed by MessageDialogType, so the order must follow the enum: 0 information, 1 question, 2
// warning.
const char *const kIcons[] = {
    ":images/default/common/messageTip.png",
    ":images/default/common/requestTip.png",
    ":images/default/common/warningTip.png",
};

QHBoxLayout *addRow(QVBoxLayout *parent, const char *name, const QMargins &margins)
{
    auto *row = new QHBoxLayout;
    row->setObjectName(QString::fromLatin1(name));
    row->setContentsMargins(margins);
    parent->addLayout(row);
    return row;
}

} // namespace

ZqMessageDialog::ZqMessageDialog(QWidget *parent)
    : ZqDialog(parent, Qt::Dialog)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Must come first: applyStyleKinds and initTranslation use the widget pointers without a
    // check.
    buildForm();
    m_isYesNo = false;
    applyStyleKinds();
    initTranslation();
}

void ZqMessageDialog::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZqMessageDialog"));
    resize(456, 208);
    // The two limits fix the width at 456 and let only the height vary, from 158 to 208.
    setMinimumSize(456, 158);
    setMaximumSize(456, 208);

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    QHBoxLayout *titleRow = addRow(layout, "horizontalLayout", QMargins(40, 1, 1, 1));
    // Icon and title apart; the title then starts where the message does.
    titleRow->setSpacing(10);
    m_labelIcon = new QLabel(this);
    m_labelIcon->setObjectName(QStringLiteral("labelIcon"));
    m_labelIcon->setFixedSize(40, 40);
    m_labelTitle = new QLabel(this);
    m_labelTitle->setObjectName(QStringLiteral("labelTitle"));
    titleRow->addWidget(m_labelIcon);
    titleRow->addWidget(m_labelTitle);

    QHBoxLayout *messageRow = addRow(layout, "horizontalLayout_4", QMargins(90, 1, 20, 1));
    m_labelMessage = new QLabel(this);
    m_labelMessage->setObjectName(QStringLiteral("labelMessage"));
    // Markup in a message is shown as typed, not rendered.
    m_labelMessage->setTextFormat(Qt::PlainText);
    m_labelMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_labelMessage->setWordWrap(true);
    messageRow->addWidget(m_labelMessage);

    QHBoxLayout *lineRow = addRow(layout, "horizontalLayout_3", QMargins(1, 1, 1, 1));
    lineRow->setSpacing(0);
    m_line = new QFrame(this);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setFixedSize(416, 1);
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    lineRow->addWidget(m_line);

    const int defaultLeft = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    QHBoxLayout *buttonRow = addRow(layout, "horizontalLayout_2", QMargins(defaultLeft, 10, 20, 20));
    buttonRow->setSpacing(20);
    buttonRow->addStretch();
    m_pushButtonConfirm = new QPushButton(this);
    m_pushButtonConfirm->setObjectName(QStringLiteral("pushButtonConfirm"));
    m_pushButtonConfirm->setMinimumWidth(80);
    m_pushButtonCancel = new QPushButton(this);
    m_pushButtonCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    m_pushButtonCancel->setMinimumWidth(80);
    buttonRow->addWidget(m_pushButtonConfirm);
    buttonRow->addWidget(m_pushButtonCancel);

    // Finds the on_..._clicked slots by object name, so it must run after the buttons are created
    // and named. Renaming only the button or only its slot breaks the connection without a compile
    // error.
    QMetaObject::connectSlotsByName(this);
}

void ZqMessageDialog::applyStyleKinds()
{
    setWidgetStyle(m_labelTitle, LabelTitleLevel2);
    setWidgetStyle(m_line, FrameCutLine);
    setWidgetStyle(m_pushButtonConfirm, ButtonDanger);
    setWidgetStyle(m_pushButtonCancel, ButtonDefault);
}

void ZqMessageDialog::initForm()
{
    m_isYesNo = false;
    applyStyleKinds();
    initTranslation();
}

void ZqMessageDialog::clearLabels()
{
    m_labelIcon->clear();
    m_labelTitle->clear();
    m_labelMessage->clear();
}

void ZqMessageDialog::initTranslation()
{
    // The flag picks the pair, so setting the texts again after setYesNoButtons keeps Yes/No until
    // initForm resets it.
    m_pushButtonCancel->setText(m_isYesNo ? tr("TK_DevNo") : tr("TK_Cancel"));
    m_pushButtonConfirm->setText(m_isYesNo ? tr("TK_DevYes") : tr("TK_OK"));
    clearLabels();
}

void ZqMessageDialog::setYesNoButtons()
{
    m_pushButtonCancel->setText(tr("TK_DevNo"));
    m_pushButtonConfirm->setText(tr("TK_DevYes"));
    m_isYesNo = true;
    clearLabels();
}

void ZqMessageDialog::showMessage(const QString &title, const QString &message, int type)
{
    // Checked before anything changes, because type also indexes kIcons: -1 or 3 leaves the dialog
    // as it was.
    if (type < Information || type > Warning)
        return;
    // A question must be answerable both ways, also on a dialog that an
    // earlier information or warning left without Cancel.
    m_pushButtonCancel->setVisible(type == Question);
    const QPixmap icon(QString::fromLatin1(kIcons[type]));
    m_labelIcon->setPixmap(icon);
    // The label takes the icon's own size in place of 40 x 40. If the image did not load, it keeps
    // the size it had.
    if (!icon.isNull())
        m_labelIcon->setFixedSize(icon.size());
    m_labelTitle->setText(title);
    m_labelMessage->setText(message);
    // Over the window the question is about, not wherever the window system
    // puts a new top-level window (the corner of the screen, without a
    // window manager).
    showInCenter();
}

void ZqMessageDialog::on_pushButtonConfirm_clicked()
{
    // Closed before the signal goes out, so a directly connected slot can call showMessage again
    // without this close hiding the new message.
    close();
    emit signalConfirmed();
}

void ZqMessageDialog::on_pushButtonCancel_clicked()
{
    close();
    emit signalCanceled();
}

void ZqMessageDialog::mouseMoveEvent(QMouseEvent *event)
{
    // Not passed on to ZqDialog, so its handling of mouse moves does not run here.
    event->ignore();
}
