#include "engine/Store.h"
#include "engine/Utf8.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>

#include "engine/Log.h"
#include "engine/backend/StoreLock.h"

namespace eng {

namespace {

Store::NoticeSink g_noticeSink;
std::string g_noticeName;
int (*g_folderSync)(int) = nullptr;

constexpr int kMaxLinkHops = 16;

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The key as a log can show it: control bytes and non-ASCII as \xNN.
std::string printable(std::string_view key) {
    std::string out;
    for (unsigned char c : key) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out;
}

bool parseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    size_t i = 0;
    bool neg = false;
    if (s[0] == '-') {
        neg = true;
        i = 1;
    }
    if (i >= s.size()) return false;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
        if (v > static_cast<long long>(INT_MAX) + 1) return false;
    }
    if (neg) v = -v;
    if (v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// "true", "false", an integer or a quoted text.
bool parseValue(std::string_view v, StoreValue& out) {
    if (v == "true" || v == "false") {
        out.isBool = true;
        out.i = v == "true" ? 1 : 0;
        return true;
    }
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
        const std::string_view text = v.substr(1, v.size() - 2);
        if (!validStoreText(text)) return false;
        out.isText = true;
        out.text = text;
        return true;
    }
    return parseInt(v, out.i);
}

// The line that starts at pos, without its end (LF, CRLF or CR); pos moves past it.
std::string_view nextLine(std::string_view data, size_t& pos) {
    const size_t end = data.find_first_of("\r\n", pos);
    const std::string_view line = data.substr(pos, end == std::string_view::npos ? end : end - pos);
    if (end == std::string_view::npos) {
        pos = data.size();
    } else {
        pos = end + 1;
        if (data[end] == '\r' && pos < data.size() && data[pos] == '\n') ++pos;
    }
    return line;
}

bool blank(std::string_view line) {
    for (char c : line)
        if (c != ' ' && c != '\t') return false;
    return true;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The store's folder, open: the files beside the store are made, moved and removed by their names
// in it, so a store whose path is as long as the system allows still has room for them.
class Folder {
public:
    explicit Folder(const std::string& file)
        : fd_(::open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~Folder() {
        if (fd_ >= 0) ::close(fd_);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    int fd() const { return fd_; }
    bool ok() const { return fd_ >= 0; }

private:
    int fd_;
};

unsigned long nameMax(int dirFd) {
    const long n = ::fpathconf(dirFd, _PC_NAME_MAX);
    return n > 0 ? static_cast<unsigned long>(n) : 255ul;
}

// The name of a file beside the store: its name and the suffix. When the two together are longer
// than a name may be, the store's name is cut and a hash of the whole name stands for the rest, so
// stores that differ only at the end still get names of their own.
std::string sideName(const std::string& base, const std::string& suffix, int dirFd) {
    const size_t limit = nameMax(dirFd);
    if (base.size() + suffix.size() <= limit) return base + suffix;
    uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : base) h = (h ^ c) * 16777619u;
    char hash[16];
    std::snprintf(hash, sizeof hash, "~%08x", static_cast<unsigned>(h));
    const size_t keep = limit > suffix.size() + 9 ? limit - suffix.size() - 9 : 1;
    return base.substr(0, keep) + hash + suffix;
}

// The file a write lands in: the path with every symlink followed. A dangling link names the file
// it would create; a loop is left to open() to report.
std::string followLinks(const std::string& path) {
    std::string p = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size());
        if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return path;
        std::string to(buf.data(), static_cast<size_t>(n));
        p = to[0] == '/' ? to : folderOf(p) + "/" + to;
    }
    return path;
}

bool writeAll(int fd, std::string_view data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Reads at most limit + 1 bytes; false with errno on a read error.
bool readUpTo(int fd, size_t limit, std::string& out) {
    out.clear();
    char buf[8192];
    while (out.size() <= limit) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return true;
}

int syncFolder(int dfd) {
    if (dfd < 0) return -1;
    int r = g_folderSync ? g_folderSync(dfd) : ::fsync(dfd);
    const int err = errno;
    // A file system that cannot sync a folder at all says EINVAL: nothing more can be done there.
    if (r != 0 && err == EINVAL && !g_folderSync) r = 0;
    errno = err;
    return r;
}

// The name (in the store's folder) of the n-th copy aside.
std::string copyName(const std::string& base, int n, int dirFd) {
    return sideName(base, n == 1 ? ".corrupt" : ".corrupt." + std::to_string(n), dirFd);
}

// The first part of a temporary file's name; six random letters and digits follow.
std::string tempPrefix(const std::string& base, int dirFd) {
    std::string prefix = sideName(base, ".tmp-XXXXXX", dirFd);
    prefix.resize(prefix.size() - 6);
    return prefix;
}

// Not the game's seeded source: a save must not move a replay's shuffle.
std::string randomTag() {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::random_device device;
    std::string tag(6, 'A');
    for (char& c : tag) c = kChars[device() % 62];
    return tag;
}

// A new temporary file beside the store, open for reading and writing; its name goes to name.
int makeTemp(int dirFd, const std::string& base, std::string& name) {
    const std::string prefix = tempPrefix(base, dirFd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix + randomTag();
        const int fd =
            ::openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Removes temporary files that a killed flush left behind (only while we hold the lock).
void removeStaleTemps(int dirFd, const std::string& base) {
    const std::string prefix = tempPrefix(base, dirFd);
    const int listFd = ::dup(dirFd);
    if (listFd < 0) return;
    DIR* d = ::fdopendir(listFd);
    if (!d) {
        ::close(listFd);
        return;
    }
    std::vector<std::string> stale;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
            stale.push_back(name);
    }
    ::closedir(d);
    for (const auto& f : stale) {
        struct stat st {};
        if (::fstatat(dirFd, f.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(dirFd, f.c_str(), 0);
    }
}

// Where a copy aside of some bytes goes: a copy that holds them already (nothing to write), else
// the first free copy name, else the oldest copy, replaced. No name when every copy name is taken
// by something that is not a plain file.
struct CopySlot {
    std::string name;
    bool holdsIt = false;   // a copy with these bytes exists
    bool replaces = false;  // the oldest copy makes way
};

bool sameBytes(int dirFd, const std::string& name, const struct stat& st,
               const std::string* bytes) {
    if (!bytes || static_cast<size_t>(st.st_size) != bytes->size()) return false;
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    std::string data;
    const bool read = readUpTo(fd, bytes->size(), data);
    ::close(fd);
    return read && data == *bytes;
}

bool olderThan(const struct stat& a, const struct stat& b) {
    if (a.st_mtim.tv_sec != b.st_mtim.tv_sec) return a.st_mtim.tv_sec < b.st_mtim.tv_sec;
    return a.st_mtim.tv_nsec < b.st_mtim.tv_nsec;
}

CopySlot chooseCopySlot(int dirFd, const std::string& base, const std::string* bytes) {
    CopySlot free, oldest;
    struct stat oldestSt {};
    for (int n = 1; n <= kStoreMaxCopies; ++n) {
        const std::string name = copyName(base, n, dirFd);
        struct stat st {};
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT && free.name.empty()) free.name = name;
            continue;
        }
        if (!S_ISREG(st.st_mode)) continue;  // a folder or a link is not ours to replace
        if (sameBytes(dirFd, name, st, bytes)) return {name, true, false};
        if (oldest.name.empty() || olderThan(st, oldestSt)) {
            oldest = {name, false, true};
            oldestSt = st;
        }
    }
    return free.name.empty() ? oldest : free;
}

// Writes bytes under a copy name, through a temporary file so that no copy is ever half written;
// 0, or the errno of the step that failed.
int writeCopy(int dirFd, const std::string& base, const std::string& name,
              const std::string& bytes) {
    std::string tmp;
    const int fd = makeTemp(dirFd, base, tmp);
    if (fd < 0) return errno;
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::renameat(dirFd, tmp.c_str(), dirFd, name.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlinkat(dirFd, tmp.c_str(), 0);
        return err;
    }
    return syncFolder(dirFd) == 0 ? 0 : errno;
}

// Moves a file that is not a store (bytes: its contents, when read) to a copy name beside it (we
// hold the lock); the copy name that now holds it, or empty when it could not be moved.
std::string moveToCopyName(int dirFd, const std::string& base, const std::string* bytes) {
    const CopySlot slot = chooseCopySlot(dirFd, base, bytes);
    if (slot.name.empty()) return {};
    if (slot.holdsIt) return ::unlinkat(dirFd, base.c_str(), 0) == 0 ? slot.name : std::string();
    if (!slot.replaces) {
        if (::linkat(dirFd, base.c_str(), dirFd, slot.name.c_str(), 0) == 0) {
            if (::unlinkat(dirFd, base.c_str(), 0) == 0) return slot.name;
            ::unlinkat(dirFd, slot.name.c_str(), 0);
            return {};
        }
        if (errno == EEXIST) return {};
        // No hard links here: a rename onto the name that is free.
    }
    return ::renameat(dirFd, base.c_str(), dirFd, slot.name.c_str()) == 0 ? slot.name
                                                                          : std::string();
}

// A new store's permissions: the usual ones under the process's umask, but always readable and
// writable by its owner. A umask that takes those away (the browser's C library reports 0777)
// would leave a file that the next start cannot read.
unsigned defaultMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return (0644u & ~static_cast<unsigned>(mask)) | 0600u;
}

}  // namespace

bool validStoreKey(std::string_view key) {
    if (key.empty() || key.find('=') != std::string_view::npos) return false;
    // A key that began with a byte-order mark would lose it when written first in the file.
    if (key.substr(0, 3) == "\xEF\xBB\xBF") return false;
    for (unsigned char c : key)
        if (isControl(c)) return false;
    // A key that is not UTF-8 would be skipped on the next start.
    return utf8::isValid(key);
}

bool validStoreText(std::string_view text) {
    if (text.size() > 64) return false;
    for (unsigned char c : text)
        if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') return false;
    return true;
}

StoreText parseStoreText(std::string_view data) {
    StoreText t;
    if (data.size() > kStoreMaxBytes) {
        t.tooLarge = true;
        return t;
    }
    if (data.substr(0, 3) == "\xEF\xBB\xBF") data.remove_prefix(3);
    int lineNo = 0;
    size_t pos = 0;
    while (pos < data.size()) {
        ++lineNo;
        const std::string_view line = nextLine(data, pos);
        if (blank(line)) continue;
        ++t.textLines;
        const size_t eq = line.find('=');
        const std::string_view key = line.substr(0, eq);
        if (eq == std::string_view::npos || !validStoreKey(key)) {
            t.skipped.push_back({lineNo, std::string(), false});
            continue;
        }
        StoreValue val;
        if (!parseValue(line.substr(eq + 1), val)) {
            t.skipped.push_back({lineNo, std::string(key), false});
            continue;
        }
        ++t.entries;
        auto [it, fresh] = t.values.insert_or_assign(std::string(key), val);
        if (!fresh) t.skipped.push_back({lineNo, it->first, true});
    }
    return t;
}

std::string formatStoreText(const std::map<std::string, StoreValue>& values) {
    std::string text;
    for (const auto& [k, v] : values) {
        text += k;
        text += '=';
        text += v.isText ? '"' + v.text + '"'
                : v.isBool ? (v.i ? "true" : "false")
                           : std::to_string(v.i);
        text += '\n';
    }
    return text;
}

Store& Store::getInstance() {
    static Store* s = new Store();
    return *s;
}

std::string Store::defaultPath(const std::string& organisation, const std::string& application,
                               std::string* error) {
    char* pref = SDL_GetPrefPath(organisation.c_str(), application.c_str());
    if (!pref) {
        // Never the folder the game happened to be started from: the player would not find it.
        log("store_pref_path_error:%s", SDL_GetError());
        if (error) *error = SDL_GetError();
        return {};
    }
    std::string p = std::string(pref) + "store.txt";
    SDL_free(pref);
    return p;
}

void Store::setNoticeSink(NoticeSink sink) { g_noticeSink = std::move(sink); }

void Store::setNoticeName(std::string name) { g_noticeName = std::move(name); }

void Store::setFolderSyncForTests(int (*sync)(int fd)) { g_folderSync = sync; }

void Store::notice(const std::string& text) {
    if (g_noticeSink) {
        g_noticeSink(text);
    } else {
        if (g_noticeName.empty())
            std::fprintf(stderr, "%s\n", text.c_str());
        else
            std::fprintf(stderr, "%s: %s\n", g_noticeName.c_str(), text.c_str());
        std::fflush(stderr);
    }
}

void Store::releaseLock() {
    for (int* fd : {&lockFd_, &fileLockFd_, &writtenLockFd_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

std::string Store::beside(const std::string& name) const {
    const size_t slash = target_.rfind('/');
    return slash == std::string::npos ? name : target_.substr(0, slash + 1) + name;
}

// What one read of the file found.
struct Store::Reading {
    struct stat st {};
    bool exists = false;
    std::string data;
    StoreText text;
    int fd = -1;  // the file read, open until its lock is taken
    Reading() = default;
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
    ~Reading() { closeFile(); }
    void closeFile() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

void Store::unreadable(int err) {
    releaseLock();
    state_ = State::Unreadable;
    log("store_unreadable:%s:%s", path_.c_str(), std::strerror(err));
    notice("cannot read the store '" + path_ + "' (" + std::strerror(err) +
           "); it is left as it is and nothing will be saved this time");
}

void Store::refuse(const std::string& text) {
    releaseLock();
    state_ = State::Refused;
    notice(text);
}

bool Store::readFile(Reading& r) {
    // O_NONBLOCK: a FIFO must not hold up the launch; it is refused below.
    r.closeFile();
    const int fd = ::open(target_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno != ENOENT) {
        unreadable(errno);
        return false;
    }
    r.exists = fd >= 0;
    r.data.clear();
    r.text = StoreText();
    if (!r.exists) return true;
    if (::fstat(fd, &r.st) != 0) {
        const int err = errno;
        ::close(fd);
        unreadable(err);
        return false;
    }
    if (!S_ISREG(r.st.st_mode)) {
        ::close(fd);
        log("store_not_a_file:%s", path_.c_str());
        refuse("the store '" + path_ +
               "' is not a regular file; it is left alone and nothing will be saved");
        return false;
    }
    const bool tooLarge = r.st.st_size > static_cast<off_t>(kStoreMaxBytes);
    if (!tooLarge && !readUpTo(fd, kStoreMaxBytes, r.data)) {
        const int err = errno;
        ::close(fd);
        unreadable(err);
        return false;
    }
    r.fd = fd;  // its lock is taken next
    r.text = parseStoreText(tooLarge ? std::string_view() : std::string_view(r.data));
    if (tooLarge) r.text.tooLarge = true;
    return true;
}

bool Store::movableIfNotAStore(const Reading& r) {
    // Plainly not a store: ours to move aside only when it is a plain file of this user, named
    // directly (not through a link), with a copy name free.
    if (!r.exists || !r.text.notAStore()) return true;
    const bool movable = target_ == path_ && r.st.st_uid == ::geteuid();
    const Folder dir(target_);
    const bool nameFor =
        dir.ok() && !chooseCopySlot(dir.fd(), baseOf(target_), r.text.tooLarge ? nullptr : &r.data)
                         .name.empty();
    if (movable && nameFor) return true;
    log("store_not_a_store:%s:%s", path_.c_str(), r.text.tooLarge ? "too_large" : "no_entries");
    refuse("'" + path_ + "' is not a store (" +
           (r.text.tooLarge ? "larger than any store" : "no store entries") +
           ") and cannot be moved aside; it is left alone and nothing will be saved");
    return false;
}

void Store::inUse() {
    releaseLock();
    state_ = State::InUse;
    log("store_in_use:%s", path_.c_str());
    notice("the store '" + path_ +
           "' is in use by another running game; this one reads it and will not save");
}

// The lock named after the store: it holds even before the file exists, and older games take it.
void Store::takeNameLock(int dirFd) {
    const std::string lockName = sideName(baseOf(target_), ".lock", dirFd);
    lockFd_ = ::openat(dirFd, lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0) {
        // A missing folder or one we cannot write to: flushes will fail and say so.
        if (errno != ENOENT)
            log("store_lock_error:%s:%s", beside(lockName).c_str(), std::strerror(errno));
        return;
    }
    if (const int err = lockStoreFile(lockFd_); err != 0) {
        ::close(lockFd_);
        lockFd_ = -1;
        if (err == EWOULDBLOCK)
            inUse();
        else
            log("store_lock_error:%s:%s", beside(lockName).c_str(), std::strerror(err));
    }
}

bool Store::lockAfterRead(Reading& r) {
    if (state_ == State::InUse) return true;
    const Folder dir(target_);
    if (lockFd_ < 0 && dir.ok()) takeNameLock(dir.fd());
    if (state_ == State::InUse) return true;
    // The file itself is locked too: a game on another hard link of it names another lock file.
    if (fileLockFd_ >= 0) ::close(fileLockFd_);
    fileLockFd_ = -1;
    if (r.exists) {
        if (const int err = lockStoreFile(r.fd); err == EWOULDBLOCK) {
            inUse();
            return true;
        } else if (err != 0) {
            log("store_lock_error:%s:%s", path_.c_str(), std::strerror(err));
        } else {
            fileLockFd_ = r.fd;
            r.fd = -1;
        }
    }
    if (lockFd_ >= 0) removeStaleTemps(dir.fd(), baseOf(target_));
    struct stat now {};
    const bool there = ::stat(target_.c_str(), &now) == 0;
    return there == r.exists &&
           (!there || (now.st_ino == r.st.st_ino && now.st_dev == r.st.st_dev));
}

void Store::takeEntries(Reading& r) {
    for (const auto& s : r.text.skipped) {
        if (s.duplicate)
            log("store_duplicate_key:%d:%s", s.line, printable(s.key).c_str());
        else if (s.key.empty())
            log("store_bad_line:%d", s.line);
        else
            log("store_bad_value:%d:%s", s.line, printable(s.key).c_str());
    }
    values_ = std::move(r.text.values);
    if (!r.text.skipped.empty() && state_ == State::Saving) {
        pendingCopy_ = std::move(r.data);
        copyPending_ = true;
    }
}

void Store::moveAside(const Reading& r) {
    log("store_not_a_store:%s:%s", path_.c_str(), r.text.tooLarge ? "too_large" : "no_entries");
    if (state_ == State::InUse) return;
    const char* why = r.text.tooLarge ? "larger than any store" : "no store entries";
    const Folder dir(target_);
    const std::string copy =
        dir.ok() ? moveToCopyName(dir.fd(), baseOf(target_), r.text.tooLarge ? nullptr : &r.data)
                 : std::string();
    if (copy.empty())
        return refuse("'" + path_ + "' is not a store (" + why +
                      ") and cannot be moved aside; it is left alone and nothing will be saved");
    const std::string movedTo = beside(copy);
    log("store_kept_aside:%s", movedTo.c_str());
    syncFolder(dir.fd());
    hasMode_ = false;
    notice("'" + path_ + "' is not a store (" + why + "); it was moved to '" + movedTo +
           "' and a new store is started");
}

void Store::open(const std::string& path) {
    releaseLock();
    values_.clear();
    path_ = path;
    target_ = followLinks(path);
    state_ = State::Saving;
    hasMode_ = false;
    mode_ = 0644;
    pendingCopy_.clear();
    copyPending_ = false;
    failureTold_ = false;
    lastFlushError_.clear();

    // Read first, lock second: nothing is created beside a file we will not write. Once locked,
    // a file that another game replaced in between is read again.
    if (path.empty()) return openWithoutFile("no store file");
    Reading r;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!readFile(r) || !movableIfNotAStore(r)) return;
        if (lockAfterRead(r)) break;
    }
    r.closeFile();
    if (!r.exists) return;  // no file yet: an empty store, created by the first flush
    hasMode_ = true;
    mode_ = static_cast<unsigned>(r.st.st_mode) & 07777u;
    if (r.text.notAStore())
        moveAside(r);
    else
        takeEntries(r);
}

std::string Store::getStringForKey(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    return it == values_.end() || !it->second.isText ? def : it->second.text;
}

void Store::setStringForKey(const std::string& key, const std::string& value) {
    if (!validStoreKey(key)) {
        log("store_key_refused:%s", printable(key).c_str());
        return;
    }
    if (!validStoreText(value)) {
        log("store_text_refused:%s", printable(key).c_str());
        return;
    }
    StoreValue v;
    v.isText = true;
    v.text = value;
    values_[key] = v;
}

int Store::getIntegerForKey(const std::string& key, int def) const {
    auto it = values_.find(key);
    return it == values_.end() || it->second.isText ? def : it->second.i;
}

bool Store::getBoolForKey(const std::string& key, bool def) const {
    auto it = values_.find(key);
    return it == values_.end() || it->second.isText ? def : it->second.i != 0;
}

void Store::setIntegerForKey(const std::string& key, int value) {
    if (!validStoreKey(key)) {
        log("store_key_refused:%s", printable(key).c_str());
        return;
    }
    values_[key] = StoreValue{false, value, false, {}};
}

void Store::setBoolForKey(const std::string& key, bool value) {
    if (!validStoreKey(key)) {
        log("store_key_refused:%s", printable(key).c_str());
        return;
    }
    values_[key] = StoreValue{true, value ? 1 : 0, false, {}};
}

bool Store::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void Store::openWithoutFile(const std::string& reason) {
    releaseLock();
    values_.clear();
    path_.clear();
    target_.clear();
    state_ = State::Refused;
    pendingCopy_.clear();
    copyPending_ = false;
    failureTold_ = false;
    lastFlushError_.clear();
    log("store_no_folder:%s", reason.c_str());
    notice("there is no folder to keep the store in (" + reason +
           "); the game runs on defaults and nothing will be saved");
}

// Copies the original bytes of a store with skipped lines aside, once per content.
bool Store::keepCopy(std::string& error) {
    const Folder dir(target_);
    if (!dir.ok()) {
        error = std::string("keep_copy:") + std::strerror(errno);
        return false;
    }
    const std::string base = baseOf(target_);
    const CopySlot slot = chooseCopySlot(dir.fd(), base, &pendingCopy_);
    if (slot.name.empty()) {
        error = "keep_copy:every copy name is taken by something that is not a file";
        return false;
    }
    const std::string name = beside(slot.name);
    if (slot.holdsIt) {
        // A game killed while saving made this copy: the bytes are kept, once.
        log("store_copy_exists:%s", name.c_str());
        notice("the store '" + path_ +
               "' had damaged lines; they were skipped and the file as it was is kept in '" + name +
               "'");
        return true;
    }
    if (const int err = writeCopy(dir.fd(), base, slot.name, pendingCopy_); err != 0) {
        error = std::string("keep_copy:") + std::strerror(err);
        return false;
    }
    log("store_kept_copy:%s", name.c_str());
    notice("the store '" + path_ +
           "' had damaged lines; they were skipped and the file as it was is kept in '" + name +
           (slot.replaces
                ? "' (in place of the oldest of " + std::to_string(kStoreMaxCopies) + " copies)"
                : "'"));
    return true;
}

bool Store::flush() {
    if (state_ != State::Saving) return false;  // told once at open
    if (path_.empty()) {
        log("store_flush_error:no_file");
        lastFlushError_ = "no store file";
        return false;
    }

    const auto fail = [&](const std::string& reason) {
        log("store_flush_error:%s:%s", path_.c_str(), reason.c_str());
        lastFlushError_ = reason;
        if (!failureTold_) {
            failureTold_ = true;
            notice("could not save the store '" + path_ + "' (" + reason + ")");
        }
        return false;
    };
    if (copyPending_) {
        std::string error;
        if (!keepCopy(error)) return fail(error);
        copyPending_ = false;
        pendingCopy_.clear();
        pendingCopy_.shrink_to_fit();
    }

    const std::string text = formatStoreText(values_);
    const Folder dir(target_);
    if (!dir.ok()) return fail(std::string("open:") + std::strerror(errno));
    std::string tmp;
    const auto stepFailed = [&](const char* step, int fd) {
        const std::string reason = std::string(step) + ":" + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        ::unlinkat(dir.fd(), tmp.c_str(), 0);
        return fail(reason);
    };
    const int fd = makeTemp(dir.fd(), baseOf(target_), tmp);
    if (fd < 0) return fail(std::string("open:") + std::strerror(errno));
    if (!hasMode_) {
        mode_ = defaultMode();
        hasMode_ = true;
    }
    if (::fchmod(fd, static_cast<mode_t>(mode_)) != 0) return stepFailed("chmod", fd);
    if (!writeAll(fd, text)) return stepFailed("write", fd);
    if (::fsync(fd) != 0) return stepFailed("fsync", fd);
    // The new file is locked before its name is: a game that starts now finds it taken.
    lockStoreFile(fd);
    if (::renameat(dir.fd(), tmp.c_str(), dir.fd(), baseOf(target_).c_str()) != 0)
        return stepFailed("rename", fd);
    if (writtenLockFd_ >= 0) ::close(writtenLockFd_);
    writtenLockFd_ = fd;
    // The rename itself is only durable once the folder is synced.
    if (syncFolder(dir.fd()) != 0) {
        const std::string reason = std::string("fsync_folder:") + std::strerror(errno);
        return fail(reason);
    }
    lastFlushError_.clear();
    ++flushCount_;
    return true;
}

void Store::clear() { values_.clear(); }

}  // namespace eng
