// Shared set-up of the overlay tests: a headless engine for one of the two screen heights, a
// running scene to hang the layers on, a store in a fresh temporary folder, and helpers to find
// nodes and touch them where a player would.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Store.h"
#include "manager/GameManager.h"

namespace uitest {

inline constexpr float kTol = 0.01f;

class UiTest : public ::testing::Test {
protected:
    void SetUp() override { open(1); }

    void TearDown() override {
        scene.reset();
        engine.reset();
        GameManager::resetForTests();
        eng::Store::getInstance().clear();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

    /// A fresh engine and empty running scene for a background type (1: 320 x 568, 2: 320 x 480).
    void open(int bgType) {
        scene.reset();
        engine.reset();
        engine = std::make_unique<eng::HeadlessEngine>(640.0f, bgType == 1 ? 1136.0f : 960.0f);
        if (dir_.empty()) {
            std::string tmpl =
                (std::filesystem::temp_directory_path() / "tavro_ui_XXXXXX").string();
            ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
            dir_ = tmpl;
        }
        // Every opening starts from a fresh installation.
        std::error_code ec;
        std::filesystem::remove(storePath(), ec);
        eng::Store::getInstance().clear();
        eng::Store::getInstance().open(storePath());
        GameManager::resetForTests();
        GameManager::getInstance()->setBgType(bgType);
        scene = eng::create<eng::Scene>();
        eng::Director::getInstance().runWithScene(scene);
        const eng::Size vs = eng::Director::getInstance().getVisibleSize();
        w = vs.width;
        h = vs.height;
    }

    /// Creates a layer of type T, adds it to the running scene and returns it.
    template <class T>
    T* add(int z = 0) {
        auto layer = eng::create<T>();
        EXPECT_NE(layer, nullptr);
        if (!layer) return nullptr;
        scene->addChild(layer, z);
        return layer.get();
    }

    std::string storePath() const { return (dir_ / "store.txt").string(); }

    /// The text stored under key in the store file on disk ("" when the file lacks the key).
    std::string storedInFile(const std::string& key) const {
        std::ifstream in(storePath());
        std::string line;
        while (std::getline(in, line))
            if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
        return "";
    }

    /// The scene point of a node's centre (its anchor).
    static eng::Vec2 sceneCentre(const eng::Node* n) {
        const eng::Size s = n->getContentSize();
        return n->convertToWorldSpace(
            {s.width * n->getAnchorPoint().x, s.height * n->getAnchorPoint().y});
    }
    /// The rectangle a node's content covers in scene space (axis-aligned, turns included).
    static eng::Rect sceneBox(const eng::Node* n) {
        const eng::Size s = n->getContentSize();
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (eng::Vec2 c : {eng::Vec2(0, 0), eng::Vec2(s.width, 0), eng::Vec2(0, s.height),
                            eng::Vec2(s.width, s.height)}) {
            const eng::Vec2 p = n->convertToWorldSpace(c);
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    /// True when two rectangles share more than an edge.
    static bool overlap(const eng::Rect& a, const eng::Rect& b) {
        return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() &&
               b.minY() < a.maxY();
    }
    /// The scene point of a point in a node's parent's space.
    static eng::Vec2 inParentToScene(const eng::Node* n, eng::Vec2 p) {
        return n->getParent() ? n->getParent()->convertToWorldSpace(p) : p;
    }
    /// A scene point just left of a node's bounding box, at its middle height.
    static eng::Vec2 justLeftOf(const eng::Node* n, float by = 1.0f) {
        const eng::Rect b = n->getBoundingBox();
        return inParentToScene(n, {b.minX() - by, b.midY()});
    }
    /// A scene point just above a node's bounding box, at its middle width.
    static eng::Vec2 justAbove(const eng::Node* n, float by = 1.0f) {
        const eng::Rect b = n->getBoundingBox();
        return inParentToScene(n, {b.midX(), b.maxY() + by});
    }

    /// A touch as the engine hands it to a scene's listener for a design point.
    static eng::Touch touchAt(eng::Vec2 design) {
        eng::Touch t;
        t.viewLocation = eng::Director::getInstance().convertToUI(design);
        return t;
    }

    std::unique_ptr<eng::HeadlessEngine> engine;
    std::shared_ptr<eng::Scene> scene;
    float w = 0, h = 0;

private:
    std::filesystem::path dir_;
};

/// The source file of a sprite child, or "" when absent or not a sprite.
inline std::string sourceOf(const eng::Node* parent, int tag) {
    if (!parent) return "";
    auto* s = parent->getChildByTag<eng::Sprite>(tag);
    return s ? s->getSourceName() : "";
}

/// The text of a label child, or "<none>".
inline std::string textOf(const eng::Node* parent, int tag) {
    if (!parent) return "<none>";
    auto* l = parent->getChildByTag<eng::Label>(tag);
    return l ? l->getString() : "<none>";
}

}  // namespace uitest
