#include "engine/Announce.h"

#include "engine/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's two live regions beside the canvas (tools/web/page/index.html). The text is
// cleared first so that the same words twice are read twice.
EM_JS(void, tavro_page_announce, (const char* text, int assertive), {
    var el = document.getElementById(assertive ? 'announce-assertive' : 'announce-polite');
    if (!el) return;
    var words = UTF8ToString(text);
    el.textContent = '';
    setTimeout(function () { el.textContent = words; }, 0);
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
