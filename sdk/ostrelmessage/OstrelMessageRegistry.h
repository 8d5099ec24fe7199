#pragma once

#include "OstrelMessage.h"
#include "OstrelWireError.h"

#include <memory>
#include <string>
#include <vector>

// Every generated class (records, structures, messages) and the hand-written
// message bases, by exact class name. Built once, on first use, thread-safely.
namespace ostrel {

const quor::ClassInfo *findClass(const std::string &className);
const std::vector<const quor::ClassInfo *> &allClasses();

// A new message of the class; null for an unknown name or a class that is
// not a message. A request comes with the command word of its row.
std::unique_ptr<OstrelMessage> createMessage(const std::string &className);
// A new, empty object of the request's answer class; null when it has none.
std::unique_ptr<OstrelResponseMessage> createAnswerFor(const OstrelRequestMessage &request);

// The message for a received class name and command word: a new object of
// the class, or, for a name that is not in the tables and the policy
// KeepAsUnknown, an OstrelUnknownMessage carrying the name. Null with an
// UnknownClass error otherwise (also for a class that is not a message).
std::unique_ptr<OstrelMessage> createReceivedMessage(
    const std::string &className, const std::string &cmd, UnknownClassPolicy policy, WireError &error);

} // namespace ostrel
