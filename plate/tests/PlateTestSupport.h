#pragma once

#include "ZqMessageBoxFlowDownWidget.h"

#include <QLabel>

// The text and kind of the shared toast while it shows.
inline QString plateToastText()
{
    ZqMessageBoxFlowDownWidget *toast = ZqMessageBoxFlowDownWidget::instance();
    auto *label = toast ? toast->findChild<QLabel *>(QStringLiteral("labelText")) : nullptr;
    return label && toast->isVisible() ? label->text() : QString();
}

inline int plateToastKind()
{
    ZqMessageBoxFlowDownWidget *toast = ZqMessageBoxFlowDownWidget::instance();
    return toast ? toast->property("msgtype").toInt() : 0;
}
