#pragma once

#include <memory>
#include <vector>

namespace demo {

class PlatformEngine;
class PlatformModule;

// Every area module of the platform, in the order they start. Adding an
// area means one line in PlatformModules.cpp.
std::vector<std::unique_ptr<PlatformModule>> createPlatformModules(PlatformEngine &engine);

} // namespace demo
