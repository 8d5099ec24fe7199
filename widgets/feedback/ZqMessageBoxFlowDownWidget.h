#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QSequentialAnimationGroup;

// The toast: one shared strip with an icon and a line of text that slides
// down from the top edge of a widget, stays and hides itself: a success
// after 1.7 s, a warning or an error after 8.4 s, so an operator can read
// why something failed; a click dismisses it at once. Every text shown is
// kept in ToastHistory. The style sheet colours it by its dynamic property
// "msgtype". GUI thread only; the shared reference is process-wide.
class ZqMessageBoxFlowDownWidget : public QWidget
{
    Q_OBJECT

public:
    enum MessageType : int { Success = 1, Warning = 2, Error = 3 };
    Q_ENUM(MessageType)

    // Shows text on parent (never null), creating the shared toast on first
    // use and moving it from wherever it was. top has no visible effect.
    static void showMessage(const QString &text, QWidget *parent, MessageType type, int top = 0);
    // Shows text where the operator looks: on page while it exists and is
    // shown, else on the active window, else on any shown window; with no
    // window at all it only goes to ToastHistory. For work that served the
    // event loop, where its page may have been closed.
    static void showWhereSeen(const QString &text, QWidget *page, MessageType type);
    // Hides the shared toast, takes it off its parent and forgets it; the
    // next showMessage makes a new one. The forgotten toast is deleted later.
    static void detachMessage();
    // The shared toast, or null when none exists.
    static ZqMessageBoxFlowDownWidget *instance();
    // Where the toast stays once it has slid in, in its parent: near the
    // top, centred, and below any table header row it would otherwise cover.
    QRect restingGeometry() const { return m_restingGeometry; }

    ~ZqMessageBoxFlowDownWidget() override;

public slots:
    void startShow(MessageType type, const QString &text, int top = 0);
    // Hides the toast and takes it off its parent.
    void stopShow();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    // A toast says its words in the language it was shown in: a language
    // switch takes it away (Messages keeps it).
    void changeEvent(QEvent *event) override;

private:
    explicit ZqMessageBoxFlowDownWidget(QWidget *parent = nullptr);
    // Stops the animation and hides the toast at once.
    void takeAway();
    // Lets the text wrap where one line would be wider than the parent.
    void fitText();
    // place moved down below the parent's visible header rows it meets.
    QRect belowHeaders(QRect place) const;

    // A parent that is no page may be destroyed while it holds the toast;
    // the guarded reference then reads null instead of dangling.
    static QPointer<ZqMessageBoxFlowDownWidget> s_instance;

    QLabel *m_labelIcon = nullptr;
    QLabel *m_labelText = nullptr;
    QPointer<QSequentialAnimationGroup> m_animation;
    QRect m_restingGeometry;
};
