/*
 * Runs the engine without a window by driving its global singletons directly. The constructor
 * resets them, then sets up sizes, asset folder, null audio and an offscreen renderer. After that,
 * time moves only when the caller asks for frames, and touches and keys go straight to the event
 * dispatcher. Since that state is global, two engines alive at once would disturb each other.
 */
#include "engine/Headless.h"

#include <cmath>
#include <filesystem>

#include "engine/Announce.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Focus.h"
#include "engine/Image.h"
#include "engine/Sprite.h"
#include "engine/backend/Backend.h"

namespace eng {

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::string defaultAssetDir() {
#ifdef TAVRO_ASSET_DIR
    return TAVRO_ASSET_DIR;
#else
    // Programs of the build sit beside the generated asset folder.
    std::error_code ec;
    // The link names the running program: /build/game gives /build/assets. Where it cannot be
    // read, the folder is relative to the working directory.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "assets";
    return (exe.parent_path() / "assets").string();
#endif
}

void resetWorld() {
    Director::getInstance().reset();
    EventDispatcher::getInstance().removeAllEventListeners();
    SpriteFrameCache::getInstance().removeAll();
    FocusRing::setKeyboardMode(false);
    Announcer::reset();
}

}  // namespace

HeadlessEngine::HeadlessEngine(float frameWidthPx, float frameHeightPx, Size design,
                               const std::string& assetDir) {
    resetWorld();
    Director& d = Director::getInstance();
    // Unless given, a design point is as many pixels as a sheet's point is.
    if (design.width <= 0 || design.height <= 0)
        design = Size(frameWidthPx / kContentScale, frameHeightPx / kContentScale);
    d.setFrameSize(frameWidthPx, frameHeightPx);
    d.setDesignResolutionSize(design.width, design.height);
    // setRoot clears the picture cache only when the folder changes, so a later engine on the same
    // folder can reuse cached pictures.
    Assets::setRoot(assetDir.empty() ? defaultAssetDir() : assetDir);
    Audio::getInstance().setBackend(std::make_unique<NullAudio>());
    renderer_ = createOffscreenRenderer(static_cast<int>(std::lround(frameWidthPx)),
                                        static_cast<int>(std::lround(frameHeightPx)));
}

HeadlessEngine::~HeadlessEngine() {
    // Reset while the renderer still exists, so that whatever this destroys can still reach it.
    resetWorld();
    renderer_.reset();
}

void HeadlessEngine::advance(double seconds) {
    // Each call rounds on its own: 0.5 s gives 30 frames, but 0.008 s gives none, however often it
    // is repeated.
    frames(static_cast<int>(std::llround(seconds * 60.0)));
}

void HeadlessEngine::frames(int n) {
    Director& d = Director::getInstance();
    for (int i = 0; i < n; ++i) d.step(kFrame);
}

void HeadlessEngine::tap(float x, float y) {
    // No frame passes between the two; for a held touch, call frames() between touchBegan and
    // touchEnded.
    touchBegan(x, y);
    touchEnded(x, y);
}

void HeadlessEngine::touchBegan(float x, float y) {
    EventDispatcher::getInstance().touchBegan(0, Director::getInstance().convertToUI({x, y}));
}

void HeadlessEngine::touchEnded(float x, float y) {
    EventDispatcher::getInstance().touchEnded(0, Director::getInstance().convertToUI({x, y}));
}

void HeadlessEngine::keyBack() { key(KeyCode::Back); }

void HeadlessEngine::key(KeyCode k) {
    EventDispatcher::getInstance().keyPressed(k);
    EventDispatcher::getInstance().keyReleased(k);
}

bool HeadlessEngine::shot(const std::string& path) {
    // The picture has the director's frame size, also when a test changed it after start.
    const Size f = Director::getInstance().getFrameSize();
    renderer_->resize(static_cast<int>(std::lround(f.width)),
                      static_cast<int>(std::lround(f.height)));
    Director::getInstance().drawScene(*renderer_);
    return renderer_->savePng(path);
}

Renderer& HeadlessEngine::renderer() { return *renderer_; }

NullAudio& HeadlessEngine::audio() {
    Audio& a = Audio::getInstance();
    // A different backend set since the start is replaced here, so the returned one starts with no
    // earlier requests.
    if (!a.nullBackend()) a.setBackend(std::make_unique<NullAudio>());
    return *a.nullBackend();
}

}  // namespace eng
