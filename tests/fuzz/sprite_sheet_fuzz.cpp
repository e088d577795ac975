// Fuzz target: the sprite-sheet (property list) parser. Whatever the bytes, it refuses them or
// gives a texture name and frames with a name and a rectangle of positive size inside the first
// quadrant; and it gives the same answer twice.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/Sprite.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "sprite sheet fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view xml(reinterpret_cast<const char*>(bytes), size);
    eng::SpriteSheetText sheet;
    if (!eng::parseSpriteSheet(xml, sheet)) return 0;
    if (sheet.texture.empty()) fail("no texture name");
    if (sheet.frames.empty()) fail("no frames");
    for (const auto& [name, r] : sheet.frames) {
        if (name.empty()) fail("a frame without a name");
        const float v[] = {r.origin.x, r.origin.y, r.size.width, r.size.height};
        for (float f : v)
            if (!std::isfinite(f)) fail("a rectangle that is not finite");
        if (r.size.width <= 0 || r.size.height <= 0) fail("an empty rectangle");
        if (r.origin.x < 0 || r.origin.y < 0) fail("a rectangle outside the texture");
    }
    eng::SpriteSheetText again;
    if (!eng::parseSpriteSheet(xml, again) || again.texture != sheet.texture ||
        again.frames.size() != sheet.frames.size())
        fail("a second parse differs");
    return 0;
}
