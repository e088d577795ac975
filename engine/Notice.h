// What the player is told on standard error when the game runs on without something it needs: a
// picture, a sound or a font that could not be loaded. Each is told once a run, from any thread.
#pragma once

#include <functional>
#include <string>

namespace eng {

class Notice {
public:
    /// Tells text once a run for each key (a file's name): "<name>: <text>" on standard error, or
    /// to the sink. Safe from any thread.
    static void once(const std::string& key, const std::string& text);
    /// The program name the lines start with (none: the text alone).
    static void setName(std::string name);
    /// Where notices go instead of standard error (tests); an empty function restores it. The
    /// keys already told are forgotten.
    using Sink = std::function<void(const std::string& text)>;
    static void setSink(Sink sink);
};

}  // namespace eng
