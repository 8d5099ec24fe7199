#pragma once

#include <QMap>

#include <string>
#include <vector>

// Login handle of an analysis server → uids of the chosen channels it
// serves, in the order they were added. The search page keeps one with an
// entry per server; each server's task gets a small one with its own entry.
using YXAChannelMap = QMap<int, std::vector<std::string>>;
