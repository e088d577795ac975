// The page's side of the files that arrive after the title (see tools/web/page/pre.js): it
// announces them before the game starts, tells how far the download is and when a pack's files
// are in the asset folder.
#include <string>
#include <vector>

#include <emscripten.h>

#include "engine/Arrivals.h"

namespace {

std::vector<std::string> lines(const char* text) {
    std::vector<std::string> out;
    std::string cur;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '\n') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += *p;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

}  // namespace

namespace eng {
// Whatever waited may now move: the window draws a frame, waking its loop if it sleeps.
void wakeWebWindow();
}  // namespace eng

extern "C" {

/// Asset names (one per line) that the page fetches after the game has started.
EMSCRIPTEN_KEEPALIVE void tavro_assets_expect(const char* names) {
    eng::Arrivals::expect(lines(names));
}

/// Asset names (one per line) now written into the asset folder.
EMSCRIPTEN_KEEPALIVE void tavro_assets_arrived(const char* names) {
    eng::Arrivals::arrived(lines(names));
    eng::wakeWebWindow();
}

/// How much of the files still coming has arrived, 0 to 1.
EMSCRIPTEN_KEEPALIVE void tavro_assets_progress(double fraction) {
    eng::Arrivals::setProgress(fraction);
    eng::wakeWebWindow();
}
}
