// A minimal Tavro program until the title scene is wired in: one scene with the table's
// background and the game's name, and the full command line with the scripted runner.
#include <cstdio>
#include <string>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

class MinimalApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override {
        eng::Director& d = eng::Director::getInstance();
        d.setAnimationInterval(1.0 / 60.0);
        d.setContentScaleFactor(eng::kContentScale);
        const eng::Size frame = d.getFrameSize();
        if (frame.height > 960) d.setDesignResolutionSize(320, 568);
        else d.setDesignResolutionSize(320, 480);
        const eng::Size vis = d.getVisibleSize();

        auto scene = eng::create<eng::Scene>();
        scene->setSceneName("first");
        if (eng::Assets::exists("bg/back_ground1.jpg")) {
            if (auto bg = eng::Sprite::create("bg/back_ground1.jpg")) {
                bg->setPosition(vis.width / 2, vis.height / 2);
                scene->addChild(bg, -1);
            }
        }
        if (auto title = eng::Label::createWithSystemFont("Tavro", "HiraKakuProN-W6", 40)) {
            title->setPosition(vis.width / 2, vis.height / 2);
            scene->addChild(title, 1);
        }
        d.runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { eng::Director::getInstance().stopAnimation(); }
    void applicationWillEnterForeground() override { eng::Director::getInstance().startAnimation(); }
};

}  // namespace

int main(int argc, char** argv) {
    eng::LaunchOptions opts;
    std::string error;
    if (!eng::parseCommandLine(argc, argv, opts, error)) {
        std::fprintf(stderr, "tavro: %s\n%s", error.c_str(), eng::usageText().c_str());
        return 2;
    }
    MinimalApp app;
    return app.run(opts, argc > 0 ? argv[0] : "tavro");
}
