/*
 * Applies one fixed set of look and input settings to the given tree view, which must not be null
 * because it is used at once.
 */
#include "KitTreeViewSetup.h"

#include <QTreeView>

void setUpKitTreeView(QTreeView *view)
{
    view->setHeaderHidden(true);
    view->setFocusPolicy(Qt::NoFocus);
    view->setFrameShape(QFrame::Box);
    view->setFrameShadow(QFrame::Plain);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setMouseTracking(true);
    view->setAcceptDrops(false);
    view->setDragEnabled(false);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}
