// The key/value store: integers and booleans under string keys, kept in a UTF-8 text file, one
// `key=value` per line. It holds the player's progress, so writing is crash-safe: a flush writes a
// temporary file in the same folder, syncs it, renames it over the old file and syncs the folder.
#pragma once

#include <map>
#include <string>

namespace eng {

class Store {
public:
    static Store& getInstance();

    /// Opens the store file at path (created on the first flush). Bad lines are skipped with a log
    /// line; a file that cannot be read at all is kept beside it as "<path>.corrupt".
    void open(const std::string& path);
    /// The default store file in the user's data folder (SDL_GetPrefPath).
    static std::string defaultPath();
    const std::string& path() const { return path_; }

    /// The integer under key, or def when absent (or stored as a boolean... read as 0/1).
    int getIntegerForKey(const std::string& key, int def = 0) const;
    /// The boolean under key, or def when absent.
    bool getBoolForKey(const std::string& key, bool def = false) const;
    /// Writes an integer (in memory until flush). Keys with '=', newlines or control characters
    /// are refused with a log line.
    void setIntegerForKey(const std::string& key, int value);
    /// Writes a boolean (in memory until flush).
    void setBoolForKey(const std::string& key, bool value);
    /// True when the key holds a value.
    bool hasKey(const std::string& key) const;
    /// Writes the store to its file atomically; false (with a log line) when that failed, in which
    /// case the old file is left intact.
    bool flush();
    /// Forgets every value in memory (does not touch the file).
    void clear();
    /// Number of successful flushes so far (for tests).
    int flushCount() const { return flushCount_; }

private:
    struct Value {
        bool isBool = false;
        int i = 0;
    };
    std::map<std::string, Value> values_;
    std::string path_;
    int flushCount_ = 0;
};

}  // namespace eng
