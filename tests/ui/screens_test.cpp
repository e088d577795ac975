// Screenshots of every overlay screen over the table, for looking at by eye. They are written
// only when TAVRO_SHOT_DIR names a folder (tools/screens.sh sets it); otherwise the test skips.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "manager/AssetNames.h"
#include "ui/GameObject.h"
#include "ui/OptionLayer.h"
#include "ui/ParameterLayer.h"
#include "ui/shot_language.h"
#include "ui_fixture.h"

namespace {

const auto* const kShotLanguage =
    ::testing::AddGlobalTestEnvironment(new uitest::ShotLanguage);

/// The game scene's overlays over a table of face-down cards, the way the match stacks them.
struct Table {
    GameObject* messages = nullptr;
    ParameterLayer* panel = nullptr;
    OptionLayer* options = nullptr;
};

class Screens : public uitest::UiTest {
protected:
    void SetUp() override {
        const char* dir = std::getenv("TAVRO_SHOT_DIR");
        if (!dir || !*dir) GTEST_SKIP() << "TAVRO_SHOT_DIR is not set";
        outDir = dir;
        std::filesystem::create_directories(outDir);
    }

    /// A fresh game-like scene for a background type; cards lie face down when `cards`.
    Table table(int bg, bool cards = true) {
        open(bg);
        if (auto back =
                eng::Sprite::create(bg == 1 ? "bg/back_ground1.jpg" : "bg/back_ground2.jpg")) {
            back->setPosition(w / 2, h / 2);
            scene->addChild(back, -1);
        }
        if (cards && eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(
                         assets::kNormalCardSheet)) {
            // Five lines of four face-down cards, roughly where a deal of 20 puts them.
            const float s = w / 8, lineStep = (h - 128) / 5;
            for (int line = 0; line < 5; ++line)
                for (int pos = 0; pos < 4; ++pos)
                    if (auto card = eng::Sprite::createWithSpriteFrameName("z01.png")) {
                        card->setScale(0.9f * lineStep / card->getContentSize().height);
                        card->setPosition(s + 2 * s * pos, h / 2 + (line - 2) * lineStep);
                        scene->addChild(card, 0);
                    }
        }
        Table t;
        t.messages = add<GameObject>(1);
        t.panel = add<ParameterLayer>(1);
        t.panel->setIsShortSize(bg == 2);
        t.options = add<OptionLayer>(3);
        return t;
    }

    void shoot(const std::string& name) {
        const std::string path = (std::filesystem::path(outDir) / (name + ".png")).string();
        EXPECT_TRUE(engine->shot(path)) << path;
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }

    std::string outDir;
};

/// A match in progress: both panels with counts, the turn flag and a star.
void matchPanel(Table& t, bool faceToFace) {
    t.panel->renderParamData(0, 0, false);
    t.panel->renderParamData(1, 2, faceToFace);
    t.panel->renderFlag(0, faceToFace);
    t.panel->updateGainCardData(0, 6, false);
    t.panel->updateGainCardData(1, 4, false);
    t.panel->updateWinData(0, 0, faceToFace);
    t.panel->updateWinData(1, 0, faceToFace);
}

TEST_F(Screens, OptionScreens) {
    for (int bg : {1, 2}) {
        const std::string tail = bg == 1 ? "" : "_short";
        for (bool stage : {true, false}) {
            Table t = table(bg);
            if (stage) {
                t.panel->renderLimit(12, 0, 5);
                t.panel->popUpLimit(true);
            } else {
                matchPanel(t, false);
            }
            t.options->pauseMenu().open(true, stage);
            engine->advance(1.0);
            shoot(std::string(stage ? "pause_stage" : "pause_match") + tail);
        }
        for (int page : {0, 1, 10, 11}) {
            Table t = table(bg);
            t.options->howTo().open(page, page >= 10 || page == 0);
            engine->advance(1.0);
            shoot("howto_page" + std::to_string(page) + tail);
        }
        {
            Table t = table(bg, false);
            t.options->startOptions().open();
            t.messages->renderMessage(MessageKind::SetUpGame, 0);
            engine->advance(0.5);
            shoot("start_options" + tail);
            // Face-to-face chosen, player 1 on the next suit, board of six lines.
            eng::Node* f = t.options->getChildByTag(5);
            t.options->startOptions().press(sceneCentre(f->getChildByTag(14)));
            t.options->startOptions().press(sceneCentre(f->getChildByTag(12)));
            t.options->startOptions().showSuit(1, 3);
            engine->advance(0.1);
            shoot("start_options_chosen" + tail);
        }
        {
            Table t = table(bg, false);
            eng::Store::getInstance().setIntegerForKey(StoreKey::ClearStage, 3);
            t.options->stageSelect().open(3);
            t.messages->renderMessage(MessageKind::ChooseStage, 0);
            engine->advance(0.5);
            shoot("stage_select" + tail);
        }
        {
            Table t = table(bg, false);
            t.options->stageSelect().open(29);
            engine->advance(0.5);
            shoot("stage_select_all" + tail);
        }
        {
            Table t = table(bg, false);
            eng::Store::getInstance().setIntegerForKey(StoreKey::ComStrength, 3);
            eng::Store::getInstance().setBoolForKey(StoreKey::SimpleCardType, true);
            t.options->settings().open();
            engine->advance(1.0);
            shoot("settings" + tail);
        }
    }
}

TEST_F(Screens, MessagesFinishesAndResults) {
    for (int bg : {1, 2}) {
        const std::string tail = bg == 1 ? "" : "_short";
        for (int kind = 0; kind <= 4; ++kind) {
            Table t = table(bg);
            t.messages->renderMessage(static_cast<MessageKind>(kind), kind == 2 ? 3 : 1);
            engine->advance(0.5);
            shoot("message" + std::to_string(kind) + tail);
        }
        for (int kind = 0; kind <= 6; ++kind) {
            Table t = table(bg);
            t.messages->renderFinish(static_cast<FinishKind>(kind), kind == 5 ? 3 : 1);
            engine->advance(0.5);
            shoot("finish" + std::to_string(kind) + tail);
        }
        struct Result {
            const char* name;
            std::function<void(GameObject*)> show;
            double settle;
        };
        const std::vector<Result> results = {
            {"result_won", [](GameObject* g) { g->renderResult(1); }, 1.0},
            {"result_lost", [](GameObject* g) { g->renderResult(0); }, 3.0},
            {"result_draw", [](GameObject* g) { g->renderResult(-1); }, 3.0},
            {"result_last_stage", [](GameObject* g) { g->renderResult(11); }, 1.0},
            {"result_duel", [](GameObject* g) { g->renderDuelResult(1, 2, false); }, 1.0},
            {"result_duel_f2f", [](GameObject* g) { g->renderDuelResult(1, 1, true); }, 1.0},
            {"review_dialog", [](GameObject* g) { g->openReviewDialog(); }, 1.0},
        };
        for (const auto& r : results) {
            Table t = table(bg);
            r.show(t.messages);
            engine->advance(r.settle);
            shoot(r.name + tail);
        }
        {
            // The last stage cleared, and the review dialog the players' touch brings over it.
            Table t = table(bg);
            t.messages->renderResult(11);
            engine->advance(1.0);
            t.messages->openReviewDialog();
            engine->advance(1.0);
            shoot("review_dialog_last_stage" + tail);
        }
    }
}

TEST_F(Screens, StatusPanels) {
    for (int bg : {1, 2}) {
        const std::string tail = bg == 1 ? "" : "_short";
        {
            Table t = table(bg);
            matchPanel(t, false);
            t.panel->updateWinData(0, 1, false);
            t.panel->moveFlag(1, false);
            engine->advance(1.0);
            shoot("panel_match" + tail);
        }
        {
            // The match is decided: both panels show the totals over the match.
            Table t = table(bg, false);
            matchPanel(t, false);
            t.panel->updateWinData(0, 1, false);
            t.panel->updateGainCardData(0, 38, true);
            t.panel->updateGainCardData(1, 22, true);
            t.messages->renderResult(1);
            engine->advance(1.0);
            shoot("panel_match_totals" + tail);
        }
        {
            Table t = table(bg);
            t.panel->renderLimit(20, 0, 7);
            t.panel->updateLimit(3, 0);
            t.panel->popUpLimit(true);
            engine->advance(1.0);
            shoot("panel_stage_misses" + tail);
        }
        {
            Table t = table(bg);
            t.panel->renderLimit(180, 1, 12);
            t.panel->updateLimit(65, 1);
            t.panel->popUpLimit(true);
            engine->advance(1.0);
            shoot("panel_stage_time" + tail);
        }
        {
            Table t = table(bg);
            matchPanel(t, true);
            t.panel->updateWinData(1, 1, true);
            t.panel->moveFlag(1, true);
            t.messages->renderMessage(MessageKind::SuitGoesFirstFar, 2);
            engine->advance(0.6);
            shoot("face_to_face" + tail);
        }
    }
}

}  // namespace
