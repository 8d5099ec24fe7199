#pragma once

#include <QObject>
#include <QVector>

class QWidget;

// Keeps every shown modal window above the windows it blocks. Without a
// window manager nothing else does: a click on a blocked window activates
// it (the X server gives it the focus, Qt still drops its input), and a
// window that raises itself (on focus, from the tray, when a tab is dragged
// to it) covers the modal dialog that blocks it; every click is then
// ignored and the dialog that would take them is hidden. So whenever a
// blocked window is raised, activated or shown, the modal windows that
// block it are raised again, innermost last, and the innermost takes the
// focus.
//
// Blocking follows Qt's rule: an application-modal window blocks every
// window but its own descendants; a window-modal one blocks the window
// hierarchy of its parent (a window-modal one without a parent counts as
// application-modal). One filter per application, installed with the
// dialog placement. GUI thread only.
class ModalStacking : public QObject
{
    Q_OBJECT

public:
    static void install();
    // The shown modal windows that block window, outermost first (each
    // later one blocks the one before it); empty when nothing blocks it.
    static QVector<QWidget *> blockersOf(const QWidget *window);
    // Raises the modal windows that block window, innermost last, and
    // activates the innermost.
    static void restack(const QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    static bool blocks(const QWidget *modal, const QWidget *window);

    bool m_isRestacking = false;
};
