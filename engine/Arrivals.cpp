#include "engine/Arrivals.h"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/Log.h"

namespace eng {

namespace {

struct Waiter {
    std::vector<std::string> names;
    std::function<void()> fn;
};

struct State {
    std::set<std::string> pending;
    std::vector<Waiter> waiters;
    double progress = 1.0;
};

State& state() {
    static State s;
    return s;
}

bool anyPending(const std::vector<std::string>& names) {
    const State& s = state();
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return s.pending.count(n) != 0; });
}

}  // namespace

void Arrivals::expect(const std::vector<std::string>& names) {
    State& s = state();
    const bool none = s.pending.empty();
    s.pending.insert(names.begin(), names.end());
    if (none && !s.pending.empty()) s.progress = 0.0;
    log("assets_expected:%zu", s.pending.size());
}

void Arrivals::arrived(const std::vector<std::string>& names) {
    State& s = state();
    for (const std::string& n : names) s.pending.erase(n);
    if (s.pending.empty()) s.progress = 1.0;
    log("assets_arrived:%zu,%zu", names.size(), s.pending.size());
    // A function may wait for more in turn: take the list first.
    std::vector<Waiter> waiting = std::move(s.waiters);
    s.waiters.clear();
    std::vector<Waiter> still;
    for (Waiter& w : waiting) {
        if (anyPending(w.names))
            still.push_back(std::move(w));
        else
            w.fn();
    }
    for (Waiter& w : s.waiters) still.push_back(std::move(w));
    s.waiters = std::move(still);
}

bool Arrivals::isPending(const std::string& name) { return state().pending.count(name) != 0; }

bool Arrivals::pendingBesides(const std::vector<std::string>& names) {
    const State& s = state();
    return std::any_of(s.pending.begin(), s.pending.end(), [&](const std::string& p) {
        return std::find(names.begin(), names.end(), p) == names.end();
    });
}

size_t Arrivals::pendingCount() { return state().pending.size(); }

double Arrivals::progress() { return state().pending.empty() ? 1.0 : state().progress; }

void Arrivals::setProgress(double fraction) {
    state().progress = std::clamp(fraction, 0.0, 1.0);
}

void Arrivals::whenHere(std::vector<std::string> names, std::function<void()> fn) {
    if (!anyPending(names)) {
        fn();
        return;
    }
    state().waiters.push_back({std::move(names), std::move(fn)});
}

void Arrivals::reset() { state() = State{}; }

}  // namespace eng
