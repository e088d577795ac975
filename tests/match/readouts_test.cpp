// What the players must read stays in sight: at the moments where the panels, the stars, the
// buttons and the cards crowd together, no panel text's box meets a star, a button or a card,
// and no button lies over a card, on both screen heights, face to face, in every language.
#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/Image.h"
#include "lang/Lang.h"
#include "match/MatchDriver.h"

namespace {

using matchtest::MatchDriver;
using matchtest::seen;
using matchtest::Setup;

struct Box {
    std::string what;
    eng::Rect r;
};

eng::Rect sceneBox(const eng::Node& n) {
    const eng::Size s = n.getContentSize();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (eng::Vec2 c : {eng::Vec2(0, 0), eng::Vec2(s.width, 0), eng::Vec2(0, s.height),
                        eng::Vec2(s.width, s.height)}) {
        const eng::Vec2 p = n.convertToWorldSpace(c);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

bool shown(const eng::Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible() || n->getOpacity() == 0) return false;
    return true;
}

std::string describe(const eng::Rect& r) {
    std::ostringstream o;
    o << "(" << r.minX() << ", " << r.minY() << ")-(" << r.maxX() << ", " << r.maxY() << ")";
    return o.str();
}

/// The read-outs on screen now, and every clash among them.
struct Readouts {
    std::vector<Box> texts, stars, buttons, cards;

    explicit Readouts(MatchDriver& d) {
        MainScene& m = d.m();
        for (const auto& frame : m.view().parameterLayer()->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(frame.get());
            if (sprite && sprite->getSourceName() == "card/clear_star.png")
                stars.push_back({"star", sceneBox(*sprite)});
            for (const auto& c : frame->getChildren())
                if (auto* label = dynamic_cast<eng::Label*>(c.get()); label && shown(label))
                    texts.push_back({"\"" + label->getString() + "\"", sceneBox(*label)});
        }
        for (int tag :
             {MainScene::kTagPassButton, MainScene::kTagHelpButton, MainScene::kTagActionButton})
            if (eng::Node* menu = m.getChildByTag(tag); menu && shown(menu))
                for (const auto& item : menu->getChildren())
                    if (shown(item.get()))
                        buttons.push_back({"button " + std::to_string(tag), sceneBox(*item)});
        for (const auto& c : d.cells())
            if (c.card && c.state != -1 && shown(c.card))
                cards.push_back({"card " + std::to_string(c.gridIndex), sceneBox(*c.card)});
    }

    /// buttonsOverCards: also every button that lies over a card.
    std::vector<std::string> clashes(bool buttonsOverCards = true) const {
        std::vector<std::string> out;
        auto check = [&](const std::vector<Box>& a, const std::vector<Box>& b) {
            for (const auto& x : a)
                for (const auto& y : b)
                    if (overlap(x.r, y.r))
                        out.push_back(x.what + " " + describe(x.r) + " meets " + y.what + " " +
                                      describe(y.r));
        };
        check(texts, stars);
        check(texts, buttons);
        check(texts, cards);
        if (buttonsOverCards) check(buttons, cards);
        return out;
    }
};

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += "\n  " + x;
    return s;
}

Setup onScreen(Setup s, float frameHeight) {
    s.frameHeight = frameHeight;
    return s;
}

/// A two-player match with the start options chosen: lines 4, 5 or 6 (tags 10-12), face to face.
void startDuel(MatchDriver& d, int linesTag, bool faceToFace) {
    ASSERT_TRUE(d.waitForPhase(match::OptionScreen, 0.1));
    ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Options, linesTag));
    ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Options, faceToFace ? 14 : 13));
    ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Options, 15));
    ASSERT_TRUE(d.waitForPlayerInput(3.0));
}

/// A screen height and a language: the texts and the pictures of that language.
class Readout : public ::testing::TestWithParam<std::tuple<float, std::string_view>> {
protected:
    void SetUp() override {
        const std::string code(std::get<1>(GetParam()));
        ASSERT_TRUE(lang::setLanguage(code));
        eng::Assets::setLanguage(code == lang::kSource ? "" : code);
    }
    void TearDown() override {
        lang::setLanguage(lang::kSource);
        eng::Assets::setLanguage("");
    }
    static float frameHeight() { return std::get<0>(GetParam()); }
};

TEST_P(Readout, TheMatchResultAgainstTheCom) {
    MatchDriver d(onScreen(seen(1), frameHeight()));
    d.playUntilMatchResult();
    d.advance(2.5);
    Readouts r(d);
    EXPECT_EQ(r.texts.size(), 2u);
    EXPECT_GE(r.stars.size(), 2u);
    EXPECT_EQ(r.buttons.size(), 2u);  // rematch and title
    EXPECT_TRUE(r.clashes().empty()) << joined(r.clashes());
}

TEST_P(Readout, TheMatchResultFaceToFace) {
    MatchDriver d(onScreen(seen(2), frameHeight()));
    startDuel(d, 11, true);
    d.playUntilMatchResult();
    d.advance(2.5);
    Readouts r(d);
    EXPECT_EQ(r.texts.size(), 2u);
    EXPECT_GE(r.stars.size(), 2u);
    EXPECT_GE(r.buttons.size(), 2u);
    EXPECT_TRUE(r.clashes().empty()) << joined(r.clashes());
}

TEST_P(Readout, EveryBoardInPlay) {
    // Each board size, dealt and waiting for the first card, with a round won before it so that
    // a star stands in the panel row too.
    for (int lines : {10, 11, 12}) {
        for (bool f2f : {false, true}) {
            SCOPED_TRACE(std::to_string(lines - 6) + " lines" + (f2f ? " f2f" : ""));
            MatchDriver d(onScreen(seen(2), frameHeight()));
            startDuel(d, lines, f2f);
            d.m().view().parameterLayer()->updateWinData(0, 0, f2f);
            d.m().view().parameterLayer()->updateWinData(1, 0, f2f);
            d.advance(0.5);
            Readouts r(d);
            EXPECT_EQ(r.texts.size(), 2u);
            EXPECT_EQ(r.cards.size(), lines == 10 ? 16u : lines == 11 ? 20u : 30u);
            EXPECT_TRUE(r.clashes().empty()) << joined(r.clashes());
        }
    }
}

TEST_P(Readout, ThePreviewWithItsSkipButton) {
    // Stage 17 deals six lines and shows them all face up with the skip button, which keeps
    // below the lowest line on both screens.
    MatchDriver d(onScreen(MatchDriver::stage(17), frameHeight()));
    ASSERT_TRUE(d.openStage(17));
    d.advance(0.6);
    Readouts r(d);
    EXPECT_EQ(r.cards.size(), 26u);
    ASSERT_FALSE(r.buttons.empty());
    EXPECT_TRUE(r.clashes().empty()) << joined(r.clashes());
    // Skipped, it goes all the way down again.
    ASSERT_TRUE(d.tapMenuItem(MainScene::kTagPassButton));
    d.advance(0.3);
    Readouts after(d);
    for (const auto& b : after.buttons) {
        if (b.what != "button " + std::to_string(MainScene::kTagPassButton)) continue;
        EXPECT_LE(b.r.maxY(), 0.0f) << describe(b.r);
    }
}

TEST_P(Readout, ALostStageWithItsButtons) {
    MatchDriver d(onScreen(MatchDriver::stage(25), frameHeight()));
    ASSERT_TRUE(d.loseStageTwentyFive());
    d.advance(1.25);
    Readouts r(d);
    // The losing miss is one over the allowance: the count stops at it.
    EXPECT_NE(std::find_if(r.texts.begin(), r.texts.end(),
                           [](const Box& b) { return b.what == "\"1/1\""; }),
              r.texts.end());
    EXPECT_GE(r.buttons.size(), 2u);
    EXPECT_FALSE(r.cards.empty());
    EXPECT_TRUE(r.clashes().empty()) << joined(r.clashes());
}

TEST_P(Readout, TheTurnOrderBannerHidesNoCardThatTakesATouch) {
    // Six lines, the fullest board, against the COM (the person leads the first round) and for
    // two people in both seatings: the banner flies over the deal, and from the first frame a
    // card may be touched until the first card is turned no banner meets a card.
    struct Case {
        int gameType;
        bool f2f;
    };
    for (const Case c : {Case{1, false}, Case{2, false}, Case{2, true}}) {
        SCOPED_TRACE(std::to_string(c.gameType) + (c.f2f ? " f2f" : ""));
        matchtest::Setup s = onScreen(seen(c.gameType), frameHeight());
        s.ints[StoreKey::FieldType] = 2;
        MatchDriver d(s);
        if (c.gameType == 2) {
            ASSERT_TRUE(d.waitForPhase(match::OptionScreen, 0.1));
            ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Options, 12));
            ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Options, c.f2f ? 14 : 13));
            ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Options, 15));
            ASSERT_TRUE(d.waitForPhase(match::Deal, 1.0));
            d.advance(0.3);  // the prompt has gone
        }
        bool shownOnce = false;
        int playFrames = 0;
        for (int frame = 0; frame < 4 * 60; ++frame) {
            d.frames(1);
            eng::Node* banner = d.m().view().gameObject()->getChildByTag(GameObject::kTagMessage);
            shownOnce = shownOnce || banner;
            const bool play =
                d.m().state().phase == match::PlayerTurn && d.m().view().inputEnabled();
            if (!play) continue;
            ++playFrames;
            if (!banner) continue;
            for (const auto& cell : d.cells()) {
                if (!cell.card || cell.state != 0) continue;
                EXPECT_FALSE(overlap(sceneBox(*banner), sceneBox(*cell.card)))
                    << "banner over card " << cell.gridIndex << " in play";
            }
        }
        EXPECT_TRUE(shownOnce);
        EXPECT_GT(playFrames, 60);
    }
}

INSTANTIATE_TEST_SUITE_P(BothScreensEveryLanguage, Readout,
                         ::testing::Combine(::testing::Values(1136.0f, 960.0f),
                                            ::testing::ValuesIn(lang::languages())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) > 960 ? "Tall" : "Short") +
                                    "_" + std::string(std::get<1>(info.param));
                         });

}  // namespace
