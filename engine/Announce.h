// What the game says aloud for a player who cannot see the screen: a line of text at the moment a
// sighted player would see its news. The engine knows no word of the game; it keeps the last few
// lines (the runner's dump shows them), writes each to the debug log, and in the browser hands it
// to the page's live regions, which screen readers read out.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace eng {

/// How a screen reader takes a line: after what it is saying (polite), or at once (assertive:
/// a result).
enum class Urgency : uint8_t { Polite, Assertive };

struct Announcement {
    long long seq = 0;  ///< counts from 1 over the run
    std::string text;
    Urgency urgency = Urgency::Polite;
};

class Announcer {
public:
    /// Lines kept for the dump.
    static constexpr size_t kKept = 8;

    /// Says text (nothing for an empty text).
    static void announce(const std::string& text, Urgency urgency = Urgency::Polite);
    /// The last kKept lines, oldest first.
    static const std::deque<Announcement>& recent();
    /// Forgets every line and starts counting again (a new headless engine).
    static void reset();
    /// Called with each line besides the log and the page (tests); empty: none.
    using Listener = std::function<void(const Announcement&)>;
    static void setListener(Listener listener);
};

}  // namespace eng
