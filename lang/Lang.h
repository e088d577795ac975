#pragma once
// The game's texts in the player's language. Japanese is the source language: a text is looked
// up by its Japanese wording, which is also what a language without it shows. Plain functions
// over tables made at build time from po/*.po; no engine, so that the tools that draw pictures
// link it too.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lang {

/// The source language's code, and the language until another is chosen.
inline constexpr std::string_view kSource = "ja";

/// Every language Tavro has, the source language first.
std::vector<std::string_view> languages();
/// True for a code of languages().
bool has(std::string_view code);
/// A language's name in itself ("日本語", "English"); empty for an unknown code.
std::string_view nameOf(std::string_view code);

/// Chooses the language the texts are shown in; false (and nothing changes) for an unknown code.
bool setLanguage(std::string_view code);
std::string_view language();

/// The language of a locale name ("en_US.UTF-8", "en-GB", "ja"), if Tavro has it; else empty.
std::string_view fromLocale(std::string_view locale);
/// The first of the preferred locales that Tavro has a language for; the source language when
/// none is.
std::string_view choose(std::span<const std::string> preferredLocales);

/// The text in the chosen language; the Japanese msgid itself where it has no translation.
const char* tr(const char* msgid);
/// The same for a text whose Japanese wording has more than one meaning.
const char* tr(const char* context, const char* msgid);
/// The format for a count n (e.g. "%d枚" -> "%d card" / "%d cards"); the caller prints n in it.
const char* trn(const char* singular, const char* plural, unsigned long n);

}  // namespace lang
