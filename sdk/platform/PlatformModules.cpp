#include "PlatformModules.h"

#include "PlatformModule.h"

namespace demo {

std::vector<std::unique_ptr<PlatformModule>> createPlatformModules(PlatformEngine &engine)
{
    std::vector<std::unique_ptr<PlatformModule>> modules;
    // One line per area module:
    //   modules.push_back(std::make_unique<SomeModule>(engine));
    Q_UNUSED(engine);
    return modules;
}

} // namespace demo
