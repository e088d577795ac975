// The names of the shared pictures and the font that every scene draws with.
#pragma once

#include <string>

namespace assets {

/// The card sheets: the drawn faces and the plain (simple) faces.
inline constexpr const char* kNormalCardSheet = "Quorvel-0001-default.plist";
inline constexpr const char* kSimpleCardSheet = "SimpleType-0001-default.plist";
/// The sheet of the face style chosen in the settings.
constexpr const char* cardSheet(bool simpleFaces) {
    return simpleFaces ? kSimpleCardSheet : kNormalCardSheet;
}

/// The picture of a suit mark (0-3).
inline std::string markFile(int suit) { return "card/mark_" + std::to_string(suit) + ".png"; }

/// The font of every label.
inline constexpr const char* kLabelFont = "HiraKakuProN-W6";

}  // namespace assets
