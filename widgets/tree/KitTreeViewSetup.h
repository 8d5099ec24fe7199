#pragma once

class QTreeView;

// The settings every tree view of the kit starts with: no header, no focus,
// a plain box frame, no editing, mouse tracking, no drag and drop, a
// horizontal scroll bar as needed.
void setUpKitTreeView(QTreeView *view);
