// Asset files still on their way. The browser build shows the title as soon as the title's own
// pictures are there and fetches the rest of the game after it; the page tells the engine which
// files are coming and when they have arrived. A desktop run expects nothing: every file is
// there from the start.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {

class Arrivals {
public:
    /// Announces asset names (relative to the asset folder) that are not there yet.
    static void expect(const std::vector<std::string>& names);
    /// These names are in the asset folder now: what waited for them runs.
    static void arrived(const std::vector<std::string>& names);
    /// True while the name is announced and has not arrived.
    static bool isPending(const std::string& name);
    /// True while a file other than these is on its way.
    static bool pendingBesides(const std::vector<std::string>& names);
    /// Number of files on their way.
    static size_t pendingCount();
    /// How much of what is on its way has arrived, 0 to 1 (1 when nothing is coming).
    static double progress();
    /// The page's count of what has arrived, 0 to 1.
    static void setProgress(double fraction);
    /// Runs fn once none of names is on its way: now, or on the arrival of the last of them.
    /// For engine singletons and others that outlive every arrival (a node polls instead).
    static void whenHere(std::vector<std::string> names, std::function<void()> fn);
    /// Forgets everything announced and every waiting function (tests).
    static void reset();
};

}  // namespace eng
