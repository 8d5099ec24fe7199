#pragma once

#include "RequestRouter.h"

#include <OstrelMessage.h>

namespace demo {

// A handler entry for a module member that takes its request and answer
// classes themselves: the class name comes from the request class, and the
// router's base-class arguments are cast to the classes the member names
// (the router always builds the answer of the request's own answer class).
template <typename Module, typename Request, typename Answer>
HandlerEntry memberHandler(Module *module, int (Module::*run)(const Request &, Answer &, const RequestContext &))
{
    return { QString::fromLatin1(Request::staticClassInfo().name),
        [module, run](
            const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context) {
            return (module->*run)(
                static_cast<const Request &>(request), static_cast<Answer &>(answer), context);
        } };
}

} // namespace demo
