// uigen [--lang CODE] [--report] [--text MSGID=TEXT ...] OUTDIR [group...]: draws every picture of
// the game except the cards into OUTDIR, in Japanese, or with --lang in another language into
// OUTDIR/lang/CODE (only the pictures that differ from the Japanese ones, which must be drawn
// first). A text that does not fit its box fails the run; --report lists every text that had to
// shrink and fails nothing (for the pseudo-language "qps").
#include "gfx.h"
#include "uigen.h"
#include "words.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    bool reportOnly = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--lang" && i + 1 < argc) {
            ui::setLanguage(argv[++i]);
        } else if (a == "--report") {
            reportOnly = true;
        } else if (a == "--text" && i + 1 < argc) {
            const std::string kv = argv[++i];
            const size_t eq = kv.find('=');
            if (eq == std::string::npos) {
                std::fprintf(stderr, "uigen: --text wants MSGID=TEXT\n");
                return 2;
            }
            ui::overrideText(kv.substr(0, eq), kv.substr(eq + 1));
        } else {
            args.push_back(a);
        }
    }
    if (args.empty()) {
        std::fprintf(stderr,
                     "usage: uigen [--lang CODE] [--report] [--text MSGID=TEXT] OUTDIR "
                     "[buttons|bg|title|frames|texts|howto ...]\n");
        return 2;
    }
    ui::setOutputDir(args[0]);
    ui::requireFace();
    const std::map<std::string, std::function<void()>> groups = {
        {"buttons", ui::makeButtons}, {"bg", ui::makeBackgrounds}, {"title", ui::makeTitles},
        {"frames", ui::makeFrames},   {"texts", ui::makeTexts},    {"howto", ui::makeHowto},
    };
    if (args.size() == 1) {
        for (const auto& [name, fn] : groups) fn();
    } else {
        for (size_t i = 1; i < args.size(); ++i) {
            auto it = groups.find(args[i]);
            if (it == groups.end()) {
                std::fprintf(stderr, "uigen: unknown group %s\n", args[i].c_str());
                return 2;
            }
            it->second();
        }
    }
    return ui::reportFit(reportOnly) ? 0 : 1;
}
