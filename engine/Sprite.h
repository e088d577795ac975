// Sprites, system-font labels, rectangles of one colour and menus of image buttons.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Node.h"

namespace eng {

class Image;

/// A named region of an image (from a sprite sheet or cut by hand), in pixels of the image.
struct SpriteFrame {
    std::shared_ptr<Image> image;
    Rect pixelRect;  ///< origin at the image's top-left corner
    /// Size in points (pixels / content scale 2).
    Size pointSize() const;
};

/// An image drawn at its centre. Images are authored at content scale 2: pixels = 2 x points.
class Sprite : public Node {
public:
    /// A sprite of a whole image file (path relative to the asset folder); nullptr + log line when
    /// the file cannot be loaded.
    static std::shared_ptr<Sprite> create(const std::string& file);
    /// A sprite of a rectangle of an image, given in points (origin at the image's top left).
    static std::shared_ptr<Sprite> create(const std::string& file, Rect pointRect);
    /// A sprite of a named frame of the frame cache; nullptr + log line when unknown.
    static std::shared_ptr<Sprite> createWithSpriteFrameName(const std::string& name);
    /// A sprite of a frame.
    static std::shared_ptr<Sprite> createWithFrame(const SpriteFrame& frame);

    bool init() override;
    /// Replaces the picture (and the content size) with a whole image file; false when missing.
    bool setTexture(const std::string& file);
    /// Replaces the picture with a frame.
    void setSpriteFrame(const SpriteFrame& frame);
    /// The frame the sprite draws.
    const SpriteFrame& getSpriteFrame() const { return frame_; }
    /// The file or frame name the sprite was made from (for dumps and tests).
    const std::string& getSourceName() const { return source_; }
    /// Sets the name reported by getSourceName.
    void setSourceName(std::string s) { source_ = std::move(s); }
    /// False when its picture cannot be decoded (decoded now when that is not known yet).
    bool hasPicture() const;

    void draw(Renderer& r, const Affine& world, uint8_t opacity) override;
    std::string typeName() const override { return "Sprite"; }

private:
    SpriteFrame frame_;
    std::string source_;
};

/// A line of text in a system font, placed by its centre.
class Label : public Node {
public:
    /// A label in the named font (falling back to a Japanese-capable system font), size in points.
    static std::shared_ptr<Label> createWithSystemFont(const std::string& text,
                                                       const std::string& font, float size);
    bool init() override;
    /// Replaces the text (measured again, drawn anew).
    void setString(const std::string& text);
    /// The text.
    const std::string& getString() const { return text_; }
    /// The text colour (same as the tint).
    void setTextColor(Color3B c) { setColor(c); }
    /// The size in points.
    float getFontSize() const { return fontSize_; }
    /// The font's name as asked for.
    const std::string& getFontName() const { return fontName_; }

    void draw(Renderer& r, const Affine& world, uint8_t opacity) override;
    std::string typeName() const override { return "Label"; }

private:
    void measure();
    std::string text_;
    std::string fontName_;
    float fontSize_ = 12.0f;
    // The text as last rasterised, and the pixels per point it was made for.
    std::shared_ptr<Image> rendered_;
    float renderedScale_ = 0.0f;
};

/// A rectangle of one colour over its content size (the visible size at first), filled in the
/// node's tint and opacity: a veil that dims what lies below it.
class LayerColor : public Layer {
public:
    /// A veil of a colour and an opacity over the visible size.
    static std::shared_ptr<LayerColor> create(Color3B color, uint8_t opacity);
    void draw(Renderer& r, const Affine& world, uint8_t opacity) override;
    std::string typeName() const override { return "LayerColor"; }
};

/// An image button of a menu; the callback runs when a touch begins on it and ends on it. While
/// a touch holds it, it shows its pressed image, darkened.
class MenuItemImage : public Node {
public:
    using Callback = std::function<void(MenuItemImage*)>;
    /// A button with a normal and a pressed image (both paths relative to the asset folder).
    static std::shared_ptr<MenuItemImage> create(const std::string& normal,
                                                 const std::string& pressed, Callback cb);
    bool init() override;
    /// Replaces the normal image; the pressed image stays.
    void setNormalImage(const std::string& file);
    /// The image shown while the button is not held.
    Sprite* getNormalImage() const { return normal_.get(); }
    /// The image shown while it is held.
    Sprite* getSelectedImage() const { return selected_.get(); }
    /// Enables (true) or disables the button; a disabled one takes no touch.
    void setEnabled(bool e) { enabled_ = e; }
    /// True unless disabled.
    bool isEnabled() const { return enabled_; }
    /// False when its normal picture is missing or cannot be decoded: such a button is not seen,
    /// so it takes no touch.
    bool hasPicture() const { return normal_ && normal_->hasPicture(); }
    /// Runs the callback.
    void activate();
    /// Shows the pressed image, darkened (true), or the normal one again (false).
    void setSelected(bool s);
    /// True while a touch holds the button.
    bool isSelected() const { return pressed_; }
    /// How a tint looks while the button is held.
    static Color3B pressedTint(Color3B c);
    /// Tint of the button's normal image (greying of options).
    void setColor(Color3B c);
    /// Replaces what a press runs.
    void setCallback(Callback cb) { cb_ = std::move(cb); }
    /// Hands a changed button tint (also one set by a tint action) on to the normal image.
    void draw(Renderer& r, const Affine& world, uint8_t opacity) override;
    std::string typeName() const override { return "MenuItem"; }

private:
    // Hands the button's tint on to its images (darkened while pressed).
    void handOnTint();
    std::shared_ptr<Sprite> normal_, selected_;
    Callback cb_;
    bool enabled_ = true;
    bool pressed_ = false;
    Color3B appliedColor_;    // the button tint last handed to the normal image
    Color3B unpressedColor_;  // the normal image's own tint, while it is shown darkened
};

/// A layer of buttons that takes its own touches: a touch on an enabled item claims the touch
/// and runs that item's callback when it ends on the item; a touch elsewhere passes on.
class Menu : public Layer {
public:
    /// An empty menu at (0, 0).
    static std::shared_ptr<Menu> create();
    bool init() override;
    /// Adds an item (z-order 0, or the tag given).
    void addItem(const std::shared_ptr<MenuItemImage>& item, int tag = -1);
    /// Enables or disables the whole menu.
    void setEnabled(bool e) { enabled_ = e; }
    /// True unless disabled.
    bool isEnabled() const { return enabled_; }
    /// The enabled item under a scene point, or nullptr.
    MenuItemImage* itemAt(Vec2 scenePoint) const;
    void onEnter() override;
    void onExit() override;
    std::string typeName() const override { return "Menu"; }

private:
    bool enabled_ = true;
    MenuItemImage* tracked_ = nullptr;
    bool listening_ = false;
};

/// A sprite sheet's property list as read: the texture's file name and the frames' rectangles in
/// texture pixels (origin at the top left), not yet checked against the texture's size.
struct SpriteSheetText {
    std::string texture;
    std::vector<std::pair<std::string, Rect>> frames;
};
/// Parses a sheet; false when it is not one the game can draw from (malformed, no frames,
/// rotated frames, empty or negative rectangles).
bool parseSpriteSheet(std::string_view xml, SpriteSheetText& out);

/// The frame cache: sprite-sheet frames by name, loaded from property-list files. A sheet whose
/// picture can be read row by row (a truecolour PNG, in builds with libpng) is cut: each frame
/// is a picture of its own, a region of the file with a margin of kFrameMargin pixels, decoded
/// only when a sprite of it is drawn or decoded ahead, so that a deal of a few cards holds only
/// their frames. Other sheets are one picture.
class SpriteFrameCache {
public:
    /// The one frame cache.
    static SpriteFrameCache& getInstance();
    /// Loads the frames of a sheet (plist path relative to the asset folder); the texture is the
    /// sheet's textureFileName beside it. A malformed or missing sheet logs a line and adds nothing.
    /// Only the texture's size is read: its pixels are decoded when a frame is first drawn. A sheet
    /// whose files are still on their way (Arrivals) is loaded when they arrive.
    bool addSpriteFramesWithFile(const std::string& plist);
    /// The pictures of a loaded sheet: its frames' own, or the one of the whole sheet; empty for
    /// a sheet not loaded.
    std::vector<std::shared_ptr<Image>> sheetPictures(const std::string& plist) const;
    /// Starts decoding, off the main thread, the frames of a loaded sheet that sprites hold (the
    /// whole picture of a sheet not cut); a window's renderer only.
    void decodeAhead(const std::string& plist);
    /// Starts decoding one frame's picture off the main thread (of a sheet not cut, the whole
    /// sheet's); a window's renderer only.
    void decodeFrameAhead(const std::string& frameName);
    /// decodeAhead for the sheet that holds the frame (its frames that sprites hold).
    void decodeSheetAheadOf(const std::string& frameName);
    /// Frees a sheet's decoded pixels and textures (decoded again when next drawn).
    void releaseSheet(const std::string& plist);
    /// Frees the pixels and textures of cut frames that no sprite holds (a scene went).
    void releaseUnheld();
    /// The frame with the name, or nullptr.
    const SpriteFrame* getSpriteFrame(const std::string& name) const;
    /// Forgets every frame and sheet.
    void removeAll();
    /// Number of frames known.
    size_t size() const { return frames_.size(); }

    /// Pixels around a cut frame kept from its sheet, so that filtering at its edges reads what
    /// it read in the sheet.
    static constexpr int kFrameMargin = 2;

private:
    struct Sheet {
        std::shared_ptr<Image> whole;              // a sheet not cut
        std::vector<std::weak_ptr<Image>> frames;  // a cut sheet's frames (frames_ holds them)
    };
    // The cut frames of a sheet that something besides this cache holds.
    std::vector<Image*> heldFrames(const Sheet& sheet) const;
    /// Keeps a sheet's frames, cut (each a picture of its own) or regions of its whole picture.
    void keepSheet(const std::string& plist, Sheet sheet, std::map<std::string, SpriteFrame> loaded,
                   bool cut);
    std::map<std::string, SpriteFrame> frames_;
    std::map<std::string, Sheet> sheets_;
    std::map<std::string, std::string> sheetOfFrame_;  // frame name -> plist
};

}  // namespace eng
