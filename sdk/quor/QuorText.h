#pragma once

#include "QuorMeta.h"

#include <string>

namespace quor {

// The log text of an object: ClassName{field=value, ...}. Texts are quoted
// with control bytes, quotes and backslashes escaped, so one object is one
// log line; secret fields print as ***.
std::string logText(const QuorObject &object);

// Appends the log text of one value of the given type.
void appendLogText(std::string &out, const TypeInfo &type, const void *value);

} // namespace quor
