#include "DialogPlacement.h"
#include "ModalStacking.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

void DialogPlacement::install()
{
    static QPointer<DialogPlacement> installed;
    if (installed || !qApp)
        return;
    ModalStacking::install();
    installed = new DialogPlacement(qApp);
    qApp->installEventFilter(installed);
}

bool DialogPlacement::isDialog(const QWidget *window)
{
    if (!window || !window->isWindow())
        return false;
    return window->windowType() == Qt::Dialog || qobject_cast<const QDialog *>(window)
        || window->inherits("ZqDialog");
}

void DialogPlacement::bringToFront(QWidget *dialog)
{
    dialog->raise();
    if (!dialog->testAttribute(Qt::WA_ShowWithoutActivating))
        dialog->activateWindow();
}

QRect DialogPlacement::fitted(const QRect &geometry, const QSize &minimum, const QRect &available)
{
    if (available.isEmpty())
        return geometry;
    QRect result = geometry;
    result.setWidth(qMax(minimum.width(), qMin(geometry.width(), available.width())));
    result.setHeight(qMax(minimum.height(), qMin(geometry.height(), available.height())));
    // Inside the area; a dialog that cannot shrink enough keeps its top
    // left corner (and so its title and close button) on the screen.
    result.moveLeft(qMax(available.left(), qMin(result.left(), available.right() + 1 - result.width())));
    result.moveTop(qMax(available.top(), qMin(result.top(), available.bottom() + 1 - result.height())));
    return result;
}

void DialogPlacement::place(QWidget *dialog)
{
    if (dialog->windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized))
        return;
    QRect geometry = dialog->frameGeometry();
    const QWidget *owner
        = dialog->parentWidget() ? dialog->parentWidget()->window() : QApplication::activeWindow();
    if (owner == dialog)
        owner = nullptr;
    if (!dialog->testAttribute(Qt::WA_Moved)) {
        QRect reference;
        if (owner && owner->isVisible())
            reference = owner->frameGeometry();
        else if (QScreen *screen = QGuiApplication::primaryScreen())
            reference = screen->availableGeometry();
        geometry.moveCenter(reference.center());
    }
    QScreen *screen = QGuiApplication::screenAt(geometry.center());
    if (!screen)
        screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect wanted = fitted(geometry, dialog->minimumSize(), screen->availableGeometry());
    if (wanted.size() != geometry.size())
        dialog->resize(wanted.size() - (geometry.size() - dialog->size()));
    if (wanted.topLeft() != dialog->frameGeometry().topLeft() || !dialog->testAttribute(Qt::WA_Moved))
        dialog->move(wanted.topLeft());
}

void DialogPlacement::giveBackKeyboard(QWidget *dialog)
{
    QWidget *parent = dialog->parentWidget();
    QPointer<QWidget> owner = parent ? parent->window() : nullptr;
    if (!owner)
        return;
    // Once the hide has gone through: a dialog shown meanwhile (the next of
    // a sequence) keeps the keyboard, and so does any window that has it.
    QTimer::singleShot(0, owner, [owner, dialog = QPointer<QWidget>(dialog)]() {
        if (!owner || !owner->isVisible() || (dialog && dialog->isVisible()))
            return;
        const QWidget *active = QApplication::activeWindow();
        if (active && active != dialog && active->isVisible())
            return;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window != dialog && window->isVisible() && isDialog(window))
                return;
        }
        owner->activateWindow();
    });
}

bool DialogPlacement::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!isDialog(widget))
        return false;
    if (type == QEvent::Hide) {
        // Without a window manager nothing gives the keyboard back to the
        // window a dialog came from: its shortcuts would do nothing until
        // it was clicked.
        if (widget->isActiveWindow() || !QApplication::activeWindow())
            giveBackKeyboard(widget);
        return false;
    }
    place(widget);
    // Now, before the window maps (a map keeps its place in the stacking
    // order), and once more after the show has finished, in case a window
    // shown in the same turn went above it.
    bringToFront(widget);
    QTimer::singleShot(0, widget, [widget]() {
        if (widget->isVisible())
            bringToFront(widget);
    });
    return false;
}
