#pragma once

// Run-time description of the generated record and message classes.
//
// Every generated class publishes one ClassInfo (its name, base, fields in
// layout order and a factory); every C++ type a field can have publishes one
// TypeInfo with type-erased operations. The codecs, the log text, equality
// and the registry walk values through these descriptions, so a class costs
// a few lines of generated code and no templates of its own.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

class QuorObject;

namespace quor {

enum class Kind : uint8_t { Int32, Int64, Float, Double, Bool, String, Enum, List, Map, Record };

struct ClassInfo;

struct TypeInfo {
    Kind kind;
    const char *name;
    size_t valueSize = 0; // sizeof the C++ type
    const TypeInfo *element = nullptr; // list element or map value
    const TypeInfo *key = nullptr; // map key (Int32, Int64 or String)
    const ClassInfo *(*classInfo)() = nullptr; // records
    bool (*equal)(const void *a, const void *b) = nullptr;
    // Lists.
    size_t (*size)(const void *container) = nullptr;
    const void *(*at)(const void *list, size_t index) = nullptr;
    void *(*append)(void *list) = nullptr; // appends a default element and returns it
    void (*clear)(void *container) = nullptr;
    // Maps: visit in key order; insert returns the value slot of the key
    // (default-constructed when new).
    void (*forEach)(
        const void *map, void *context, void (*visit)(void *context, const void *key, const void *value))
        = nullptr;
    void *(*insert)(void *map, const void *key) = nullptr;
    // Records.
    QuorObject *(*asObject)(void *value) = nullptr;
    const QuorObject *(*asConstObject)(const void *value) = nullptr;
};

// Secret: printed as *** in log texts and journals, sent in full.
// Envelope: carried outside the field map of the wire form (the command word).
enum FieldFlag : unsigned { NoFlags = 0, Secret = 1, Envelope = 2 };

struct FieldInfo {
    const char *name;
    const TypeInfo *type;
    void *(*ref)(QuorObject *object);
    unsigned flags;
    size_t nameLength;

    bool isSecret() const { return flags & Secret; }
    bool isEnvelope() const { return flags & Envelope; }
    const void *get(const QuorObject *object) const { return ref(const_cast<QuorObject *>(object)); }
    void *get(QuorObject *object) const { return ref(object); }
};

enum class ClassKind : uint8_t { Root, Record, Structure, Message, Request, Response, Notify };

struct ClassInfo {
    const char *name;
    const ClassInfo *base;
    ClassKind kind;
    std::vector<FieldInfo> fields; // the base's fields first, then the own ones
    QuorObject *(*create)();
    QuorObject *(*clone)(const QuorObject &from);
    void (*assign)(QuorObject &to, const QuorObject &from);
    const char *defaultCmd; // command word of a request, "" when none
    const char *answerClass; // class of the answer to a request, "" when none

    // True for this class's own name and for the name of every base.
    bool isA(const std::string &className) const;
    bool isMessage() const
    {
        return kind == ClassKind::Message || kind == ClassKind::Request || kind == ClassKind::Response
            || kind == ClassKind::Notify;
    }
    const FieldInfo *field(const std::string &fieldName) const;
};

// One value of every type the tables know; the codecs and the tests use it.
template <class T, class Enable = void> struct TypeOf;

template <class T> const TypeInfo *typeOf()
{
    return TypeOf<T>::get();
}

template <> struct TypeOf<int32_t> {
    static const TypeInfo *get();
};
template <> struct TypeOf<int64_t> {
    static const TypeInfo *get();
};
template <> struct TypeOf<float> {
    static const TypeInfo *get();
};
template <> struct TypeOf<double> {
    static const TypeInfo *get();
};
template <> struct TypeOf<bool> {
    static const TypeInfo *get();
};
template <> struct TypeOf<std::string> {
    static const TypeInfo *get();
};

template <class T> bool equalAs(const void *a, const void *b)
{
    return *static_cast<const T *>(a) == *static_cast<const T *>(b);
}

// Enums declared in the tables have int32_t as their underlying type and
// travel as int32.
template <class T> struct TypeOf<T, std::enable_if_t<std::is_enum<T>::value>> {
    static_assert(sizeof(T) == sizeof(int32_t), "table enums are int32");
    static const TypeInfo *get()
    {
        static const TypeInfo info = [] {
            TypeInfo t { Kind::Enum, "enum", sizeof(T) };
            t.equal = &equalAs<T>;
            return t;
        }();
        return &info;
    }
};

template <class T> struct TypeOf<T, std::enable_if_t<std::is_base_of<QuorObject, T>::value>> {
    static const TypeInfo *get()
    {
        static const TypeInfo info = [] {
            TypeInfo t { Kind::Record, "record", sizeof(T) };
            t.classInfo = [] { return &T::staticClassInfo(); };
            t.equal = &equalAs<T>;
            t.asObject = [](void *v) -> QuorObject * { return static_cast<T *>(v); };
            t.asConstObject = [](const void *v) -> const QuorObject * { return static_cast<const T *>(v); };
            return t;
        }();
        return &info;
    }
};

template <class T> struct TypeOf<std::vector<T>> {
    static const TypeInfo *get()
    {
        static const TypeInfo info = [] {
            TypeInfo t { Kind::List, "list", sizeof(std::vector<T>) };
            t.element = typeOf<T>();
            t.equal = &equalAs<std::vector<T>>;
            t.size = [](const void *l) { return static_cast<const std::vector<T> *>(l)->size(); };
            t.at = [](const void *l, size_t i) -> const void * {
                return &(*static_cast<const std::vector<T> *>(l))[i];
            };
            t.append = [](void *l) -> void * {
                auto *list = static_cast<std::vector<T> *>(l);
                list->emplace_back();
                return &list->back();
            };
            t.clear = [](void *l) { static_cast<std::vector<T> *>(l)->clear(); };
            return t;
        }();
        return &info;
    }
};

template <class K, class V> struct TypeOf<std::map<K, V>> {
    static const TypeInfo *get()
    {
        static const TypeInfo info = [] {
            using M = std::map<K, V>;
            TypeInfo t { Kind::Map, "map", sizeof(M) };
            t.key = typeOf<K>();
            t.element = typeOf<V>();
            t.equal = &equalAs<M>;
            t.size = [](const void *m) { return static_cast<const M *>(m)->size(); };
            t.clear = [](void *m) { static_cast<M *>(m)->clear(); };
            t.forEach = [](const void *m, void *context, void (*visit)(void *, const void *, const void *)) {
                for (const auto &entry : *static_cast<const M *>(m))
                    visit(context, &entry.first, &entry.second);
            };
            t.insert = [](void *m, const void *key) -> void * {
                return &(*static_cast<M *>(m))[*static_cast<const K *>(key)];
            };
            return t;
        }();
        return &info;
    }
};

// Stores an integer into a value of an Int32, Enum or Int64 type; false
// (value untouched) when it does not fit.
bool storeInteger(const TypeInfo &type, void *value, int64_t integer);

// Room for one map key of any key type (int32, int64 or string), for the
// codecs that read a key before they insert it.
struct MapKeySlot {
    int32_t int32Value = 0;
    int64_t int64Value = 0;
    std::string text;

    void *slotFor(const TypeInfo &keyType);
};

// Field-by-field equality of two objects of the same class.
bool fieldsEqual(const QuorObject &a, const QuorObject &b);

// The class description of a generated or hand-written class T. Fields are
// given as QUOR_FIELD entries; the base's fields come first.
template <class T>
ClassInfo makeClass(const char *name, const ClassInfo *base, ClassKind kind, const char *defaultCmd,
    const char *answerClass, std::initializer_list<FieldInfo> ownFields)
{
    ClassInfo info { name, base, kind, {}, nullptr, nullptr, nullptr, defaultCmd, answerClass };
    if (base)
        info.fields = base->fields;
    info.fields.insert(info.fields.end(), ownFields.begin(), ownFields.end());
    if constexpr (!std::is_abstract<T>::value) {
        info.create = []() -> QuorObject * { return new T; };
        info.clone
            = [](const QuorObject &from) -> QuorObject * { return new T(static_cast<const T &>(from)); };
        info.assign = [](QuorObject &to, const QuorObject &from) {
            static_cast<T &>(to) = static_cast<const T &>(from);
        };
    }
    return info;
}

} // namespace quor

// A field of class S (a `using S = Class;` must be in scope): its wire name
// (a string literal), the member that holds it and its flags.
#define QUOR_FIELD(fieldName, member, fieldFlags)                                                            \
    quor::FieldInfo                                                                                          \
    {                                                                                                        \
        fieldName, quor::typeOf<decltype(S::member)>(),                                                      \
            [](QuorObject *o) -> void * { return &static_cast<S *>(o)->member; }, fieldFlags,                \
            sizeof(fieldName) - 1                                                                            \
    }
