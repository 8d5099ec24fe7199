#pragma once

#include "ZqMessageBoxFlowDownWidget.h"

#include <QLabel>
#include <QVariant>

// What the shared toast shows now, for the face pages' tests.
inline QString faceToastText()
{
    ZqMessageBoxFlowDownWidget *toast = ZqMessageBoxFlowDownWidget::instance();
    auto *label = toast ? toast->findChild<QLabel *>(QStringLiteral("labelText")) : nullptr;
    return label && toast->isVisible() ? label->text() : QString();
}

inline int faceToastKind()
{
    ZqMessageBoxFlowDownWidget *toast = ZqMessageBoxFlowDownWidget::instance();
    return toast ? toast->property("msgtype").toInt() : 0;
}
