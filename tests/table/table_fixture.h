// Shared set-up of the card-table tests: a headless engine with the card sheets, a running scene
// holding the table, a store in a fresh temporary folder, and helpers to read and drive the board.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/Store.h"
#include "manager/GameManager.h"
#include "table/Card.h"
#include "table/MemoryCardsDealer.h"
#include "table/PairRule.h"

namespace table {
/// A cell as a failure message shows it: (position, line).
inline void PrintTo(const Cell& c, std::ostream* os) {
    *os << "(" << c.position << ", " << c.line << ")";
}
}  // namespace table

namespace tabletest {

inline constexpr const char* kNormalSheet = "Quorvel-0001-default.plist";
inline constexpr const char* kSimpleSheet = "SimpleType-0001-default.plist";

/// The table with a deck order that a test can fix, and a hand on the COM's memory for set-ups;
/// it draws a board of its own, as the game core would hand it one.
class TestTable : public MemoryCardsDealer {
public:
    TestTable() { drawBoard(rules); }

    /// When not empty, the next board is dealt in exactly this order of face numbers.
    std::vector<int> fixedFaces;

    void stockShuffle(int count, int* faces) override {
        if (fixedFaces.empty()) {
            MemoryCardsDealer::stockShuffle(count, faces);
            return;
        }
        for (int i = 0; i < count; ++i) faces[i] = fixedFaces[static_cast<size_t>(i)];
    }
    void setRemembered(int position, int line, bool v) { rules.setRemembered({position, line}, v); }

    table::Board rules{eng::random32, [](const std::string& line) { eng::Log::write(line); }};
};

/// Counts "FLIPED" notices while it lives.
class FlipCounter {
public:
    FlipCounter() {
        id_ = eng::EventDispatcher::getInstance().addCustomListener("FLIPED", [this] { ++count; });
    }
    ~FlipCounter() { eng::EventDispatcher::getInstance().removeListener(id_); }
    int count = 0;

private:
    eng::ListenerId id_;
};

class TableTest : public ::testing::Test {
protected:
    void SetUp() override { open(1); }

    void TearDown() override {
        table = nullptr;
        scene.reset();
        engine.reset();
        GameManager::resetForTests();
        eng::useSystemRandom();
        eng::Store::getInstance().clear();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

    /// A fresh engine and table for a background type (1: 320 x 568, 2: 320 x 480).
    void open(int bgType) {
        table = nullptr;
        scene.reset();
        engine.reset();
        engine = std::make_unique<eng::HeadlessEngine>(640.0f, bgType == 1 ? 1136.0f : 960.0f);
        if (dir_.empty()) {
            std::string tmpl =
                (std::filesystem::temp_directory_path() / "tavro_table_XXXXXX").string();
            ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
            dir_ = tmpl;
        }
        eng::Store::getInstance().clear();
        eng::Store::getInstance().open((dir_ / "store.txt").string());
        GameManager::resetForTests();
        GameManager::getInstance()->setBgType(bgType);
        ASSERT_TRUE(eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kNormalSheet));
        ASSERT_TRUE(eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSimpleSheet));
        scene = eng::create<eng::Scene>();
        eng::Director::getInstance().runWithScene(scene);
        auto t = eng::create<TestTable>();
        ASSERT_NE(t, nullptr);
        table = t.get();
        scene->addChild(t);
        bgType_ = bgType;
    }

    /// Builds a board (seeded shuffle) of the current background type.
    void build(int count, bool simple = false, uint64_t seed = 1) {
        eng::seedRandom(seed);
        table->initStockCardWithCut(count, static_cast<Layout>(bgType_), simple);
    }

    /// Deals every line the way the match does (top line first, one line every 0.15 s) and lets
    /// the slides finish.
    void dealAll() {
        const float s = eng::Director::getInstance().getVisibleSize().width /
                        (table->getLineNum() == 6 ? 10.0f : 8.0f);
        for (int line = table->getLineNum() - 1; line >= 0; --line) {
            table->dealFieldCard(static_cast<int8_t>(line), s);
            engine->advance(0.15);
        }
        engine->advance(1.0);
    }

    static table::Cell cell(int position, int line) { return {position, line}; }
    /// The view location of a design point (what a finger there reports).
    static eng::Vec2 view(eng::Vec2 design) {
        return eng::Director::getInstance().convertToUI(design);
    }
    /// Touches the table at a design point.
    table::Cell touch(eng::Vec2 design) { return table->touchedFaceDownCard(view(design)); }

    /// The cell (position, line) of the first card with the face number, or (-1, -1).
    table::Cell findFace(int faceNumber, int skip = 0) const {
        for (int line = 0; line < table->getLineNum(); ++line)
            for (int pos = 0; pos < table->getLineCardCount(line); ++pos)
                if (table->getCard(pos, line)->getCardID() == faceNumber - 1 && skip-- == 0)
                    return cell(pos, line);
        return table::Cell{};
    }
    int gridIndexOf(table::Cell p) const { return table->gridIndexOf(p); }

    /// Every cell of the board as (position, line).
    std::vector<table::Cell> allCells() const {
        std::vector<table::Cell> out;
        for (int line = 0; line < table->getLineNum(); ++line)
            for (int pos = 0; pos < table->getLineCardCount(line); ++pos)
                out.push_back(cell(pos, line));
        return out;
    }

    std::unique_ptr<eng::HeadlessEngine> engine;
    std::shared_ptr<eng::Scene> scene;
    TestTable* table = nullptr;

private:
    std::filesystem::path dir_;
    int bgType_ = 1;
};

/// A card's side by tag, as a sprite.
inline eng::Sprite* side(Card* card, int tag) { return card->getChildByTag<eng::Sprite>(tag); }

}  // namespace tabletest
