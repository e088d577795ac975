// Keyboard play through the runner: the arrow keys move the focus ring, Enter and Space press what
// it is on. A stage and a match against the COM are played from the title with keys only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "e2e/Runner.h"
#include "table/PairRule.h"

namespace e2e {
namespace {

/// What the ring is on, by the dump: a card's grid index or a button's tag; null while hidden.
/// A card is said to be one, a button a button: the numbers alone could be either.
json focusOf(const json& d) {
    const json& f = d.at("focus");
    if (f.is_null()) return f;
    return f.at("kind") == "card" ? f.at("grid") : f.at("tag");
}

/// "card", "button", or "" while the ring is hidden.
std::string focusKind(const json& d) {
    const json& f = d.at("focus");
    return f.is_null() ? std::string() : f.at("kind").get<std::string>();
}

class Keys {
public:
    Keys(TempDir& dir, int frameHeight) : session(options(dir, frameHeight)) {}
    static Session::Options options(TempDir& dir, int frameHeight) {
        Session::Options o;
        o.store = dir.file("store.txt");
        o.log = dir.file("log.txt");
        o.frameHeight = frameHeight;
        o.seed = 3;
        return o;
    }

    void key(const std::string& name) { session.send("key " + name); }
    json dump() { return last = session.dump(); }
    json focus() { return focusOf(dump()); }

    // The arrows to try from a card towards another dx, dy points away: along the farther axis
    // first, an axis the cards already share left out, then the other arrows.
    static std::vector<std::string> arrowsTowards(double dx, double dy) {
        const std::string h = dx > 0 ? "right" : "left", v = dy > 0 ? "up" : "down";
        std::vector<std::string> order;
        if (std::fabs(dx) > 1) order.push_back(h);
        if (std::fabs(dy) > 1)
            order.insert(std::fabs(dy) >= std::fabs(dx) ? order.begin() : order.end(), v);
        for (const char* other : {"left", "right", "up", "down"})
            if (std::find(order.begin(), order.end(), other) == order.end()) order.push_back(other);
        return order;
    }

    // The card under the ring (face down, or the one just turned) and the card of the cell, from
    // a dump (null if absent).
    static std::pair<const json*, const json*> ringAndTarget(const json& d, int gridIndex) {
        const json& f = focusOf(d);
        const json* from = nullptr;
        const json* to = nullptr;
        for (const auto& c : d.at("cards")) {
            if (c.value("glid", -2) == f.get<int>() && c.value("state", -1) >= 0) from = &c;
            if (c.value("glid", -2) == gridIndex) to = &c;
        }
        return {from, to};
    }

    // Moves the ring onto the card of the cell with arrows, by where the cards lie; a key that
    // was already tried from a card is not tried again from it, so holes in the board cannot send
    // the ring round in circles.
    bool seekCard(int gridIndex) {
        std::set<std::pair<int, std::string>> tried;
        for (int step = 0; step < 80; ++step) {
            const json d = dump();
            if (!focusOf(d).is_number()) return false;
            const auto [from, to] = ringAndTarget(d, gridIndex);
            if (!from || !to) return false;
            if (from == to) return true;
            const int at = focusOf(d).get<int>();
            std::string chosen;
            for (const auto& k :
                 arrowsTowards((*to)["x"].get<double>() - (*from)["x"].get<double>(),
                               (*to)["y"].get<double>() - (*from)["y"].get<double>()))
                if (tried.insert({at, k}).second) {
                    chosen = k;
                    break;
                }
            if (chosen.empty()) return false;
            key(chosen);
        }
        return false;
    }

    // Takes one pair that is face down, by the cards' ids: a person who remembers everything.
    bool takeAPair() {
        std::map<int, int> seen;  // pair key -> grid index
        const json d = dump();
        for (const auto& c : d.at("cards")) {
            if (c.value("state", 1) != 0) continue;
            const int k = pairKey(c.value("id", -1));
            const auto it = seen.find(k);
            if (it == seen.end()) {
                seen[k] = c.value("glid", -1);
                continue;
            }
            if (!seekCard(it->second)) return false;
            key("enter");
            if (!seekCard(c.value("glid", -1))) return false;
            key("space");
            session.wait(0.6);
            return true;
        }
        return false;
    }

    Session session;
    json last;
};

class Keyboard : public ::testing::TestWithParam<int> {
protected:
    TempDir tmp;
};

TEST_P(Keyboard, AStageIsPlayedFromTheTitleWithKeysOnly) {
    Keys k(tmp, GetParam());
    k.session.wait(1);
    EXPECT_TRUE(k.focus().is_null());
    k.key("down");  // the ring shows on the first button: stage mode
    EXPECT_EQ(k.focus(), 20);
    EXPECT_EQ(focusKind(k.last), "button");
    k.key("enter");
    k.session.wait(1.5);
    json d = k.dump();
    ASSERT_EQ(d.value("scene", ""), "main");
    ASSERT_EQ(d.value("phase", -1), 10);  // the first stage's tutorial, in front
    EXPECT_EQ(focusOf(d), 1);             // on its page
    k.key("enter");
    k.session.wait(2.5);
    d = k.dump();
    ASSERT_EQ(d.value("phase", -1), 3);
    ASSERT_TRUE(focusOf(d).is_number());  // the ring went on to the cards
    EXPECT_EQ(focusKind(d), "card");
    for (int pairs = 0; pairs < 8; ++pairs) ASSERT_TRUE(k.takeAPair()) << k.last.dump();
    d = k.dump();
    EXPECT_EQ(d.value("remain", -1), 0);
    EXPECT_EQ(d.value("phase", -1), 5);
    EXPECT_EQ(d.at("store").value("ClearStage", 0), 1);
    k.session.wait(0.5);
    EXPECT_EQ(k.focus(), 20);  // on the outcome, which the next press takes away
    k.key("enter");
    k.session.wait(3);
    d = k.dump();
    EXPECT_EQ(d.value("stage", -1), 2);
    EXPECT_EQ(d.value("phase", -1), 3);
    EXPECT_EQ(d.value("remain", -1), 16);
    EXPECT_EQ(k.session.finish(), 0);
}

TEST_P(Keyboard, AMatchAgainstTheComIsPlayedToItsResultAndBackToTheTitleWithKeysOnly) {
    Keys k(tmp, GetParam());
    k.session.wait(1);
    k.key("up");  // shows on the stage button
    k.key("down");
    ASSERT_EQ(k.focus(), 21);  // COM
    k.key("space");
    bool sawResult = false;
    for (int step = 0; step < 400; ++step) {
        const json d = k.dump();
        if (d.value("scene", "") == "title" && sawResult) break;
        const int phase = d.value("phase", -1);
        if (phase == 10 || phase == 5) {
            k.key("enter");  // the tutorial page, a round's outcome
            k.session.wait(0.5);
        } else if (phase == 3 && d.value("currentPlayer", -1) == 0 &&
                   d.value("inputEnabled", false) && focusOf(d).is_number()) {
            ASSERT_TRUE(k.takeAPair()) << d.dump();
        } else if (phase == 6 && focusOf(d).is_number()) {
            sawResult = true;
            EXPECT_GE(d.value("roundIndex", 0), 1);  // two rounds at least were played
            // The retry and back buttons: the ring starts on retry (1); back (2) is to its right.
            EXPECT_EQ(focusOf(d), 1);
            k.key("right");
            EXPECT_EQ(k.focus(), 2);
            k.key("enter");
            k.session.wait(1);
        } else {
            k.session.wait(0.25);
        }
    }
    ASSERT_TRUE(sawResult);
    const json d = k.dump();
    EXPECT_EQ(d.value("scene", ""), "title");
    // Keyboard play carries on into the title: the ring is on its first button again.
    EXPECT_EQ(focusOf(d), 20);
    EXPECT_EQ(k.session.finish(), 0);
}

TEST_P(Keyboard, ArrowsGoToTheNearestTargetThatWayAndTheRingStaysOnTheCardJustTurned) {
    Keys k(tmp, GetParam());
    k.session.wait(1);
    k.key("down");
    k.key("down");
    ASSERT_EQ(k.focus(), 21);  // COM
    k.key("left");             // nothing lies to the left: the settings button is well below
    EXPECT_EQ(k.focus(), 21);
    k.key("down");
    k.key("down");
    ASSERT_EQ(k.focus(), 23);  // settings
    k.key("enter");
    k.session.wait(0.6);
    ASSERT_EQ(k.dump().at("title").value("overlayState", -1), 1);
    ASSERT_EQ(k.focus(), 20);  // the first strength
    k.key("down");
    k.key("right");
    ASSERT_EQ(k.focus(), 5);  // 20 cards
    k.key("down");            // the card faces' row, not the speeds below it
    EXPECT_TRUE(k.focus() == 7 || k.focus() == 8) << k.last.dump();
    k.key("down");
    EXPECT_GE(k.focus().get<int>(), 9);  // the speeds
    k.session.send("key back");
    k.session.wait(0.6);

    // Stage 1, past its tutorial: the ring stays on a card pressed.
    // To the stage button: up from the buttons below it, down from the how-to button above.
    for (int i = 0; i < 5 && k.focus() != 20; ++i) k.key(k.focus() == 24 ? "down" : "up");
    ASSERT_EQ(k.focus(), 20);
    k.key("enter");
    k.session.wait(1.5);
    k.key("enter");
    k.session.wait(2.5);
    json d = k.dump();
    ASSERT_EQ(d.value("phase", -1), 3);
    k.key("right");
    const int pressed = k.focus().get<int>();
    k.key("enter");
    d = k.dump();
    EXPECT_EQ(focusOf(d), pressed);
    for (const auto& c : d.at("cards"))
        if (c.value("glid", -2) == pressed) { EXPECT_EQ(c.value("state", 0), 1); }  // turned
    EXPECT_EQ(k.session.finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothDesignAreas, Keyboard, ::testing::Values(1136, 960),
                         [](const auto& info) { return "height" + std::to_string(info.param); });

TEST(KeyboardTitle, ATouchHidesTheRingAndActsAsItAlwaysDoes) {
    TempDir tmp;
    Keys k(tmp, 1136);
    k.session.wait(1);
    k.key("down");
    k.key("down");
    ASSERT_EQ(k.focus(), 21);
    // The settings button, touched: the settings open and the ring hides.
    k.session.tap(90, 106.5);
    k.session.wait(0.6);
    json d = k.dump();
    EXPECT_TRUE(focusOf(d).is_null());
    EXPECT_EQ(d.at("title").value("overlayState", -1), 1);
    // Back with an arrow, on the settings' first button; a press chooses that strength.
    k.key("left");
    EXPECT_EQ(k.focus(), 20);
    k.key("right");
    k.key("right");
    EXPECT_EQ(k.focus(), 22);
    k.key("enter");
    d = k.dump();
    EXPECT_EQ(d.at("store").value("ComStrength", -1), 2);
    // The close cross sits at the top right of the frame, above the last strength.
    for (int i = 0; i < 4; ++i) k.key("right");
    for (int i = 0; i < 4; ++i) k.key("up");
    EXPECT_EQ(k.focus(), 1);
    k.key("enter");
    k.session.wait(0.6);
    d = k.dump();
    EXPECT_EQ(d.at("title").value("overlayState", -1), 0);
    EXPECT_EQ(focusOf(d), 20);  // the menu again, from its first button
    EXPECT_EQ(k.session.finish(), 0);
}

}  // namespace
}  // namespace e2e
