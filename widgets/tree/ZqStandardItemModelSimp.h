#pragma once

#include "ZqStandardItemModel.h"

// The model of the light tree: the same keyed items as ZqStandardItemModel,
// filled the same way, but every check box stands for itself. A branch is
// checked or unchecked as a whole only on request (setBranchCheckState).
class ZqStandardItemModelSimp : public ZqStandardItemModel
{
    Q_OBJECT

public:
    explicit ZqStandardItemModelSimp(QObject *parent = nullptr);

    // The item and its descendants, depth first, become Checked or
    // Unchecked where they are enabled; a disabled item keeps its state but
    // its descendants are still visited. Nothing is reported.
    void setBranchCheckState(QStandardItem *item, bool isChecked);
};
