// A player at the game scene: opens a match of a game type on a fresh store, finds the cards
// through the table and taps them at their design positions, presses buttons where they are drawn,
// and lets simulated time run.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/SceneChange.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Headless.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/Store.h"
#include "manager/AppPlatform.h"
#include "manager/AssetNames.h"
#include "manager/GameManager.h"
#include "match/MainScene.h"
#include "match/MatchTable.h"
#include "table/Card.h"
#include "table/MemoryCardsDealer.h"
#include "table/PairRule.h"
#include "ui/GameObject.h"
#include "ui/OptionLayer.h"
#include "ui/ParameterLayer.h"

namespace matchtest {

/// A host that records the requests it is sent (banner, full-screen advert, review page); a
/// phone's, with a store page, unless told otherwise.
class RecordingHost : public AppPlatform::Host {
public:
    RecordingHost(std::vector<std::string>* calls, bool storePage)
        : calls_(calls), storePage_(storePage) {}
    void call(const char* method) override { calls_->push_back(method); }
    bool hasStorePage() const override { return storePage_; }

private:
    std::vector<std::string>* calls_;
    bool storePage_;
};

/// How a match is opened.
struct Setup {
    int gameType = 0;
    float frameHeight = 1136;  ///< 1136: 320 x 568 (background 1); 960: 320 x 480 (background 2)
    uint64_t seed = 7;
    std::map<std::string, int> ints;    ///< stored integers before the scene is made
    std::map<std::string, bool> bools;  ///< stored booleans
    bool start = true;                  ///< create and run the scene at once
    bool storePage = true;              ///< the host has a store page (a phone's does)
};

/// A parameterised case's name for a game type.
inline std::string gameTypeName(const testing::TestParamInfo<int>& info) {
    switch (info.param) {
        case 0: return "StageMode";
        case 1: return "VersusCom";
        case 2: return "FaceToFace";
        default: return "GameType" + std::to_string(info.param);
    }
}

/// A Setup with the tutorials already seen, so play starts at once.
inline Setup seen(int gameType) {
    Setup s;
    s.gameType = gameType;
    s.ints[StoreKey::TutorialFlag] = 3;
    return s;
}

class MatchDriver {
public:
    explicit MatchDriver(const Setup& setup) : engine(640, setup.frameHeight), setup_(setup) {
        // A folder of its own, removed whole with the lock file the store leaves beside it.
        std::string folder =
            (std::filesystem::path(testing::TempDir()) / ("tavro_match_" + testName() + "_XXXXXX"))
                .string();
        if (::mkdtemp(folder.data()) == nullptr) ADD_FAILURE() << "no temporary folder";
        storeDir_ = folder;
        storePath_ = (storeDir_ / "store.txt").string();
        eng::Store& store = eng::Store::getInstance();
        store.clear();
        store.open(storePath_);
        for (const auto& [k, v] : setup.ints) store.setIntegerForKey(k, v);
        for (const auto& [k, v] : setup.bools) store.setBoolForKey(k, v);
        store.flush();
        eng::seedRandom(setup.seed);
        AppPlatform::setHost(std::make_unique<RecordingHost>(&hostCalls, setup.storePage));
        GameManager::resetForTests();
        GameManager::setNavigator(&sceneNavigator());
        GameManager* gm = GameManager::getInstance();
        gm->setBgType(setup.frameHeight > 960 ? 1 : 2);
        gm->setGameType(setup.gameType);
        eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(assets::kNormalCardSheet);
        eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(assets::kSimpleCardSheet);
        if (setup.start) start();
    }

    ~MatchDriver() {
        eng::Director::getInstance().reset();
        AppPlatform::setHost(nullptr);
        GameManager::resetForTests();
        GameManager::setNavigator(nullptr);
        eng::Store::getInstance().clear();
        std::error_code ec;
        std::filesystem::remove_all(storeDir_, ec);
        eng::useSystemRandom();
    }

    /// The running test's name as a file name part. The process id alone does not keep apart
    /// the stores of tests run side by side in the browser build, where every process has the
    /// same id.
    static std::string testName() {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "";
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.') c = '_';
        return name;
    }

    /// Creates the game scene and runs it (its entry handler runs at once).
    void start() {
        auto scene = MainScene::createScene();
        ASSERT_TRUE(scene);
        scene_ = scene.get();
        eng::Director::getInstance().runWithScene(scene);
    }

    /// The controller while the game scene runs, else nullptr.
    MainScene* main() const {
        eng::Scene* s = eng::Director::getInstance().getRunningScene();
        if (!s || s->getSceneName() != "main" || s->getChildren().empty()) return nullptr;
        return dynamic_cast<MainScene*>(s->getChildren().front().get());
    }
    MainScene& m() const { return *main(); }
    std::string sceneName() const {
        eng::Scene* s = eng::Director::getInstance().getRunningScene();
        return s ? s->getSceneName() : std::string();
    }

    void advance(double seconds) { engine.advance(seconds); }
    void frames(int n) { engine.frames(n); }
    /// Steps frame by frame until pred holds or maxSeconds have passed; true when it held. A wait
    /// that runs out of time fails the test, saying what it waited for and where the match was.
    bool waitFor(const std::function<bool()>& pred, double maxSeconds = 10.0,
                 const std::string& what = "the awaited state") {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60) + 1; ++i) {
            if (pred()) return true;
            engine.frames(1);
        }
        if (pred()) return true;
        ADD_FAILURE() << "timed out after " << maxSeconds << " s waiting for " << what << "; "
                      << where();
        return false;
    }
    bool waitForPhase(int8_t phase, double maxSeconds = 10.0) {
        return waitFor([&] { return main() && main()->state().phase == phase; }, maxSeconds,
                       "phase " + std::to_string(phase));
    }
    /// Waits until a person may turn cards.
    bool waitForPlayerInput(double maxSeconds = 10.0) {
        return waitFor(
            [&] {
                return main() && main()->state().phase == match::PlayerTurn &&
                       main()->view().inputEnabled();
            },
            maxSeconds, "a person's turn with input enabled");
    }
    /// Runs step while keepGoing holds, for at most maxSeconds of simulated time. A loop that runs
    /// out of time, or whose step fails fatally, stops and fails the test, saying what it played
    /// towards.
    bool repeatWhile(const std::function<bool()>& keepGoing, const std::function<void()>& step,
                     const std::string& what, double maxSeconds = 600.0) {
        const double end = eng::Director::getInstance().getTotalTime() + maxSeconds;
        while (keepGoing()) {
            if (testing::Test::HasFatalFailure()) return false;
            if (eng::Director::getInstance().getTotalTime() > end) {
                ADD_FAILURE() << "still not " << what << " after " << maxSeconds << " s; "
                              << where();
                return false;
            }
            const double before = eng::Director::getInstance().getTotalTime();
            step();
            // A step that lets no time pass would repeat for ever.
            if (eng::Director::getInstance().getTotalTime() == before) engine.frames(1);
        }
        return true;
    }
    /// Where the match is, for a failure message.
    std::string where() const {
        if (!main()) return "the game scene is not running";
        return "phase " + std::to_string(main()->state().phase) + ", input " +
               (main()->view().inputEnabled() ? "enabled" : "disabled") + ", player " +
               std::to_string(main()->state().currentPlayer);
    }

    // --- the board ---
    std::vector<match::CardCell> cells() const { return match::boardCells(*m().view().dealer()); }
    const match::CardCell* cell(int gridIndex) const {
        cells_ = cells();
        for (const auto& c : cells_)
            if (c.gridIndex == gridIndex) return &c;
        return nullptr;
    }
    /// Face-down pairs on the board, by grid index, in scan order of their first card.
    std::vector<std::pair<int, int>> pairPositions() const {
        std::vector<std::pair<int, int>> out;
        auto all = cells();
        std::vector<bool> used(all.size(), false);
        for (size_t i = 0; i < all.size(); ++i) {
            if (used[i] || all[i].state != 0 || !all[i].card) continue;
            for (size_t j = i + 1; j < all.size(); ++j) {
                if (used[j] || all[j].state != 0 || !all[j].card) continue;
                if (isPair(all[i].card->getCardID(), all[j].card->getCardID())) {
                    used[i] = used[j] = true;
                    out.emplace_back(all[i].gridIndex, all[j].gridIndex);
                    break;
                }
            }
        }
        return out;
    }
    /// Two face-down cards that do not pair (needs two pairs left).
    std::pair<int, int> missPositions() const {
        auto pairs = pairPositions();
        if (pairs.size() < 2) return {-1, -1};
        return {pairs[0].first, pairs[1].first};
    }
    /// A face-down card at the left edge of the board (clear of the menus drawn in the middle).
    int edgeCard() const {
        for (const auto& c : cells())
            if (c.state == 0 && c.pos == 0) return c.gridIndex;
        return -1;
    }
    /// Where the card of a cell is drawn now, in design points.
    eng::Vec2 cardPoint(int gridIndex) const {
        const match::CardCell* c = cell(gridIndex);
        return c && c->card ? match::centreInScene(*c->card) : eng::Vec2(-1, -1);
    }
    void tapCard(int gridIndex) { engine.tap(cardPoint(gridIndex)); }
    void tap(eng::Vec2 p) { engine.tap(p); }
    void keyBack() { engine.keyBack(); }

    // --- a turn, the way a person plays it ---
    /// Turns up a pair and lets the judging run.
    void takePair() {
        auto pairs = pairPositions();
        ASSERT_FALSE(pairs.empty());
        tapCard(pairs[0].first);
        advance(0.1);
        tapCard(pairs[0].second);
        advance(0.4);
    }
    /// Against the COM: the person takes every pair on their turns and moves on from every
    /// finish, until the match result is on display.
    void playUntilMatchResult() {
        repeatWhile([&] { return main() && m().state().phase != match::MatchResult; },
                    [&] {
                        if (m().state().phase == match::PlayerTurn && m().view().inputEnabled() &&
                            m().state().chosenCount == 0) {
                            takePair();
                        } else if (m().state().phase == match::Finish &&
                                   m().view().inputEnabled()) {
                            tap({160, 300});
                        } else {
                            frames(1);
                        }
                    },
                    "at the match result");
    }
    /// Turns up two cards that do not pair and waits until the turn has passed.
    void missTurn() {
        auto [a, b] = missPositions();
        ASSERT_GE(a, 0);
        tapCard(a);
        advance(0.1);
        tapCard(b);
        advance(0.4);  // both turned and judged
        const int32_t turns = m().state().turnCount;
        const bool stage = m().state().isStageMode;
        waitFor(
            [&] {
                return main() && (stage ? main()->state().chosenCount == 0
                                        : main()->state().turnCount != turns);
            },
            3.0, "the missed turn to pass");
    }

    /// Stage mode with the stage select up: taps stage n's icon and waits for its deal to begin.
    bool chooseStage(int n) {
        if (!waitForPhase(match::OptionScreen, 1.0)) return false;
        if (!tapFrameChild(OptionLayer::FrameTag::Options, 10 + n - 1)) return false;
        return waitForPhase(match::Deal, 1.0);
    }
    /// A Setup for stage n of stage mode, through the stage select (stage 1 starts directly).
    static Setup stage(int n) {
        Setup s = seen(0);
        s.ints[StoreKey::ClearStage] = n - 1;
        return s;
    }
    /// Stage 25 allows one miss. Opens it (the driver made with stage(25)), skips its preview and
    /// misses twice; true when the lost stage's outcome has come on display, 0.35 s after the
    /// second miss's cards were tapped.
    bool loseStageTwentyFive() {
        if (!openStage(25) || !tapMenuItem(MainScene::kTagPassButton) || !waitForPlayerInput(1.0))
            return false;
        missTurn();
        advance(0.4);
        auto [a, b] = missPositions();
        tapCard(a);
        tapCard(b);
        advance(0.35);
        if (main() && m().state().phase == match::Finish) return true;
        ADD_FAILURE() << "stage 25 is not lost after two misses; " << where();
        return false;
    }
    /// Opens stage n and waits until its play (or its preview) has begun.
    bool openStage(int n) {
        if (n > 1 && !chooseStage(n)) return false;
        return waitFor([&] { return m().state().phase != match::Deal || m().view().buttonBarUp(); },
                       3.0, "stage " + std::to_string(n) + " to begin");
    }

    // --- buttons ---
    /// The centre, in design points, of a child of a node.
    static eng::Vec2 worldCentre(const eng::Node& parent, const eng::Node& child) {
        return parent.convertToWorldSpace(child.getPosition());
    }
    /// Taps the item-th button of a menu of the scene (tags 3, 4, 5); false when absent or hidden.
    bool tapMenuItem(int menuTag, size_t item = 0) {
        eng::Node* menu = m().getChildByTag(menuTag);
        if (!menu || !menu->isVisible() || menu->getChildren().size() <= item) return false;
        std::vector<eng::Node*> items;
        for (const auto& c : menu->getChildren()) items.push_back(c.get());
        // Children come in draw order; the items were added in order at equal z.
        engine.tap(worldCentre(*menu, *items[item]));
        return true;
    }
    /// Taps a child (button) of one of the option layer's frames.
    bool tapFrameChild(OptionLayer::FrameTag frameTag, int childTag) {
        return tapFrameChild(OptionLayer::tagOf(frameTag), childTag);
    }
    bool tapFrameChild(int frameTag, int childTag) {
        eng::Node* frame = m().view().optionLayer()->getChildByTag(frameTag);
        if (!frame) return false;
        eng::Node* child = frame->getChildByTag(childTag);
        if (!child) return false;
        engine.tap(worldCentre(*frame, *child));
        return true;
    }

    /// The match dump as text.
    std::string dump() const {
        eng::JsonWriter w;
        w.beginObject();
        m().dumpState(w);
        w.endObject();
        return w.str();
    }

    /// The effects played so far (file names).
    static std::vector<std::string> effects() {
        std::vector<std::string> out;
        if (auto* a = eng::Audio::getInstance().nullBackend())
            for (const auto& c : a->calls)
                if (c.rfind("effect_play ", 0) == 0) out.push_back(c.substr(12));
        return out;
    }
    static int effectCount(const std::string& file) {
        int n = 0;
        for (const auto& e : effects()) n += e == file ? 1 : 0;
        return n;
    }

    /// Requests by their host method name, since the driver was made.
    int hostCount(const std::string& method) const {
        int n = 0;
        for (const auto& c : hostCalls) n += c == method ? 1 : 0;
        return n;
    }

    eng::HeadlessEngine engine;
    std::vector<std::string> hostCalls;

private:
    Setup setup_;
    std::filesystem::path storeDir_;
    std::string storePath_;
    eng::Scene* scene_ = nullptr;
    mutable std::vector<match::CardCell> cells_;
};

}  // namespace matchtest
