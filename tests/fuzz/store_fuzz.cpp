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

bool utf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (size_t k = 1; k < n; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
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

Expected readAsDocumented(std::string_view data) {
    Expected e;
    if (data.size() >= 3 && data.substr(0, 3) == "\xEF\xBB\xBF") data.remove_prefix(3);
    std::string line;
    const auto endLine = [&] {
        if (line.find_first_not_of(" \t") == std::string::npos) {
            line.clear();
            return;
        }
        ++e.textLines;
        const size_t eq = line.find('=');
        const std::string key = line.substr(0, eq);
        bool keyOk = eq != std::string::npos && !key.empty() && utf8(key) &&
                     key.compare(0, 3, "\xEF\xBB\xBF") != 0;
        for (unsigned char c : key) keyOk = keyOk && c >= 0x20 && c != 0x7F;
        bool ok = keyOk;
        eng::StoreValue v;
        if (ok) {
            const std::string value = line.substr(eq + 1);
            if (value == "true" || value == "false") {
                v = {true, value == "true"};
            } else {
                const size_t start = !value.empty() && value[0] == '-' ? 1 : 0;
                ok = value.size() > start &&
                     value.find_first_not_of("0123456789", start) == std::string::npos;
                long long n = 0;
                for (size_t k = start; ok && k < value.size(); ++k) {
                    n = n * 10 + (value[k] - '0');
                    ok = n <= 2147483648LL;
                }
                if (start) n = -n;
                ok = ok && n >= INT32_MIN && n <= INT32_MAX;
                v = {false, static_cast<int>(n)};
            }
        }
        if (ok) {
            ++e.entries;
            if (e.values.count(key)) ++e.skipped;  // the earlier line is dropped
            e.values[key] = v;
        } else {
            ++e.skipped;
        }
        line.clear();
    };
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '\n') {
            endLine();
        } else if (data[i] == '\r') {
            endLine();
            if (i + 1 < data.size() && data[i + 1] == '\n') ++i;
        } else {
            line += data[i];
        }
    }
    if (!line.empty()) endLine();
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    const eng::StoreText t = eng::parseStoreText(data);
    if (size > eng::kStoreMaxBytes) {
        if (!t.tooLarge || !t.notAStore()) fail("a file over the limit read as a store");
        return 0;
    }
    const Expected e = readAsDocumented(data);
    if (t.values != e.values) fail("values differ from the documented format");
    if (t.entries != e.entries || t.textLines != e.textLines) fail("line counts differ");
    if (static_cast<int>(t.skipped.size()) != e.skipped) fail("skipped lines differ");
    if (t.notAStore() != (e.textLines > 0 && e.entries == 0)) fail("not-a-store differs");
    for (const auto& [k, v] : t.values)
        if (!eng::validStoreKey(k)) fail("an invalid key was read");

    // What the store writes reads back the same, with nothing skipped.
    const std::string written = eng::formatStoreText(t.values);
    const eng::StoreText again = eng::parseStoreText(written);
    if (again.values != t.values || !again.skipped.empty()) fail("written text reads differently");

    // The same bytes as a real file: opened, flushed, opened again. Syncing to disk is slow, so
    // one input in eight goes this far (the same ones every time).
    if (size > 4096 || (size + (size ? bytes[0] : 0)) % 8 != 0) return 0;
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
    for (const auto& [k, v] : t.values) {
        if (notAStore) break;
        if (!store.hasKey(k) || store.getIntegerForKey(k, 0) != v.i) fail("a value was lost");
    }
    if (!store.flush()) fail("flush failed");
    if (!t.skipped.empty() || notAStore) {
        // The original bytes are kept aside, whole.
        FILE* f = std::fopen((path + ".corrupt").c_str(), "rb");
        if (!f) fail("no copy of a damaged file");
        std::string kept;
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) kept.append(buf, n);
        std::fclose(f);
        if (kept != data) fail("the copy differs from the original");
    }
    store.clear();
    store.open(path);
    if (!notAStore && eng::parseStoreText(written).values.size() != t.values.size())
        fail("reopened store differs");
    for (const auto& [k, v] : t.values) {
        if (notAStore) break;
        if (store.getIntegerForKey(k, 0) != v.i) fail("a value did not survive the flush");
    }
    store.clear();
    return 0;
}
