// The names of the shared pictures and the font that every scene draws with.
#pragma once

#include <string>
#include <vector>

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

/// The music of the title (type 0) and of a match (type 1), in the platform's form.
constexpr const char* musicFile(int type, bool isiOS) {
    return type == 0 ? (isiOS ? "audio/title.aac" : "ogg/title.ogg")
                     : (isiOS ? "audio/main.aac" : "ogg/main.ogg");
}
/// Every music file: what a player can wait for without the music (it starts when it arrives).
inline const std::vector<std::string>& musicFiles() {
    static const std::vector<std::string> files{musicFile(0, false), musicFile(1, false),
                                                musicFile(0, true), musicFile(1, true)};
    return files;
}

/// The font of every label in Japanese.
inline constexpr const char* kLabelFont = "HiraKakuProN-W6";
/// The font of the labels in a language written in Latin letters (fonts-noto-core).
inline constexpr const char* kLatinLabelFont = "Noto Sans:weight=bold";

}  // namespace assets
