/*
 * The branch walk writes to the items themselves, because the base model's setData refuses check
 * states; the constructor turns on independent checks.
 */
#include "ZqStandardItemModelSimp.h"

ZqStandardItemModelSimp::ZqStandardItemModelSimp(QObject *parent)
    : ZqStandardItemModel(parent, true)
{
}

void ZqStandardItemModelSimp::setBranchCheckState(QStandardItem *item, bool isChecked)
{
    if (!item)
        return;
    if (item->isEnabled())
        item->setCheckState(isChecked ? Qt::Checked : Qt::Unchecked);
    for (int row = 0; row < item->rowCount(); ++row)
        setBranchCheckState(item->child(row), isChecked);
}
