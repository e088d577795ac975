/*
 * Builds JSON text by appending to one string in call order, with no tree and no record of
 * nesting. Each value or opening bracket first goes through prefix, which writes the comma and
 * key, and then sets needComma_ for whatever follows. Nothing checks the calls: the caller must
 * pair begins with ends, and pass keys inside objects and nullptr inside arrays.
 */
#include "engine/Json.h"
#include "engine/Utf8.h"

#include <cmath>
#include <cstdio>

namespace eng {

namespace {

void appendQuoted(std::string& out, const std::string& s) {
    out += '"';
    for (size_t i = 0; i < s.size();) {
        // Unsigned, so that bytes from 0x80 up don't turn negative where char is signed and pass
        // the control-character test below.
        const unsigned char c = static_cast<unsigned char>(s[i]);
        switch (c) {
            case '"':
                out += "\\\"";
                ++i;
                continue;
            case '\\':
                out += "\\\\";
                ++i;
                continue;
            case '\b':
                out += "\\b";
                ++i;
                continue;
            case '\f':
                out += "\\f";
                ++i;
                continue;
            case '\n':
                out += "\\n";
                ++i;
                continue;
            case '\r':
                out += "\\r";
                ++i;
                continue;
            case '\t':
                out += "\\t";
                ++i;
                continue;
            default: break;
        }
        if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
            ++i;
            continue;
        }
        const size_t n = utf8::sequenceAt(s, i);
        if (n == 0) {
            // A broken byte would make the whole line unreadable: replace it.
            out += "\\ufffd";
            // Skips only the one bad byte, so a good sequence starting right after it is still
            // kept.
            ++i;
            continue;
        }
        out.append(s, i, n);
        i += n;
    }
    out += '"';
}

}  // namespace

// Tests the pointer, not the text: an empty key is still written, as "".
void JsonWriter::prefix(const char* key) {
    if (needComma_) out_ += ',';
    if (key) {
        appendQuoted(out_, key);
        out_ += ':';
    }
}

JsonWriter& JsonWriter::beginObject(const char* key) {
    prefix(key);
    out_ += '{';
    // The first member must not get a comma.
    needComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    out_ += '}';
    // The closed object is itself a value of its parent, so a sibling after it needs a comma, even
    // when the object was empty.
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::beginArray(const char* key) {
    prefix(key);
    out_ += '[';
    needComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    out_ += ']';
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(const char* key, const std::string& s) {
    prefix(key);
    appendQuoted(out_, s);
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(const char* key, long long i) {
    prefix(key);
    out_ += std::to_string(i);
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(const char* key, double d) {
    prefix(key);
    if (!std::isfinite(d)) {
        out_ += "null";  // JSON has no NaN or infinity
    } else {
        // Without this, -0.0004 would print as "-0.000" and be trimmed to "-0".
        if (std::fabs(d) < 0.0005) d = 0.0;  // no "-0"
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.3f", d);
        std::string t = buf;
        // Up to three decimals, without trailing zeros; whole values print as integers.
        t.erase(t.find_last_not_of('0') + 1);
        // 2.500 has become "2.5" by now, but 10.000 is "10.": the point kept the zero of 10 from
        // being trimmed, and now goes itself.
        if (!t.empty() && t.back() == '.') t.pop_back();
        out_ += t;
    }
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(const char* key, bool b) {
    prefix(key);
    out_ += b ? "true" : "false";
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::null(const char* key) {
    prefix(key);
    out_ += "null";
    needComma_ = true;
    return *this;
}

}  // namespace eng
