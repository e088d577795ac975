// The language the game's texts and pictures are shown in: chosen at launch, changed in the
// settings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace language {

/// The store key of the settings' choice: "ja", "en"; absent = the system's language.
inline constexpr const char* kStoreKey = "Language";

/// The language of a launch: the run's option (--lang, the page's ?lang=) when Tavro has it, else
/// the stored choice when Tavro has it, else the first of the system's preferred locales that
/// Tavro has, else Japanese.
std::string atLaunch(std::string_view option, std::string_view stored,
                     const std::vector<std::string>& preferredLocales);
/// Shows the texts and pictures in that language from now on (a code Tavro lacks changes
/// nothing).
void show(std::string_view code);
/// The stored choice ("" when the system decides).
std::string stored();
/// Stores the settings' choice, tells the page (which may fetch the language's pictures) and
/// shows it.
void choose(std::string_view code);
/// The font of every label in the language shown.
const char* labelFont();

}  // namespace language
