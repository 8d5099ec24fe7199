/*
 * The constructor only passes on the parent; fields start from their in-class values.
 */
#include "ZqPTZCtrlManager.h"

ZqPTZCtrlManager::ZqPTZCtrlManager(QObject *parent)
    : QObject(parent)
{
}
