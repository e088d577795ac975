// uigen OUTDIR [group...]: draws every picture of the game except the cards into OUTDIR.
#include "gfx.h"
#include "uigen.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: uigen OUTDIR [buttons|bg|title|frames|texts|howto ...]\n");
        return 2;
    }
    ui::setOutputDir(argv[1]);
    // The map iterates in name order, not in the order written here, so a run without group names
    // draws bg, buttons, frames, howto, texts, title.
    const std::map<std::string, std::function<void()>> groups = {
        {"buttons", ui::makeButtons}, {"bg", ui::makeBackgrounds}, {"title", ui::makeTitles},
        {"frames", ui::makeFrames},   {"texts", ui::makeTexts},    {"howto", ui::makeHowto},
    };
    if (argc == 2) {
        for (const auto& [name, fn] : groups) fn();
        return 0;
    }
    // Names are looked up and drawn one by one. With "bg foo", both backgrounds are already
    // written when foo ends the run with code 2.
    for (int i = 2; i < argc; ++i) {
        auto it = groups.find(argv[i]);
        if (it == groups.end()) {
            std::fprintf(stderr, "uigen: unknown group %s\n", argv[i]);
            return 2;
        }
        it->second();
    }
    return 0;
}
