// A PNG file read straight into memory laid out as the frame's pixels (SDL's ARGB8888), so that a
// big picture needs neither a second decoded copy nor a conversion: a worker can write it into a
// texture's own pixels.
#pragma once

#include <memory>
#include <string>

namespace eng {

/// Reads a PNG file into 32-bit ARGB8888 rows, byte for byte what SDL_image's decode converted to
/// that format gives. It takes only the files it reads exactly so (truecolour with or without
/// alpha, 8 or 16 bits a channel, no transparent colour; on a little-endian machine, in builds
/// with libpng); the others are left to SDL_image.
class PngReader {
public:
    /// Opens the file and reads its header.
    explicit PngReader(const std::string& file);
    ~PngReader();
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
    /// True when the file is a PNG this reader decodes.
    bool ok() const { return state_ != nullptr; }
    int widthPx() const { return width_; }
    int heightPx() const { return height_; }
    /// True when the file has no alpha channel.
    bool opaque() const { return opaque_; }
    /// Decodes the picture into heightPx() rows of pitch bytes (at least 4 x widthPx()); once,
    /// from any one thread. False when the file is damaged: the rows then hold part of it.
    bool readInto(void* pixels, int pitch);
    /// Decodes the picture row by row, top down, handing each row (4 x widthPx() bytes) to sink,
    /// which returns false once it wants no more; once, from any one thread. False when the file
    /// is damaged or interlaced (its rows do not come one after another).
    bool readRows(bool (*sink)(void* context, int y, const unsigned char* row), void* context);
    /// libpng's word for what went wrong in the last read, or empty.
    const std::string& error() const { return error_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    int width_ = 0, height_ = 0;
    bool opaque_ = false;
    std::string error_;
};

}  // namespace eng
