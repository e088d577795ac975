// A newcomer's journeys through the real program, driven headless through the scripted runner:
// launch, the title, each game type, play or back, and the title again; the listeners left behind,
// the music and effects asked for, the banner requests in the log and the store after each step.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/Player.h"

namespace e2e {
namespace {

const json& listeners(const json& d) { return d.at("listeners"); }

void expectTitleListenersOnly(const json& d) {
    // The title layer's own listeners (touch, back key and the word that there is no sound
    // device) and its menu's; nothing of a match survives.
    EXPECT_EQ(listeners(d).value("touch", -1), 2) << d.dump();
    EXPECT_EQ(listeners(d).value("keyboard", -1), 1) << d.dump();
    EXPECT_EQ(listeners(d).value("custom", -1), 1) << d.dump();
}

int storeInt(const json& d, const char* key, int def = 0) { return d.at("store").value(key, def); }

// Audio requests gathered over several dumps.
struct AudioLog {
    json calls = json::array();
    void add(const json& d) {
        if (d.contains("audio")) {
            for (const auto& c : d.at("audio")) { calls.push_back(c); }
        }
    }
    void clear() { calls = json::array(); }
};

// Plays the round on the board until its end display: every pair a person can see is taken,
// the COM plays its own turns.
json playRound(Player& p, AudioLog* audio = nullptr) {
    json d;
    for (int guard = 0; guard < 300; ++guard) {
        d = p.dump();
        if (audio) { audio->add(d); }
        const int phase = d.value("phase", -1);
        if (phase == kFinish || phase == kMatchResult) { return d; }
        if (phase == kPlayerTurn && d.value("inputEnabled", false)) {
            const auto pairs = p.pairsOnBoard(d);
            if (!pairs.empty()) {
                p.tapCard(pairs.front().first);
                p.tapCard(pairs.front().second);
                p.session.wait(0.6);
                continue;
            }
        }
        p.session.wait(0.25);
    }
    ADD_FAILURE() << "the round did not end: " << d.dump();
    return d;
}

// From a person's turn: back key, the pause menu's title button, and the title scene.
json backToTitleThroughPause(Player& p, AudioLog* audio = nullptr) {
    p.session.keyBack();
    json d = p.waitForPhase(kPause, 2.0);
    if (audio) { audio->add(d); }
    EXPECT_EQ(d.value("phase", -1), kPause);
    p.session.wait(0.6);  // the pause menu slides in
    p.tap(p.pauseButton(1));
    d = p.waitForScene("title");
    if (audio) { audio->add(d); }
    return d;
}

class Journey : public ::testing::Test {
protected:
    Session::Options options(int frameHeight = 1136) {
        Session::Options o;
        o.store = tmp.file("store.txt");
        o.log = tmp.file("log.txt");
        o.frameHeight = frameHeight;
        o.seed = 7;
        return o;
    }
    void writeStore(const std::string& text) {
        std::ofstream out(tmp.file("store.txt"));
        out << text;
    }
    TempDir tmp;
};

TEST_F(Journey, FreshPlayerTriesEveryGameTypeAndComesBack) {
    Player p(options());
    json d = p.waitForScene("title");
    ASSERT_EQ(d.value("scene", ""), "title") << p.session.stderrText();
    EXPECT_EQ(storeInt(d, "StartUpCount"), 1);
    EXPECT_TRUE(has(d.at("audio"), "music_play ogg/title.ogg loop=0")) << d.dump();
    EXPECT_TRUE(has(d.at("log"), "host_call:loadAdmobView"));
    EXPECT_EQ(d.at("title").value("overlayState", -1), 0);
    EXPECT_TRUE(d.at("title").value("menuEnabled", false));
    expectTitleListenersOnly(d);

    for (int type = 0; type <= 2; ++type) {
        SCOPED_TRACE("game type " + std::to_string(type));
        AudioLog audio;
        p.tapTitle(static_cast<TitleButton>(kType0 + type));
        d = p.waitForScene("main");
        audio.add(d);
        ASSERT_EQ(d.value("scene", ""), "main");
        EXPECT_EQ(d.value("gameType", -1), type);
        EXPECT_EQ(d.at("manager").value("gameType", -1), type);
        EXPECT_TRUE(has(d.at("log"), "host_call:hideBannerAd"));
        EXPECT_TRUE(has(audio.calls, "music_stop"));
        EXPECT_TRUE(has(audio.calls, "effect_preload audio/SE_throw.wav"));
        EXPECT_TRUE(has(audio.calls, "effect_preload audio/SE_flip.wav"));
        EXPECT_EQ(listeners(d).value("keyboard", -1), 1);
        EXPECT_EQ(listeners(d).value("custom", -1), 2);  // "READY_DONE" and "FLIPED"

        // The first visit of each type: a tutorial (stage mode, COM) or the start options (two people).
        if (type == 2) {
            d = p.waitForPhase(kOptionScreen, 2.0);
            ASSERT_EQ(d.value("phase", -1), kOptionScreen);
            p.tap(p.startOptionStart());
        } else {
            d = p.waitForPhase(kTutorial, 2.0);
            ASSERT_EQ(d.value("phase", -1), kTutorial);
            EXPECT_EQ(storeInt(d, "tutorialFlag"), type == 0 ? 1 : 3);
            p.tap(p.w() / 2, p.h() / 2);
        }
        d = p.waitForPhase(kPlayerTurn, 6.0);
        audio.add(d);
        ASSERT_EQ(d.value("phase", -1), kPlayerTurn) << d.dump();
        EXPECT_TRUE(has(audio.calls, "music_play ogg/main.ogg loop=1"));
        EXPECT_TRUE(has(audio.calls, "effect_play audio/SE_throw.wav"));  // the lines dealt

        // Take one pair, then give up through the pause menu.
        const int remain = d.value("remain", -1);
        const auto pairs = p.pairsOnBoard(d);
        ASSERT_FALSE(pairs.empty());
        p.tapCard(pairs.front().first);
        p.tapCard(pairs.front().second);
        p.session.wait(0.8);
        d = p.waitForPhase(kPlayerTurn, 2.0);
        audio.add(d);
        EXPECT_EQ(d.value("remain", -1), remain - 2);
        EXPECT_TRUE(has(audio.calls, "effect_play audio/matching.wav"));

        audio.clear();
        d = backToTitleThroughPause(p, &audio);
        ASSERT_EQ(d.value("scene", ""), "title");
        expectTitleListenersOnly(d);
        EXPECT_TRUE(has(audio.calls, "effect_unload audio/SE_throw.wav"));
        EXPECT_TRUE(has(audio.calls, "effect_unload audio/SE_flip.wav"));
        EXPECT_EQ(audio.calls.back(), "music_play ogg/title.ogg loop=0") << audio.calls.dump();
        EXPECT_EQ(storeInt(d, "StartUpCount"), type + 2);
        EXPECT_TRUE(d.at("title").value("menuEnabled", false));
    }
    const auto log = p.session.allLog();
    EXPECT_EQ(count(json(log), "host_call:loadAdmobView"), 1);
    EXPECT_EQ(count(json(log), "host_call:hideBannerAd"), 3);
    EXPECT_EQ(count(json(log), "host_call:showBannerAd"), 3);
    EXPECT_EQ(p.session.finish(), 0) << p.session.stderrText();
    // The store file itself holds what the dumps showed.
    const auto stored = readStoreFile(tmp.file("store.txt"));
    EXPECT_EQ(stored.at("StartUpCount"), "4");
    EXPECT_EQ(stored.at("tutorialFlag"), "3");
}

TEST_F(Journey, StageOneClearedIsStoredAndOpensTheStageSelect) {
    writeStore("tutorialFlag=3\n");
    Player p(options());
    p.waitForScene("title");
    p.tapTitle(kType0);
    p.waitForScene("main");
    json d = p.waitForPhase(kPlayerTurn, 6.0);
    ASSERT_EQ(d.value("stage", -1), 1);
    d = playRound(p);
    ASSERT_EQ(d.value("phase", -1), kFinish);
    EXPECT_EQ(storeInt(d, "ClearStage"), 1);
    EXPECT_TRUE(has(d.at("log"), "host_call:showBannerAd"));
    p.session.wait(0.6);
    p.tap(p.w() / 2, p.h() / 2);
    d = p.waitUntil(
        [](const json& j) {
            return j.value("stage", -1) == 2 && j.value("phase", -1) == kPlayerTurn;
        },
        6.0);
    EXPECT_EQ(d.value("stage", -1), 2);
    d = backToTitleThroughPause(p);
    expectTitleListenersOnly(d);

    // With a stage cleared, stage mode opens on the stage select.
    p.tapTitle(kType0);
    p.waitForScene("main");
    d = p.waitForPhase(kOptionScreen, 2.0);
    EXPECT_EQ(d.value("phase", -1), kOptionScreen);
    EXPECT_EQ(p.session.finish(), 0);
    EXPECT_EQ(readStoreFile(tmp.file("store.txt")).at("ClearStage"), "1");
}

TEST_F(Journey, AWholeMatchAgainstTheComEndsOnTheTitle) {
    writeStore("tutorialFlag=3\nFieldType=0\n");
    Player p(options());
    p.waitForScene("title");
    p.tapTitle(kType1);
    p.waitForScene("main");
    AudioLog audio;
    json d;
    for (int round = 0; round < 3; ++round) {
        d = playRound(p, &audio);
        if (d.value("phase", -1) == kMatchResult) { break; }
        ASSERT_EQ(d.value("phase", -1), kFinish);
        p.session.wait(0.6);
        p.tap(p.w() / 2, p.h() / 2);
        d = p.waitUntil([](const json& j) { return j.value("phase", -1) != kFinish; }, 3.0);
        audio.add(d);
        if (d.value("phase", -1) == kMatchResult) { break; }
    }
    ASSERT_EQ(d.value("phase", -1), kMatchResult) << d.dump();
    int won = 0;
    for (const auto& r : d.at("roundResults")) { won += r.get<int>() == 1; }
    EXPECT_GE(won, 2) << d.dump();
    p.session.wait(2.2);
    d = p.dump();
    audio.add(d);
    EXPECT_TRUE(has(audio.calls, "music_stop"));
    // Seeing every card, the person wins the match.
    EXPECT_TRUE(has(audio.calls, "effect_play ogg/victory.ogg")) << audio.calls.dump();
    // A touch on the result outside its buttons goes back to the title.
    p.tap(p.w() / 2, p.h() - 40);
    d = p.waitForScene("title");
    ASSERT_EQ(d.value("scene", ""), "title");
    expectTitleListenersOnly(d);
    EXPECT_EQ(storeInt(d, "StartUpCount"), 2);
    EXPECT_EQ(p.session.finish(), 0);
}

TEST_F(Journey, TwoPeopleFinishAMatch) {
    Player p(options());
    p.waitForScene("title");
    p.tapTitle(kType2);
    p.waitForScene("main");
    p.waitForPhase(kOptionScreen, 2.0);
    p.tap(p.startOptionStart());
    json d;
    for (int round = 0; round < 3; ++round) {
        d = playRound(p);
        if (d.value("phase", -1) == kMatchResult) { break; }
        ASSERT_EQ(d.value("phase", -1), kFinish) << d.dump();
        p.session.wait(0.6);
        p.tap(p.w() / 2, p.h() / 2);
        d = p.waitUntil([](const json& j) { return j.value("phase", -1) != kFinish; }, 3.0);
        if (d.value("phase", -1) == kMatchResult) { break; }
    }
    ASSERT_EQ(d.value("phase", -1), kMatchResult) << d.dump();
    // Each seat takes the whole board of the rounds it leads: 1-1, and the third round decides.
    EXPECT_EQ(d.value("roundIndex", -1), 2);
    const json& cards = d.at("roundCards");
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(cards[0][r].get<int>() + cards[1][r].get<int>(), 20) << d.dump();
    }
    p.session.wait(2.2);
    p.tap(p.w() / 2, p.h() - 40);
    d = p.waitForScene("title");
    ASSERT_EQ(d.value("scene", ""), "title");
    expectTitleListenersOnly(d);
    EXPECT_EQ(p.session.finish(), 0);
}

TEST_F(Journey, BackgroundAndForegroundInTheMiddleOfAMatchChangeNothing) {
    writeStore("tutorialFlag=3\n");
    Player p(options());
    p.waitForScene("title");
    p.tapTitle(kType0);
    p.waitForScene("main");
    json d = p.waitForPhase(kPlayerTurn, 6.0);
    const auto pairs = p.pairsOnBoard(d);
    ASSERT_GE(pairs.size(), 2u);
    // One card turned up, the time limit of stage 1 running.
    p.tapCard(pairs[0].first);
    p.session.wait(0.5);
    const json before = p.dump();
    p.session.send("background");
    p.session.wait(5.0);
    const json during = p.dump();
    EXPECT_FALSE(during.value("animating", true));
    p.session.send("foreground");
    const json after = p.dump();
    EXPECT_TRUE(after.value("animating", false));
    for (const json* j : {&during, &after}) {
        EXPECT_DOUBLE_EQ(j->value("time", -1.0), before.value("time", -2.0));
        for (const char* key :
             {"phase", "timeLeft", "remain", "missCount", "currentPlayer", "cards", "stage"}) {
            EXPECT_EQ(j->at(key), before.at(key)) << key;
        }
        EXPECT_EQ(j->at("music"), before.at("music"));
        EXPECT_TRUE(j->at("audio").empty()) << j->at("audio").dump();
    }
    // Play goes on: the second card of the pair is taken.
    p.tapCard(pairs[0].second);
    p.session.wait(0.8);
    d = p.dump();
    EXPECT_EQ(d.value("remain", -1), before.value("remain", -1) - 2);
    EXPECT_EQ(p.session.finish(), 0);
}

}  // namespace
}  // namespace e2e
