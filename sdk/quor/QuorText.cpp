/*
 * Renders objects as one-line log text from their run-time descriptions. appendFields writes the
 * class name and the fields, and appendLogText writes one value by its kind; the two call each
 * other for nested records, while lists and maps recurse into their elements. All of them append
 * to one string, so nothing is built twice.
 */
#include "QuorText.h"

#include "QuorObject.h"

#include <cstdio>

namespace quor {

namespace {

void appendQuoted(std::string &out, const std::string &text)
{
    out += '"';
    // As unsigned char, bytes from 0x80 up do not compare as negative, so UTF-8 text passes
    // through unchanged.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            // A newline becomes the four characters \x0a, which keeps the log entry on one line;
            // with the final zero this needs 5 of the 8 bytes.
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    out += '"';
}

template <class T> void appendNumber(std::string &out, const char *format, T value)
{
    // The longest texts used here, a double such as -1.7976931348623157e+308, take 24 characters,
    // so 40 bytes suffice.
    char buf[40];
    std::snprintf(buf, sizeof buf, format, value);
    out += buf;
}

void appendFields(std::string &out, const QuorObject &object)
{
    const ClassInfo &info = object.classInfo();
    out += object.getClassName();
    out += '{';
    bool first = true;
    for (const FieldInfo &f : info.fields) {
        if (!first)
            out += ", ";
        first = false;
        out += f.name;
        out += '=';
        // The value of a secret field is not even read, so neither its length nor whether it is
        // empty shows in the log.
        if (f.isSecret())
            out += "***";
        else
            appendLogText(out, *f.type, f.get(&object));
    }
    out += '}';
}

} // namespace

void appendLogText(std::string &out, const TypeInfo &type, const void *value)
{
    switch (type.kind) {
    // Enums can be read as int32_t because TypeOf insists on that size for them.
    case Kind::Int32:
    case Kind::Enum:
        appendNumber(out, "%d", *static_cast<const int32_t *>(value));
        break;
    case Kind::Int64:
        appendNumber(out, "%lld", static_cast<long long>(*static_cast<const int64_t *>(value)));
        break;
    case Kind::Float:
        // Nine significant digits identify a float exactly, as 17 do for a double below.
        appendNumber(out, "%.9g", double(*static_cast<const float *>(value)));
        break;
    case Kind::Double:
        appendNumber(out, "%.17g", *static_cast<const double *>(value));
        break;
    case Kind::Bool:
        out += *static_cast<const bool *>(value) ? "true" : "false";
        break;
    case Kind::String:
        appendQuoted(out, *static_cast<const std::string *>(value));
        break;
    case Kind::List: {
        out += '[';
        const size_t n = type.size(value);
        for (size_t i = 0; i < n; ++i) {
            if (i)
                out += ", ";
            appendLogText(out, *type.element, type.at(value, i));
        }
        out += ']';
        break;
    }
    case Kind::Map: {
        // forEach takes a plain function pointer, so the lambda cannot capture anything; its state
        // goes through the context pointer instead.
        struct Context {
            std::string *out;
            const TypeInfo *type;
            bool first;
        } context { &out, &type, true };
        out += '{';
        type.forEach(value, &context, [](void *c, const void *key, const void *mapped) {
            auto *ctx = static_cast<Context *>(c);
            if (!ctx->first)
                *ctx->out += ", ";
            ctx->first = false;
            appendLogText(*ctx->out, *ctx->type->key, key);
            *ctx->out += ": ";
            appendLogText(*ctx->out, *ctx->type->element, mapped);
        });
        out += '}';
        break;
    }
    // asConstObject converts to the base pointer with the proper cast, after which the object's
    // own classInfo decides which fields are printed.
    case Kind::Record:
        appendFields(out, *type.asConstObject(value));
        break;
    }
}

std::string logText(const QuorObject &object)
{
    std::string out;
    appendFields(out, object);
    return out;
}

} // namespace quor
