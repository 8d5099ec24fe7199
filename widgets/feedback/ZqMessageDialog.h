#pragma once

#include "ZqDialog.h"

class QFrame;
class QLabel;
class QPushButton;

// The message box: a title, an icon by kind, a message and one or two
// buttons. It never blocks: showMessage returns at once and the answer comes
// through signalConfirmed / signalCanceled. The owner keeps it and may show
// it again; closing it otherwise emits neither signal.
class ZqMessageDialog : public ZqDialog
{
    Q_OBJECT

public:
    enum MessageDialogType { Information = 0, Question = 1, Warning = 2 };

    explicit ZqMessageDialog(QWidget *parent = nullptr);

    void initForm() override;
    // Sets the button texts and empties the icon, title and message.
    void initTranslation() override;
    // Yes/No instead of OK/Cancel; empties the labels like initTranslation.
    void setYesNoButtons();
    // Shows title and message with the kind's icon. Information and warning
    // hide Cancel, a question shows it. Any other type does nothing.
    void showMessage(const QString &title, const QString &message, int type);

signals:
    void signalConfirmed();
    void signalCanceled();

private slots:
    void on_pushButtonConfirm_clicked();
    void on_pushButtonCancel_clicked();

protected:
    // The message box stays where it was shown.
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void buildForm();
    void applyStyleKinds();
    void clearLabels();

    bool m_isYesNo = false;
    QLabel *m_labelIcon = nullptr;
    QLabel *m_labelTitle = nullptr;
    QLabel *m_labelMessage = nullptr;
    QFrame *m_line = nullptr;
    QPushButton *m_pushButtonConfirm = nullptr;
    QPushButton *m_pushButtonCancel = nullptr;
};
