#include "engine/Announce.h"

#include "engine/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's two live regions beside the canvas (tools/web/page/index.html): each line is a new
// paragraph, which a screen reader reads as an addition even when the words repeat; only the
// last few stay.
EM_JS(void, tavro_page_announce, (const char* text, int assertive), {
    // No page (the logic suites run in node): nothing to write into.
    if (typeof document === 'undefined') return;
    var region = document.getElementById(assertive ? 'announce-assertive' : 'announce-polite');
    if (!region) return;
    var line = document.createElement('p');
    line.textContent = UTF8ToString(text);
    region.appendChild(line);
    while (region.childNodes.length > 4) region.removeChild(region.firstChild);
});
#endif

namespace eng {

namespace {

std::deque<Announcement>& kept() {
    static std::deque<Announcement> lines;
    return lines;
}
long long g_seq = 0;
Announcer::Listener& listener() {
    static Announcer::Listener fn;
    return fn;
}

}  // namespace

void Announcer::announce(const std::string& text, Urgency urgency) {
    if (text.empty()) return;
    Announcement a{++g_seq, text, urgency};
    log("announce:%s %s", urgency == Urgency::Assertive ? "assertive" : "polite", text.c_str());
#ifdef __EMSCRIPTEN__
    tavro_page_announce(text.c_str(), urgency == Urgency::Assertive ? 1 : 0);
#endif
    if (listener()) listener()(a);
    auto& lines = kept();
    lines.push_back(std::move(a));
    while (lines.size() > kKept) lines.pop_front();
}

const std::deque<Announcement>& Announcer::recent() { return kept(); }

void Announcer::reset() {
    kept().clear();
    g_seq = 0;
}

void Announcer::setListener(Listener fn) { listener() = std::move(fn); }

}  // namespace eng
