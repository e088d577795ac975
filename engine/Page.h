// The page around the game in the browser: the game tells it of a choice it has to act on (the
// page fetches what a chosen language draws with, for one). A desktop run has no page: nothing
// is told unless a listener is set (tests stand in for the page).
#pragma once

#include <functional>
#include <string>

namespace eng {

class Page {
public:
    /// Tells the page `what` happened, with a value (e.g. "languageChosen", "en"). The page
    /// answers before this returns, so files it announces as coming are pending from then on.
    static void tell(const std::string& what, const std::string& value);
    /// Who is told instead of the browser's page; empty: the page itself (none on a desktop).
    static void setListener(std::function<void(const std::string&, const std::string&)> fn);
};

}  // namespace eng
