#include "ModalStacking.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// The window's parent windows, nearest first.
QVector<const QWidget *> ancestorWindows(const QWidget *window)
{
    QVector<const QWidget *> chain;
    for (const QWidget *parent = window->parentWidget(); parent; parent = parent->window()->parentWidget())
        chain.append(parent->window());
    return chain;
}

bool isDescendantWindow(const QWidget *window, const QWidget *of)
{
    return ancestorWindows(window).contains(of);
}

bool isShownModal(const QWidget *widget)
{
    return widget->isWindow() && widget->isVisible() && widget->windowModality() != Qt::NonModal;
}

} // namespace

void ModalStacking::install()
{
    static QPointer<ModalStacking> installed;
    // Only where windows stack: the offscreen platform has no order to keep.
    if (installed || !qApp || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    installed = new ModalStacking(qApp);
    qApp->installEventFilter(installed);
}

bool ModalStacking::blocks(const QWidget *modal, const QWidget *window)
{
    if (modal == window || isDescendantWindow(window, modal))
        return false;
    const QVector<const QWidget *> parents = ancestorWindows(modal);
    if (modal->windowModality() == Qt::ApplicationModal || parents.isEmpty())
        return true;
    // Window-modal: the hierarchy of the parent window, up to its root.
    const QWidget *root = parents.last();
    return window == root || isDescendantWindow(window, root);
}

QVector<QWidget *> ModalStacking::blockersOf(const QWidget *window)
{
    QVector<QWidget *> modals;
    for (QWidget *candidate : QApplication::topLevelWidgets()) {
        if (isShownModal(candidate) && blocks(candidate, window))
            modals.append(candidate);
    }
    // Outermost first: each time the one that blocks none of the others
    // left (a dialog opened from a modal dialog blocks that one).
    QVector<QWidget *> ordered;
    while (!modals.isEmpty()) {
        int outermost = 0;
        for (int i = 0; i < modals.size(); ++i) {
            bool blocksAnother = false;
            for (int j = 0; j < modals.size() && !blocksAnother; ++j)
                blocksAnother = j != i && blocks(modals.at(i), modals.at(j));
            if (!blocksAnother) {
                outermost = i;
                break;
            }
        }
        ordered.append(modals.takeAt(outermost));
    }
    // Of modal windows that block each other, the one shown last (Qt's
    // active modal window) goes on top.
    QWidget *active = QApplication::activeModalWidget();
    if (ordered.removeOne(active))
        ordered.append(active);
    return ordered;
}

void ModalStacking::restack(const QWidget *window)
{
    const QVector<QWidget *> modals = blockersOf(window);
    if (modals.isEmpty())
        return;
    for (QWidget *modal : modals)
        modal->raise();
    modals.last()->activateWindow();
}

bool ModalStacking::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::ZOrderChange && type != QEvent::WindowActivate && type != QEvent::Show)
        || !watched->isWidgetType())
        return false;
    auto *window = static_cast<QWidget *>(watched);
    if (!window->isWindow() || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
        return false;
    // Only a blocked window that comes forward restacks: the modal windows'
    // own raises (ours among them) come back here and must not start
    // another round, and two modal windows of one parent block each other.
    if (isShownModal(window) || m_isRestacking)
        return false;
    m_isRestacking = true;
    restack(window);
    m_isRestacking = false;
    // A window being shown maps after this event, above what was raised now.
    QPointer<QWidget> guarded(window);
    QTimer::singleShot(0, this, [guarded] {
        if (guarded && guarded->isVisible())
            restack(guarded);
    });
    return false;
}
