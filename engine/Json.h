// A tiny JSON writer for the runner's one-line dumps.
#pragma once

#include <string>

namespace eng {

/// Builds one JSON value as text; keys and values are appended in call order.
class JsonWriter {
public:
    /// Starts an object ("{"), optionally as the value of a key.
    JsonWriter& beginObject(const char* key = nullptr);
    /// Ends the object ("}").
    JsonWriter& endObject();
    /// Starts an array, optionally as the value of a key.
    JsonWriter& beginArray(const char* key = nullptr);
    /// Ends the array.
    JsonWriter& endArray();
    /// A string (escaped), under a key or as an array element (key nullptr).
    JsonWriter& value(const char* key, const std::string& s);
    /// A string.
    JsonWriter& value(const char* key, const char* s) { return value(key, std::string(s)); }
    /// A whole number.
    JsonWriter& value(const char* key, long long i);
    /// A whole number.
    JsonWriter& value(const char* key, int i) { return value(key, static_cast<long long>(i)); }
    /// A number with up to three decimals, no trailing zeros (null when not finite).
    JsonWriter& value(const char* key, double d);
    /// A number.
    JsonWriter& value(const char* key, float d) { return value(key, static_cast<double>(d)); }
    /// true or false.
    JsonWriter& value(const char* key, bool b);
    /// A JSON null.
    JsonWriter& null(const char* key);
    /// Array elements (key = nullptr is implied).
    JsonWriter& element(long long i) { return value(nullptr, i); }
    /// The text written so far.
    const std::string& str() const { return out_; }

private:
    void prefix(const char* key);
    std::string out_;
    bool needComma_ = false;
};

}  // namespace eng
