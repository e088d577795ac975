// Fuzz target: the store loader. Any bytes are parsed and the result is checked against the file
// format as the store documents it, by a second reading written here from that description; the
// parsed values must survive a write and a read; and the bytes, put in a real file, are opened,
// flushed and opened again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include <unistd.h>

#include "engine/Store.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "store fuzz: %s\n", what);
    std::abort();
}

// The code point of the UTF-8 sequence at s[i] and its length; 0 when it is not a sequence or
// is cut short.
size_t sequenceAt(std::string_view s, size_t i, uint32_t& cp) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < n; ++k) {
        const unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc >> 6) != 2) return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    return n;
}

bool utf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = 0;
        const size_t n = sequenceAt(s, i, cp);
        if (n == 0) return false;
        const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

// The documented rules, read literally.
struct Expected {
    std::map<std::string, eng::StoreValue> values;
    int entries = 0, textLines = 0, skipped = 0;
};

// A key: not empty, UTF-8, no control character, not starting with a byte order mark.
bool documentedKey(const std::string& key) {
    bool ok = !key.empty() && utf8(key) && key.compare(0, 3, "\xEF\xBB\xBF") != 0;
    for (unsigned char c : key) ok = ok && c >= 0x20 && c != 0x7F;
    return ok;
}

// A value: true, false, a decimal 32-bit integer with an optional minus sign, or up to 64
// printable ASCII characters but '"' and '\\' between double quotes.
bool documentedValue(const std::string& value, eng::StoreValue& v) {
    if (value == "true" || value == "false") {
        v = {true, value == "true", false, {}};
        return true;
    }
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        v = {};
        v.isText = true;
        v.text = value.substr(1, value.size() - 2);
        if (v.text.size() > 64) return false;
        for (unsigned char c : v.text)
            if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') return false;
        return true;
    }
    const size_t start = !value.empty() && value[0] == '-' ? 1 : 0;
    bool ok =
        value.size() > start && value.find_first_not_of("0123456789", start) == std::string::npos;
    long long n = 0;
    for (size_t k = start; ok && k < value.size(); ++k) {
        n = n * 10 + (value[k] - '0');
        ok = n <= 2147483648LL;
    }
    if (start) n = -n;
    ok = ok && n >= INT32_MIN && n <= INT32_MAX;
    v = {false, static_cast<int>(n), false, {}};
    return ok;
}

// One line of text: blank lines count for nothing, a later entry replaces an earlier one.
void takeLine(Expected& e, const std::string& line) {
    if (line.find_first_not_of(" \t") == std::string::npos) return;
    ++e.textLines;
    const size_t eq = line.find('=');
    const std::string key = line.substr(0, eq);
    eng::StoreValue v;
    if (eq == std::string::npos || !documentedKey(key) ||
        !documentedValue(line.substr(eq + 1), v)) {
        ++e.skipped;
        return;
    }
    ++e.entries;
    if (e.values.count(key)) ++e.skipped;  // the earlier line is dropped
    e.values[key] = v;
}

Expected readAsDocumented(std::string_view data) {
    Expected e;
    if (data.size() >= 3 && data.substr(0, 3) == "\xEF\xBB\xBF") data.remove_prefix(3);
    std::string line;
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i] != '\n' && data[i] != '\r') {
            line += data[i];
            continue;
        }
        takeLine(e, line);
        line.clear();
        if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
    }
    if (!line.empty()) takeLine(e, line);
    return e;
}

const std::string& folder() {
    // Kept until exit (not destroyed before the clean-up below runs).
    static const std::string* dir = [] {
        std::string t =
            (std::filesystem::temp_directory_path() / "tavro-store-fuzz-XXXXXX").string();
        if (!::mkdtemp(t.data())) fail("no temporary folder");
        eng::Store::setNoticeSink([](const std::string&) {});
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(folder(), ec);
        });
        return new std::string(t);
    }();
    return *dir;
}

// The parse agrees with the documented format, and what the store writes reads back the same.
std::string checkParse(std::string_view data, const eng::StoreText& t) {
    const Expected e = readAsDocumented(data);
    if (t.values != e.values) fail("values differ from the documented format");
    if (t.entries != e.entries || t.textLines != e.textLines) fail("line counts differ");
    if (static_cast<int>(t.skipped.size()) != e.skipped) fail("skipped lines differ");
    if (t.notAStore() != (e.textLines > 0 && e.entries == 0)) fail("not-a-store differs");
    for (const auto& [k, v] : t.values)
        if (!eng::validStoreKey(k)) fail("an invalid key was read");
    std::string written = eng::formatStoreText(t.values);
    const eng::StoreText again = eng::parseStoreText(written);
    if (again.values != t.values || !again.skipped.empty()) fail("written text reads differently");
    return written;
}

// The original bytes of a damaged file are kept aside, whole.
void checkKeptAside(const std::string& path, std::string_view data) {
    FILE* f = std::fopen((path + ".corrupt").c_str(), "rb");
    if (!f) fail("no copy of a damaged file");
    std::string kept;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) kept.append(buf, n);
    std::fclose(f);
    if (kept != data) fail("the copy differs from the original");
}

// Every value read is in the open store.
void checkValues(const eng::StoreText& t, const char* what) {
    const eng::Store& store = eng::Store::getInstance();
    for (const auto& [k, v] : t.values)
        if (!store.hasKey(k) || store.getIntegerForKey(k, 0) != v.i) fail(what);
}

// The same bytes as a real file: opened, flushed, opened again.
void checkRealFile(std::string_view data, const eng::StoreText& t, const std::string& written) {
    const std::string path = folder() + "/store.txt";
    for (const auto& entry : std::filesystem::directory_iterator(folder()))
        if (entry.path().filename() != "store.txt.lock") std::filesystem::remove(entry.path());
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    }
    eng::Store& store = eng::Store::getInstance();
    store.open(path);
    const bool notAStore = t.notAStore();
    if (store.state() != eng::Store::State::Saving) fail("an own file was not saving");
    if (!notAStore) checkValues(t, "a value was lost");
    if (!store.flush()) fail("flush failed");
    if (!t.skipped.empty() || notAStore) checkKeptAside(path, data);
    store.clear();
    store.open(path);
    if (!notAStore && eng::parseStoreText(written).values.size() != t.values.size())
        fail("reopened store differs");
    if (!notAStore) checkValues(t, "a value did not survive the flush");
    store.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    const eng::StoreText t = eng::parseStoreText(data);
    if (size > eng::kStoreMaxBytes) {
        if (!t.tooLarge || !t.notAStore()) fail("a file over the limit read as a store");
        return 0;
    }
    const std::string written = checkParse(data, t);
    // Syncing to disk is slow, so one input in eight goes as far as a real file (the same ones
    // every time).
    if (size > 4096 || (size + (size ? bytes[0] : 0)) % 8 != 0) return 0;
    checkRealFile(data, t, written);
    return 0;
}
