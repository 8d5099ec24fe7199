/*
 * Maps class names to their tables and creates message objects from them. The list and its name
 * index are built together on first use and are read-only afterwards. createMessage makes an
 * object by name, and createReceivedMessage adds to it the policy for names not found and the
 * received command word.
 */
#include "OstrelMessageRegistry.h"

#include "OstrelUnknownMessage.h"

#include <algorithm>
#include <unordered_map>

// The generated registry functions of the two libraries.
void quorAppendClasses(std::vector<const quor::ClassInfo *> &classes);
void ostrelAppendClasses(std::vector<const quor::ClassInfo *> &classes);

namespace ostrel {

namespace {

struct Registry {
    std::vector<const quor::ClassInfo *> classes;
    std::unordered_map<std::string, const quor::ClassInfo *> byName;

    Registry()
    {
        classes = { &OstrelMessage::staticClassInfo(), &OstrelRequestMessage::staticClassInfo(),
            &OstrelResponseMessage::staticClassInfo() };
        quorAppendClasses(classes);
        ostrelAppendClasses(classes);
        // emplace leaves an existing entry alone, so of two classes with the same name the first
        // in the list is the one found.
        for (const quor::ClassInfo *c : classes)
            byName.emplace(c->name, c);
    }
};

const Registry &registry()
{
    static const Registry instance;
    return instance;
}

} // namespace

const quor::ClassInfo *findClass(const std::string &className)
{
    const auto &byName = registry().byName;
    auto it = byName.find(className);
    return it == byName.end() ? nullptr : it->second;
}

const std::vector<const quor::ClassInfo *> &allClasses()
{
    return registry().classes;
}

std::unique_ptr<OstrelMessage> createMessage(const std::string &className)
{
    const quor::ClassInfo *info = findClass(className);
    // isMessage() has to be checked before the cast below, since the index also holds records and
    // structures; a class without a create function cannot be made.
    if (!info || !info->isMessage() || !info->create)
        return nullptr;
    return std::unique_ptr<OstrelMessage>(static_cast<OstrelMessage *>(info->create()));
}

std::unique_ptr<OstrelResponseMessage> createAnswerFor(const OstrelRequestMessage &request)
{
    const quor::ClassInfo *info = findClass(request.classInfo().answerClass);
    // The kind is checked because the cast to OstrelResponseMessage below is not checked at run
    // time.
    if (!info || info->kind != quor::ClassKind::Response || !info->create)
        return nullptr;
    return std::unique_ptr<OstrelResponseMessage>(static_cast<OstrelResponseMessage *>(info->create()));
}

std::unique_ptr<OstrelMessage> createReceivedMessage(
    const std::string &className, const std::string &cmd, UnknownClassPolicy policy, WireError &error)
{
    std::unique_ptr<OstrelMessage> message = createMessage(className);
    if (!message) {
        // createMessage also fails for a listed class that cannot be made as a message. findClass
        // tells that case apart, so KeepAsUnknown applies to unlisted names alone.
        if (policy == UnknownClassPolicy::Reject || findClass(className)) {
            error.kind = WireErrorKind::UnknownClass;
            error.reason
                = QStringLiteral("unknown message class \"%1\"")
                      .arg(QString::fromUtf8(className.data(), int(std::min<size_t>(className.size(), 200))));
            return nullptr;
        }
        auto unknown = std::make_unique<OstrelUnknownMessage>();
        unknown->setClassName(className);
        message = std::move(unknown);
    }
    // The received word replaces the one set at construction, even when it is empty.
    message->setCmd(cmd);
    return message;
}

} // namespace ostrel
