// Decoded images and the asset folder. A picture file is decoded when it is first needed: a
// sprite-sheet frame knows its image's size from the file's header, and its pixels are decoded
// when it is first drawn, or ahead of time off the main thread. The window's renderer makes a
// texture as soon as the pixels are there, so no frame pays for the conversion; the software
// renderer has most PNG files decoded straight into their textures' own memory (PngReader), so a
// picture is never held twice.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Types.h"

struct SDL_Surface;

namespace eng {

class PngReader;
struct ImageSource;

/// A decoder apart from the game's frames that holds what it decodes itself: the browser's own
/// asynchronous picture decoding, whose result goes straight into a texture. Files are full
/// paths.
class PageDecoder {
public:
    virtual ~PageDecoder() = default;
    /// Starts decoding the file (nothing when it is under way or done already).
    virtual void start(const std::string& file) = 0;
    /// 0 while the file is decoding, 1 once it is decoded, -1 when it failed or was never started.
    virtual int state(const std::string& file) = 0;
    /// Lets the decoded picture (or the decode under way) go.
    virtual void forget(const std::string& file) = 0;
    enum class Upload {
        Done,
        More,
        Failed
    };
    /// Puts the decoded picture into the texture bound now, as straight RGBA (from its first
    /// rows when fresh, a texture just made): all of it, and the decoder lets it go (Done), or
    /// the next band of its rows (More: the rest on later calls); Failed when it cannot.
    virtual Upload uploadToBoundTexture(const std::string& file, bool fresh) = 0;
};

/// Memory a renderer gives a picture's pixels to be decoded straight into: pitch bytes a row
/// of SDL's ARGB8888 (a locked texture's own pixels). A pitch below 0 asks to be asked again on
/// a later frame (the memory is being made ready off the main thread).
struct PixelTarget {
    void* pixels = nullptr;
    int pitch = 0;
    bool later() const { return pitch < 0; }
};

/// An image: decoded pixels, or a picture file whose pixels are decoded on first use.
class Image {
public:
    /// Pixels already decoded (text, pictures made in memory).
    explicit Image(SDL_Surface* surface, std::string path);
    /// An asset file of a known size, decoded when its pixels are first asked for.
    Image(std::string path, int widthPx, int heightPx);
    /// A region of an asset file (widthPx x heightPx pixels from x, y), named name, decoded on
    /// its own when its pixels are first asked for: a sheet's frame that needs no other.
    Image(std::string name, const std::string& file, int x, int y, int widthPx, int heightPx);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    /// Width in pixels (known before decoding).
    int widthPx() const { return width_; }
    /// Height in pixels.
    int heightPx() const { return height_; }
    /// The pixels, decoded now if they are not yet (waiting for a decode already under way);
    /// nullptr when the file cannot be decoded.
    SDL_Surface* surface() const;
    /// True once the pixels are in memory: the picture's own copy or its texture.
    bool isDecoded() const;
    /// False when the file cannot be decoded; decodes it now when that is not known yet.
    bool loads() const;
    /// True while the picture holds its own copy of the pixels (not only its texture).
    bool hasOwnPixels() const { return surface_ != nullptr; }
    /// True while the pixels are being decoded off the main thread (or, from the page's
    /// decoder, are still going into the texture).
    bool isDecoding() const;
    /// True when the picture has no alpha channel (drawn opaque, it needs no blending).
    bool isOpaque() const;
    /// The asset name or the name given to memory pixels.
    const std::string& path() const { return path_; }
    /// Starts decoding off the main thread when a window's renderer takes pictures as they are
    /// decoded; without threads, or when already decoded, nothing happens (the pixels are then
    /// decoded when first asked for).
    void decodeAhead();
    /// Starts decoding off the main thread whether or not a renderer is there yet. Into a
    /// renderer's own memory (Assets::setPixelTarget), the decode starts when the frame loop
    /// collects decoded pictures on the next frame, or when the pixels are waited for.
    void startDecoding();
    /// Starts decoding these pictures one after another on one worker off the main thread.
    static void decodeInTurn(const std::vector<Image*>& images);
    /// Starts decoding these regions (pictures made as regions of a file) off the main thread,
    /// in one pass over each file; each can be taken as soon as its last row is read. Without
    /// threads nothing happens (they are decoded when first asked for).
    static void decodeRegions(const std::vector<Image*>& regions);
    /// For a region: the regions of the same file that others gives are decoded along with it,
    /// in the same pass, when its pixels are needed now (the frames of a sheet in use).
    void decodeAlongWith(std::function<std::vector<Image*>()> others);
    /// True for a picture made as a region of a file.
    bool isRegion() const { return region_; }
    /// True once the page's decoder holds this picture decoded, ready for its texture
    /// (Assets::setPageDecoder); the pixels are not the game's to read.
    bool isOnPage() const { return onPage_; }
    /// True while the page's decoder decodes this picture or holds it.
    bool decodesOnPage() const;
    /// Called once the page's picture went into this picture's texture (or could not).
    void leftPage() { onPage_ = false; }
    /// The full path of the file the pixels come from; empty for memory pixels.
    const std::string& file() const { return file_; }
    /// Finishes a decode made off the main thread once it is done, or starts one whose frame
    /// has come; true when it finished now.
    bool collect();
    /// Waits for a decode under way off the main thread and finishes it.
    void waitForDecode();
    /// True for a PNG file that decodes straight into a renderer's memory (see PngReader).
    bool decodesIntoTarget() const;
    /// Decodes the file now into a renderer's memory of this picture's size; false, with
    /// nothing decoded, when the file is not one that decodes so or is damaged.
    bool decodeInto(PixelTarget target);
    /// Frees the decoded pixels of an asset file (they can be decoded again); false for pixels
    /// that exist only in memory.
    bool releasePixels();
    /// Frees an asset file's pixels and its texture (a picture not wanted for a while); false
    /// for pixels that exist only in memory.
    bool release();
    /// Bytes of decoded pixels held now.
    size_t pixelBytes() const;

    /// Never the same for two pictures, even one made where another died: what a renderer keeps
    /// of a frame knows its pictures by it.
    const unsigned long long serial = nextSerial();

    /// Renderer-owned texture handle, made by the backend.
    void* texture = nullptr;
    void* textureOwner = nullptr;
    /// Called when the image dies, so the backend can free its texture.
    void (*freeTexture)(Image&) = nullptr;

private:
    static unsigned long long nextSerial();
    struct Pending;
    void finish();
    /// Starts the worker; false when the renderer asks to wait for a later frame (never when
    /// the pixels are waited for now).
    bool launch(bool now);
    // Starts the page's decoder on this picture (see Assets::setPageDecoder).
    void startOnPage();
    // Lets the page's copy or decode go: the game decodes the pixels itself.
    void dropPage() const;
    mutable SDL_Surface* surface_ = nullptr;
    mutable bool failed_ = false;
    mutable bool onPage_ = false;
    mutable int opaque_ = -1;  // -1 not known yet
    mutable int direct_ = -1;  // decodes into a target: -1 not known yet
    void noteDirect(const PngReader& png) const;
    // Keeps decoded pixels (nullptr: the file could not be read, told once).
    void noteDecoded(bool opaque) const;
    // Decodes regions of this picture's file (this one first) in one pass, now.
    void decodeRegionsNow(const std::vector<Image*>& regions);
    // A picture file whose pixels are not there or coming: one a decode may start for.
    bool awaitsDecoding() const;
    ImageSource source() const;
    std::string path_;
    std::string file_;  // full path of a file that can be decoded again; empty for memory pixels
    int width_ = 0, height_ = 0;
    bool region_ = false;
    int regionX_ = 0, regionY_ = 0;  // where a region lies in its file
    std::function<std::vector<Image*>()> alongWith_;
    mutable std::unique_ptr<Pending> pending_;
};

/// The asset folder and the image cache.
class Assets {
public:
    /// Sets the folder that asset names are relative to.
    static void setRoot(const std::string& dir);
    /// The asset folder.
    static const std::string& root();
    /// Sets the language whose pictures come first: an asset name is looked up under
    /// <root>/lang/<code>/ before the root itself, so a language keeps only the pictures it
    /// redraws. Empty: the root alone (the default).
    static void setLanguage(const std::string& code);
    static const std::string& language();
    /// Full path of an asset name: the language's copy where it has one.
    static std::string path(const std::string& name);
    /// True when the asset file exists.
    static bool exists(const std::string& name);
    /// The image of an asset (cached); decoded now when a renderer takes images as they load,
    /// otherwise when first drawn. nullptr + log line "image_load_error:%s" when missing.
    static std::shared_ptr<Image> image(const std::string& name);
    /// The image of an asset with only its size read: decoded when first drawn or ahead of time.
    static std::shared_ptr<Image> deferredImage(const std::string& name);
    /// Called with each image as soon as its pixels are decoded on the main thread (the window's
    /// renderer uploads its texture then); empty = none.
    static void setOnDecoded(std::function<void(Image&)> fn);
    /// Asked, on the main thread, for memory to decode a picture straight into before a decode
    /// off the main thread starts (the software renderer's locked texture); an empty target, or
    /// no function, has the picture decoded into its own copy.
    static void setPixelTarget(std::function<PixelTarget(Image&)> fn);
    /// Hands images decoded off the main thread to the renderer, and starts the decodes into its
    /// memory asked for on an earlier frame; the window calls it every frame. True when it handed
    /// any over (the frame has more to draw).
    static bool collectDecoded();
    /// True while pictures from the page's decoder are still going into their textures, a band
    /// of rows a frame (the frame loop keeps running for them).
    static bool picturesGoingIn();
    /// Waits for every decode under way and hands the images over (a shot shows everything).
    static void finishDecoding();
    /// Starts decoding these pictures off the main thread now, before a window exists: a window
    /// about to open wants them for its first frame. Nothing happens without threads.
    static void decodeAhead(const std::vector<std::string>& names);
    /// Decodes these pictures one after another off the main thread when a window's renderer takes
    /// pictures as they are decoded (a picture still decoding is left out of a frame), and gives
    /// them to the caller to hold until it shows them (a scene change releases pictures only the
    /// cache holds); otherwise nothing (they decode when first drawn).
    static std::vector<std::shared_ptr<Image>> prefetch(const std::vector<std::string>& names);
    /// True when pictures are decoded ahead of time: a window's renderer takes them as they are
    /// decoded.
    static bool decodesAhead();
    /// While set, whole pictures decoded ahead (decodeAhead, prefetch, a scene sliding in) are
    /// decoded by this decoder rather than by the game, and a picture first asked for that it
    /// decodes or holds is not decoded by the game either: the frame loop collects it when it is
    /// done and the renderer makes its texture from the decoder's copy. nullptr: the game's own.
    static void setPageDecoder(PageDecoder* decoder);
    static PageDecoder* pageDecoder();
    /// Puts a picture made elsewhere (a sheet's frame) in the cache under its name, so that the
    /// frame loop collects it like any other once it is decoded off the main thread.
    static void adopt(const std::shared_ptr<Image>& image);
    /// True when the cache holds this very picture.
    static bool holds(const Image& image);
    /// Names of the cached images decoded, being decoded or held as a texture (for tests).
    static std::vector<std::string> decodedNames();
    /// Drops cached images that nothing but the cache holds (a scene went).
    static void releaseUnused();
    /// Drops every cached image.
    static void clearCache();
    /// Number of cached images and their decoded bytes (for tests and benchmarks).
    static size_t cachedCount();
    /// Bytes of decoded pixels the cached images hold.
    static size_t cachedPixelBytes();
};

/// While one lives, pictures first asked for through Assets::image are not decoded there and
/// then but off the main thread, on workers started when it goes: a scene made to slide in does
/// not hold up the frame of the tap, and its first frames leave out what is not decoded yet.
/// Without a window's renderer (pictures decode when first drawn) it changes nothing.
class DecodeWhileSliding {
public:
    DecodeWhileSliding();
    ~DecodeWhileSliding();
    DecodeWhileSliding(const DecodeWhileSliding&) = delete;
    DecodeWhileSliding& operator=(const DecodeWhileSliding&) = delete;
    /// The pictures gathered so far, to decode when it goes (none inside another one).
    const std::vector<std::shared_ptr<Image>>& gathered() const { return gathered_; }

private:
    std::vector<std::shared_ptr<Image>> gathered_;
    bool nested_ = false;  // inside another one, which gathers for both
};

/// Width and height of a PNG or JPEG file from its header; false when it is neither or broken.
bool readImageSize(const std::string& file, int& widthPx, int& heightPx);

/// Content scale: pixels per design point of the authored images (2).
inline constexpr float kContentScale = 2.0f;

}  // namespace eng
