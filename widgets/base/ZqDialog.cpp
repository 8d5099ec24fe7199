#include "ZqDialog.h"

#include <QDebug>
#include <QGuiApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

ZqDialog::ZqDialog(QWidget *parent, Qt::WindowFlags flags)
    : BaseWidget(parent, flags)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
}

void ZqDialog::showInCenter()
{
    QRect reference;
    // A context menu or a combo box's list that has just closed may still
    // be the focus window: a dialog centred on it would open beside the
    // pointer, off the screen's edge near one. Such pop-ups do not count.
    QWindow *focus = QGuiApplication::focusWindow();
    if (focus && (!focus->isVisible() || focus->type() == Qt::Popup || focus->type() == Qt::ToolTip))
        focus = nullptr;
    if (focus) {
        reference = QRect(focus->position(), QSize(focus->width(), focus->height()));
        qDebug() << "focusWindow position " << reference.topLeft();
    } else if (QWidget *parent = parentWidget()) {
        // The parent's window: a parent such as the title bar is a thin strip,
        // and a dialog centred on it would open above the screen.
        QWidget *window = parent->window();
        reference = QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
        qDebug() << "parentWidget position " << reference.topLeft();
    } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
        reference = screen->availableGeometry();
        qDebug() << "primaryScreen position " << reference.topLeft();
    }
    qDebug() << "parentWindowWidth " << reference.width() << "parentWindowHeight " << reference.height();
    // Centred at the size it shows with: content changed since the last
    // show (a longer list, another language) resizes the dialog only once
    // its layout runs, which would leave it off centre.
    if (layout())
        layout()->activate();
    move(reference.x() + (reference.width() - width()) / 2,
        reference.y() + (reference.height() - height()) / 2);
    show();
    // A dialog whose native window already exists (made before its first
    // show, or kept from an earlier one) is mapped where it stands in the
    // stacking order: without a window manager it could open behind the
    // main window.
    raise();
}

void ZqDialog::closeDialog()
{
    setFirstShowFlag(true);
    close();
}

void ZqDialog::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_isDragging = true;
    m_dragOffset = event->globalPos() - pos();
    event->accept();
}

void ZqDialog::mouseMoveEvent(QMouseEvent *event)
{
    if (m_isDragging && event->buttons() != Qt::NoButton && !isFullScreen()) {
        move(event->globalPos() - m_dragOffset);
        event->accept();
    }
}

void ZqDialog::mouseReleaseEvent(QMouseEvent *)
{
    m_isDragging = false;
}
