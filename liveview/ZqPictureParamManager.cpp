/*
 * Creates the picture-parameter holder; a given parent deletes it along with itself.
 */
#include "ZqPictureParamManager.h"

ZqPictureParamManager::ZqPictureParamManager(QObject *parent)
    : QObject(parent)
{
}
