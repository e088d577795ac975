// A tiny JSON writer for the runner's one-line dumps.
#pragma once

#include <string>

namespace eng {

/// Builds one JSON value as text; keys and values are appended in call order.
class JsonWriter {
public:
    /// Starts an object ("{"), optionally as the value of a key.
    JsonWriter& beginObject(const char* key = nullptr);
    JsonWriter& endObject();
    /// Starts an array, optionally as the value of a key.
    JsonWriter& beginArray(const char* key = nullptr);
    JsonWriter& endArray();
    JsonWriter& value(const char* key, const std::string& s);
    JsonWriter& value(const char* key, const char* s) { return value(key, std::string(s)); }
    JsonWriter& value(const char* key, long long i);
    JsonWriter& value(const char* key, int i) { return value(key, static_cast<long long>(i)); }
    JsonWriter& value(const char* key, double d);
    JsonWriter& value(const char* key, float d) { return value(key, static_cast<double>(d)); }
    JsonWriter& value(const char* key, bool b);
    /// A JSON null.
    JsonWriter& null(const char* key);
    /// Array elements (key = nullptr is implied).
    JsonWriter& element(long long i) { return value(nullptr, i); }
    const std::string& str() const { return out_; }

private:
    void prefix(const char* key);
    std::string out_;
    bool needComma_ = false;
};

}  // namespace eng
