#include "manager/Language.h"

#include "engine/Image.h"
#include "engine/Page.h"
#include "engine/Store.h"
#include "lang/Lang.h"
#include "manager/AssetNames.h"

namespace language {

std::string atLaunch(std::string_view option, std::string_view stored,
                     const std::vector<std::string>& preferredLocales) {
    if (!option.empty() && lang::has(option)) return std::string(option);
    if (!stored.empty() && lang::has(stored)) return std::string(stored);
    return std::string(lang::choose(preferredLocales));
}

void show(std::string_view code) {
    if (!lang::setLanguage(code)) return;
    // The source language's pictures are the default ones.
    eng::Assets::setLanguage(code == lang::kSource ? "" : std::string(code));
}

std::string stored() { return eng::Store::getInstance().getStringForKey(kStoreKey); }

void choose(std::string_view code) {
    if (!lang::has(code)) return;
    eng::Store& store = eng::Store::getInstance();
    store.setStringForKey(kStoreKey, std::string(code));
    store.flush();
    // The browser's page fetches what the language draws with if it has not got it; it announces
    // those files as coming before anything shows the language, so a picture waits for its file.
    eng::Page::tell("languageChosen", std::string(code));
    show(code);
}

const char* labelFont() {
    // Japanese in the heavy gothic the game was drawn with; a language in Latin letters in a
    // face made for them.
    return lang::language() == lang::kSource ? assets::kLabelFont : assets::kLatinLabelFont;
}

}  // namespace language
