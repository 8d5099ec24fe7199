#pragma once

#include "YXAChannelMap.h"

#include <Node.h>

#include <QVector>

// The chosen cameras of a search page's device tree, grouped by the
// analysis server that serves them: each ticked camera channel once, under
// the login handle of its device's analysis server. A channel whose server
// has no login is left out with a warning. GUI thread only (it reads the
// platform caches).
class TickedChannels
{
public:
    enum Result { Collected = 0, NothingTicked = 1, NoServer = 2, TimedOut = 3 };

    // TimedOut when one node takes longer than nodeTimeLimitMs (a server
    // look-up that asks the platform); the map then holds what was grouped.
    static Result collect(const QVector<Node> &nodes, YXAChannelMap &map, qint64 nodeTimeLimitMs = 3000);
};
