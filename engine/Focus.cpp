#include "engine/Focus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include <SDL.h>

#include "engine/Announce.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

namespace eng {

namespace {

bool g_keyboardMode = false;
// A touch id no finger or mouse uses: the ring's own presses.
constexpr int kPressTouchId = -4242;
// How far the ring stands off its target, and the size of its rounded corners, in points.
constexpr float kMargin = 3.0f;
constexpr float kCornerPt = 10.0f;
// The ring picture: corners of kCornerPx pixels, drawn as nine slices round any box.
constexpr int kCornerPx = 20;
constexpr int kRingPx = 3 * kCornerPx;

// How far a point lies inside the rounded square of the ring picture (negative outside).
float insideBy(float x, float y) {
    const float r = static_cast<float>(kCornerPx);
    const float s = static_cast<float>(kRingPx);
    const float cx = std::clamp(x, r, s - r), cy = std::clamp(y, r, s - r);
    return r - std::hypot(x - cx, y - cy);
}

// The colours of the samples covered by the ring, each weighted by its alpha.
struct RingSamples {
    float r = 0, g = 0, b = 0, a = 0;

    // A sample d points inside the ring's outer edge: dark rim, bright band, dark rim, nothing.
    void add(float d) {
        if (d < 0 || d >= 12) return;
        const bool bright = d >= 2 && d < 10;
        const float al = bright ? 255.0f : 210.0f;
        r += (bright ? 255.0f : 24.0f) * al;
        g += (bright ? 196.0f : 16.0f) * al;
        b += (bright ? 0.0f : 8.0f) * al;
        a += al;
    }
    // ARGB of sixteen samples: colour their weighted mean, alpha their mean.
    Uint32 pixel() const {
        const Uint32 A = static_cast<Uint32>(std::lround(a / 16));
        Uint32 pr = 0, pg = 0, pb = 0;
        if (a > 0) {
            pr = static_cast<Uint32>(std::lround(r / a));
            pg = static_cast<Uint32>(std::lround(g / a));
            pb = static_cast<Uint32>(std::lround(b / a));
        }
        return (A << 24) | (pr << 16) | (pg << 8) | pb;
    }
};

// One pixel of the ring picture, from four by four samples that smooth the curves.
Uint32 ringPixel(int x, int y) {
    RingSamples samples;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
            samples.add(insideBy(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4));
    return samples.pixel();
}

// A dark rim, a bright amber band and a dark rim again: clear on dark and on light pictures
// alike.
std::shared_ptr<Image> ringImage() {
    static std::shared_ptr<Image> image = [] {
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, kRingPx, kRingPx, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return std::shared_ptr<Image>();
        auto* px = static_cast<Uint32*>(s->pixels);
        for (int y = 0; y < kRingPx; ++y)
            for (int x = 0; x < kRingPx; ++x) px[y * (s->pitch / 4) + x] = ringPixel(x, y);
        return std::make_shared<Image>(s, "<focus ring>");
    }();
    return image;
}

Vec2 centreOf(const Rect& r) { return {r.midX(), r.midY()}; }

bool sameNode(const std::weak_ptr<Node>& a, const std::shared_ptr<Node>& b) {
    return b && a.lock() == b;
}

}  // namespace

// --- FocusTarget ---

FocusTarget FocusTarget::of(Node* node, int id) {
    FocusTarget t;
    if (node) t.nodes.push_back(node->self());
    t.id = id;
    return t;
}

FocusTarget FocusTarget::ofPart(Node* node, Rect part, int id) {
    FocusTarget t = of(node, id);
    t.part = part;
    return t;
}

FocusTarget FocusTarget::around(std::initializer_list<Node*> nodes, int id) {
    FocusTarget t;
    for (Node* n : nodes)
        if (n) t.nodes.push_back(n->self());
    t.id = id;
    return t;
}

bool FocusTarget::sceneRect(Rect& out) const {
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        auto n = nodes[i].lock();
        if (!n || !isOnShow(n.get())) continue;
        const Size cs = n->getContentSize();
        const Rect local = (i == 0 && part) ? *part : Rect(0, 0, cs.width, cs.height);
        const Affine t = n->nodeToWorldTransform();
        const Vec2 c[4] = {
            t.apply({local.minX(), local.minY()}), t.apply({local.maxX(), local.minY()}),
            t.apply({local.maxX(), local.maxY()}), t.apply({local.minX(), local.maxY()})};
        for (const Vec2& p : c) {
            if (!any) {
                x0 = x1 = p.x;
                y0 = y1 = p.y;
                any = true;
            }
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
    }
    if (!any || x1 - x0 < 1 || y1 - y0 < 1) return false;
    out = Rect(x0, y0, x1 - x0, y1 - y0);
    return true;
}

bool isOnShow(const Node* node) {
    if (!node || !node->isRunning()) return false;
    const Node* root = node;
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
        root = n;
    }
    return root == Director::getInstance().getRunningScene();
}

void addMenuTargets(std::vector<FocusTarget>& out, const Menu* menu) {
    if (!menu || !menu->isEnabled() || !isOnShow(menu)) return;
    for (const auto& c : menu->getChildren()) {
        auto* item = dynamic_cast<MenuItemImage*>(c.get());
        if (!item || !item->isEnabled() || !item->isVisible()) continue;
        out.push_back(FocusTarget::of(item, item->getTag() >= 0 ? item->getTag() : menu->getTag()));
    }
}

// --- FocusRing ---

bool FocusRing::keyboardMode() { return g_keyboardMode; }

void FocusRing::setKeyboardMode(bool on) { g_keyboardMode = on; }

std::shared_ptr<FocusRing> FocusRing::create(Source source) {
    auto ring = eng::create<FocusRing>();
    if (ring) ring->source_ = std::move(source);
    return ring;
}

bool FocusRing::init() {
    if (!Node::init()) return false;
    anchor_ = {0, 0};
    return true;
}

void FocusRing::onEnter() {
    Node::onEnter();
    if (g_keyboardMode) followEveryFrame();
    // The ring watches input without being a listener of the game's: it claims nothing and the
    // game's listeners stay exactly the ones it registered. One pair of watchers serves every
    // scene's ring.
    static bool watching = false;
    if (watching) return;
    watching = true;
    EventDispatcher& ev = EventDispatcher::getInstance();
    ev.setTouchWatcher([](int touchId) {
        // Any real touch puts the keyboard away; the ring's own presses do not.
        if (touchId != kPressTouchId) g_keyboardMode = false;
    });
    ev.setKeyWatcher([](KeyCode k, bool pressed) {
        FocusRing* ring = inRunningScene();
        if (!ring) return;
        auto keep = ring->self();
        const bool arrow =
            k == KeyCode::Left || k == KeyCode::Right || k == KeyCode::Up || k == KeyCode::Down;
        // Presses act on release, as the back key does, so that a press which changes the screen
        // is over before the next screen hears a key.
        if (arrow && pressed) ring->move(k);
        if ((k == KeyCode::Enter || k == KeyCode::Space) && !pressed) ring->press();
    });
}

FocusRing* FocusRing::inRunningScene() {
    Scene* s = Director::getInstance().getRunningScene();
    if (!s) return nullptr;
    // On the scene or on one of its layers.
    for (const auto& c : s->getChildren()) {
        if (auto* ring = dynamic_cast<FocusRing*>(c.get())) return ring;
        for (const auto& cc : c->getChildren())
            if (auto* ring = dynamic_cast<FocusRing*>(cc.get())) return ring;
    }
    return nullptr;
}

void FocusRing::refresh() {
    collectTargets();
    current_ = -1;
    if (targets_.empty()) return;  // nothing to press now; the ring remembers where it was
    current_ = findLastTarget();
    // Its own target went away. On the same screen the nearest one takes over; a new screen
    // starts at its first target.
    if (current_ < 0) current_ = onLastScreen() && lastRect_ ? nearestToLast() : 0;
    remember(static_cast<size_t>(current_));
    lastScreen_.clear();
    for (const auto& t : targets_) lastScreen_.push_back(t.anchor());
    speak();
}

void FocusRing::speak() {
    if (current_ < 0) return;
    const FocusTarget& t = targets_[static_cast<size_t>(current_)];
    const auto node = t.anchor();
    if (spoken_ && sameNode(spokenNode_, node) && spokenId_ == t.id) {
        // A button pressed says what it shows now (a choice made, a switch turned); a card
        // turned is told by the game itself.
        if (!pressed_ || t.group != 0 || t.name == spokenName_) return;
    }
    spoken_ = true;
    pressed_ = false;
    spokenNode_ = node;
    spokenId_ = t.id;
    spokenName_ = t.name;
    Announcer::announce(t.name);
}

void FocusRing::followEveryFrame() {
    // Only while keys lead: a ring nobody steers takes no frames (an idle page draws nothing).
    if (!isScheduled("focus_follow")) schedule([this](float) { follow(); }, "focus_follow", 0.0f);
}

void FocusRing::follow() {
    if (!g_keyboardMode) {
        // Shown again, the ring names where it stands even if it is the same place.
        spoken_ = false;
        unschedule("focus_follow");
        return;
    }
    // Only looks: where the ring stands is still settled when it is drawn, moved, pressed or
    // asked, exactly as without speech; the look names the target it would stand on now.
    auto saved = std::make_tuple(targets_, rects_, current_, lastNode_, lastId_, lastGroup_,
                                 lastRect_, lastScreen_);
    refresh();
    std::tie(targets_, rects_, current_, lastNode_, lastId_, lastGroup_, lastRect_, lastScreen_) =
        std::move(saved);
}

void FocusRing::collectTargets() {
    std::vector<FocusTarget> all = source_ ? source_() : std::vector<FocusTarget>();
    targets_.clear();
    rects_.clear();
    for (auto& t : all) {
        Rect r;
        if (!t.sceneRect(r)) continue;
        targets_.push_back(std::move(t));
        rects_.push_back(r);
    }
}

int FocusRing::findLastTarget() const {
    int found = -1;
    const auto last = lastNode_.lock();
    for (size_t i = 0; i < targets_.size() && last; ++i)
        if (targets_[i].anchor() == last && targets_[i].id == lastId_) found = static_cast<int>(i);
    return found;
}

bool FocusRing::onLastScreen() const {
    bool sameScreen = false;
    for (const auto& t : targets_)
        for (const auto& n : lastScreen_) sameScreen = sameScreen || sameNode(n, t.anchor());
    return sameScreen;
}

int FocusRing::nearestToLast() const {
    const Vec2 from = centreOf(*lastRect_);
    // One of the kind it was on, while any is left.
    bool kindLeft = false;
    for (const auto& t : targets_) kindLeft = kindLeft || t.group == lastGroup_;
    int nearest = 0;
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i < rects_.size(); ++i) {
        if (kindLeft && targets_[i].group != lastGroup_) continue;
        const Vec2 d = centreOf(rects_[i]) - from;
        const float dist = d.x * d.x + d.y * d.y;
        if (dist < best) {
            best = dist;
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}

void FocusRing::remember(size_t i) {
    lastNode_ = targets_[i].anchor();
    lastId_ = targets_[i].id;
    lastGroup_ = targets_[i].group;
    lastRect_ = rects_[i];
}

std::optional<FocusRing::On> FocusRing::focusOn() {
    if (!g_keyboardMode) return std::nullopt;
    refresh();
    if (current_ < 0) return std::nullopt;
    const FocusTarget& t = targets_[static_cast<size_t>(current_)];
    return On{t.id, t.group};
}

std::optional<int> FocusRing::focusId() {
    const std::optional<On> on = focusOn();
    if (!on) return std::nullopt;
    return on->id;
}

std::optional<Rect> FocusRing::focusRect() {
    if (!g_keyboardMode) return std::nullopt;
    refresh();
    if (current_ < 0) return std::nullopt;
    return rects_[static_cast<size_t>(current_)];
}

void FocusRing::move(KeyCode direction) {
    if (!g_keyboardMode) {
        g_keyboardMode = true;
        spoken_ = false;
        followEveryFrame();
        refresh();
        return;
    }
    refresh();
    if (current_ < 0) return;
    const Rect& here = rects_[static_cast<size_t>(current_)];
    const Vec2 from = centreOf(here);
    int best = -1;
    float bestScore = std::numeric_limits<float>::max();
    for (size_t i = 0; i < rects_.size(); ++i) {
        if (static_cast<int>(i) == current_) continue;
        const Rect& there = rects_[i];
        const Vec2 d = centreOf(there) - from;
        float along = 0, across = 0, gap = 0;
        // How far apart the two boxes lie across the way pressed (0 when they share a line).
        const float gapX = std::max({0.0f, there.minX() - here.maxX(), here.minX() - there.maxX()});
        const float gapY = std::max({0.0f, there.minY() - here.maxY(), here.minY() - there.maxY()});
        switch (direction) {
            case KeyCode::Left: along = -d.x, across = d.y, gap = gapY; break;
            case KeyCode::Right: along = d.x, across = d.y, gap = gapY; break;
            case KeyCode::Up: along = d.y, across = d.x, gap = gapX; break;
            case KeyCode::Down: along = -d.y, across = d.x, gap = gapX; break;
            default: return;
        }
        if (along < 1.0f) continue;  // not that way
        // That way means in line with the box or within 45 degrees of the key's direction: a
        // button well below is not to the left, however near.
        if (gap > 0 && std::fabs(across) > along) continue;
        // The next one in line beats a nearer one off to the side.
        const float score = along + 2.0f * gap;
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    if (best < 0) return;
    current_ = best;
    remember(static_cast<size_t>(best));
    speak();
}

void FocusRing::press() {
    if (!g_keyboardMode) {
        g_keyboardMode = true;
        spoken_ = false;
        followEveryFrame();
        refresh();
        return;
    }
    refresh();
    if (current_ < 0) return;
    auto keep = self();  // the press may end this scene
    const Vec2 view =
        Director::getInstance().convertToUI(centreOf(rects_[static_cast<size_t>(current_)]));
    EventDispatcher& ev = EventDispatcher::getInstance();
    ev.touchBegan(kPressTouchId, view);
    ev.touchEnded(kPressTouchId, view);
    pressed_ = true;
}

void FocusRing::draw(Renderer& r, const Affine&, uint8_t opacity) {
    if (!g_keyboardMode || opacity == 0) return;
    refresh();
    if (current_ < 0) return;
    auto image = ringImage();
    if (!image) return;
    const Director& d = Director::getInstance();
    const Rect box = rects_[static_cast<size_t>(current_)];
    // The box in view pixels, top to bottom.
    const Vec2 tl = d.convertToUI({box.minX() - kMargin, box.maxY() + kMargin});
    const Vec2 br = d.convertToUI({box.maxX() + kMargin, box.minY() - kMargin});
    const float w = br.x - tl.x, h = br.y - tl.y;
    if (w <= 0 || h <= 0) return;
    const float c = std::min({kCornerPt * d.getViewScale(), w / 2, h / 2});
    const float xs[4] = {tl.x, tl.x + c, br.x - c, br.x};
    const float ys[4] = {tl.y, tl.y + c, br.y - c, br.y};
    const float src[4] = {0, kCornerPx, kRingPx - kCornerPx, kRingPx};
    const Color4B colour{255, 255, 255, opacity};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1) continue;  // the middle is clear
            const Rect s(src[i], src[j], src[i + 1] - src[i], src[j + 1] - src[j]);
            const Vec2 quad[4] = {
                {xs[i], ys[j + 1]}, {xs[i + 1], ys[j + 1]}, {xs[i + 1], ys[j]}, {xs[i], ys[j]}};
            r.drawImage(*image, s, quad, colour);
        }
    }
}

}  // namespace eng
