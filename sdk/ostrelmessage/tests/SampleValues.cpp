/*
 * Fills an object by walking its field tables, so a new field is covered without a change here.
 * The object overload visits the fields and the type overload writes one value, calling back into
 * the first for nested records. Both draw on one running counter, which makes the values depend on
 * the order of the walk.
 */
#include "SampleValues.h"

#include <string>

void SampleValues::fill(QuorObject &object)
{
    for (const quor::FieldInfo &f : object.classInfo().fields) {
        // Envelope fields keep the values they had, in nested records too.
        if (!f.isEnvelope())
            fill(*f.type, f.get(&object), 1);
    }
}

void SampleValues::fill(const quor::TypeInfo &type, void *value, int depth)
{
    using quor::Kind;
    // Containers and records use up a number as well, so the values written have gaps.
    const int n = m_next++;
    switch (type.kind) {
    case Kind::Int32:
    // Odd numbers give positive values and even ones negative: 3 becomes 21, 4 becomes -28.
    case Kind::Enum:
        *static_cast<int32_t *>(value) = (n % 2 ? n : -n) * 7;
        break;
    case Kind::Int64:
        *static_cast<int64_t *>(value) = (int64_t(1) << 41) + n;
        break;
    case Kind::Float:
        *static_cast<float *>(value) = float(n) + 0.25f;
        break;
    case Kind::Double:
        *static_cast<double *>(value) = n + 0.125;
        break;
    case Kind::Bool:
        *static_cast<bool *>(value) = true;
        break;
    case Kind::String: {
        std::string s = "text-" + std::to_string(n);
        // The length 4 is needed, since without it the text would end at the NUL and lose the "z".
        if (n % 3 == 0)
            s += std::string("\xff\xfe\0z", 4);
        *static_cast<std::string *>(value) = s;
        break;
    }
    case Kind::List:
        for (int i = 0; i < 2; ++i)
            fill(*type.element, type.append(value), depth + 1);
        break;
    case Kind::Map:
        for (int i = 0; i < 2; ++i) {
            // Each key takes its own number, so the second insertion cannot overwrite the first.
            // All key forms are set and slotFor picks the one for the key type.
            const int k = m_next++;
            quor::MapKeySlot slot;
            slot.int32Value = k;
            slot.int64Value = (int64_t(1) << 40) + k;
            slot.text = "key-" + std::to_string(k);
            void *key = slot.slotFor(*type.key);
            fill(*type.element, type.insert(value, key), depth + 1);
        }
        break;
    case Kind::Record:
        fill(*type.asObject(value));
        break;
    }
}
