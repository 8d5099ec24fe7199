#include "PlatformModules.h"

#include "PlatformModule.h"
#include "UserLogModule.h"

namespace demo {

std::vector<std::unique_ptr<PlatformModule>> createPlatformModules(PlatformEngine &engine)
{
    std::vector<std::unique_ptr<PlatformModule>> modules;
    // One line per area module:
    //   modules.push_back(std::make_unique<SomeModule>(engine));
    modules.push_back(std::make_unique<UserLogModule>(engine));
    return modules;
}

} // namespace demo
