// Pictures decoded by the browser itself (createImageBitmap), apart from the game's frames: the
// decode runs off the page's main thread and its result goes straight into a WebGL texture, so
// no frame decodes a picture. The page keeps the decoded pictures (Module.tavroPictures, in
// tools/web/page/pre.js); the title's are decoded before the game starts.
#include <string>

#include <emscripten.h>

#include "engine/Image.h"
#include "engine/backend/web/WebPictures.h"

namespace eng {

void wakeWebWindow();

namespace {

// clang-format off
EM_JS(int, tavro_pictures_usable, (), {
    return Module.tavroPictures && Module.tavroPictures.usable() ? 1 : 0;
});
EM_JS(void, tavro_picture_start, (const char* file), {
    Module.tavroPictures.decode(UTF8ToString(file));
});
EM_JS(void, tavro_pictures_drop_unasked, (), {
    if (Module.tavroPictures) Module.tavroPictures.dropUnasked();
});
EM_JS(int, tavro_picture_state, (const char* file), {
    return Module.tavroPictures.state(UTF8ToString(file));
});
EM_JS(void, tavro_picture_forget, (const char* file), {
    Module.tavroPictures.forget(UTF8ToString(file));
});
EM_JS(int, tavro_picture_upload, (const char* file, int fresh), {
    var gl = GL.currentContext && GL.currentContext.GLctx;
    return gl ? Module.tavroPictures.upload(UTF8ToString(file), gl, !!fresh) : 0;
});
// clang-format on

class WebPageDecoder : public PageDecoder {
public:
    void start(const std::string& file) override { tavro_picture_start(file.c_str()); }
    int state(const std::string& file) override { return tavro_picture_state(file.c_str()); }
    void forget(const std::string& file) override { tavro_picture_forget(file.c_str()); }
    Upload uploadToBoundTexture(const std::string& file, bool fresh) override {
        switch (tavro_picture_upload(file.c_str(), fresh ? 1 : 0)) {
            case 1: return Upload::Done;
            case 2: return Upload::More;
            default: return Upload::Failed;
        }
    }
};

}  // namespace

void dropPicturesNotAskedFor() { tavro_pictures_drop_unasked(); }

PageDecoder* webPageDecoder() {
    static WebPageDecoder decoder;
    return tavro_pictures_usable() ? &decoder : nullptr;
}

}  // namespace eng

extern "C" {

/// A picture the page decodes is done: the frame loop, asleep perhaps, collects it.
EMSCRIPTEN_KEEPALIVE void tavro_pictures_news() { eng::wakeWebWindow(); }
}
