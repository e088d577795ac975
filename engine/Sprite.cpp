#include "engine/Sprite.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include <SDL.h>
#include <pugixml.hpp>

#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Arrivals.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/PngReader.h"
#include "engine/Renderer.h"
#include "engine/Text.h"

namespace eng {

namespace {

// Maps a node's content rectangle to view pixels: bottom-left, bottom-right, top-right, top-left.
void quadFor(const Affine& world, Size content, Vec2 out[4]) {
    const Director& d = Director::getInstance();
    out[0] = d.convertToUI(world.apply({0, 0}));
    out[1] = d.convertToUI(world.apply({content.width, 0}));
    out[2] = d.convertToUI(world.apply({content.width, content.height}));
    out[3] = d.convertToUI(world.apply({0, content.height}));
}

}  // namespace

// --- SpriteFrame ---

Size SpriteFrame::pointSize() const {
    return {pixelRect.size.width / kContentScale, pixelRect.size.height / kContentScale};
}

// --- Sprite ---

std::shared_ptr<Sprite> Sprite::create(const std::string& file) {
    auto img = Assets::image(file);  // logs "image_load_error" itself
    if (!img) return nullptr;
    auto s = eng::create<Sprite>();
    if (!s) return nullptr;
    s->setSpriteFrame(
        {img, Rect(0, 0, static_cast<float>(img->widthPx()), static_cast<float>(img->heightPx()))});
    s->source_ = file;
    return s;
}

std::shared_ptr<Sprite> Sprite::create(const std::string& file, Rect pointRect) {
    auto img = Assets::image(file);
    if (!img) return nullptr;
    Rect px(pointRect.origin.x * kContentScale, pointRect.origin.y * kContentScale,
            pointRect.size.width * kContentScale, pointRect.size.height * kContentScale);
    const float w = static_cast<float>(img->widthPx()), h = static_cast<float>(img->heightPx());
    if (px.minX() < 0 || px.minY() < 0 || px.maxX() > w || px.maxY() > h || px.size.width <= 0 ||
        px.size.height <= 0) {
        // Keep what lies inside the picture rather than reading past its pixels.
        log("sprite_rect_error:%s", file.c_str());
        const float x0 = std::clamp(px.minX(), 0.0f, w), y0 = std::clamp(px.minY(), 0.0f, h);
        const float x1 = std::clamp(px.maxX(), 0.0f, w), y1 = std::clamp(px.maxY(), 0.0f, h);
        if (x1 <= x0 || y1 <= y0) return nullptr;
        px = Rect(x0, y0, x1 - x0, y1 - y0);
    }
    auto s = eng::create<Sprite>();
    if (!s) return nullptr;
    s->setSpriteFrame({img, px});
    s->source_ = file;
    return s;
}

std::shared_ptr<Sprite> Sprite::createWithSpriteFrameName(const std::string& name) {
    const SpriteFrame* f = SpriteFrameCache::getInstance().getSpriteFrame(name);
    if (!f) {
        log("sprite_frame_error:%s", name.c_str());
        return nullptr;
    }
    auto s = createWithFrame(*f);
    if (s) s->source_ = name;
    return s;
}

std::shared_ptr<Sprite> Sprite::createWithFrame(const SpriteFrame& frame) {
    auto s = eng::create<Sprite>();
    if (!s) return nullptr;
    s->setSpriteFrame(frame);
    return s;
}

bool Sprite::init() {
    if (!Node::init()) return false;
    anchor_ = {0.5f, 0.5f};
    return true;
}

bool Sprite::setTexture(const std::string& file) {
    auto img = Assets::image(file);
    if (!img) return false;
    setSpriteFrame(
        {img, Rect(0, 0, static_cast<float>(img->widthPx()), static_cast<float>(img->heightPx()))});
    source_ = file;
    return true;
}

void Sprite::setSpriteFrame(const SpriteFrame& frame) {
    frame_ = frame;
    contentSize_ = frame.pointSize();
}

void Sprite::draw(Renderer& r, const Affine& world, uint8_t opacity) {
    if (!frame_.image || opacity == 0) return;
    Vec2 quad[4];
    quadFor(world, contentSize_, quad);
    r.drawImage(*frame_.image, frame_.pixelRect, quad,
                Color4B{color_.r, color_.g, color_.b, opacity});
}

// --- Label ---

std::shared_ptr<Label> Label::createWithSystemFont(const std::string& text, const std::string& font,
                                                   float size) {
    auto l = eng::create<Label>();
    if (!l) return nullptr;
    l->fontName_ = font;
    l->fontSize_ = size > 0 ? size : 12.0f;
    l->text_ = text;
    l->measure();
    return l;
}

bool Label::init() {
    if (!Node::init()) return false;
    anchor_ = {0.5f, 0.5f};
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    rendered_.reset();
    measure();
}

void Label::measure() {
    contentSize_ = text_.empty() ? Size() : measureText(text_, fontName_, fontSize_);
}

void Label::draw(Renderer& r, const Affine& world, uint8_t opacity) {
    if (text_.empty() || opacity == 0) return;
    // Rasterised at the view's pixels per point so the text stays crisp at any window size.
    const float scale = Director::getInstance().getViewScale();
    if (!rendered_ || renderedScale_ != scale) {
        rendered_ = renderText(text_, fontName_, fontSize_, scale);
        renderedScale_ = scale;
    }
    if (!rendered_) return;
    Vec2 quad[4];
    quadFor(world, contentSize_, quad);
    const Rect src(0, 0, static_cast<float>(rendered_->widthPx()),
                   static_cast<float>(rendered_->heightPx()));
    r.drawImage(*rendered_, src, quad, Color4B{color_.r, color_.g, color_.b, opacity});
}

// --- LayerColor ---

std::shared_ptr<LayerColor> LayerColor::create(Color3B color, uint8_t opacity) {
    auto l = eng::create<LayerColor>();
    if (!l) return nullptr;
    l->setColor(color);
    l->setOpacity(opacity);
    return l;
}

void LayerColor::draw(Renderer& r, const Affine& world, uint8_t opacity) {
    if (opacity == 0 || contentSize_.width <= 0 || contentSize_.height <= 0) return;
    Vec2 quad[4];
    quadFor(world, contentSize_, quad);
    r.fillRect(quad, Color4B{color_.r, color_.g, color_.b, opacity});
}

bool Sprite::hasPicture() const { return frame_.image && frame_.image->loads(); }

// --- MenuItemImage ---

std::shared_ptr<MenuItemImage> MenuItemImage::create(const std::string& normal,
                                                     const std::string& pressed, Callback cb) {
    auto item = eng::create<MenuItemImage>();
    if (!item) return nullptr;
    item->cb_ = std::move(cb);
    // A missing picture leaves an empty button (logged by the loader) rather than no button.
    item->setNormalImage(normal);
    if (!pressed.empty()) {
        item->selected_ = Sprite::create(pressed);
        if (item->selected_) {
            item->selected_->setVisible(false);
            item->selected_->setPosition(item->contentSize_.width / 2,
                                         item->contentSize_.height / 2);
            item->addChild(item->selected_, 0);
        }
    }
    return item;
}

bool MenuItemImage::init() {
    if (!Node::init()) return false;
    anchor_ = {0.5f, 0.5f};
    return true;
}

void MenuItemImage::setNormalImage(const std::string& file) {
    auto s = Sprite::create(file);
    if (!s) return;
    const bool selected = selected_ && selected_->isVisible();
    if (normal_) removeChild(normal_.get());
    normal_ = s;
    contentSize_ = s->getContentSize();
    normal_->setPosition(contentSize_.width / 2, contentSize_.height / 2);
    normal_->setColor(color_);
    appliedColor_ = color_;
    if (pressed_ && !selected_) {
        unpressedColor_ = color_;
        normal_->setColor(pressedTint(color_));
    }
    normal_->setVisible(!selected);
    addChild(normal_, 0);
    if (selected_) selected_->setPosition(contentSize_.width / 2, contentSize_.height / 2);
}

void MenuItemImage::activate() {
    if (!cb_) return;
    auto keep = std::static_pointer_cast<MenuItemImage>(self());
    auto cb = cb_;  // the callback may replace itself
    cb(this);
}

Color3B MenuItemImage::pressedTint(Color3B c) {
    // Five eighths: plainly darker, and a greyed button still reads as grey.
    auto dark = [](uint8_t v) { return static_cast<uint8_t>(v * 5 / 8); };
    return Color3B(dark(c.r), dark(c.g), dark(c.b));
}

void MenuItemImage::setSelected(bool s) {
    if (s == pressed_) return;
    pressed_ = s;
    if (selected_) {
        selected_->setVisible(s);
        selected_->setColor(s ? pressedTint(color_) : Color3B::white());
        if (normal_) normal_->setVisible(!s);
    } else if (normal_) {
        // No pressed picture: the normal one darkens, and gets its own tint back afterwards.
        if (s) {
            unpressedColor_ = normal_->getColor();
            normal_->setColor(pressedTint(unpressedColor_));
        } else {
            normal_->setColor(unpressedColor_);
        }
    }
}

void MenuItemImage::setColor(Color3B c) {
    Node::setColor(c);
    handOnTint();
}

void MenuItemImage::handOnTint() {
    appliedColor_ = color_;
    if (pressed_ && selected_) selected_->setColor(pressedTint(color_));
    if (pressed_ && !selected_) {
        unpressedColor_ = color_;
        if (normal_) normal_->setColor(pressedTint(color_));
    } else if (normal_) {
        normal_->setColor(color_);
    }
}

void MenuItemImage::draw(Renderer&, const Affine&, uint8_t) {
    // Only a change of the button's own tint: a tint put on the normal image directly stays.
    if (color_ != appliedColor_) handOnTint();
}

// --- Menu ---

std::shared_ptr<Menu> Menu::create() { return eng::create<Menu>(); }

bool Menu::init() {
    if (!Layer::init()) return false;
    position_ = {0, 0};
    return true;
}

void Menu::addItem(const std::shared_ptr<MenuItemImage>& item, int tag) {
    if (!item) return;
    addChild(item, 0, tag);
}

MenuItemImage* Menu::itemAt(Vec2 scenePoint) const {
    const Vec2 p = convertToNodeSpace(scenePoint);
    // Topmost first.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(it->get());
        if (item && item->isEnabled() && item->isVisible() &&
            item->getBoundingBox().containsPoint(p) && item->hasPicture())
            return item;
    }
    return nullptr;
}

void Menu::onEnter() {
    Layer::onEnter();
    if (listening_) return;
    auto l = std::make_shared<TouchListener>();
    l->onTouchBegan = [this](Touch& t) {
        if (!enabled_) return false;
        for (const Node* n = this; n; n = n->getParent())
            if (!n->isVisible()) return false;
        MenuItemImage* item = itemAt(t.getLocation());
        if (!item) return false;
        tracked_ = item;
        item->setSelected(true);
        return true;
    };
    auto tracked = [this]() -> std::shared_ptr<MenuItemImage> {
        // The tracked item may have been removed since the touch began.
        for (const auto& c : children_)
            if (c.get() == tracked_) return std::static_pointer_cast<MenuItemImage>(c);
        tracked_ = nullptr;
        return nullptr;
    };
    l->onTouchMoved = [this, tracked](Touch& t) {
        if (auto item = tracked()) item->setSelected(itemAt(t.getLocation()) == item.get());
    };
    l->onTouchEnded = [this, tracked](Touch& t) {
        auto keep = self();  // the callback may take the menu out of the scene
        auto item = tracked();
        tracked_ = nullptr;
        if (!item) return;
        item->setSelected(false);
        if (enabled_ && itemAt(t.getLocation()) == item.get()) item->activate();
    };
    EventDispatcher::getInstance().addTouchListener(l, this);
    listening_ = true;
}

void Menu::onExit() {
    EventDispatcher::getInstance().removeListenersForNode(this);
    listening_ = false;
    if (tracked_) {
        for (const auto& c : children_)
            if (c.get() == tracked_) static_cast<MenuItemImage*>(c.get())->setSelected(false);
        tracked_ = nullptr;
    }
    Layer::onExit();
}

// --- SpriteFrameCache ---

namespace {

// "{{x,y},{w,h}}" with optional blanks; false when it is anything else.
bool parseRect(const std::string& text, Rect& out) {
    std::string s;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) s += c;
    const char* p = s.c_str();
    auto expect = [&](char c) {
        if (*p != c) return false;
        ++p;
        return true;
    };
    auto number = [&](float& v) {
        char* end = nullptr;
        const double d = std::strtod(p, &end);
        // A float holds it: no texture is anywhere near this size.
        if (end == p || !std::isfinite(d) || std::fabs(d) > 1e7) return false;
        v = static_cast<float>(d);
        p = end;
        return true;
    };
    float x, y, w, h;
    if (!(expect('{') && expect('{') && number(x) && expect(',') && number(y) && expect('}') &&
          expect(',') && expect('{') && number(w) && expect(',') && number(h) && expect('}') &&
          expect('}')))
        return false;
    if (*p != '\0') return false;
    out = Rect(x, y, w, h);
    return true;
}

// The value node that follows <key>name</key> in a plist dict, or an empty node.
pugi::xml_node dictValue(pugi::xml_node dict, const char* name) {
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        if (std::string(k.child_value()) == name) {
            pugi::xml_node v = k.next_sibling();
            return v.type() == pugi::node_element ? v : pugi::xml_node();
        }
    }
    return {};
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache* c = new SpriteFrameCache();
    return *c;
}

bool parseSpriteSheet(std::string_view xml, SpriteSheetText& out) {
    out = SpriteSheetText();
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size())) return false;
    pugi::xml_node root = doc.child("plist").child("dict");
    if (!root) return false;
    pugi::xml_node frames = dictValue(root, "frames");
    pugi::xml_node meta = dictValue(root, "metadata");
    if (!frames || std::string(frames.name()) != "dict" || !meta ||
        std::string(meta.name()) != "dict")
        return false;
    pugi::xml_node texNode = dictValue(meta, "textureFileName");
    if (!texNode || std::string(texNode.name()) != "string" || !*texNode.child_value())
        return false;
    out.texture = texNode.child_value();
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        const std::string name = k.child_value();
        pugi::xml_node d = k.next_sibling();
        if (name.empty() || !d || std::string(d.name()) != "dict") return false;
        pugi::xml_node f = dictValue(d, "frame");
        Rect r;
        if (!f || std::string(f.name()) != "string" || !parseRect(f.child_value(), r)) return false;
        pugi::xml_node rot = dictValue(d, "rotated");
        if (rot && std::string(rot.name()) != "false")
            return false;  // rotated frames are not drawn
        if (r.size.width <= 0 || r.size.height <= 0 || r.minX() < 0 || r.minY() < 0) return false;
        out.frames.emplace_back(name, r);
    }
    return !out.frames.empty();
}

namespace {

// A frame of a sheet of tw x th pixels cut out as a picture of its own, with its margin.
SpriteFrame cutFrame(const std::string& texName, const std::string& name, const Rect& r, int tw,
                     int th) {
    const int x0 = std::max(0, static_cast<int>(std::floor(r.minX())) - SpriteFrameCache::kFrameMargin);
    const int y0 = std::max(0, static_cast<int>(std::floor(r.minY())) - SpriteFrameCache::kFrameMargin);
    const int x1 = std::min(tw, static_cast<int>(std::ceil(r.maxX())) + SpriteFrameCache::kFrameMargin);
    const int y1 = std::min(th, static_cast<int>(std::ceil(r.maxY())) + SpriteFrameCache::kFrameMargin);
    auto img = std::make_shared<Image>(texName + "#" + name, texName, x0, y0, x1 - x0, y1 - y0);
    return SpriteFrame{img, Rect(r.minX() - x0, r.minY() - y0, r.size.width, r.size.height)};
}

}  // namespace

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    auto fail = [&](const char* why) {
        log("sprite_sheet_error:%s", plist.c_str());
        (void)why;
        return false;
    };
    // A sheet still on its way (the browser fetches it after the title) is loaded on arrival.
    const auto later = [this, plist](const std::string& file) {
        Arrivals::whenHere({file}, [this, plist] { addSpriteFramesWithFile(plist); });
        return true;
    };
    if (Arrivals::isPending(plist)) return later(plist);
    std::ifstream in(Assets::path(plist), std::ios::binary);
    if (!in) return fail("file");
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SpriteSheetText text;
    if (!parseSpriteSheet(xml, text)) return fail("sheet");
    // The texture lies beside the sheet.
    const std::string dir = std::filesystem::path(plist).parent_path().string();
    const std::string texName = dir.empty() ? text.texture : dir + "/" + text.texture;
    if (Arrivals::isPending(texName)) return later(texName);
    // Only the size is read here: the pixels are decoded when a frame is first drawn.
    Sheet sheet;
    int tw = 0, th = 0;
    const PngReader png(Assets::path(texName));  // its header tells the size of one to cut
    const bool cut = png.ok();
    if (cut) {
        tw = png.widthPx();
        th = png.heightPx();
    } else {
        sheet.whole = Assets::deferredImage(texName);
        if (!sheet.whole) return fail("texture");
        tw = sheet.whole->widthPx();
        th = sheet.whole->heightPx();
    }

    std::map<std::string, SpriteFrame> loaded;
    for (const auto& [name, r] : text.frames) {
        if (r.maxX() > tw || r.maxY() > th) return fail("rect outside");
        if (!cut) {
            loaded[name] = SpriteFrame{sheet.whole, r};
            continue;
        }
        loaded[name] = cutFrame(texName, name, r, tw, th);
    }
    keepSheet(plist, std::move(sheet), std::move(loaded), cut);
    return true;
}

void SpriteFrameCache::keepSheet(const std::string& plist, Sheet sheet,
                                 std::map<std::string, SpriteFrame> loaded, bool cut) {
    if (cut) {
        for (auto& [name, frame] : loaded) {
            sheet.frames.push_back(frame.image);
            Assets::adopt(frame.image);  // decoded ahead like any picture
            // Drawn now without being decoded ahead, a frame brings the others in use along.
            frame.image->decodeAlongWith([this, plist] {
                auto it = sheets_.find(plist);
                return it == sheets_.end() ? std::vector<Image*>() : heldFrames(it->second);
            });
        }
    }
    for (auto& [name, frame] : loaded) {
        frames_[name] = frame;
        sheetOfFrame_[name] = plist;
    }
    sheets_[plist] = std::move(sheet);
}

std::vector<Image*> SpriteFrameCache::heldFrames(const Sheet& sheet) const {
    std::vector<Image*> held;
    for (const auto& weak : sheet.frames) {
        const std::shared_ptr<Image> img = weak.lock();
        if (!img) continue;
        // Held by this cache's frame, maybe the picture cache, and the lock just taken.
        const long mine = 2 + (Assets::holds(*img) ? 1 : 0);
        if (img.use_count() > mine) held.push_back(img.get());
    }
    return held;
}

std::vector<std::shared_ptr<Image>>
SpriteFrameCache::sheetPictures(const std::string& plist) const {
    std::vector<std::shared_ptr<Image>> pictures;
    auto it = sheets_.find(plist);
    if (it == sheets_.end()) return pictures;
    if (it->second.whole) pictures.push_back(it->second.whole);
    for (const auto& weak : it->second.frames)
        if (auto img = weak.lock()) pictures.push_back(std::move(img));
    return pictures;
}

void SpriteFrameCache::decodeAhead(const std::string& plist) {
    auto it = sheets_.find(plist);
    if (it == sheets_.end()) return;
    if (it->second.whole) {
        it->second.whole->decodeAhead();
    } else if (Assets::decodesAhead()) {
        Image::decodeRegions(heldFrames(it->second));
    }
}

void SpriteFrameCache::decodeFrameAhead(const std::string& frameName) {
    const SpriteFrame* frame = getSpriteFrame(frameName);
    if (!frame || !frame->image) return;
    if (!frame->image->isRegion())
        frame->image->decodeAhead();
    else if (Assets::decodesAhead())
        Image::decodeRegions({frame->image.get()});
}

void SpriteFrameCache::decodeSheetAheadOf(const std::string& frameName) {
    auto it = sheetOfFrame_.find(frameName);
    if (it != sheetOfFrame_.end()) decodeAhead(it->second);
}

void SpriteFrameCache::releaseSheet(const std::string& plist) {
    for (const auto& img : sheetPictures(plist)) img->release();
}

void SpriteFrameCache::releaseUnheld() {
    for (const auto& [plist, sheet] : sheets_) {
        const std::vector<Image*> held = heldFrames(sheet);
        for (const auto& weak : sheet.frames) {
            auto img = weak.lock();
            if (!img || img->isDecoding() || !img->isDecoded()) continue;
            if (std::find(held.begin(), held.end(), img.get()) == held.end()) img->release();
        }
    }
}

const SpriteFrame* SpriteFrameCache::getSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : &it->second;
}

void SpriteFrameCache::removeAll() {
    frames_.clear();
    sheetOfFrame_.clear();
    sheets_.clear();
}

}  // namespace eng
