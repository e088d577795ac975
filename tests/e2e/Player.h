// A player at the runner: knows where the title's buttons, the option frames' buttons and the
// cards are (from the dump and the art's sizes) and plays as a newcomer would.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "e2e/Runner.h"

namespace e2e {

// Phases of the match as the dump reports them.
enum MatchPhase {
    kDeal = 0,
    kPlayerTurn = 3,
    kComTurn = 4,
    kFinish = 5,
    kMatchResult = 6,
    kOptionScreen = 7,
    kPause = 8,
    kTutorial = 10
};

// Title buttons in the order the menu holds them.
enum TitleButton {
    kType0 = 0,
    kType1,
    kType2,
    kSettings,
    kSound,
    kHowTo
};

class Player {
public:
    explicit Player(const Session::Options& o)
        : session(o), height_(o.frameHeight > 960 ? 568.0 : 480.0) {}

    Session session;

    double w() const { return 320.0; }
    double h() const { return height_; }

    json dump() { return last = session.dump(); }

    /// Waits in steps until the dump satisfies pred or the time is up; returns the last dump,
    /// with "audio" and "log" holding everything requested and logged over the whole wait. A wait
    /// that runs out of time fails the test, saying what it waited for and where the game was.
    template <class Pred>
    json waitUntil(Pred pred, double maxSeconds, const std::string& what = "the awaited state",
                   double step = 0.1) {
        json d = dump();
        json audio = d.value("audio", json::array());
        json log = d.value("log", json::array());
        for (double t = 0; !pred(d) && t < maxSeconds; t += step) {
            session.wait(step);
            d = dump();
            for (const auto& a : d.value("audio", json::array())) { audio.push_back(a); }
            for (const auto& l : d.value("log", json::array())) { log.push_back(l); }
        }
        if (!pred(d)) {
            ADD_FAILURE() << "timed out after " << maxSeconds << " s waiting for " << what
                          << "; scene " << d.value("scene", "?") << ", phase "
                          << d.value("phase", -1) << ", input "
                          << (d.value("inputEnabled", false) ? "enabled" : "disabled");
        }
        d["audio"] = audio;
        d["log"] = log;
        last = d;
        return d;
    }
    json waitForScene(const std::string& name, double maxSeconds = 3.0) {
        return waitUntil(
            [&](const json& d) {
                return d.value("scene", "") == name && !d.value("inTransition", true);
            },
            maxSeconds, "the " + name + " scene");
    }
    json waitForPhase(int phase, double maxSeconds = 5.0) {
        return waitUntil(
            [&](const json& d) {
                return d.value("phase", -1) == phase && d.value("inputEnabled", false);
            },
            maxSeconds, "phase " + std::to_string(phase) + " with input enabled");
    }

    /// The centre of a title button, from the dump.
    std::pair<double, double> titleButton(TitleButton b) {
        const json& buttons = last.at("title").at("buttons");
        return {buttons.at(b).at("x").get<double>(), buttons.at(b).at("y").get<double>()};
    }
    void tapTitle(TitleButton b) {
        if (!last.contains("title")) { dump(); }
        const auto p = titleButton(b);
        session.tap(p.first, p.second);
    }

    // Points inside the option frames, which rest centred on the screen.
    std::pair<double, double> inSettingFrame(double fx, double fy) const {
        const auto fs = assetPointSize("frm/setting_frame.png");
        return {w() / 2 - fs.first / 2 + fx, h() / 2 - fs.second / 2 + fy};
    }
    /// Points inside the settings menu's frame (taller than the other option frames).
    std::pair<double, double> inSettingsMenu(double fx, double fy) const {
        const auto fs = assetPointSize("frm/setting_frame_tall.png");
        return {w() / 2 - fs.first / 2 + fx, h() / 2 - fs.second / 2 + fy};
    }
    std::pair<double, double> inPauseFrame(double fx, double fy) const {
        const auto fs = assetPointSize("frm/pause_frame2.png");
        return {w() / 2 - fs.first / 2 + fx, h() / 2 - fs.second / 2 + fy};
    }
    void tap(std::pair<double, double> p) { session.tap(p.first, p.second); }
    void tap(double x, double y) { session.tap(x, y); }

    /// The pause menu's button i (0 how-to, 1 title, 2 sound or retry, 3 resume).
    std::pair<double, double> pauseButton(int i) const {
        const auto fs = assetPointSize("frm/pause_frame2.png");
        const double a = i >= 2 ? -4.0 : 0.0;
        return inPauseFrame(fs.first / 2, (4 - i) * fs.second / 5 + a);
    }
    /// The start button of the two-player start options.
    std::pair<double, double> startOptionStart() const {
        const auto fs = assetPointSize("frm/setting_frame.png");
        return inSettingFrame(fs.first / 2, fs.second / 5 - 35);
    }
    /// The how-to pages' close button (top right of the frame's inner layout).
    std::pair<double, double> howToClose() const { return inSettingFrame(288 - 8, 405 - 8); }
    /// The settings menu's lower close control.
    std::pair<double, double> settingsClose() const { return inSettingsMenu(288.0 / 2, 28); }

    /// Face-down cards in play grouped by pair key.
    std::vector<std::pair<json, json>> pairsOnBoard(const json& d) const {
        std::map<int, std::vector<json>> byKey;
        for (const auto& c : d.at("cards")) {
            if (c.at("state").get<int>() != 0) { continue; }
            const int id = c.at("id").get<int>();
            byKey[id <= 51 ? id % 13 : id - 39].push_back(c);
        }
        std::vector<std::pair<json, json>> out;
        for (auto& [k, v] : byKey) {
            for (size_t i = 0; i + 1 < v.size(); i += 2) { out.emplace_back(v[i], v[i + 1]); }
        }
        return out;
    }
    void tapCard(const json& c) { session.tap(c.at("x").get<double>(), c.at("y").get<double>()); }

    /// From a person's turn, takes every pair on the board without a miss.
    json playPerfectly() {
        json d = waitForPhase(kPlayerTurn);
        for (int guard = 0; guard < 20; ++guard) {
            const auto pairs = pairsOnBoard(d);
            if (pairs.empty()) { break; }
            tapCard(pairs.front().first);
            tapCard(pairs.front().second);
            session.wait(0.6);
            d = dump();
            if (d.value("phase", -1) != kPlayerTurn) { break; }
        }
        return d;
    }

    /// Turns up two cards that do not pair.
    void missOnce(const json& d) {
        const auto pairs = pairsOnBoard(d);
        ASSERT_GE(pairs.size(), 2u);
        tapCard(pairs[0].first);
        tapCard(pairs[1].first);
    }

    json last;

private:
    double height_;
};

}  // namespace e2e
