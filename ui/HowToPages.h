// The how-to pages: a sequence of two page pictures in a frame, the title's (pages 10 and 11)
// or the match's (pages 0 and 1), turned by a touch anywhere; the title's have a close button.
#pragma once

#include <memory>
#include <vector>

#include "engine/Types.h"

class OptionLayer;
namespace eng {
class Image;
}  // namespace eng

class HowToPages {
public:
    explicit HowToPages(OptionLayer& layer) : layer_(layer) {}

    /// Slides the frame in showing the page, with or without its close button.
    void open(int page, bool withClose);
    /// Fades a page picture into the frame.
    void showPage(int page);
    /// Turns to the second page of the sequence and answers false, or answers true when the
    /// second page is already on show (the pages are done).
    bool turnPage();
    /// True when the point is on the close button of the frame at rest.
    bool closeTouched(eng::Vec2 point) const;

    int page() const { return page_; }

private:
    /// Pages of the sequence opened: two from its first page, one from its second.
    int pageCount() const { return first_ % 10 == 0 ? 2 : 1; }

    OptionLayer& layer_;
    int page_ = 0;
    int first_ = 0;
    // The second page of the sequence, decoding off the main thread while the first shows.
    std::vector<std::shared_ptr<eng::Image>> nextPage_;
};
