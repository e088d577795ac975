// UTF-8, read the one way every reader of the engine reads it: the store's keys, the dump's
// strings, the runner's messages and the labels' glyph check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace eng::utf8 {

/// The length of the valid sequence that starts at s[i] (1 for ASCII), or 0 when the bytes there
/// are no UTF-8: a stray or cut sequence, an overlong form, a surrogate, a value past U+10FFFF.
size_t sequenceAt(std::string_view s, size_t i);

/// True when the whole text is valid UTF-8.
bool isValid(std::string_view s);

/// The code point that starts at s[i], leniently: a broken sequence gives what it has so far, a
/// byte that starts none gives itself. Moves i past what it read.
uint32_t nextCodePoint(std::string_view s, size_t& i);

}  // namespace eng::utf8
