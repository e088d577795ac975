#include "engine/Store.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>

#include "engine/Log.h"

namespace eng {

namespace {

// Set when an unreadable file could not be moved aside: it must never be overwritten, so every
// flush to that path is refused until another file is opened.
std::string g_blockedPath;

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

// Text is UTF-8 with no control characters but line breaks and tabs; anything else means the
// file is not ours (or was damaged) and must not be read key by key.
bool looksLikeText(std::string_view s) {
    for (unsigned char c : s)
        if (isControl(c) && c != '\n' && c != '\r' && c != '\t') return false;
    return validUtf8(s);
}

bool validKey(const std::string& key) {
    if (key.empty() || key.find('=') != std::string::npos) return false;
    for (unsigned char c : key)
        if (isControl(c)) return false;
    // A key that is not UTF-8 would make the whole file unreadable on the next start.
    return validUtf8(key);
}

// The key as a log can show it: control bytes and non-ASCII as \xNN.
std::string printable(const std::string& key) {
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

enum class ReadResult {
    Ok,
    Missing,
    Unreadable
};

ReadResult readWhole(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Unreadable;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadResult::Unreadable;
    }
    out.clear();
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return ReadResult::Unreadable;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

bool writeAll(int fd, const std::string& data) {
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

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

Store& Store::getInstance() {
    static Store* s = new Store();
    return *s;
}

std::string Store::defaultPath() {
    char* pref = SDL_GetPrefPath("tavro", "tavro");
    if (!pref) {
        log("store_pref_path_error:%s", SDL_GetError());
        return "store.txt";
    }
    std::string p = std::string(pref) + "store.txt";
    SDL_free(pref);
    return p;
}

void Store::open(const std::string& path) {
    path_ = path;
    values_.clear();
    g_blockedPath.clear();
    std::string data;
    const ReadResult r = readWhole(path, data);
    if (r == ReadResult::Missing) return;
    if (r == ReadResult::Ok && looksLikeText(data)) {
        std::string_view rest(data);
        int lineNo = 0;
        while (!rest.empty()) {
            ++lineNo;
            const size_t nl = rest.find('\n');
            std::string_view line = rest.substr(0, nl);
            rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (line.empty()) continue;
            const size_t eq = line.find('=');
            const std::string key(line.substr(0, eq == std::string_view::npos ? line.size() : eq));
            if (eq == std::string_view::npos || !validKey(key)) {
                log("store_bad_line:%d", lineNo);
                continue;
            }
            const std::string_view v = line.substr(eq + 1);
            Value val;
            if (v == "true" || v == "false") {
                val.isBool = true;
                val.i = v == "true" ? 1 : 0;
            } else if (!parseInt(v, val.i)) {
                log("store_bad_value:%d:%s", lineNo, printable(key).c_str());
                continue;
            }
            values_[key] = val;
        }
        return;
    }
    // Not readable as our text: keep it aside before anything can write over it.
    log("store_unreadable:%s", path.c_str());
    const std::string kept = path + ".corrupt";
    if (::rename(path.c_str(), kept.c_str()) == 0) {
        log("store_kept_corrupt:%s", kept.c_str());
    } else {
        log("store_keep_corrupt_error:%s:%s", kept.c_str(), std::strerror(errno));
        g_blockedPath = path;
    }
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
    if (!validKey(key)) {
        log("store_key_refused:%s", printable(key).c_str());
        return;
    }
    values_[key] = Value{false, value};
}

void Store::setBoolForKey(const std::string& key, bool value) {
    if (!validKey(key)) {
        log("store_key_refused:%s", printable(key).c_str());
        return;
    }
    values_[key] = Value{true, value ? 1 : 0};
}

bool Store::hasKey(const std::string& key) const { return values_.count(key) != 0; }

bool Store::flush() {
    if (path_.empty()) {
        log("store_flush_error:no_file");
        return false;
    }
    if (!g_blockedPath.empty() && g_blockedPath == path_) {
        log("store_flush_error:%s:unreadable_file_kept", path_.c_str());
        return false;
    }
    std::string text;
    for (const auto& [k, v] : values_) {
        text += k;
        text += '=';
        text += v.isBool ? (v.i ? "true" : "false") : std::to_string(v.i);
        text += '\n';
    }
    const std::string tmp = path_ + ".tmp";
    const auto fail = [&](const char* step, int fd) {
        const int err = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        log("store_flush_error:%s:%s:%s", path_.c_str(), step, std::strerror(err));
        return false;
    };
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("open", -1);
    if (!writeAll(fd, text)) return fail("write", fd);
    if (::fsync(fd) != 0) return fail("fsync", fd);
    if (::close(fd) != 0) return fail("close", -1);
    if (::rename(tmp.c_str(), path_.c_str()) != 0) return fail("rename", -1);
    // The rename itself is only durable once the folder is synced.
    const std::string dir = folderOf(path_);
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    ++flushCount_;
    return true;
}

void Store::clear() { values_.clear(); }

}  // namespace eng
