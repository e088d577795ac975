#include "engine/Store.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

bool validUtf8(std::string_view s) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        uint32_t cp = 0;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else
            return false;
        if (i + len > n) return false;
        for (int k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
            cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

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

// "true", "false" or an integer.
bool parseValue(std::string_view v, StoreValue& out) {
    if (v == "true" || v == "false") {
        out.isBool = true;
        out.i = v == "true" ? 1 : 0;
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

int syncFolder(const std::string& dir) {
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return -1;
    int r = g_folderSync ? g_folderSync(dfd) : ::fsync(dfd);
    const int err = errno;
    // A file system that cannot sync a folder at all says EINVAL: nothing more can be done there.
    if (r != 0 && err == EINVAL && !g_folderSync) r = 0;
    ::close(dfd);
    errno = err;
    return r;
}

std::string copyName(const std::string& target, int n) {
    return n == 1 ? target + ".corrupt" : target + ".corrupt." + std::to_string(n);
}

// Removes temporary files that a killed flush left behind (only while we hold the lock).
void removeStaleTemps(const std::string& target) {
    const std::string prefix = baseOf(target) + ".tmp-";
    const std::string dir = folderOf(target);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    std::vector<std::string> stale;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
            stale.push_back(dir + "/" + name);
    }
    ::closedir(d);
    for (const auto& f : stale) {
        struct stat st {};
        if (::lstat(f.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(f.c_str());
    }
}

// Moves a file that is not a store to the first free copy name beside it (we hold the lock); the
// name it now has, or empty when it could not be moved.
std::string moveToCopyName(const std::string& target) {
    for (int n = 1; n <= kStoreMaxCopies; ++n) {
        const std::string name = copyName(target, n);
        if (::link(target.c_str(), name.c_str()) == 0) {
            if (::unlink(target.c_str()) == 0) return name;
            ::unlink(name.c_str());
            return {};
        }
        if (errno != EEXIST) {
            // No hard links here: a rename onto a name that is free.
            struct stat taken {};
            if (::lstat(name.c_str(), &taken) != 0 && errno == ENOENT &&
                ::rename(target.c_str(), name.c_str()) == 0)
                return name;
            return {};
        }
    }
    return {};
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
    return validUtf8(key);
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
        text += v.isBool ? (v.i ? "true" : "false") : std::to_string(v.i);
        text += '\n';
    }
    return text;
}

Store& Store::getInstance() {
    static Store* s = new Store();
    return *s;
}

std::string Store::defaultPath(const std::string& organisation, const std::string& application) {
    char* pref = SDL_GetPrefPath(organisation.c_str(), application.c_str());
    if (!pref) {
        log("store_pref_path_error:%s", SDL_GetError());
        return "store.txt";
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
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
}

// What one read of the file found.
struct Store::Reading {
    struct stat st {};
    bool exists = false;
    std::string data;
    StoreText text;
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
    ::close(fd);
    r.text = parseStoreText(tooLarge ? std::string_view() : std::string_view(r.data));
    if (tooLarge) r.text.tooLarge = true;
    return true;
}

bool Store::movableIfNotAStore(const Reading& r) {
    // Plainly not a store: ours to move aside only when it is a plain file of this user, named
    // directly (not through a link), with a copy name free.
    if (!r.exists || !r.text.notAStore()) return true;
    const bool movable = target_ == path_ && r.st.st_uid == ::geteuid();
    bool freeName = false;
    for (int n = 1; n <= kStoreMaxCopies && !freeName; ++n) {
        struct stat taken {};
        freeName = ::lstat(copyName(target_, n).c_str(), &taken) != 0 && errno == ENOENT;
    }
    if (movable && freeName) return true;
    log("store_not_a_store:%s:%s", path_.c_str(), r.text.tooLarge ? "too_large" : "no_entries");
    refuse("'" + path_ + "' is not a store (" +
           (r.text.tooLarge ? "larger than any store" : "no store entries") +
           ") and cannot be moved aside; it is left alone and nothing will be saved");
    return false;
}

bool Store::lockAfterRead(const Reading& r) {
    if (lockFd_ >= 0 || state_ == State::InUse) return true;  // read under the lock: done
    const std::string lockPath = target_ + ".lock";
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0) {
        // A missing folder or one we cannot write to: flushes will fail and say so.
        if (errno != ENOENT) log("store_lock_error:%s:%s", lockPath.c_str(), std::strerror(errno));
        return true;
    }
    if (const int err = lockStoreFile(lockFd_); err != 0) {
        releaseLock();
        if (err == EWOULDBLOCK) {
            state_ = State::InUse;
            log("store_in_use:%s", path_.c_str());
            notice("the store '" + path_ +
                   "' is in use by another running game; this one reads it and will not save");
        } else {
            log("store_lock_error:%s:%s", lockPath.c_str(), std::strerror(err));
        }
        return true;
    }
    removeStaleTemps(target_);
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
    const std::string movedTo = moveToCopyName(target_);
    if (movedTo.empty())
        return refuse("'" + path_ + "' is not a store (" + why +
                      ") and cannot be moved aside; it is left alone and nothing will be saved");
    log("store_kept_aside:%s", movedTo.c_str());
    syncFolder(folderOf(target_));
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
    Reading r;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!readFile(r) || !movableIfNotAStore(r)) return;
        if (lockAfterRead(r)) break;
    }
    if (!r.exists) return;  // no file yet: an empty store, created by the first flush
    hasMode_ = true;
    mode_ = static_cast<unsigned>(r.st.st_mode) & 07777u;
    if (r.text.notAStore())
        moveAside(r);
    else
        takeEntries(r);
}

int Store::getIntegerForKey(const std::string& key, int def) const {
    auto it = values_.find(key);
    return it == values_.end() ? def : it->second.i;
}

bool Store::getBoolForKey(const std::string& key, bool def) const {
    auto it = values_.find(key);
    return it == values_.end() ? def : it->second.i != 0;
}

void Store::setIntegerForKey(const std::string& key, int value) {
    if (!validStoreKey(key)) {
        log("store_key_refused:%s", printable(key).c_str());
        return;
    }
    values_[key] = StoreValue{false, value};
}

void Store::setBoolForKey(const std::string& key, bool value) {
    if (!validStoreKey(key)) {
        log("store_key_refused:%s", printable(key).c_str());
        return;
    }
    values_[key] = StoreValue{true, value ? 1 : 0};
}

bool Store::hasKey(const std::string& key) const { return values_.count(key) != 0; }

// Copies the original bytes of a store with skipped lines to the first free copy name.
bool Store::keepCopy(std::string& error) {
    for (int n = 1; n <= kStoreMaxCopies; ++n) {
        const std::string name = copyName(target_, n);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            error = std::string("keep_copy:") + std::strerror(errno);
            return false;
        }
        const bool ok = writeAll(fd, pendingCopy_) && ::fsync(fd) == 0;
        const int err = errno;
        if (::close(fd) != 0 || !ok) {
            ::unlink(name.c_str());
            error = std::string("keep_copy:") + std::strerror(ok ? errno : err);
            return false;
        }
        log("store_kept_copy:%s", name.c_str());
        notice("the store '" + path_ +
               "' had damaged lines; they were skipped and the file as it was is kept in '" + name +
               "'");
        return true;
    }
    error =
        "keep_copy:" + std::to_string(kStoreMaxCopies) + " copies of damaged stores kept already";
    return false;
}

bool Store::flush() {
    if (path_.empty()) {
        log("store_flush_error:no_file");
        lastFlushError_ = "no store file";
        return false;
    }
    if (state_ != State::Saving) return false;  // told once at open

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
    std::string tmp = target_ + ".tmp-XXXXXX";
    const auto stepFailed = [&](const char* step, int fd, bool made) {
        const std::string reason = std::string(step) + ":" + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        if (made) ::unlink(tmp.c_str());
        return fail(reason);
    };
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) return stepFailed("open", -1, false);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    if (!hasMode_) {
        mode_ = defaultMode();
        hasMode_ = true;
    }
    if (::fchmod(fd, static_cast<mode_t>(mode_)) != 0) return stepFailed("chmod", fd, true);
    if (!writeAll(fd, text)) return stepFailed("write", fd, true);
    if (::fsync(fd) != 0) return stepFailed("fsync", fd, true);
    if (::close(fd) != 0) return stepFailed("close", -1, true);
    if (::rename(tmp.c_str(), target_.c_str()) != 0) return stepFailed("rename", -1, true);
    // The rename itself is only durable once the folder is synced.
    if (syncFolder(folderOf(target_)) != 0) return stepFailed("fsync_folder", -1, false);
    lastFlushError_.clear();
    ++flushCount_;
    return true;
}

void Store::clear() { values_.clear(); }

}  // namespace eng
