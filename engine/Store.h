// The key/value store: integers and booleans under string keys, kept in a UTF-8 text file. It
// holds the player's progress, so it never writes over what it could not read, and writing is
// crash-safe: a flush writes a fresh temporary file in the same folder, syncs it, renames it over
// the old file and syncs the folder.
//
// The file, as written and as read:
//   - one entry per line: `key=value`; lines end in LF (as written), CRLF or CR;
//   - a key is UTF-8 text, not empty, without '=' or control characters, not beginning with a
//     byte-order mark (U+FEFF);
//   - a value is `true`, `false`, a decimal integer from -2147483648 to 2147483647 (an optional
//     '-', then digits only), or a short text in double quotes: up to 64 printable ASCII
//     characters other than '"' and '\\' (`Language="en"`);
//   - a leading UTF-8 byte-order mark and blank lines are ignored; for a key given twice the last
//     line counts;
//   - any other line is skipped with a log line, and before the file is next written its original
//     bytes are copied aside (see below), so nothing that was skipped is lost;
//   - a file larger than 1 MB, or one with text but no entry on any line, is not a store: it is
//     moved aside whole (or, when it is not ours to move, left alone and never written) and the
//     game starts from defaults.
// Copies aside are named "<file>.corrupt", then "<file>.corrupt.2" up to "<file>.corrupt.5". A
// content is kept once: a copy that holds the same bytes already is kept as it is. When all five
// names are taken, the oldest copy (by its modification time) makes way for the new one.
//
// One running game owns a store: it holds an advisory lock on "<file>.lock" and one on the file
// itself (on every file it has written too), so a game on another hard link of the file finds it
// taken. Another game on the same file reads it and never writes it. A symlinked store is written
// through to its target. Files beside the store are made by their names in its folder; when the
// store's name leaves no room for a suffix, its end is replaced by "~" and eight hex digits of a
// hash of the whole name, so any name the system takes can be saved.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// One stored value.
struct StoreValue {
    bool isBool = false;
    int i = 0;
    bool isText = false;
    std::string text;
    bool operator==(const StoreValue&) const = default;
};

/// A store file's text, parsed.
struct StoreText {
    struct Skipped {
        int line = 0;     ///< 1-based line number
        std::string key;  ///< the key when the line had a valid one (bad value or duplicate)
        bool duplicate = false;
    };
    std::map<std::string, StoreValue> values;
    std::vector<Skipped> skipped;
    int entries = 0;        ///< lines that were valid entries (duplicates included)
    int textLines = 0;      ///< lines that were not blank
    bool tooLarge = false;  ///< over the size limit (nothing parsed)
    /// True when the text is plainly not a store (see the file comment).
    bool notAStore() const { return tooLarge || (textLines > 0 && entries == 0); }
};

/// Largest file the store reads; a real one is a few hundred bytes.
inline constexpr size_t kStoreMaxBytes = 1024 * 1024;
/// Most copies of damaged stores kept beside one store.
inline constexpr int kStoreMaxCopies = 5;

/// Parses store text by the rules above (no file access, no logging).
StoreText parseStoreText(std::string_view data);
/// The file text for the values (sorted by key, LF line ends).
std::string formatStoreText(const std::map<std::string, StoreValue>& values);
/// True when the key can be stored.
bool validStoreKey(std::string_view key);
/// True when the text can be stored as a value (see the file comment).
bool validStoreText(std::string_view text);

class Store {
public:
    static Store& getInstance();

    /// What became of the file at open.
    enum class State {
        Saving,      ///< flushes write the file
        InUse,       ///< another running game owns the file: read, never written
        Unreadable,  ///< the file could not be read: left exactly as it is, never written
        Refused,     ///< not a regular file, or not a store and not ours to move: never written
    };

    /// Opens the store file at path (created on the first flush). See the file comment for what
    /// happens to damaged, foreign or shared files; each such case is told once to the notice sink.
    void open(const std::string& path);
    /// The default store file, "store.txt" in the user's data folder of that organisation and
    /// application (SDL_GetPrefPath); the application gives the names.
    /// Empty when there is no usable data folder (error, when given, says why).
    static std::string defaultPath(const std::string& organisation, const std::string& application,
                                   std::string* error = nullptr);
    /// No file at all (no usable data folder): the store runs on defaults and is never written;
    /// the reason is told once to the notice sink.
    void openWithoutFile(const std::string& reason);
    const std::string& path() const { return path_; }
    State state() const { return state_; }

    /// The text under key, or def when absent or not a text.
    std::string getStringForKey(const std::string& key, const std::string& def = "") const;
    /// Writes a text (in memory until flush); a key or a text the file cannot hold is refused
    /// with a log line.
    void setStringForKey(const std::string& key, const std::string& value);
    /// The integer under key, or def when absent or a text (a boolean reads as 0 or 1).
    int getIntegerForKey(const std::string& key, int def = 0) const;
    /// The boolean under key, or def when absent or a text.
    bool getBoolForKey(const std::string& key, bool def = false) const;
    /// Writes an integer (in memory until flush). Keys with '=', newlines or control characters
    /// are refused with a log line.
    void setIntegerForKey(const std::string& key, int value);
    /// Writes a boolean (in memory until flush).
    void setBoolForKey(const std::string& key, bool value);
    /// True when the key holds a value.
    bool hasKey(const std::string& key) const;
    /// Writes the store to its file atomically; false when nothing was written: the store is not
    /// saving (see state), or the write failed (with a log line; the old file is left intact).
    bool flush();
    /// Forgets every value in memory (does not touch the file).
    void clear();
    /// Number of successful flushes so far (for tests).
    int flushCount() const { return flushCount_; }
    /// The reason the last attempted write failed, or empty when it succeeded (or none was tried).
    const std::string& lastFlushError() const { return lastFlushError_; }

    /// Where the store tells the player about a file it will not write, or a save that failed.
    /// The default writes "<name>: <text>" to stderr (see setNoticeName). An empty function
    /// restores it.
    using NoticeSink = std::function<void(const std::string& text)>;
    static void setNoticeSink(NoticeSink sink);
    /// The program name the default notice starts with (none: the text alone).
    static void setNoticeName(std::string name);
    /// Replaces the folder sync of a flush (tests inject failures); nullptr restores fsync.
    static void setFolderSyncForTests(int (*sync)(int fd));

private:
    struct Reading;
    void notice(const std::string& text);
    // The file is not read and never written: the reason, logged and told.
    void unreadable(int err);
    void refuse(const std::string& text);
    // One read of the file at open; false when the open ends there (unreadable or refused).
    bool readFile(Reading& r);
    // False (refused) when the file read is not a store and not ours to move aside.
    bool movableIfNotAStore(const Reading& r);
    // Takes the lock after a read; false when the file changed before it was taken (read again).
    bool lockAfterRead(Reading& r);
    void takeNameLock(int dirFd);
    void inUse();
    // The path of a name in the store's folder.
    std::string beside(const std::string& name) const;
    // The values of a store read, its skipped lines logged and kept to copy aside.
    void takeEntries(Reading& r);
    // A file read that is not a store: moved to a copy name, or refused.
    void moveAside(const Reading& r);
    bool keepCopy(std::string& error);
    void releaseLock();

    std::map<std::string, StoreValue> values_;
    std::string path_;    // as given
    std::string target_;  // the file written: path_ with symlinks followed
    State state_ = State::Saving;
    int lockFd_ = -1;         // "<file>.lock"
    int fileLockFd_ = -1;     // the file as read at open
    int writtenLockFd_ = -1;  // the file the last flush wrote
    bool hasMode_ = false;
    unsigned mode_ = 0644;     // the existing file's permissions, kept by every flush
    std::string pendingCopy_;  // the original bytes, while skipped lines are not yet copied aside
    bool copyPending_ = false;
    bool failureTold_ = false;
    std::string lastFlushError_;
    int flushCount_ = 0;
};

}  // namespace eng
