#include "engine/Page.h"

#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace eng {

namespace {

std::function<void(const std::string&, const std::string&)>& listener() {
    static auto& fn = *new std::function<void(const std::string&, const std::string&)>();
    return fn;
}

}  // namespace

void Page::tell(const std::string& what, const std::string& value) {
    if (listener()) {
        listener()(what, value);
        return;
    }
#ifdef __EMSCRIPTEN__
    // page.js answers in this call (it may call back into the game). Under node (the suites)
    // there is no page.
    EM_ASM({
        var T = typeof window !== 'undefined' ? window.TAVRO : null;
        if (T && T.told) T.told(UTF8ToString($0), UTF8ToString($1));
    }, what.c_str(), value.c_str());
#endif
}

void Page::setListener(std::function<void(const std::string&, const std::string&)> fn) {
    listener() = std::move(fn);
}

}  // namespace eng
