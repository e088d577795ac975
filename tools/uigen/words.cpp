/*
 * Supplies the texts drawn into the pictures and gathers notes on whether they fitted. Its globals
 * carry the run: setLanguage should come before any drawing, since the lookups, the face and the
 * line breaking depend on the language it stores. A text request tries the overrides, then the
 * message catalogue, and the pseudo-language doubles what the catalogue gave. Fit notes pile up
 * without a file name until closePicture files them under one, and reportFit reads only what has
 * been filed.
 */
#include "words.h"

#include "lang/Lang.h"

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ui {

namespace {

std::string gLanguage = "ja";
std::map<std::string, std::string> gOverrides;

// One noted text. A non-empty what marks an overflow, whose scale, need and box are zeros without
// meaning.
struct Fit {
    std::string text;
    double scale, need, box;
    std::string what;  // set for an overflow
    double floor = kFitFloor;
};
double gFloor = kFitFloor;
std::vector<Fit> gPending;
std::vector<std::pair<std::string, Fit>> gFits;

// Kana, CJK punctuation, kanji or full-width forms.
bool holdsJapanese(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto u = static_cast<unsigned char>(s[i]);
        const size_t n = u >= 0xF0 ? 4 : u >= 0xE0 ? 3 : u >= 0xC0 ? 2 : 1;
        // The ranges tested below encode to three bytes, so other lengths are just stepped over.
        // The bound keeps a sequence cut short from being read past the string. ア is E3 82 A2:
        // 0x3000 | 0x80 | 0x22 gives 0x30A2, inside the first range.
        if (n == 3 && i + 2 < s.size()) {
            const unsigned cp = (u & 0x0Fu) << 12 | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6 |
                                (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
            if ((cp >= 0x3000 && cp <= 0x30FF) || (cp >= 0x4E00 && cp <= 0x9FFF) ||
                (cp >= 0xFF00 && cp <= 0xFFEF))
                return true;
        }
        i += n;
    }
    return false;
}

std::string lookup(const char* context, const std::string& msgid) {
    // An override wins before the untranslated check and the doubling, so its text is returned
    // exactly as given.
    if (auto it = gOverrides.find(msgid); it != gOverrides.end()) return it->second;
    const char* text = context ? lang::tr(context, msgid.c_str()) : lang::tr(msgid.c_str());
    // A picture drawn in another language from a Japanese text would ship untranslated.
    if (!isSourceLanguage() && msgid == text && holdsJapanese(msgid)) {
        std::fprintf(stderr, "uigen: %s has no text for \"%s\"%s%s\n", language().c_str(),
                     msgid.c_str(), context ? " in the context " : "", context ? context : "");
        std::exit(1);
    }
    if (gLanguage != "qps") return text;
    // Twice over, but with one count in a counted text.
    std::string again = text;
    for (size_t at; (at = again.find("%d")) != std::string::npos;) again.erase(at, 2);
    return std::string(text) + " " + again;
}

}  // namespace

void setLanguage(const std::string& code) {
    // The pseudo-language is the English one twice over.
    const std::string catalogue = code == "qps" ? "en" : code;
    // An unknown code ends the process here. On success gLanguage keeps "qps" rather than "en",
    // which is how the lookups know to double.
    if (!lang::setLanguage(catalogue)) {
        std::fprintf(stderr, "uigen: no language %s\n", code.c_str());
        std::exit(2);
    }
    gLanguage = code;
}
const std::string& language() { return gLanguage; }
bool isSourceLanguage() { return gLanguage == "ja"; }
bool breaksAtSpaces() { return !isSourceLanguage(); }
// The Japanese face of the CJK family; a Latin face for the others, the one the game's labels
// use in English (Pango falls back to the CJK face for the few signs it lacks, such as ★).
const char* faceOfLanguage(const std::string& code) {
    return code == "ja" ? "Noto Sans CJK JP" : "Noto Sans";
}
const char* gFaceOverride = nullptr;
const char* fontFamily() { return gFaceOverride ? gFaceOverride : faceOfLanguage(gLanguage); }

// previous_ is initialised before the body overwrites the global, so nested objects restore the
// outer face as they are destroyed in reverse order.
FaceOf::FaceOf(const char* code) : previous_(gFaceOverride) { gFaceOverride = faceOfLanguage(code); }
FaceOf::~FaceOf() { gFaceOverride = previous_; }

std::string tr(const std::string& msgid) { return lookup(nullptr, msgid); }
std::string tr(const char* context, const std::string& msgid) { return lookup(context, msgid); }
std::string trn(const std::string& msgid, long n) {
    if (auto it = gOverrides.find(msgid); it != gOverrides.end()) return it->second;
    std::string form = lang::trn(msgid.c_str(), msgid.c_str(), static_cast<unsigned long>(n));
    if (gLanguage == "qps") {
        std::string again = form;
        // countText has a single number to fill in, so the second copy must lose its %d.
        for (size_t at; (at = again.find("%d")) != std::string::npos;) again.erase(at, 2);
        form += " " + again;
    }
    return form;
}

std::string countText(const std::string& msgid, long n) {
    const std::string form = trn(msgid, n);
    char buf[128];
    std::snprintf(buf, sizeof buf, form.c_str(), n);
    return buf;
}

void overrideText(const std::string& msgid, const std::string& text) { gOverrides[msgid] = text; }

double byScript(double japanese, double latin) { return isSourceLanguage() ? japanese : latin; }

ShrinkAllowance::ShrinkAllowance(double floor) : previous_(gFloor) { gFloor = floor; }
ShrinkAllowance::~ShrinkAllowance() { gFloor = previous_; }

void noteFit(const std::string& text, double scale, double need, double box) {
    // The floor is copied now because the ShrinkAllowance in force may be gone when reportFit
    // compares.
    gPending.push_back({text, scale, need, box, "", gFloor});
}

void noteOverflow(const std::string& text, const std::string& what) {
    gPending.push_back({text, 0, 0, 0, what});
}

void closePicture(const std::string& rel) {
    for (Fit& f : gPending) gFits.emplace_back(rel, std::move(f));
    // Moved-from entries are still in the list; without the clear they would be filed again under
    // the next picture.
    gPending.clear();
}

bool reportFit(bool reportOnly) {
    bool ok = true;
    for (const auto& [file, f] : gFits) {
        // A scale equal to the floor passes. 0.80 fails against the default 0.85 but passes if
        // noted under a ShrinkAllowance of 0.75.
        const bool bad = !f.what.empty() || f.scale < f.floor;
        if (!bad && !reportOnly) continue;
        if (!f.what.empty())
            std::fprintf(stderr, "uigen: %s %s: \"%s\" %s\n", gLanguage.c_str(), file.c_str(),
                         f.text.c_str(), f.what.c_str());
        else
            std::fprintf(stderr,
                         "uigen: %s %s: \"%s\" needs %.1f pt, its box is %.1f pt: scale %.2f%s\n",
                         gLanguage.c_str(), file.c_str(), f.text.c_str(), f.need, f.box, f.scale,
                         f.scale < f.floor ? " (below the floor)" : "");
        if (bad) ok = false;
    }
    return reportOnly || ok;
}

}  // namespace ui
