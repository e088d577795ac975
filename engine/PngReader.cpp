#include "engine/PngReader.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include <SDL_endian.h>

#if defined(TAVRO_DIRECT_PNG) && SDL_BYTEORDER == SDL_LIL_ENDIAN
#define ENG_DIRECT_PNG 1
#include <csetjmp>

#include <png.h>
#else
#define ENG_DIRECT_PNG 0
#endif

namespace eng {

#if ENG_DIRECT_PNG

using PngReaderError = char[160];

struct PngReader::State {
    PngReaderError error = "";  // libpng's message for what went wrong
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    bool interlaced = false;
    ~State() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file) std::fclose(file);
    }
};

namespace {

// A damaged file is told of as any picture that cannot be read, with libpng's message kept for
// the reason, and a damaged ancillary chunk is skipped: libpng prints nothing of its own.
[[noreturn]] void fail(png_structp png, png_const_charp message) {
    if (auto* error = static_cast<char*>(png_get_error_ptr(png)); error && message) {
        std::strncpy(error, message, sizeof(PngReaderError) - 1);
        error[sizeof(PngReaderError) - 1] = '\0';
    }
    png_longjmp(png, 1);
}
void quiet(png_structp, png_const_charp) {}

// libpng reports errors by a long jump: these two hold no object with a destructor.
bool readHeader(png_structp png, png_infop info, std::FILE* f, png_uint_32* w, png_uint_32* h,
                bool* opaque, bool* interlaced) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, f);
    png_read_info(png, info);
    int depth = 0, type = 0, interlace = 0;
    png_get_IHDR(png, info, w, h, &depth, &type, &interlace, nullptr, nullptr);
    // SDL_image keys a transparent colour or expands a palette or grey; those stay its own.
    if (type != PNG_COLOR_TYPE_RGB && type != PNG_COLOR_TYPE_RGB_ALPHA) return false;
    if ((depth != 8 && depth != 16) || png_get_valid(png, info, PNG_INFO_tRNS)) return false;
    if (*w == 0 || *h == 0 || *w >= (1u << 16) || *h >= (1u << 16)) return false;
    // The steps SDL_image takes (16 bits cut to 8, passes joined), then B, G, R, A in memory:
    // ARGB8888 on this machine. No gamma step: SDL_image takes none either.
    png_set_strip_16(png);
    png_set_interlace_handling(png);
    png_set_bgr(png);
    if (type == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    *opaque = type == PNG_COLOR_TYPE_RGB;
    *interlaced = interlace != PNG_INTERLACE_NONE;
    return png_get_rowbytes(png, info) == static_cast<png_size_t>(*w) * 4;
}

bool readAllRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    // As SDL_image: the chunks after the pixels are not read.
    png_read_image(png, rows);
    return true;
}

bool readEachRow(png_structp png, png_bytep row, int height,
                 bool (*sink)(void*, int, const unsigned char*), void* context) {
    if (setjmp(png_jmpbuf(png))) return false;
    for (int y = 0; y < height; ++y) {
        png_read_row(png, row, nullptr);
        if (!sink(context, y, row)) break;
    }
    return true;
}

}  // namespace

PngReader::PngReader(const std::string& file) {
    auto s = std::make_unique<State>();
    s->file = std::fopen(file.c_str(), "rb");
    if (!s->file) return;
    unsigned char sig[8];
    if (std::fread(sig, 1, sizeof sig, s->file) != sizeof sig || png_sig_cmp(sig, 0, sizeof sig))
        return;
    s->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, s->error, fail, quiet);
    if (!s->png) return;
    s->info = png_create_info_struct(s->png);
    if (!s->info) return;
    png_set_sig_bytes(s->png, sizeof sig);
    png_uint_32 w = 0, h = 0;
    if (!readHeader(s->png, s->info, s->file, &w, &h, &opaque_, &s->interlaced)) return;
    width_ = static_cast<int>(w);
    height_ = static_cast<int>(h);
    state_ = std::move(s);
}

bool PngReader::readInto(void* pixels, int pitch) {
    if (!state_ || !pixels || pitch < width_ * 4) return false;
    std::vector<png_bytep> rows(static_cast<size_t>(height_));
    for (int y = 0; y < height_; ++y)
        rows[static_cast<size_t>(y)] =
            static_cast<png_bytep>(pixels) + static_cast<size_t>(y) * pitch;
    const bool ok = readAllRows(state_->png, rows.data());
    error_ = state_->error;
    state_.reset();  // the file is closed as soon as it is read
    return ok;
}

bool PngReader::readRows(bool (*sink)(void*, int, const unsigned char*), void* context) {
    if (!state_ || !sink || state_->interlaced) return false;
    std::vector<png_byte> row(static_cast<size_t>(width_) * 4);
    const bool ok = readEachRow(state_->png, row.data(), height_, sink, context);
    error_ = state_->error;
    state_.reset();
    return ok;
}

#else

// Without libpng (the browser build) every file is SDL_image's.
struct PngReader::State {};

PngReader::PngReader(const std::string&) {}

bool PngReader::readInto(void*, int) { return false; }

bool PngReader::readRows(bool (*)(void*, int, const unsigned char*), void*) { return false; }

#endif

PngReader::~PngReader() = default;

}  // namespace eng
