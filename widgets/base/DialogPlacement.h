#pragma once

#include <QObject>
#include <QRect>

class QWidget;

// Where a dialog shows. When a dialog shows it is
// - centred over its parent's window (else the active window, else the
//   screen) when nothing placed it (it was never moved);
// - kept on the screen it shows on: shrunk to the screen's free area where
//   its size allows, and moved inside it;
// - raised above the other windows and given the keyboard focus;
// and when a dialog that had the keyboard hides, its parent's window gets
// the keyboard back, unless another dialog shows or another window has it.
// A window manager keeps a dialog above its parent; without one (a kiosk,
// a bare X session) a dialog whose native window was made before its
// parent was raised would map beneath it, and a modal one then blocks every
// click on a window that hides it. Frameless dialogs shown without a place
// would open in the screen's corner.
//
// A dialog is a window that is a QDialog, a ZqDialog or of the window type
// Qt::Dialog; other tool windows (video overlays, pop-up labels) are left
// alone. One filter per application, installed by the first BaseWidget
// (and by the program's start). GUI thread only.
class DialogPlacement : public QObject
{
    Q_OBJECT

public:
    // Installs the application's filter once; later calls do nothing.
    static void install();
    static bool isDialog(const QWidget *window);
    // Raises and activates a dialog that shows.
    static void bringToFront(QWidget *dialog);
    // The geometry a dialog of this geometry takes on a screen's free area:
    // no larger than the area where minimum allows, and inside it.
    static QRect fitted(const QRect &geometry, const QSize &minimum, const QRect &available);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    static void place(QWidget *dialog);
    static void giveBackKeyboard(QWidget *dialog);
};
