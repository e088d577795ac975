#include "lang/Lang.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "lang/Catalogue.h"

namespace lang {

namespace {

using data::Entry;
using data::Language;

const Language* g_current = nullptr;  // null: the source language

std::span<const Language> catalogues() {
    return {data::kLanguages, static_cast<size_t>(data::kLanguageCount)};
}

const Language* find(std::string_view code) {
    for (const Language& l : catalogues())
        if (code == l.code) return &l;
    return nullptr;
}

// Compares an entry's key with the key that context and msgid make, without building it.
int compareKey(const char* key, const char* context, const char* msgid) {
    auto compareRun = [&key](const char* s, size_t n) {
        for (size_t i = 0; i < n; ++i, ++key) {
            const auto a = static_cast<unsigned char>(*key), b = static_cast<unsigned char>(s[i]);
            if (a != b) return a < b ? -1 : 1;
        }
        return 0;
    };
    if (context) {
        if (int c = compareRun(context, std::strlen(context))) return c;
        if (int c = compareRun("\4", 1)) return c;
    }
    if (int c = compareRun(msgid, std::strlen(msgid))) return c;
    return *key ? 1 : 0;
}

const Entry* lookup(const char* context, const char* msgid) {
    if (!g_current || !msgid) return nullptr;
    const Entry* begin = g_current->entries;
    const Entry* end = begin + g_current->entryCount;
    const Entry* it = std::lower_bound(begin, end, 0, [&](const Entry& e, int) {
        return compareKey(e.key, context, msgid) < 0;
    });
    return it != end && compareKey(it->key, context, msgid) == 0 ? it : nullptr;
}

// Lower case, '-' between the parts: "en_US" and "en-us" name one locale.
std::string normalised(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::vector<std::string_view> languages() {
    std::vector<std::string_view> out{kSource};
    for (const Language& l : catalogues()) out.emplace_back(l.code);
    return out;
}

bool has(std::string_view code) { return code == kSource || find(code); }

std::string_view nameOf(std::string_view code) {
    if (code == kSource) return "日本語";
    const Language* l = find(code);
    return l ? l->name : "";
}

bool setLanguage(std::string_view code) {
    if (code == kSource) {
        g_current = nullptr;
        return true;
    }
    const Language* l = find(code);
    if (!l) return false;
    g_current = l;
    return true;
}

std::string_view language() { return g_current ? g_current->code : kSource; }

std::string_view fromLocale(std::string_view locale) {
    // "en_US.UTF-8@euro" -> "en-us" -> "en": with its region, then the language alone.
    std::string name = normalised(locale.substr(0, locale.find_first_of(".@")));
    while (!name.empty()) {
        for (std::string_view code : languages())
            if (name == normalised(code)) return code;
        const size_t dash = name.rfind('-');
        name.resize(dash == std::string::npos ? 0 : dash);
    }
    return {};
}

std::string_view choose(std::span<const std::string> preferredLocales) {
    for (const std::string& locale : preferredLocales)
        if (std::string_view code = fromLocale(locale); !code.empty()) return code;
    return kSource;
}

const char* tr(const char* msgid) { return tr(nullptr, msgid); }

const char* tr(const char* context, const char* msgid) {
    const Entry* e = lookup(context, msgid);
    return e ? e->forms[0] : msgid;
}

const char* trn(const char* singular, const char* plural, unsigned long n) {
    const Entry* e = lookup(nullptr, singular);
    if (!e) return n == 1 ? singular : plural;
    const int form = g_current->plural(n);
    return form >= 0 && form < g_current->formCount && e->forms[form] ? e->forms[form]
                                                                     : e->forms[0];
}

}  // namespace lang
