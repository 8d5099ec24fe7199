#pragma once

#include "FunctionWidget.h"
#include "PreviewConfigParam.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QTextEdit;

// The base of every page and dialog: the hooks a page fills in, a delayed
// after-first-show call, key hooks, field checks shown as placeholders,
// style-sheet painting, the configured window title and a delayed toast.
// GUI thread only.
class BaseWidget : public QWidget
{
    Q_OBJECT

public:
    // How long after its first show a page runs doAfterWidgetShow.
    static constexpr int kAfterShowDelayMs = 500;
    // How long after setTips the toast shows (a later tip replaces it).
    static constexpr int kTipDelayMs = 100;

    explicit BaseWidget(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    // Detaches the shared toast first, so that it never dies with a page.
    ~BaseWidget() override;

    FunctionWidget getFunctionWidget() const { return m_functionWidget; }
    void setFunctionWidget(FunctionWidget id) { m_functionWidget = id; }
    QString getTitle() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    // Run checkLineEdit / checkTextEdit; on failure the field is emptied, shows
    // the error as its placeholder and false is returned.
    bool verifyLineEdit(QLineEdit *lineEdit);
    bool verifyTextEdit(QTextEdit *textEdit);
    // Runs checkLineEdit but keeps what was typed: on failure errorLabel,
    // shown beside the field, says why (and the field's tool tip too); a
    // field that passes hides its label. Nothing typed is ever replaced by
    // an error text that could pass for a value.
    bool verifyLineEdit(QLineEdit *lineEdit, QLabel *errorLabel);

    // The text as rich text in the colour (name as "#rrggbb").
    static QString getColorText(const QString &text, const QColor &color);

    // The hooks, in their slot order.
    virtual void processSpecialParam(ParamMap) { }
    virtual void initForm() { }
    virtual void initTranslation() { }
    virtual bool lineEditFocusIn(QLineEdit *) { return true; }
    virtual bool textEditFocusIn(QTextEdit *) { return true; }
    virtual bool checkLineEdit(QLineEdit *lineEdit, QString &error);
    virtual bool checkTextEdit(QTextEdit *textEdit, QString &error);
    // Runs 500 ms after the first show, and after a later show only when the
    // first-show flag was set again (setFirstShowFlag).
    virtual void doAfterWidgetShow() { }
    virtual void doAfterWidgetHide() { }
    // Whether the after-show hook of the last show is still to run.
    bool isAfterShowPending() const { return m_isAfterShowPending; }
    // Space, Return or Enter, and Escape, unless a focused child took them.
    virtual void doEnterKeyPress() { }
    virtual void doEscKeyPress() { }
    virtual void setPreviewConfigParam(const PreviewConfigParam &) { }
    virtual int getCurrentLayoutId() { return -1; }
    virtual QVector<QPair<int, int>> getLayoutChannels() { return {}; }
    virtual int getLayoutMode() { return -1; }
    virtual void doBeforeWidgetClose() { }
    // The page was closed and waits for its deletion: from now on it and
    // its children ignore language changes.
    void retire() { m_isRetired = true; }

public slots:
    // Shows the toast on this widget 100 ms later, with the text and kind
    // stored at that moment.
    virtual void setTips(const QString &text,
        ZqMessageBoxFlowDownWidget::MessageType kind = ZqMessageBoxFlowDownWidget::Success);
    virtual void showTips();
    void slotTimeout();

signals:
    void wndChanged();
    // The after-show step of a show has run (or there was none to run).
    void afterShowDone();
    void gotoFunctionCard(FunctionWidget id, ParamMap params);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

    // Re-arms (true) the after-show hook for the next show.
    void setFirstShowFlag(bool isFirstShow) { m_isFirstShow = isFirstShow; }

private:
    FunctionWidget m_functionWidget = FunctionCards;
    QString m_title;
    bool m_isFirstShow = true;
    bool m_isAfterShowPending = false;
    bool m_isRetired = false;
    QString m_tipText;
    ZqMessageBoxFlowDownWidget::MessageType m_tipKind = ZqMessageBoxFlowDownWidget::Success;
};
