#pragma once

// What the toasts said, for the tests of pages (they link the widget kit).
// Tests read ToastHistory rather than the strip: the strip slides away after
// a few seconds, on a loaded machine before a test gets to look at it.

#include "ToastHistory.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <QPair>
#include <QPointer>

// The text and kind of the newest toast since the last forgetToasts();
// empty and 0 when none was shown.
inline QString toastText()
{
    return ToastHistory::instance()->latest().text;
}

inline int toastKind()
{
    return ToastHistory::instance()->latest().type;
}

// Takes the strip away and forgets what was said: what a test reads next was
// said after this.
inline void forgetToasts()
{
    ZqMessageBoxFlowDownWidget::detachMessage();
    ToastHistory::instance()->clear();
}

// Notes the widget each toast is shown on as it is shown, while it exists:
// the strip leaves its parent when it hides.
class ToastPlaces
{
public:
    ToastPlaces()
    {
        QObject::connect(ToastHistory::instance(), &ToastHistory::added, &m_context, [this] {
            ZqMessageBoxFlowDownWidget *toast = ZqMessageBoxFlowDownWidget::instance();
            m_latestParent = toast ? toast->parentWidget() : nullptr;
        });
        QObject::connect(ToastHistory::instance(), &ToastHistory::cleared, &m_context,
            [this] { m_latestParent = nullptr; });
    }

    // The text and kind of the newest toast if it was shown on widget, else
    // an empty text and 0.
    QPair<QString, int> latestOn(const QWidget *widget) const
    {
        if (!m_latestParent || m_latestParent != widget)
            return { QString(), 0 };
        const ToastHistory::Entry latest = ToastHistory::instance()->latest();
        return { latest.text, latest.type };
    }

private:
    QObject m_context; // ends the connections with this object
    QPointer<QWidget> m_latestParent;
};
