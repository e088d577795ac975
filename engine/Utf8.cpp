#include "engine/Utf8.h"

namespace eng::utf8 {

namespace {

/// The length a leading byte announces: 1 (ASCII), 2-4, or 0 for a byte that starts none.
size_t announced(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 0;
}

}  // namespace

size_t sequenceAt(std::string_view s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const size_t n = announced(b(i));
    if (n <= 1) return n;
    if (i + n > s.size()) return 0;
    uint32_t cp = b(i) & (0x7Fu >> n);
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static constexpr uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

bool isValid(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const size_t n = sequenceAt(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

uint32_t nextCodePoint(std::string_view s, size_t& i) {
    uint32_t cp = static_cast<unsigned char>(s[i]);
    size_t len = announced(static_cast<unsigned char>(s[i]));
    if (len == 0) len = 1;
    if (len > 1) cp &= 0x3Fu >> (len - 1);
    for (size_t k = 1; k < len; ++k) {
        if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
            len = k;
            break;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    i += len;
    return cp;
}

}  // namespace eng::utf8
