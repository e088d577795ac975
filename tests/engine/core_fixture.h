// Small helpers shared by the engine-core tests: a clean director per test, frame stepping in
// simulated time, taps at design points, probes that record what happened to them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Renderer.h"

namespace coretest {

inline constexpr double kFrame = 1.0 / 60.0;

/// A node that writes its lifecycle calls and draws into a shared journal.
template <class Base>
class ProbeOf : public Base {
public:
    std::string name;
    std::shared_ptr<std::vector<std::string>> journal =
        std::make_shared<std::vector<std::string>>();
    void onEnter() override {
        journal->push_back(name + ":enter");
        Base::onEnter();
    }
    void onExit() override {
        journal->push_back(name + ":exit");
        Base::onExit();
    }
    void onEnterTransitionDidFinish() override {
        journal->push_back(name + ":finish");
        Base::onEnterTransitionDidFinish();
    }
    void draw(eng::Renderer& r, const eng::Affine& world, uint8_t opacity) override {
        journal->push_back(name + ":draw:" + std::to_string(opacity));
        Base::draw(r, world, opacity);
    }
};
using Probe = ProbeOf<eng::Node>;
using ProbeLayer = ProbeOf<eng::Layer>;
using ProbeScene = ProbeOf<eng::Scene>;

template <class T>
std::shared_ptr<T> probe(const std::string& name,
                         std::shared_ptr<std::vector<std::string>> journal) {
    auto p = eng::create<T>();
    p->name = name;
    p->journal = std::move(journal);
    return p;
}

/// A renderer that records every image drawn and every fill (image nullptr; no pixels).
class RecordingRenderer : public eng::Renderer {
public:
    struct Call {
        const eng::Image* image;
        eng::Rect src;
        eng::Vec2 quad[4];
        eng::Color4B color;
    };
    std::vector<Call> calls;
    int frames = 0;
    void beginFrame() override { calls.clear(); }
    void drawImage(eng::Image& image, eng::Rect srcPx, const eng::Vec2 quad[4],
                   eng::Color4B color) override {
        Call c{&image, srcPx, {quad[0], quad[1], quad[2], quad[3]}, color};
        calls.push_back(c);
    }
    void fillRect(const eng::Vec2 quad[4], eng::Color4B color) override {
        Call c{nullptr, {}, {quad[0], quad[1], quad[2], quad[3]}, color};
        calls.push_back(c);
    }
    void endFrame() override { ++frames; }
    bool savePng(const std::string&) override { return false; }
    eng::Size outputSize() const override { return eng::Director::getInstance().getFrameSize(); }
    void resize(int, int) override {}
};

/// Each test starts from a clean headless engine: a 640 x 1136 view with the 320 x 568 design area.
class CoreTest : public ::testing::Test {
protected:
    eng::Director& dir = eng::Director::getInstance();
    eng::EventDispatcher& events = eng::EventDispatcher::getInstance();
    std::unique_ptr<eng::HeadlessEngine> engine;
    eng::LogCapture logs;

    void SetUp() override { engine = std::make_unique<eng::HeadlessEngine>(640, 1136); }
    void TearDown() override { engine.reset(); }

    /// Steps n frames of 1/60 s.
    void frames(int n) { engine->frames(n); }
    /// Runs a fresh scene and returns it.
    std::shared_ptr<eng::Scene> runScene(const std::string& name = "test") {
        auto s = eng::create<eng::Scene>();
        s->setSceneName(name);
        dir.runWithScene(s);
        return s;
    }
    /// Touches at design points, converted to view pixels on the way in as the backend's are.
    void touchBegan(float x, float y) { engine->touchBegan(x, y); }
    void touchMoved(float x, float y) { events.touchMoved(0, dir.convertToUI({x, y})); }
    void touchEnded(float x, float y) { engine->touchEnded(x, y); }
    void tap(float x, float y) { engine->tap(x, y); }
};

}  // namespace coretest
