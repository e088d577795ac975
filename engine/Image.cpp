#include "engine/Image.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Log.h"
#include "engine/Notice.h"
#include "engine/PngReader.h"

// A browser build without threads decodes on the main thread when a picture is first drawn.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define ENG_DECODE_THREADS 0
#else
#define ENG_DECODE_THREADS 1
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace eng {

namespace {

std::function<void(Image&)>& onDecoded() {
    static std::function<void(Image&)> fn;
    return fn;
}

std::function<PixelTarget(Image&)>& pixelTarget() {
    static std::function<PixelTarget(Image&)> fn;
    return fn;
}

PageDecoder*& pageDecoderSet() {
    static PageDecoder* decoder = nullptr;
    return decoder;
}

// Whether a file's picture has no alpha channel, from its header: a JPEG, or a PNG of grey,
// truecolour or a palette without a transparent colour.
bool opaqueByHeader(const std::string& file) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    unsigned char b[33];
    bool opaque = false;
    if (std::fread(b, 1, 2, f) == 2 && b[0] == 0xFF && b[1] == 0xD8) {
        opaque = true;
    } else if (std::fread(b + 2, 1, sizeof b - 2, f) == sizeof b - 2 && b[0] == 0x89 &&
               std::memcmp(b + 12, "IHDR", 4) == 0 && (b[25] == 0 || b[25] == 2 || b[25] == 3)) {
        // The chunks before the pixels: a tRNS one makes it transparent.
        opaque = true;
        unsigned char head[8];
        while (std::fread(head, 1, 8, f) == 8) {
            const long len =
                (long(head[0]) << 24) | (long(head[1]) << 16) | (long(head[2]) << 8) | head[3];
            if (std::memcmp(head + 4, "tRNS", 4) == 0) opaque = false;
            if (std::memcmp(head + 4, "IDAT", 4) == 0 || std::memcmp(head + 4, "tRNS", 4) == 0 ||
                len < 0 || std::fseek(f, len + 4, SEEK_CUR) != 0)
                break;
        }
    }
    std::fclose(f);
    return opaque;
}

// How many times the frame loop has collected decoded pictures.
unsigned& collectingPass() {
    static unsigned pass = 0;
    return pass;
}

void tellUnloadable(const std::string& file, const std::string& reason) {
    Notice::once(file, "cannot load the picture '" + file + "' (" + reason + ")");
}

// A JPEG file cut short still decodes (the rest grey), without a word from the decoder: it is
// told of when its end marker is not among its last bytes.
void checkJpegEnd(const std::string& file) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return;
    unsigned char head[2] = {0, 0}, tail[64];
    size_t n = 0;
    const bool jpeg = std::fread(head, 1, 2, f) == 2 && head[0] == 0xFF && head[1] == 0xD8;
    if (jpeg && std::fseek(f, -static_cast<long>(sizeof tail), SEEK_END) != 0) std::rewind(f);
    if (jpeg) n = std::fread(tail, 1, sizeof tail, f);
    std::fclose(f);
    if (!jpeg) return;
    for (size_t i = 0; i + 1 < n; ++i)
        if (tail[i] == 0xFF && tail[i + 1] == 0xD9) return;
    Notice::once(file,
                 "the picture '" + file +
                     "' is damaged (it ends before its end marker); only part of it is shown");
}

// Decodes a picture file into the frame's own pixel format, so that neither the upload nor a
// copy ever converts pixel by pixel. opaque tells whether the file had no alpha channel. A file
// that cannot be decoded is told of once, with the reason.
SDL_Surface* decodeFile(const std::string& file, bool& opaque) {
    // Most PNG files go straight into that format, without SDL_image's copy in its own.
    if (PngReader png(file); png.ok()) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, png.widthPx(), png.heightPx(), 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
        if (s && png.readInto(s->pixels, s->pitch)) {
            opaque = png.opaque();
            return s;
        }
        if (s) SDL_FreeSurface(s);
        // SDL_image would fail on it too, and print libpng's line without the file's name.
        tellUnloadable(file, !s                    ? "out of memory"
                             : png.error().empty() ? "a damaged PNG file"
                                                   : "a damaged PNG file: " + png.error());
        return nullptr;
    }
    checkJpegEnd(file);
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) {
        tellUnloadable(file, SDL_GetError());
        return nullptr;
    }
    opaque = s->format->Amask == 0;
    if (s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!conv) return s;
    SDL_FreeSurface(s);
    return conv;
}

// Where a region's rows go while a file is read row by row.
struct RegionRows {
    const std::vector<SDL_Rect>* regions;
    std::vector<SDL_Surface*>* out;
    std::vector<bool> complete;
    const std::function<void(size_t)>* done;
    int lastRow = 0;
};

bool takeRow(void* context, int y, const unsigned char* row) {
    auto& r = *static_cast<RegionRows*>(context);
    for (size_t i = 0; i < r.regions->size(); ++i) {
        const SDL_Rect& at = (*r.regions)[i];
        if (y < at.y || y >= at.y + at.h || r.complete[i]) continue;
        SDL_Surface*& to = (*r.out)[i];
        // Made when the pass reaches it, so that regions lower down take no memory yet.
        if (!to) to = SDL_CreateRGBSurfaceWithFormat(0, at.w, at.h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!to) continue;
        std::memcpy(static_cast<unsigned char*>(to->pixels) + (y - at.y) * to->pitch,
                    row + at.x * 4, static_cast<size_t>(at.w) * 4);
        if (y == at.y + at.h - 1) {
            r.complete[i] = true;
            (*r.done)(i);
        }
    }
    return y < r.lastRow;
}

// Decodes regions of one picture file in one pass over it: out[i] gets region i's pixels in the
// frame's format (nullptr when the file cannot be read), and done(i) is called as soon as they
// are complete. Rows below the lowest region are not decoded.
void decodeRegionsOfFile(const std::string& file, const std::vector<SDL_Rect>& regions,
                         std::vector<SDL_Surface*>& out, bool& opaque,
                         const std::function<void(size_t)>& done) {
    out.assign(regions.size(), nullptr);
    RegionRows rows{&regions, &out, std::vector<bool>(regions.size(), false), &done, 0};
    PngReader png(file);
    bool inside = png.ok();
    for (const SDL_Rect& at : regions) {
        inside = inside && at.x >= 0 && at.y >= 0 && at.w > 0 && at.h > 0 &&
                 at.x + at.w <= png.widthPx() && at.y + at.h <= png.heightPx();
        rows.lastRow = std::max(rows.lastRow, at.y + at.h - 1);
    }
    opaque = png.opaque();
    if (inside && png.readRows(takeRow, &rows)) return;
    // Not a file read row by row, or a damaged one: the regions still missing are cut from
    // the whole picture as SDL_image decodes it.
    for (size_t i = 0; i < out.size(); ++i) {
        if (rows.complete[i] || !out[i]) continue;
        SDL_FreeSurface(out[i]);
        out[i] = nullptr;
    }
    SDL_Surface* whole = decodeFile(file, opaque);
    for (size_t i = 0; i < regions.size(); ++i) {
        if (rows.complete[i]) continue;
        if (whole) {
            SDL_Rect at = regions[i];
            out[i] = SDL_CreateRGBSurfaceWithFormat(0, at.w, at.h, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_SetSurfaceBlendMode(whole, SDL_BLENDMODE_NONE);
            if (out[i] && SDL_BlitSurface(whole, &at, out[i], nullptr) != 0) {
                SDL_FreeSurface(out[i]);
                out[i] = nullptr;
            }
        }
        done(i);
    }
    if (whole) SDL_FreeSurface(whole);
}

}  // namespace

// What a picture decodes from: a whole file, or a region of one.
struct ImageSource {
    std::string file;
    bool whole = true;
    SDL_Rect region{0, 0, 0, 0};
};

namespace {

SDL_Surface* decodeSource(const ImageSource& source, bool& opaque) {
    if (source.whole) return decodeFile(source.file, opaque);
    std::vector<SDL_Surface*> out;
    decodeRegionsOfFile(source.file, {source.region}, out, opaque, [](size_t) {});
    return out.front();
}

}  // namespace

#if ENG_DECODE_THREADS
namespace {
// One worker decoding several pictures in turn. Each picture can be taken as soon as it is done;
// the worker is joined when the last of them goes.
struct Batch {
    std::thread worker;
    std::mutex lock;
    std::condition_variable decoded;
    ~Batch() {
        if (worker.joinable()) worker.join();
    }
};
}  // namespace
#endif

struct Image::Pending {
#if ENG_DECODE_THREADS
    std::thread worker;
    std::shared_ptr<Batch> batch;
    std::atomic<bool> done{false};
    // A decode into a renderer's new texture starts on a frame after the one that asked for it.
    bool started = true;
    unsigned startAfter = 0;  // the frame loop's collecting pass it waits past
#endif
    SDL_Surface* result = nullptr;
    bool opaque = false;
    // Decoded by the page's decoder, which holds the result.
    bool page = false;
    // A decode into a renderer's memory: the file, where it goes and whether it went there.
    std::unique_ptr<PngReader> png;
    PixelTarget target;
    bool filled = false;
};

unsigned long long Image::nextSerial() {
    static std::atomic<unsigned long long> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

Image::Image(SDL_Surface* surface, std::string path) : surface_(surface), path_(std::move(path)) {
    if (surface_) {
        width_ = surface_->w;
        height_ = surface_->h;
        opaque_ = surface_->format->Amask == 0 ? 1 : 0;
    }
}

Image::Image(std::string path, int widthPx, int heightPx)
    : path_(std::move(path)), width_(widthPx), height_(heightPx) {
    file_ = Assets::path(path_);
}

Image::Image(std::string name, const std::string& file, int x, int y, int widthPx, int heightPx)
    : path_(std::move(name)), file_(Assets::path(file)), width_(widthPx), height_(heightPx),
      region_(true), regionX_(x), regionY_(y) {}

Image::~Image() {
    if (decodesOnPage()) dropPage();
#if ENG_DECODE_THREADS
    if (pending_ && !pending_->started) pending_.reset();  // nobody will see it: not started
#endif
    if (pending_) finish();
    if (texture && freeTexture) freeTexture(*this);
    texture = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
}

void Image::finish() {
    if (!pending_) return;
    if (pending_->page) {
        // Never waited for (a page cannot block): the game decodes the pixels itself instead.
        dropPage();
        return;
    }
#if ENG_DECODE_THREADS
    if (!pending_->started) launch(true);  // waited for before its frame came
    if (pending_->worker.joinable()) pending_->worker.join();
    if (Batch* batch = pending_->batch.get()) {
        // Only this picture is waited for, not the rest of its batch.
        std::unique_lock<std::mutex> hold(batch->lock);
        batch->decoded.wait(hold,
                            [this] { return pending_->done.load(std::memory_order_acquire); });
    }
#endif
    const bool filled = pending_->filled;
    if (surface_) {
        if (pending_->result) SDL_FreeSurface(pending_->result);
    } else {
        surface_ = pending_->result;
        opaque_ = pending_->opaque ? 1 : 0;
        if (!surface_ && !filled) {
            failed_ = true;
            log("image_load_error:%s", path_.c_str());
        }
    }
    pending_.reset();
    // Nothing came of a decode into a renderer's memory: its texture holds no picture.
    if (failed_ && texture && freeTexture) freeTexture(*this);
}

void Image::waitForDecode() {
    if (pending_) finish();
}

SDL_Surface* Image::surface() const {
    if (surface_ || failed_) return surface_;
    // The page's copy is not pixels the game can read: they are decoded here after all.
    if (decodesOnPage()) dropPage();
    // Where the page decodes pictures, one the game decodes on its frame is told of.
    if (pageDecoderSet() && !file_.empty()) log("image_decode_here:%s", path_.c_str());
    if (pending_) {
        // Only the main thread asks, and the image is never const where it lives (the cache).
        const_cast<Image*>(this)->finish();  // logs a failure itself
    } else if (region_ && alongWith_) {
        // The regions of the same file wanted with it come in the same pass.
        std::vector<Image*> regions{const_cast<Image*>(this)};
        for (Image* other : alongWith_())
            if (other && other != this && other->region_ && other->file_ == file_ &&
                other->awaitsDecoding())
                regions.push_back(other);
        const_cast<Image*>(this)->decodeRegionsNow(regions);
    } else if (!file_.empty()) {
        bool opaque = false;
        surface_ = decodeSource(source(), opaque);
        noteDecoded(opaque);
    }
    return surface_;
}

void Image::noteDecoded(bool opaque) const {
    opaque_ = opaque ? 1 : 0;
    if (!surface_) {
        failed_ = true;
        log("image_load_error:%s", path_.c_str());
    }
}

void Image::decodeRegionsNow(const std::vector<Image*>& regions) {
    std::vector<SDL_Rect> at;
    for (const Image* img : regions)
        at.push_back({img->regionX_, img->regionY_, img->width_, img->height_});
    std::vector<SDL_Surface*> out;
    bool opaque = false;
    decodeRegionsOfFile(file_, at, out, opaque, [](size_t) {});
    for (size_t i = 0; i < regions.size(); ++i) {
        regions[i]->surface_ = out[i];
        regions[i]->noteDecoded(opaque);
        // Pictures other than the one asked for go to the renderer as any decoded ahead.
        if (i > 0 && out[i] && onDecoded()) onDecoded()(*regions[i]);
    }
}

bool Image::loads() const {
    if (failed_) return false;
    // One the page decodes is taken as loading: it is drawn once it is done.
    if (isDecoded() || decodesOnPage()) return true;
    surface();
    return !failed_;
}

bool Image::awaitsDecoding() const {
    // Neither decoded, nor held as a texture, nor under way, nor known to fail.
    return !surface_ && !texture && !pending_ && !failed_ && !onPage_ && !file_.empty();
}

bool Image::decodesOnPage() const { return onPage_ || (pending_ && pending_->page); }

void Image::startOnPage() {
    if (!awaitsDecoding() || region_) return;
    pending_ = std::make_unique<Pending>();
    pending_->page = true;
    pageDecoderSet()->start(file_);
}

void Image::dropPage() const {
    if (PageDecoder* d = pageDecoderSet()) d->forget(file_);
    // A texture that holds only some of its rows yet is no picture.
    if (onPage_ && texture && freeTexture) freeTexture(*const_cast<Image*>(this));
    onPage_ = false;
    if (pending_ && pending_->page) pending_.reset();
}

ImageSource Image::source() const {
    return {file_, !region_, {regionX_, regionY_, width_, height_}};
}

void Image::decodeAlongWith(std::function<std::vector<Image*>()> others) {
    alongWith_ = std::move(others);
}

bool Image::isDecoded() const { return surface_ != nullptr || texture != nullptr; }

bool Image::isDecoding() const { return pending_ != nullptr || onPage_; }

bool Image::isOpaque() const {
    if (opaque_ < 0) surface();
    return opaque_ == 1;
}

void Image::decodeAhead() {
    // Only a window's renderer collects pictures decoded off the main thread.
    if (onDecoded()) startDecoding();
}

void Image::startDecoding() {
    if (pageDecoderSet()) {
        startOnPage();
        return;
    }
#if ENG_DECODE_THREADS
    // A texture holds the pixels already: nothing to decode again.
    if (!awaitsDecoding()) return;
    pending_ = std::make_unique<Pending>();
    if (pixelTarget()) {
        // Making the texture takes milliseconds (its memory is cleared): not on the frame that
        // asks, often busy making a scene, but on the next one.
        pending_->started = false;
        pending_->startAfter = collectingPass() + 1;
        return;
    }
    launch(true);
#endif
}

bool Image::launch(bool now) {
#if ENG_DECODE_THREADS
    Pending* p = pending_.get();
    if (pixelTarget()) {
        // A renderer that can take the pixels in its own memory gets them written there.
        auto png = std::make_unique<PngReader>(file_);
        noteDirect(*png);
        if (direct_ == 1) p->target = pixelTarget()(*this);
        if (p->target.later() && !now) {
            p->target = {};
            return false;
        }
        if (p->target.later()) p->target = pixelTarget()(*this);  // asked again: ready now
        if (p->target.pixels) {
            p->opaque = png->opaque();
            p->png = std::move(png);
        } else {
            p->target = {};
        }
    }
    p->started = true;
    const ImageSource source = this->source();
    p->worker = std::thread([p, source] {
        if (p->png) p->filled = p->png->readInto(p->target.pixels, p->target.pitch);
        p->png.reset();
        // A damaged file gets what SDL_image makes of it.
        if (!p->filled) p->result = decodeSource(source, p->opaque);
        p->done.store(true, std::memory_order_release);
        SDL_TLSCleanup();  // an error message SDL kept for this thread
    });
#else
    (void)now;
#endif
    return true;
}

void Image::noteDirect(const PngReader& png) const {
    // The reader takes the file, and it is the size the header gave when the image was made (a
    // region is cut from its file's rows instead).
    direct_ = !region_ && png.ok() && png.widthPx() == width_ && png.heightPx() == height_ ? 1 : 0;
}

bool Image::decodesIntoTarget() const {
    if (direct_ < 0) {
        direct_ = 0;
        if (!file_.empty()) {
            PngReader png(file_);
            noteDirect(png);
        }
    }
    return direct_ == 1;
}

bool Image::decodeInto(PixelTarget target) {
    if (pending_ || file_.empty() || failed_ || !target.pixels) return false;
    PngReader png(file_);
    noteDirect(png);
    if (direct_ != 1 || !png.readInto(target.pixels, target.pitch)) return false;
    opaque_ = png.opaque() ? 1 : 0;
    return true;
}

void Image::decodeInTurn(const std::vector<Image*>& images) {
    if (pageDecoderSet()) {
        // The page decodes them as it sees fit, each taken when it is done.
        for (Image* img : images)
            if (img) img->startOnPage();
        return;
    }
#if ENG_DECODE_THREADS
    std::vector<std::pair<Pending*, ImageSource>> work;
    for (Image* img : images) {
        if (!img || !img->awaitsDecoding()) continue;
        img->pending_ = std::make_unique<Pending>();
        work.emplace_back(img->pending_.get(), img->source());
    }
    if (work.empty()) return;
    auto batch = std::make_shared<Batch>();
    for (auto& [p, source] : work) p->batch = batch;
    // The worker holds no share of the batch: the last picture to go joins it.
    Batch* b = batch.get();
    b->worker = std::thread([b, work] {
        for (auto& [p, source] : work) {
            SDL_Surface* result = decodeSource(source, p->opaque);
            {
                std::lock_guard<std::mutex> hold(b->lock);
                p->result = result;
                p->done.store(true, std::memory_order_release);
            }
            b->decoded.notify_all();
        }
        SDL_TLSCleanup();  // an error message SDL kept for this thread
    });
#else
    (void)images;
#endif
}

void Image::decodeRegions(const std::vector<Image*>& regions) {
#if ENG_DECODE_THREADS
    // One pass over each file, on a worker of its own.
    std::map<std::string, std::vector<Image*>> byFile;
    for (Image* img : regions) {
        if (!img || !img->region_ || !img->awaitsDecoding()) continue;
        byFile[img->file_].push_back(img);
    }
    for (auto& [file, images] : byFile) {
        auto batch = std::make_shared<Batch>();
        std::vector<Pending*> pending;
        std::vector<SDL_Rect> at;
        for (Image* img : images) {
            img->pending_ = std::make_unique<Pending>();
            img->pending_->batch = batch;
            pending.push_back(img->pending_.get());
            at.push_back({img->regionX_, img->regionY_, img->width_, img->height_});
        }
        // As in decodeInTurn: the last picture to go joins the worker.
        Batch* b = batch.get();
        b->worker = std::thread([b, file = file, pending, at] {
            std::vector<SDL_Surface*> out;
            bool opaque = false;
            decodeRegionsOfFile(file, at, out, opaque, [&](size_t i) {
                {
                    std::lock_guard<std::mutex> hold(b->lock);
                    pending[i]->result = out[i];
                    pending[i]->opaque = opaque;
                    pending[i]->done.store(true, std::memory_order_release);
                }
                b->decoded.notify_all();
            });
            SDL_TLSCleanup();  // an error message SDL kept for this thread
        });
    }
#else
    (void)regions;
#endif
}

bool Image::collect() {
    // On the page already: the frame loop hands it to the renderer band by band.
    if (!pending_) return false;
    if (pending_->page) {
        const int state = pageDecoderSet() ? pageDecoderSet()->state(file_) : -1;
        if (state == 0) return false;
        pending_.reset();
        // A file the page could not decode is decoded by the game when it is drawn.
        if (state != 1) return false;
        onPage_ = true;
        opaque_ = opaqueByHeader(file_) ? 1 : 0;
        return true;
    }
#if ENG_DECODE_THREADS
    if (!pending_->started) {
        if (collectingPass() > pending_->startAfter) launch(false);
        return false;
    }
    if (!pending_->done.load(std::memory_order_acquire)) return false;
#endif
    finish();
    return isDecoded();
}

bool Image::releasePixels() {
    if (file_.empty() || pending_ || !surface_) return false;
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
    return true;
}

bool Image::release() {
    if (file_.empty()) return false;
    if (decodesOnPage()) dropPage();
    waitForDecode();
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    if (texture && freeTexture) freeTexture(*this);
    return true;
}

size_t Image::pixelBytes() const {
    return surface_ ? static_cast<size_t>(surface_->pitch) * static_cast<size_t>(surface_->h) : 0;
}

// --- sizes from file headers ---

namespace {

uint32_t be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// The next marker of a JPEG file after its 0xFF (fill bytes skipped), or EOF.
int nextJpegMarker(std::FILE* f) {
    for (;;) {
        int c = std::fgetc(f);
        if (c == EOF) return EOF;
        if (c != 0xFF) continue;
        do { c = std::fgetc(f); } while (c == 0xFF);
        return c;
    }
}

bool jpegSize(std::FILE* f, int& w, int& h) {
    // Walk the markers to the first start-of-frame, which holds the size.
    unsigned char b[8];
    for (;;) {
        const int c = nextJpegMarker(f);
        if (c == EOF) return false;
        if (c == 0xD8 || c == 0x01 || (c >= 0xD0 && c <= 0xD7)) continue;  // no length
        if (std::fread(b, 1, 2, f) != 2) return false;
        const int len = (b[0] << 8) | b[1];
        if (len < 2) return false;
        const bool sof = c >= 0xC0 && c <= 0xCF && c != 0xC4 && c != 0xC8 && c != 0xCC;
        if (sof) {
            if (std::fread(b, 1, 5, f) != 5) return false;
            h = (b[1] << 8) | b[2];
            w = (b[3] << 8) | b[4];
            return w > 0 && h > 0;
        }
        if (std::fseek(f, len - 2, SEEK_CUR) != 0) return false;
    }
}

}  // namespace

bool readImageSize(const std::string& file, int& widthPx, int& heightPx) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    unsigned char head[24];
    bool ok = false;
    const size_t n = std::fread(head, 1, sizeof head, f);
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n == sizeof head && std::memcmp(head, png, 8) == 0 &&
        std::memcmp(head + 12, "IHDR", 4) == 0) {
        const uint32_t w = be32(head + 16), h = be32(head + 20);
        if (w > 0 && h > 0 && w < (1u << 16) && h < (1u << 16)) {
            widthPx = static_cast<int>(w);
            heightPx = static_cast<int>(h);
            ok = true;
        }
    } else if (n >= 2 && head[0] == 0xFF && head[1] == 0xD8) {
        ok = std::fseek(f, 2, SEEK_SET) == 0 && jpegSize(f, widthPx, heightPx);
    }
    std::fclose(f);
    return ok;
}

// --- the asset folder and the cache ---

namespace {
std::string& rootDir() {
    static std::string* r = new std::string("assets");
    return *r;
}
std::string& languageDir() {
    static std::string* l = new std::string;
    return *l;
}
std::map<std::string, std::shared_ptr<Image>>& cache() {
    static std::map<std::string, std::shared_ptr<Image>> c;
    return c;
}
// The pictures of a scene being made, gathered to decode off the main thread (see
// DecodeWhileSliding); nullptr when none is being made.
std::vector<std::shared_ptr<Image>>*& gathering() {
    static std::vector<std::shared_ptr<Image>>* g = nullptr;
    return g;
}
}  // namespace

void Assets::setRoot(const std::string& dir) {
    // Cached pictures belong to the old folder.
    if (dir != rootDir()) clearCache();
    rootDir() = dir;
}

const std::string& Assets::root() { return rootDir(); }

void Assets::setLanguage(const std::string& code) {
    // Cached pictures may be another language's.
    if (code != languageDir()) clearCache();
    languageDir() = code;
}

const std::string& Assets::language() { return languageDir(); }

std::string Assets::path(const std::string& name) {
    if (name.empty()) return rootDir();
    if (name.front() == '/' || rootDir().empty()) return name;
    if (!languageDir().empty()) {
        std::string own = rootDir() + "/lang/" + languageDir() + "/" + name;
        std::error_code ec;
        if (std::filesystem::is_regular_file(own, ec)) return own;
    }
    return rootDir() + "/" + name;
}

bool Assets::exists(const std::string& name) {
    if (name.empty()) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(path(name), ec);
}

std::shared_ptr<Image> Assets::deferredImage(const std::string& name) {
    auto& c = cache();
    if (auto it = c.find(name); it != c.end()) return it->second;
    int w = 0, h = 0;
    if (!exists(name)) {
        log("image_load_error:%s", name.c_str());
        struct stat st {};
        const std::string file = path(name);
        tellUnloadable(file, ::stat(file.c_str(), &st) != 0 ? std::strerror(errno) : "not a file");
        return nullptr;
    }
    std::shared_ptr<Image> img;
    if (readImageSize(path(name), w, h)) {
        img = std::make_shared<Image>(name, w, h);
    } else {
        // Not a format whose size the header tells: decode it now.
        SDL_Surface* s = IMG_Load(path(name).c_str());
        if (!s) {
            log("image_load_error:%s", name.c_str());
            tellUnloadable(path(name), SDL_GetError());
            return nullptr;
        }
        img = std::make_shared<Image>(s, name);
    }
    c.emplace(name, img);
    return img;
}

std::shared_ptr<Image> Assets::image(const std::string& name) {
    auto& c = cache();
    if (auto it = c.find(name); it != c.end()) return it->second;
    auto img = deferredImage(name);
    if (!img) return nullptr;
    if (onDecoded() && !img->isDecoded()) {
        if (gathering()) {
            gathering()->push_back(img);
            return img;
        }
        // Where the page decodes pictures it decodes this one too, and the frame loop collects
        // it once it is done (the page has the title's decoded before the game starts).
        if (pageDecoderSet()) img->startDecoding();
        if (img->decodesOnPage()) return img;
        if (!img->surface()) {
            c.erase(name);
            return nullptr;
        }
        onDecoded()(*img);
    }
    return img;
}

void Assets::setOnDecoded(std::function<void(Image&)> fn) { onDecoded() = std::move(fn); }

void Assets::setPageDecoder(PageDecoder* decoder) { pageDecoderSet() = decoder; }

PageDecoder* Assets::pageDecoder() { return pageDecoderSet(); }

void Assets::setPixelTarget(std::function<PixelTarget(Image&)> fn) {
    pixelTarget() = std::move(fn);
}

bool Assets::collectDecoded() {
    ++collectingPass();
    bool handed = false;
    for (auto& [name, img] : cache()) {
        // A picture on the page goes into its texture a band of rows a frame.
        if ((img->isOnPage() || (img->isDecoding() && img->collect())) && onDecoded()) {
            onDecoded()(*img);
            handed = true;
        }
    }
    return handed;
}

bool Assets::picturesGoingIn() {
    for (const auto& [name, img] : cache())
        if (img->isOnPage()) return true;
    return false;
}

void Assets::finishDecoding() {
    for (auto& [name, img] : cache()) {
        if (!img->isDecoding()) continue;
        img->surface();  // waits for the worker (and tells of a file that could not be read)
        if (onDecoded() && img->isDecoded()) onDecoded()(*img);
    }
}

void Assets::decodeAhead(const std::vector<std::string>& names) {
    // One worker in turn: a thread each would fight the main thread, busy opening the window,
    // for the processor and the address space.
    std::vector<Image*> images;
    for (const auto& name : names)
        if (auto img = deferredImage(name)) images.push_back(img.get());
    Image::decodeInTurn(images);
}

std::vector<std::shared_ptr<Image>> Assets::prefetch(const std::vector<std::string>& names) {
    std::vector<std::shared_ptr<Image>> held;
    if (!onDecoded()) return held;
    std::vector<Image*> images;
    for (const auto& name : names) {
        auto img = deferredImage(name);
        if (!img) continue;
        images.push_back(img.get());  // one a texture holds is not decoded again
        held.push_back(std::move(img));
    }
    Image::decodeInTurn(images);
    return held;
}

bool Assets::decodesAhead() { return static_cast<bool>(onDecoded()); }

void Assets::adopt(const std::shared_ptr<Image>& image) {
    if (image) cache()[image->path()] = image;
}

bool Assets::holds(const Image& image) {
    auto it = cache().find(image.path());
    return it != cache().end() && it->second.get() == &image;
}

std::vector<std::string> Assets::decodedNames() {
    std::vector<std::string> names;
    for (const auto& [name, img] : cache())
        if (img->isDecoded() || img->isDecoding() || img->texture) names.push_back(name);
    return names;
}

void Assets::releaseUnused() {
    auto& c = cache();
    for (auto it = c.begin(); it != c.end();) {
        if (it->second.use_count() == 1 && !it->second->isDecoding())
            it = c.erase(it);
        else
            ++it;
    }
}

void Assets::clearCache() { cache().clear(); }

size_t Assets::cachedCount() { return cache().size(); }

size_t Assets::cachedPixelBytes() {
    size_t n = 0;
    for (const auto& [name, img] : cache()) n += img->pixelBytes();
    return n;
}

DecodeWhileSliding::DecodeWhileSliding() {
    if (gathering())
        nested_ = true;
    else
        gathering() = &gathered_;
}

DecodeWhileSliding::~DecodeWhileSliding() {
    if (nested_) return;
    gathering() = nullptr;
    // Two workers, the largest pictures first and spread between them, so that the scene's
    // first frames miss as little as possible.
    std::vector<Image*> images;
    for (const auto& img : gathered_) images.push_back(img.get());
    std::stable_sort(images.begin(), images.end(), [](const Image* a, const Image* b) {
        return a->widthPx() * a->heightPx() > b->widthPx() * b->heightPx();
    });
    std::vector<Image*> worker[2];
    long long load[2] = {0, 0};
    for (Image* img : images) {
        const int i = load[1] < load[0] ? 1 : 0;
        load[i] += static_cast<long long>(img->widthPx()) * img->heightPx();
        worker[i].push_back(img);
    }
    for (const auto& batch : worker) Image::decodeInTurn(batch);
}

}  // namespace eng
