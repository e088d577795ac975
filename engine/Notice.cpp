#include "engine/Notice.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace eng {

namespace {

struct State {
    std::mutex lock;
    std::set<std::string> told;
    std::string name;
    Notice::Sink sink;
};

State& state() {
    static State* s = new State();
    return *s;
}

}  // namespace

void Notice::once(const std::string& key, const std::string& text) {
    State& s = state();
    const std::lock_guard<std::mutex> hold(s.lock);
    if (!s.told.insert(key).second) return;
    if (s.sink) {
        s.sink(text);
        return;
    }
    if (s.name.empty())
        std::fprintf(stderr, "%s\n", text.c_str());
    else
        std::fprintf(stderr, "%s: %s\n", s.name.c_str(), text.c_str());
    std::fflush(stderr);
}

void Notice::setName(std::string name) {
    State& s = state();
    const std::lock_guard<std::mutex> hold(s.lock);
    s.name = std::move(name);
}

void Notice::setSink(Sink sink) {
    State& s = state();
    const std::lock_guard<std::mutex> hold(s.lock);
    s.sink = std::move(sink);
    s.told.clear();
}

}  // namespace eng
