/*
 * Supplies the type descriptions of the scalar field types and the lookups that work on class
 * descriptions. Each description is a single static object, so code can keep its address, and
 * classes are told apart by comparing addresses. Codecs use the integer and map key helpers to
 * store values whose type is known only at run time.
 */
#include "QuorMeta.h"

#include "QuorObject.h"

#include <cstdint>

namespace quor {

namespace {

// Only equal is filled in; the list, map and record operations stay null, so callers must look at
// kind before using them.
template <class T> TypeInfo scalar(Kind kind, const char *name)
{
    TypeInfo t { kind, name, sizeof(T) };
    t.equal = &equalAs<T>;
    return t;
}

} // namespace

// The function-local static is built on first use, so class descriptions in other source files can
// ask for it whatever the order of static initialisation.
const TypeInfo *TypeOf<int32_t>::get()
{
    static const TypeInfo info = scalar<int32_t>(Kind::Int32, "int32");
    return &info;
}

const TypeInfo *TypeOf<int64_t>::get()
{
    static const TypeInfo info = scalar<int64_t>(Kind::Int64, "int64");
    return &info;
}

const TypeInfo *TypeOf<float>::get()
{
    static const TypeInfo info = scalar<float>(Kind::Float, "float");
    return &info;
}

const TypeInfo *TypeOf<double>::get()
{
    static const TypeInfo info = scalar<double>(Kind::Double, "double");
    return &info;
}

const TypeInfo *TypeOf<bool>::get()
{
    static const TypeInfo info = scalar<bool>(Kind::Bool, "bool");
    return &info;
}

const TypeInfo *TypeOf<std::string>::get()
{
    static const TypeInfo info = scalar<std::string>(Kind::String, "string");
    return &info;
}

bool ClassInfo::isA(const std::string &className) const
{
    for (const ClassInfo *c = this; c; c = c->base) {
        if (className == c->name)
            return true;
    }
    return false;
}

// Inherited fields are found too, because makeClass copies the base's fields in front. The first
// match wins, and the pointer stays valid only while the fields vector is unchanged.
const FieldInfo *ClassInfo::field(const std::string &fieldName) const
{
    for (const FieldInfo &f : fields) {
        if (fieldName == f.name)
            return &f;
    }
    return nullptr;
}

bool storeInteger(const TypeInfo &type, void *value, int64_t integer)
{
    if (type.kind == Kind::Int64) {
        *static_cast<int64_t *>(value) = integer;
        return true;
    }
    // Int32 and Enum values share this path: 3000000000 is refused before the narrowing cast could
    // change it.
    if (integer < INT32_MIN || integer > INT32_MAX)
        return false;
    *static_cast<int32_t *>(value) = int32_t(integer);
    return true;
}

// The caller reads a key into this slot and passes the same address to the map's insert, so the
// slot's type must match the map's key type.
void *MapKeySlot::slotFor(const TypeInfo &keyType)
{
    switch (keyType.kind) {
    case Kind::String:
        return &text;
    case Kind::Int64:
        return &int64Value;
    default:
        return &int32Value;
    }
}

bool fieldsEqual(const QuorObject &a, const QuorObject &b)
{
    // Both objects must report the same description, otherwise the field accessors would cast b to
    // the wrong class.
    const ClassInfo &info = a.classInfo();
    if (&info != &b.classInfo())
        return false;
    for (const FieldInfo &f : info.fields) {
        if (!f.type->equal(f.get(&a), f.get(&b)))
            return false;
    }
    return true;
}

} // namespace quor
