// Sprites, the frame cache with its property-list sheets, and menus of image buttons over a
// layer's own touch listener. Pictures are small PNGs written into a temporary asset folder.
#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/Action.h"
#include "engine/Image.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "engine/backend/SdlRenderer.h"

using namespace eng;
using coretest::CoreTest;
namespace fs = std::filesystem;

namespace {

class SpriteTest : public CoreTest {
protected:
    fs::path dir_;
    std::string oldRoot_;
    void SetUp() override {
        CoreTest::SetUp();
        oldRoot_ = Assets::root();
        dir_ = fs::temp_directory_path() /
               ("tavro_core_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "bt");
        png("bt/btn.png", 80, 40);
        png("bt/btn_p.png", 80, 40);
        png("bt/wide.png", 120, 40);
        png("sheet.png", 400, 300);
        Assets::clearCache();
        Assets::setRoot(dir_.string());
        logs.clear();
    }
    void TearDown() override {
        CoreTest::TearDown();
        Assets::clearCache();
        Assets::setLanguage("");
        Assets::setRoot(oldRoot_);
        fs::remove_all(dir_);
    }
    void png(const std::string& name, int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
        ASSERT_EQ(IMG_SavePNG(s, (dir_ / name).string().c_str()), 0);
        SDL_FreeSurface(s);
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name) << text;
    }
    static std::string frameEntry(const std::string& name, const std::string& rect,
                                  const std::string& rotated = "<false/>") {
        return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
               "</string><key>rotated</key>" + rotated + "</dict>";
    }
    static std::string sheet(const std::string& frames, const std::string& texture = "sheet.png") {
        return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>frames</key><dict>)" +
               frames + R"(</dict><key>metadata</key><dict><key>format</key><integer>2</integer>
<key>textureFileName</key><string>)" +
               texture +
               R"(</string><key>size</key><string>{400,300}</string></dict></dict></plist>)";
    }
};

}  // namespace

TEST_F(SpriteTest, SpritesFromFilesAndRegionsMeasureInPoints) {
    auto whole = Sprite::create("bt/btn.png");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getContentSize(), Size(40, 20));
    EXPECT_EQ(whole->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(whole->getSourceName(), "bt/btn.png");

    auto region = Sprite::create("sheet.png", Rect(10, 20, 50, 75));
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->getSpriteFrame().pixelRect, Rect(20, 40, 100, 150));
    EXPECT_EQ(region->getContentSize(), Size(50, 75));
    EXPECT_TRUE(logs.lines().empty());

    // A region reaching past the picture keeps only what lies inside, with a line in the log.
    auto clipped = Sprite::create("sheet.png", Rect(150, 100, 100, 100));
    ASSERT_NE(clipped, nullptr);
    EXPECT_EQ(clipped->getSpriteFrame().pixelRect, Rect(300, 200, 100, 100));
    EXPECT_TRUE(logs.has("sprite_rect_error:sheet.png"));
    EXPECT_EQ(Sprite::create("sheet.png", Rect(500, 0, 10, 10)), nullptr);
}

TEST_F(SpriteTest, AMissingFileGivesNoSpriteAndOneLogLine) {
    EXPECT_EQ(Sprite::create("bt/missing.png"), nullptr);
    EXPECT_EQ(logs.count("image_load_error:bt/missing.png"), 1);
    EXPECT_EQ(logs.lines().size(), 1u);
    auto s = Sprite::create("bt/btn.png");
    EXPECT_FALSE(s->setTexture("bt/missing.png"));
    EXPECT_EQ(s->getSourceName(), "bt/btn.png");
    EXPECT_TRUE(s->setTexture("bt/wide.png"));
    EXPECT_EQ(s->getContentSize(), Size(60, 20));
    EXPECT_EQ(s->getSourceName(), "bt/wide.png");
}

TEST_F(SpriteTest, ALanguagesOwnPictureComesFirstAndTheDefaultFillsIn) {
    // The language redraws one button (a different size tells which file was read).
    fs::create_directories(dir_ / "lang/en/bt");
    png("lang/en/bt/btn.png", 100, 40);
    struct Case {
        const char* language;
        const char* name;
        Size want;
    };
    const Case cases[] = {
        {"", "bt/btn.png", Size(40, 20)},     {"en", "bt/btn.png", Size(50, 20)},
        {"en", "bt/wide.png", Size(60, 20)},  // not redrawn: the default picture
        {"fr", "bt/btn.png", Size(40, 20)},   // a language without pictures of its own
        {"", "bt/btn.png", Size(40, 20)},     // and back: nothing of English stays cached
    };
    for (const Case& c : cases) {
        Assets::setLanguage(c.language);
        auto s = Sprite::create(c.name);
        ASSERT_NE(s, nullptr) << c.language << " " << c.name;
        EXPECT_EQ(s->getContentSize(), c.want) << c.language << " " << c.name;
    }
    EXPECT_EQ(Assets::path("bt/btn.png"), (dir_ / "bt/btn.png").string());
    Assets::setLanguage("en");
    EXPECT_EQ(Assets::path("bt/btn.png"), (dir_ / "lang/en/bt/btn.png").string());
    EXPECT_EQ(Assets::path("bt/missing.png"), (dir_ / "bt/missing.png").string());
}

TEST_F(SpriteTest, ASpriteDrawsItsRectangleInViewPixelsWithTintAndOpacity) {
    auto scene = runScene();
    auto layer = create<Layer>();
    layer->setOpacity(128);
    layer->setColor({1, 2, 3});  // the layer's own tint does not reach the sprite
    auto s = Sprite::create("sheet.png", Rect(10, 20, 40, 20));
    s->setPosition(100, 200);
    s->setColor({255, 0, 128});
    layer->addChild(s);
    scene->addChild(layer);
    coretest::RecordingRenderer r;
    dir.drawScene(r);
    ASSERT_EQ(r.calls.size(), 1u);
    const auto& c = r.calls[0];
    EXPECT_EQ(c.src, Rect(20, 40, 80, 40));
    // Corners (80,190) (120,190) (120,210) (80,210) in scene points, at 2 px per point, y down.
    const Vec2 expected[4] = {{160, 756}, {240, 756}, {240, 716}, {160, 716}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(c.quad[i].x, expected[i].x, 1e-3) << i;
        EXPECT_NEAR(c.quad[i].y, expected[i].y, 1e-3) << i;
    }
    EXPECT_EQ(c.color, (Color4B{255, 0, 128, 128}));

    s->setVisible(false);
    dir.drawScene(r);
    EXPECT_TRUE(r.calls.empty());
}

TEST_F(SpriteTest, AShotShowsTheSpriteWhereAndHowItIsDrawn) {
    auto scene = runScene();
    auto s = Sprite::create("sheet.png", Rect(0, 0, 40, 20));  // filled with (200, 100, 50)
    s->setPosition(100, 500);
    s->setColor({255, 0, 255});
    scene->addChild(s);
    const std::string path = (dir_ / "shot.png").string();
    ASSERT_TRUE(engine->shot(path));
    SDL_Surface* raw = IMG_Load(path.c_str());
    ASSERT_NE(raw, nullptr);
    SDL_Surface* img = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    ASSERT_EQ(img->w, 640);
    ASSERT_EQ(img->h, 1136);
    auto pixel = [&](int x, int y) {
        const uint8_t* p = static_cast<const uint8_t*>(img->pixels) + y * img->pitch + x * 4;
        return Color3B(p[0], p[1], p[2]);
    };
    // Scene (100, 500) is view pixel (200, 136); the sprite spans 80 x 40 pixels around it.
    EXPECT_EQ(pixel(200, 136), Color3B(200, 0, 50));
    EXPECT_EQ(pixel(162, 118), Color3B(200, 0, 50));
    EXPECT_EQ(pixel(237, 153), Color3B(200, 0, 50));
    EXPECT_NE(pixel(200, 160), Color3B(200, 0, 50));  // below it
    EXPECT_NE(pixel(245, 136), Color3B(200, 0, 50));  // beside it
    SDL_FreeSurface(img);
}

TEST_F(SpriteTest, TheFrameCacheLoadsASheetAndMakesSpritesOfItsFrames) {
    write("cards.plist", sheet(frameEntry("z01.png", "{{0,0},{200,300}}") +
                               frameEntry("s01.png", "{ {200, 0}, {200, 300} }")));
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("cards.plist"));
    EXPECT_EQ(SpriteFrameCache::getInstance().size(), 2u);
    auto s = Sprite::createWithSpriteFrameName("s01.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(100, 150));
    // Its own picture: the frame with a margin of the sheet around it.
    EXPECT_EQ(s->getSpriteFrame().pixelRect, Rect(SpriteFrameCache::kFrameMargin, 0, 200, 300));
    EXPECT_EQ(s->getSourceName(), "s01.png");
    EXPECT_TRUE(logs.lines().empty());

    EXPECT_EQ(Sprite::createWithSpriteFrameName("x99.png"), nullptr);
    EXPECT_EQ(logs.lines().size(), 1u);

    // Swapping a sprite's picture for a frame.
    auto plain = Sprite::create("bt/btn.png");
    plain->setSpriteFrame(*SpriteFrameCache::getInstance().getSpriteFrame("z01.png"));
    EXPECT_EQ(plain->getContentSize(), Size(100, 150));
    SpriteFrameCache::getInstance().removeAll();
    EXPECT_EQ(SpriteFrameCache::getInstance().getSpriteFrame("z01.png"), nullptr);
}

TEST_F(SpriteTest, MalformedSheetsAreRefusedWithALogLineAndAddNothing) {
    const std::string good = frameEntry("ok.png", "{{0,0},{10,10}}");
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"not XML", "<plist><dict><key>frames</key>"},
        {"not a plist", "<html/>"},
        {"no frames",
         R"(<plist version="1.0"><dict><key>metadata</key><dict><key>textureFileName</key><string>sheet.png</string></dict></dict></plist>)"},
        {"no metadata",
         R"(<plist version="1.0"><dict><key>frames</key><dict>)" + good + "</dict></dict></plist>"},
        {"no texture name",
         R"(<plist version="1.0"><dict><key>frames</key><dict>)" + good +
             R"(</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>)"},
        {"missing texture", sheet(good, "nowhere.png")},
        {"frame without rect",
         sheet(good + "<key>bad.png</key><dict><key>rotated</key><false/></dict>")},
        {"rect not a rect", sheet(good + frameEntry("bad.png", "{{0,0},{10}}"))},
        {"rect with junk", sheet(good + frameEntry("bad.png", "{{0,0},{10,10}}x"))},
        {"rect of words", sheet(good + frameEntry("bad.png", "{{a,b},{c,d}}"))},
        {"rect outside the texture", sheet(good + frameEntry("bad.png", "{{350,0},{100,100}}"))},
        {"negative origin", sheet(good + frameEntry("bad.png", "{{-1,0},{10,10}}"))},
        {"empty rect", sheet(good + frameEntry("bad.png", "{{0,0},{0,10}}"))},
        {"rotated frame", sheet(good + frameEntry("bad.png", "{{0,0},{10,10}}", "<true/>"))},
        {"frame not a dict", sheet(good + "<key>bad.png</key><string>{{0,0},{1,1}}</string>")},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "bad" + std::to_string(n++) + ".plist";
        write(name, c.text);
        logs.clear();
        EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(name));
        EXPECT_TRUE(logs.has("sprite_sheet_error:" + name));
        EXPECT_EQ(SpriteFrameCache::getInstance().size(), 0u);
    }
    logs.clear();
    EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("absent.plist"));
    EXPECT_TRUE(logs.has("sprite_sheet_error:absent.plist"));
    // A good sheet still loads afterwards.
    write("fine.plist", sheet(good));
    EXPECT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("fine.plist"));
    EXPECT_EQ(SpriteFrameCache::getInstance().size(), 1u);
}

TEST_F(SpriteTest, TheTextureIsFoundBesideASheetInASubfolder) {
    fs::create_directories(dir_ / "cards");
    png("cards/tex.png", 40, 40);
    write("cards/small.plist", sheet(frameEntry("a.png", "{{0,0},{40,40}}"), "tex.png"));
    EXPECT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("cards/small.plist"));
    ASSERT_NE(SpriteFrameCache::getInstance().getSpriteFrame("a.png"), nullptr);
    EXPECT_EQ(SpriteFrameCache::getInstance().getSpriteFrame("a.png")->pointSize(), Size(20, 20));
}

TEST_F(SpriteTest, ALabelMeasuresItsTextAndDrawsItTintedOverItsContent) {
    auto scene = runScene();
    auto label = Label::createWithSystemFont("Stage 12", "HiraKakuProN-W6", 24);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(label->getFontName(), "HiraKakuProN-W6");
    EXPECT_EQ(label->getFontSize(), 24);
    const Size measured = measureText("Stage 12", "HiraKakuProN-W6", 24);
    EXPECT_GT(measured.width, 0);
    EXPECT_EQ(label->getContentSize(), measured);
    label->setString("Stage 12 of 30");
    EXPECT_EQ(label->getString(), "Stage 12 of 30");
    EXPECT_EQ(label->getContentSize(), measureText("Stage 12 of 30", "HiraKakuProN-W6", 24));
    EXPECT_GT(label->getContentSize().width, measured.width);

    label->setPosition(160, 284);
    label->setTextColor({255, 255, 0});
    label->setOpacity(200);
    scene->addChild(label);
    coretest::RecordingRenderer r;
    dir.drawScene(r);
    ASSERT_EQ(r.calls.size(), 1u);
    const auto& c = r.calls[0];
    EXPECT_EQ(c.color, (Color4B{255, 255, 0, 200}));
    const Size sz = label->getContentSize();
    // Centred on (160, 284): the quad spans the content at 2 px per point.
    EXPECT_NEAR(c.quad[0].x, (160 - sz.width / 2) * 2, 1e-2);
    EXPECT_NEAR(c.quad[2].x, (160 + sz.width / 2) * 2, 1e-2);
    EXPECT_NEAR(c.quad[0].y, (568 - (284 - sz.height / 2)) * 2, 1e-2);
    EXPECT_NEAR(c.quad[2].y, (568 - (284 + sz.height / 2)) * 2, 1e-2);
    // The text is rasterised for the view's pixels per point.
    EXPECT_NEAR(c.src.size.height, sz.height * 2, 4);

    label->setString("");
    dir.drawScene(r);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(label->getContentSize(), Size());
}

// --- menus ---

namespace {

class MenuTest : public SpriteTest {
protected:
    std::shared_ptr<Scene> scene;
    std::shared_ptr<Layer> table, overlay;
    std::shared_ptr<Menu> menu;
    std::shared_ptr<MenuItemImage> item;
    std::vector<std::string> heard;
    void SetUp() override {
        SpriteTest::SetUp();
        scene = runScene();
        // The scene's own layer listens to every touch; the overlay with its menu is drawn above.
        table = create<Layer>();
        scene->addChild(table, 0);
        auto l = std::make_shared<TouchListener>();
        l->onTouchBegan = [this](Touch&) {
            heard.push_back("table");
            return true;
        };
        events.addTouchListener(l, table.get());
        overlay = create<Layer>();
        scene->addChild(overlay, 10);
        menu = Menu::create();
        item = MenuItemImage::create("bt/btn.png", "bt/btn_p.png",
                                     [this](MenuItemImage*) { heard.push_back("item"); });
        item->setPosition(100, 100);  // covers (80..120, 90..110)
        menu->addItem(item, 3);
        overlay->addChild(menu);
    }
};

}  // namespace

TEST_F(MenuTest, AnItemTakesItsTouchesAndEverythingElseGoesOnToTheLayer) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        Vec2 at;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"on the item", [] {}, {100, 100}, {"item"}},
        {"on its edge", [] {}, {120, 110}, {"item"}},
        {"beside it", [] {}, {121, 100}, {"table"}},
        {"menu disabled", [this] { menu->setEnabled(false); }, {100, 100}, {"table"}},
        {"item disabled", [this] { item->setEnabled(false); }, {100, 100}, {"table"}},
        {"item hidden", [this] { item->setVisible(false); }, {100, 100}, {"table"}},
        {"menu hidden", [this] { menu->setVisible(false); }, {100, 100}, {"table"}},
        {"overlay hidden", [this] { overlay->setVisible(false); }, {100, 100}, {"table"}},
        {"overlay moved", [this] { overlay->setPosition(50, 0); }, {150, 100}, {"item"}},
        {"item scaled", [this] { item->setScale(0.5f); }, {111, 100}, {"table"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        menu->setEnabled(true);
        menu->setVisible(true);
        overlay->setVisible(true);
        overlay->setPosition(0, 0);
        item->setEnabled(true);
        item->setVisible(true);
        item->setScale(1);
        heard.clear();
        c.setUp();
        tap(c.at.x, c.at.y);
        EXPECT_EQ(heard, c.expected);
    }
}

TEST_F(MenuTest, TheCallbackRunsOnlyWhenTheTouchEndsOnTheSameItem) {
    auto other = MenuItemImage::create("bt/btn.png", "",
                                       [this](MenuItemImage*) { heard.push_back("other"); });
    other->setPosition(200, 100);
    menu->addItem(other);

    touchBegan(100, 100);
    EXPECT_TRUE(item->getSelectedImage()->isVisible());  // pressed while tracked
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    touchMoved(200, 100);
    EXPECT_FALSE(item->getSelectedImage()->isVisible());  // the finger left it
    touchEnded(200, 100);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(item->getNormalImage()->isVisible());

    touchBegan(100, 100);
    touchMoved(130, 100);
    touchMoved(101, 100);  // and came back
    touchEnded(101, 100);
    EXPECT_EQ(heard, std::vector<std::string>{"item"});
}

TEST_F(MenuTest, AMenuListensOnlyWhileItRuns) {
    EXPECT_EQ(events.touchListenerCount(), 2u);
    menu->removeFromParent(false);
    EXPECT_EQ(events.touchListenerCount(), 1u);
    tap(100, 100);
    EXPECT_EQ(heard, std::vector<std::string>{"table"});
    overlay->addChild(menu);
    EXPECT_EQ(events.touchListenerCount(), 2u);
    heard.clear();
    tap(100, 100);
    EXPECT_EQ(heard, std::vector<std::string>{"item"});
}

TEST_F(MenuTest, ACallbackMayTakeItsMenuOutOfTheScene) {
    std::weak_ptr<Menu> weak = menu;
    Layer* raw = overlay.get();
    item->setCallback([this, raw](MenuItemImage*) {
        heard.push_back("item");
        raw->removeFromParent();  // the last owner of the menu and its button lets go here
    });
    item.reset();
    menu.reset();
    overlay.reset();
    tap(100, 100);
    EXPECT_EQ(heard, std::vector<std::string>{"item"});
    EXPECT_TRUE(weak.expired());
    heard.clear();
    tap(100, 100);
    EXPECT_EQ(heard, std::vector<std::string>{"table"});
}

TEST_F(MenuTest, ButtonsTakeTheirNormalImagesSizeAndTintIt) {
    EXPECT_EQ(item->getContentSize(), Size(40, 20));
    EXPECT_EQ(item->getAnchorPoint(), Vec2(0.5f, 0.5f));
    item->setColor({128, 128, 128});
    EXPECT_EQ(item->getNormalImage()->getColor(), Color3B(128, 128, 128));
    EXPECT_EQ(item->getSelectedImage()->getColor(), Color3B::white());
    // A tint action on the button greys its picture as well, at once when it has no duration.
    item->runAction(tintTo(0, 90, 90, 90));
    coretest::RecordingRenderer r;
    dir.drawScene(r);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].color, (Color4B{90, 90, 90, 255}));

    // A tint put on the normal image itself stays until the button's own tint changes.
    item->getNormalImage()->runAction(tintTo(0, 100, 100, 100));
    dir.drawScene(r);
    EXPECT_EQ(r.calls[0].color, (Color4B{100, 100, 100, 255}));
    item->runAction(tintTo(0, 90, 90, 90));  // no change of the button's tint: nothing handed on
    dir.drawScene(r);
    EXPECT_EQ(r.calls[0].color, (Color4B{100, 100, 100, 255}));
    item->runAction(tintTo(0, 255, 255, 255));
    dir.drawScene(r);
    EXPECT_EQ(r.calls[0].color, (Color4B{255, 255, 255, 255}));
    item->setColor({90, 90, 90});

    item->setNormalImage("bt/wide.png");
    EXPECT_EQ(item->getContentSize(), Size(60, 20));
    EXPECT_EQ(item->getNormalImage()->getSourceName(), "bt/wide.png");
    EXPECT_EQ(item->getNormalImage()->getColor(), Color3B(90, 90, 90));
    tap(128, 100);  // the wider picture is the wider button
    EXPECT_EQ(heard, std::vector<std::string>{"item"});
}

TEST_F(MenuTest, APressedButtonDarkensUntilTheTouchEnds) {
    auto noPressed = MenuItemImage::create("bt/btn.png", "",
                                           [this](MenuItemImage*) { heard.push_back("plain"); });
    noPressed->setPosition(200, 100);
    menu->addItem(noPressed);
    const Color3B grey(100, 100, 100);
    struct Case {
        const char* what;
        MenuItemImage* button;
        Color3B tint;
        float x;
    };
    const Case cases[] = {
        {"with a pressed image", item.get(), Color3B::white(), 100},
        {"greyed, with a pressed image", item.get(), grey, 100},
        {"without a pressed image", noPressed.get(), Color3B::white(), 200},
        {"greyed, without a pressed image", noPressed.get(), grey, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.button->setColor(c.tint);
        Sprite* shown =
            c.button == item.get() ? item->getSelectedImage() : noPressed->getNormalImage();
        const Color3B dark(c.tint.r * 5 / 8, c.tint.g * 5 / 8, c.tint.b * 5 / 8);
        EXPECT_EQ(MenuItemImage::pressedTint(c.tint), dark);
        touchBegan(c.x, 100);
        EXPECT_TRUE(c.button->isSelected());
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(shown->getColor(), dark);
        frames(30);  // held: it stays dark
        EXPECT_EQ(shown->getColor(), dark);
        touchMoved(c.x + 60, 100);  // the finger leaves it: its own colours again
        EXPECT_FALSE(c.button->isSelected());
        EXPECT_EQ(c.button->getNormalImage()->getColor(), c.tint);
        touchMoved(c.x, 100);
        EXPECT_EQ(shown->getColor(), dark);
        touchEnded(c.x, 100);
        EXPECT_FALSE(c.button->isSelected());
        EXPECT_TRUE(c.button->getNormalImage()->isVisible());
        EXPECT_EQ(c.button->getNormalImage()->getColor(), c.tint);
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"item", "item", "plain", "plain"}));
    // A tint that changes while the button is held shows darkened at once and stays after.
    touchBegan(100, 100);
    item->setColor(Color3B::white());
    EXPECT_EQ(item->getSelectedImage()->getColor(), MenuItemImage::pressedTint(Color3B::white()));
    touchEnded(100, 100);
    EXPECT_EQ(item->getNormalImage()->getColor(), Color3B::white());
}

TEST_F(SpriteTest, AColourLayerDrawsItsRectangleInItsTintAndOpacity) {
    auto s = runScene();
    auto veil = LayerColor::create(Color3B(0, 0, 0), 110);
    ASSERT_NE(veil, nullptr);
    EXPECT_EQ(veil->getContentSize(), dir.getVisibleSize());
    s->addChild(veil);
    coretest::RecordingRenderer r;
    dir.drawScene(r);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].image, nullptr);  // a fill, no picture
    EXPECT_EQ(r.calls[0].color, (Color4B{0, 0, 0, 110}));
    // The whole view: corners at the view's corners (a 640 x 1136 view, y down).
    EXPECT_EQ(r.calls[0].quad[0], Vec2(0, 1136));
    EXPECT_EQ(r.calls[0].quad[2], Vec2(640, 0));
    veil->setOpacity(0);
    dir.drawScene(r);
    EXPECT_TRUE(r.calls.empty());
}

// The veil is filled on the software renderer, not copied from a stretched picture: no
// pre-scaled copy is ever made for it, and every frame shows the colour blended over what lies
// below at its opacity, the same from the first frame on.
TEST_F(SpriteTest, AVeilIsFilledInItsColourBlendedAtItsOpacity) {
    auto* r = dynamic_cast<SdlRenderer*>(&engine->renderer());
    ASSERT_NE(r, nullptr);
    auto s = runScene();
    auto under = Sprite::create("sheet.png");  // 200 x 150 points of (200, 100, 50) at the centre
    ASSERT_NE(under, nullptr);
    under->setPosition(160, 284);
    s->addChild(under);
    auto veil = LayerColor::create(Color3B(20, 60, 240), 150);
    s->addChild(veil);
    // The view's pixel at (320, 568) and at the top left corner.
    auto pixels = [&] {
        const std::string path = (dir_ / "veil.png").string();
        EXPECT_TRUE(engine->shot(path));
        SDL_Surface* raw = IMG_Load(path.c_str());
        SDL_Surface* shot =
            raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (raw) SDL_FreeSurface(raw);
        std::vector<uint8_t> out;
        if (!shot) return out;
        for (const auto& [x, y] : {std::pair{320, 568}, std::pair{0, 0}}) {
            const uint8_t* p = static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch + x * 4;
            out.insert(out.end(), p, p + 4);
        }
        SDL_FreeSurface(shot);
        return out;
    };
    const std::vector<uint8_t> first = pixels();
    ASSERT_EQ(first.size(), 8u);
    const size_t copiesBefore = r->scaledCount();
    for (int i = 0; i < 3; ++i) Director::getInstance().drawScene(*r);
    EXPECT_EQ(r->scaledCount(), copiesBefore);  // none for the veil
    EXPECT_EQ(pixels(), first);
    // (20, 60, 240) at 150/255 over the picture's (200, 100, 50) and over the black border.
    const auto blend = [](int over, int below) { return (over * 150 + below * 105) / 255.0; };
    const int want[6] = {200, 100, 50, 0, 0, 0};
    const int colour[3] = {20, 60, 240};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const int at = i < 3 ? i : i + 1;  // skip the first pixel's alpha
        EXPECT_NEAR(first[at], blend(colour[i % 3], want[i]), 1.5);
    }
    // Turned a little, the veil is still one flat colour (drawn as triangles).
    veil->setContentSize({100, 100});
    veil->setPosition(110, 234);
    veil->setRotation(10);
    Director::getInstance().drawScene(*r);
    EXPECT_EQ(r->scaledCount(), copiesBefore);
}

// While nothing under a veil changes, the software renderer puts back a kept copy of it instead
// of drawing the table again; whatever changes under it shows on the very next frame, and what
// lies over the veil is drawn every frame.
TEST_F(SpriteTest, WhatChangesUnderARestingVeilShowsOnTheNextFrame) {
    auto* r = dynamic_cast<SdlRenderer*>(&engine->renderer());
    ASSERT_NE(r, nullptr);
    const auto pixelAt = [&](int x, int y) {
        const std::string path = (dir_ / "kept.png").string();
        EXPECT_TRUE(engine->shot(path));
        SDL_Surface* raw = IMG_Load(path.c_str());
        SDL_Surface* shot =
            raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (raw) SDL_FreeSurface(raw);
        std::vector<int> out;
        if (!shot) return out;
        const uint8_t* p = static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch + x * 4;
        out.assign(p, p + 3);
        SDL_FreeSurface(shot);
        return out;
    };
    // Veil (20, 60, 240) at 150/255 over the picture's (200, 100, 50), or over black.
    const auto veiled = [](const int below[3]) {
        const int colour[3] = {20, 60, 240};
        std::vector<int> out;
        for (int i = 0; i < 3; ++i)
            out.push_back(static_cast<int>((colour[i] * 150 + below[i] * 105) / 255.0 + 0.5));
        return out;
    };
    const int picture[3] = {200, 100, 50}, black[3] = {0, 0, 0};
    const auto near = [](const std::vector<int>& got, const std::vector<int>& want) {
        if (got.size() != want.size()) return false;
        for (size_t i = 0; i < got.size(); ++i)
            if (std::abs(got[i] - want[i]) > 1) return false;
        return true;
    };
    struct Case {
        const char* what;
        std::function<void(Sprite&)> change;
    };
    const Case cases[] = {
        {"moved away", [](Sprite& u) { u.setPosition(160, 1000); }},
        {"hidden", [](Sprite& u) { u.setVisible(false); }},
        {"faded out", [](Sprite& u) { u.setOpacity(0); }},
        {"tinted black", [](Sprite& u) { u.setColor(Color3B(0, 0, 0)); }},
        {"taken away", [](Sprite& u) { u.removeFromParent(); }},
    };
    auto scene = runScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = create<Node>();
        scene->addChild(s);
        auto under = Sprite::create("sheet.png");  // 200 x 150 points at the centre
        ASSERT_NE(under, nullptr);
        under->setPosition(160, 284);
        s->addChild(under);
        s->addChild(LayerColor::create(Color3B(20, 60, 240), 150));
        auto over = Sprite::create("bt/btn.png");  // 40 x 20 points over the veil, low left
        ASSERT_NE(over, nullptr);
        over->setPosition(30, 20);
        s->addChild(over);
        // At rest: the kept copy is put back from the third frame on, and from the fourth the
        // frame is left as it is; it looks the same throughout.
        const unsigned long reusedBefore = r->veiledReuses(), stillBefore = r->stillFrames();
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(near(pixelAt(320, 568), veiled(picture)));
        EXPECT_GE(r->veiledReuses(), reusedBefore + 3);
        EXPECT_GE(r->stillFrames(), stillBefore + 2);
        c.change(*under);
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(near(pixelAt(320, 568), veiled(black)));
        EXPECT_GE(r->stillFrames(), stillBefore + 4);
        // What lies over the veil is asked for every frame: moved, it shows at once.
        EXPECT_TRUE(near(pixelAt(60, 1096), {200, 100, 50}));
        over->setPosition(30, 100);
        EXPECT_TRUE(near(pixelAt(60, 1096), veiled(black)));
        EXPECT_TRUE(near(pixelAt(60, 936), {200, 100, 50}));
        s->removeFromParent();
    }
}

TEST_F(SpriteTest, APreScaledCopyOfASheetsFrameIsThatFrameAloneStretched) {
    auto* r = dynamic_cast<SdlRenderer*>(&engine->renderer());
    ASSERT_NE(r, nullptr);
    // 80 x 60 px of colours that differ from pixel to pixel, opaque (drawn without blending).
    SDL_Surface* art = SDL_CreateRGBSurfaceWithFormat(0, 80, 60, 32, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(art, nullptr);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x) {
            auto* p = static_cast<uint8_t*>(art->pixels) + y * art->pitch + x * 3;
            p[0] = static_cast<uint8_t>(x * 3);
            p[1] = static_cast<uint8_t>(y * 4);
            p[2] = static_cast<uint8_t>((x / 16) * 50 + (y / 15) * 10);
        }
    ASSERT_EQ(IMG_SavePNG(art, (dir_ / "grad.png").string().c_str()), 0);
    // What the frame (inside the picture, with neighbours all round) looks like alone, stretched
    // to 64 x 48 px.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(art, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(art);
    ASSERT_NE(argb, nullptr);
    SDL_Surface* region = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* want = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_NONE);
    SDL_Rect frame{20, 10, 40, 30};
    ASSERT_EQ(SDL_BlitSurface(argb, &frame, region, nullptr), 0);
    ASSERT_EQ(SDL_SoftStretchLinear(region, nullptr, want, nullptr), 0);
    SDL_FreeSurface(region);
    SDL_FreeSurface(argb);

    auto scene = runScene();
    auto sprite = Sprite::create("grad.png", Rect(10, 5, 20, 15));  // the frame, in points
    ASSERT_NE(sprite, nullptr);
    sprite->setScale(1.6f);  // 64 x 48 px about the view's centre (320, 568)
    sprite->setPosition(160, 284);
    scene->addChild(sprite);
    for (int i = 0; i < 3; ++i) Director::getInstance().drawScene(*r);
    EXPECT_EQ(r->scaledCount(), 1u);
    const std::string path = (dir_ / "stretched.png").string();
    ASSERT_TRUE(engine->shot(path));
    SDL_Surface* shotRaw = IMG_Load(path.c_str());
    ASSERT_NE(shotRaw, nullptr);
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(shotRaw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(shotRaw);
    ASSERT_NE(shot, nullptr);
    int wrong = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const auto* got =
                static_cast<const uint8_t*>(shot->pixels) + (544 + y) * shot->pitch + (288 + x) * 4;
            const auto* exp = static_cast<const uint8_t*>(want->pixels) + y * want->pitch + x * 4;
            if (std::memcmp(got, exp, 4) != 0) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
    SDL_FreeSurface(shot);
    SDL_FreeSurface(want);
}

// --- pictures decoded on first use ---

TEST_F(SpriteTest, ASheetsFramesAreKnownBeforeTheirPixelsAndOnlyFramesInUseAreDecoded) {
    write("cards.plist", sheet(frameEntry("z01.png", "{{0,0},{200,300}}") +
                               frameEntry("s01.png", "{{200,0},{200,300}}")));
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames.addSpriteFramesWithFile("cards.plist"));
    EXPECT_EQ(frames.sheetPictures("cards.plist").size(), 2u);
    const SpriteFrame* back = frames.getSpriteFrame("z01.png");
    const SpriteFrame* face = frames.getSpriteFrame("s01.png");
    ASSERT_TRUE(back && face);
    // Each frame is a picture of its own: the frame and a margin within the 400 x 300 sheet.
    EXPECT_EQ(back->image->widthPx(), 202);
    EXPECT_EQ(back->image->heightPx(), 300);
    EXPECT_EQ(back->pixelRect, Rect(0, 0, 200, 300));
    EXPECT_EQ(face->image->widthPx(), 202);
    EXPECT_EQ(face->pixelRect, Rect(2, 0, 200, 300));
    EXPECT_FALSE(back->image->isDecoded());
    EXPECT_FALSE(face->image->isDecoded());
    EXPECT_EQ(Assets::cachedPixelBytes(), 0u);

    auto scene = runScene();
    auto s = Sprite::createWithSpriteFrameName("s01.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(100, 150));
    s->setPosition(160, 284);
    scene->addChild(s);
    EXPECT_FALSE(face->image->isDecoded());  // made and placed, not drawn
    // Without a window nothing is decoded ahead either.
    frames.decodeAhead("cards.plist");
    EXPECT_FALSE(face->image->isDecoding());
    EXPECT_FALSE(face->image->isDecoded());
    const std::string path = (dir_ / "shot.png").string();
    ASSERT_TRUE(engine->shot(path));
    // Drawn: the frame in use, not the one no sprite shows.
    EXPECT_TRUE(face->image->isDecoded());
    EXPECT_FALSE(back->image->isDecoded());
    SDL_Surface* raw = IMG_Load(path.c_str());
    ASSERT_NE(raw, nullptr);
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    // Scene (160, 284) is view pixel (320, 568), inside the frame.
    const uint8_t* p = static_cast<const uint8_t*>(shot->pixels) + 568 * shot->pitch + 320 * 4;
    EXPECT_EQ(Color3B(p[0], p[1], p[2]), Color3B(200, 100, 50));
    SDL_FreeSurface(shot);
    EXPECT_TRUE(logs.lines().empty());
    // Its sprite gone, the frame is let go (and decoded again when next drawn).
    s->removeFromParent();
    s.reset();
    frames.releaseUnheld();
    EXPECT_FALSE(face->image->isDecoded());
}

TEST_F(SpriteTest, AWindowsRendererGetsEachPictureAsItIsDecodedAlsoFromTheWorker) {
    std::vector<std::string> uploaded;
    Assets::setOnDecoded([&](Image& img) { uploaded.push_back(img.path()); });
    // A picture asked for by a sprite is decoded and handed over at once.
    auto btn = Assets::image("bt/btn.png");
    ASSERT_NE(btn, nullptr);
    EXPECT_TRUE(btn->isDecoded());
    EXPECT_EQ(uploaded, std::vector<std::string>{"bt/btn.png"});
    // A sheet decoded ahead is handed over when the frame loop collects it.
    write("cards.plist", sheet(frameEntry("z01.png", "{{0,0},{200,300}}")));
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("cards.plist"));
    auto back = Sprite::createWithSpriteFrameName("z01.png");  // a frame in use
    ASSERT_NE(back, nullptr);
    Image* img = back->getSpriteFrame().image.get();
    EXPECT_FALSE(img->isDecoded());
    SpriteFrameCache::getInstance().decodeAhead("cards.plist");
    EXPECT_TRUE(img->isDecoding());
    // Asking for the pixels waits for the decode under way; the same pixels as a decode here.
    SDL_Surface* px = img->surface();
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px->format->format, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(static_cast<const Uint32*>(px->pixels)[0], 0xFFC86432u);
    EXPECT_FALSE(img->isDecoding());
    // Decoded: the renderer can take it; a file's pixels can be freed and decoded again.
    EXPECT_TRUE(img->releasePixels());
    EXPECT_FALSE(img->isDecoded());
    EXPECT_NE(img->surface(), nullptr);
    Assets::setOnDecoded({});
}

TEST_F(SpriteTest, PicturesFetchedAheadDecodeOffTheMainThreadForAWindowAndOnlyOnce) {
    // Without a window's renderer nothing starts: pictures decode when first drawn.
    EXPECT_TRUE(Assets::prefetch({"bt/btn.png"}).empty());
    EXPECT_TRUE(Assets::decodedNames().empty());
    std::vector<std::string> uploaded;
    int heldTexture = 0;
    Assets::setOnDecoded([&](Image& img) {
        uploaded.push_back(img.path());
        img.texture = &heldTexture;  // as the window's renderer: it holds the pixels now
        img.releasePixels();
    });
    auto held = Assets::prefetch({"bt/btn.png", "bt/wide.png", "absent.png"});
    ASSERT_EQ(held.size(), 2u);
    // A sprite made meanwhile takes the picture under way without waiting for it.
    auto btn = Sprite::create("bt/btn.png");
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(btn->getContentSize(), Size(40, 20));
    EXPECT_TRUE(Assets::image("bt/btn.png")->isDecoding());
    Assets::finishDecoding();
    std::sort(uploaded.begin(), uploaded.end());
    EXPECT_EQ(uploaded, (std::vector<std::string>{"bt/btn.png", "bt/wide.png"}));
    EXPECT_TRUE(logs.has("image_load_error:absent.png"));
    // A scene change keeps what the caller holds for later.
    btn.reset();
    Assets::releaseUnused();
    EXPECT_EQ(Assets::cachedCount(), 2u);
    // Asked for again (the next deal), pictures the renderer holds are not decoded again.
    held = Assets::prefetch({"bt/btn.png", "bt/wide.png"});
    EXPECT_FALSE(Assets::image("bt/btn.png")->isDecoding());
    EXPECT_FALSE(Assets::image("bt/wide.png")->isDecoding());
    Assets::finishDecoding();
    EXPECT_EQ(uploaded.size(), 2u);
    for (const auto& img : held) img->texture = nullptr;
    Assets::setOnDecoded({});
}

TEST_F(SpriteTest, PicturesOfASceneMadeToSlideInDecodeOffTheMainThreadWhenItIsMade) {
    {
        // Without a window's renderer nothing changes: decoded when first drawn.
        DecodeWhileSliding sliding;
        EXPECT_FALSE(Assets::image("bt/btn.png")->isDecoding());
    }
    EXPECT_FALSE(Assets::image("bt/btn.png")->isDecoded());
    Assets::clearCache();
    std::vector<std::string> uploaded;
    Assets::setOnDecoded([&](Image& img) { uploaded.push_back(img.path()); });
    std::shared_ptr<Sprite> btn, wide;
    {
        DecodeWhileSliding sliding;
        {
            DecodeWhileSliding inner;  // a part of the scene made on its own
            btn = Sprite::create("bt/btn.png");
        }
        wide = Sprite::create("bt/wide.png");
        ASSERT_NE(btn, nullptr);
        ASSERT_NE(wide, nullptr);
        // Made with the size from the file; nothing decoded or started yet.
        EXPECT_EQ(btn->getContentSize(), Size(40, 20));
        EXPECT_FALSE(Assets::image("bt/btn.png")->isDecoded());
        EXPECT_FALSE(Assets::image("bt/btn.png")->isDecoding());
        EXPECT_TRUE(uploaded.empty());
    }
    // Both under way once the scene is made, and handed over when the frame loop collects them.
    EXPECT_TRUE(Assets::image("bt/btn.png")->isDecoding());
    EXPECT_TRUE(Assets::image("bt/wide.png")->isDecoding());
    Assets::finishDecoding();
    std::sort(uploaded.begin(), uploaded.end());
    EXPECT_EQ(uploaded, (std::vector<std::string>{"bt/btn.png", "bt/wide.png"}));
    // A file whose header reads but whose pixels do not: a sprite of its size that draws nothing,
    // and one line in the log once the worker gives up, however it is collected.
    std::ifstream whole(dir_ / "bt/btn.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(whole)), {});
    write("bt/broken.png", bytes.substr(0, 33));  // signature and header only
    std::shared_ptr<Sprite> broken;
    {
        DecodeWhileSliding sliding;
        broken = Sprite::create("bt/broken.png");
    }
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->getContentSize(), Size(40, 20));
    auto img = Assets::image("bt/broken.png");
    for (int spins = 0; img->isDecoding() && spins < 100000000; ++spins) Assets::collectDecoded();
    EXPECT_EQ(img->surface(), nullptr);
    EXPECT_EQ(img->surface(), nullptr);
    EXPECT_EQ(logs.count("image_load_error:bt/broken.png"), 1);
    // Afterwards a picture is decoded and handed over when it is asked for, as before.
    Assets::clearCache();
    uploaded.clear();
    btn = Sprite::create("bt/btn.png");
    EXPECT_EQ(uploaded, std::vector<std::string>{"bt/btn.png"});
    Assets::setOnDecoded({});
}

TEST_F(SpriteTest, PicturesDecodedAheadBeforeAWindowExistsAreHandedToItsRendererWhole) {
    // Started before any renderer takes pictures: nothing is handed over yet.
    Assets::decodeAhead({"bt/btn.png", "bt/wide.png", "absent.png"});
    EXPECT_EQ(Assets::cachedCount(), 2u);
    std::vector<std::string> uploaded;
    Assets::setOnDecoded([&](Image& img) {
        ASSERT_TRUE(img.isDecoded());
        EXPECT_EQ(static_cast<const Uint32*>(img.surface()->pixels)[0], 0xFFC86432u);
        uploaded.push_back(img.path());
    });
    // The window's renderer exists: a sprite of either finds it in the cache, and the wait
    // before the first frame hands both over, each once.
    auto btn = Sprite::create("bt/btn.png");
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(btn->getContentSize(), Size(40, 20));
    Assets::finishDecoding();
    std::sort(uploaded.begin(), uploaded.end());
    EXPECT_EQ(uploaded, (std::vector<std::string>{"bt/btn.png", "bt/wide.png"}));
    Assets::finishDecoding();
    EXPECT_EQ(uploaded.size(), 2u);
    EXPECT_TRUE(logs.has("image_load_error:absent.png"));
    Assets::setOnDecoded({});
}

TEST_F(SpriteTest, PicturesOnlyTheCacheHoldsGoWhenASceneGoes) {
    auto scene = runScene();
    scene->addChild(Sprite::create("bt/btn.png"));
    auto kept = Sprite::create("bt/wide.png");
    EXPECT_EQ(Assets::cachedCount(), 2u);
    auto next = eng::create<Scene>();
    Director::getInstance().replaceScene(next, Transition::SlideInFromRight, 0.5);
    scene.reset();
    engine->advance(0.6);
    // The old scene's button went with it; a picture still in use stays.
    EXPECT_EQ(Assets::cachedCount(), 1u);
    EXPECT_EQ(Assets::image("bt/wide.png"), kept->getSpriteFrame().image);
}

TEST(ImageSize, HeadersOfPngAndJpegFilesGiveTheSizeAndAnythingElseNone) {
    const fs::path dir = fs::temp_directory_path() / ("tavro_size_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 37, 23, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(IMG_SavePNG(s, (dir / "a.png").string().c_str()), 0);
    ASSERT_EQ(IMG_SaveJPG(s, (dir / "a.jpg").string().c_str(), 80), 0);
    SDL_FreeSurface(s);
    std::ofstream(dir / "junk.png") << "not a picture at all, long enough";
    std::ofstream(dir / "short.png") << "\x89PNG";
    int w = 0, h = 0;
    EXPECT_TRUE(readImageSize((dir / "a.png").string(), w, h));
    EXPECT_EQ(w, 37);
    EXPECT_EQ(h, 23);
    w = h = 0;
    EXPECT_TRUE(readImageSize((dir / "a.jpg").string(), w, h));
    EXPECT_EQ(w, 37);
    EXPECT_EQ(h, 23);
    for (const char* bad : {"junk.png", "short.png", "absent.png"})
        EXPECT_FALSE(readImageSize((dir / bad).string(), w, h)) << bad;
    fs::remove_all(dir);
}

TEST_F(SpriteTest, PreScaledCopiesStayWithinTheirByteBudgetDroppingTheLeastRecentlyDrawn) {
    auto* r = dynamic_cast<SdlRenderer*>(&engine->renderer());
    ASSERT_NE(r, nullptr);
    // Each copy is 160 x 80 px of four bytes: 51200 bytes; room for two.
    r->setScaledBudget(2 * 51200);
    auto scene = runScene();
    std::vector<std::shared_ptr<Sprite>> sprites;
    for (const char* f : {"bt/btn.png", "bt/btn_p.png", "bt/wide.png", "sheet.png"}) {
        auto s = Sprite::create(f, Rect(0, 0, 40, 20));  // 80 x 40 px, drawn at twice that
        ASSERT_NE(s, nullptr);
        s->setScale(2.0f);
        s->setVisible(false);
        scene->addChild(s);
        sprites.push_back(s);
    }
    // Shown one after another, each for a few frames: a copy is made for each in turn.
    for (auto& s : sprites) {
        s->setVisible(true);
        for (int i = 0; i < 3; ++i) Director::getInstance().drawScene(*r);
        s->setVisible(false);
        EXPECT_LE(r->scaledBytes(), 2u * 51200u);
    }
    EXPECT_EQ(r->scaledCount(), 2u);
    EXPECT_EQ(r->scaledBytes(), 2u * 51200u);
}
