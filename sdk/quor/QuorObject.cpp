/*
 * Implements the operations every record and message shares by going through the class description
 * that the virtual classInfo returns. Copying and comparing first check that both objects have the
 * same description, since the functions behind it cast to the concrete class without a check.
 */
#include "QuorObject.h"

#include "QuorText.h"

QuorObject::~QuorObject() = default;

const quor::ClassInfo &QuorObject::staticClassInfo()
{
    // The root has no base, which ends the walk in isA, and no create, clone or assign function.
    static const quor::ClassInfo info { "QuorObject", nullptr, quor::ClassKind::Root, {}, nullptr, nullptr,
        nullptr, "", "" };
    return info;
}

std::string QuorObject::getClassName() const
{
    return classInfo().name;
}

bool QuorObject::IsType(const std::string &className) const
{
    return classInfo().isA(className);
}

int QuorObject::toString(std::string &text) const
{
    text = quor::logText(*this);
    return 0;
}

bool QuorObject::equals(const QuorObject &other) const
{
    return &classInfo() == &other.classInfo() && getClassName() == other.getClassName()
        && quor::fieldsEqual(*this, other);
}

bool QuorObject::assignFrom(const QuorObject &other)
{
    const quor::ClassInfo &info = classInfo();
    // Abstract classes have no assign function and are refused as well.
    if (&info != &other.classInfo() || !info.assign)
        return false;
    info.assign(*this, other);
    return true;
}

QuorObject *QuorObject::cloneObject() const
{
    const quor::ClassInfo &info = classInfo();
    // Null when the class description has no clone function.
    return info.clone ? info.clone(*this) : nullptr;
}
