#include "match/MatchVoice.h"

#include <algorithm>
#include <map>

#include "engine/Announce.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "match/MainScene.h"
#include "match/MatchTable.h"
#include "table/PairRule.h"
#include "ui/Announcements.h"
#include "ui/FrameParts.h"
#include "ui/GameObject.h"

namespace {

using say::Who;

// Who sits in a seat: the person and the COM, or two people; nobody is named in a stage.
Who seatOf(const match::MatchState& s, int seat) {
    if (s.isVersusCom) return seat == 0 ? Who::You : Who::Com;
    if (s.isStageMode) return Who::You;
    return seat == 0 ? Who::Player1 : Who::Player2;
}

// The cells of the board in reading order: the top line first, each from the left.
std::vector<match::CardCell> readingOrder(MainScene& m) {
    std::vector<match::CardCell> cells;
    if (m.view().dealer()) cells = match::boardCells(*m.view().dealer());
    std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
        return a.line != b.line ? a.line > b.line : a.pos < b.pos;
    });
    return cells;
}

// Seconds between two looks at the table.
constexpr float kLookInterval = 0.1f;

bool isTurnPhase(int phase) { return phase == match::PlayerTurn || phase == match::ComTurn; }

class MatchVoice {
public:
    explicit MatchVoice(std::weak_ptr<MainScene> match) : match_(std::move(match)) {}

    // Once a frame: what changed on the table since the last one is said.
    void watch() {
        auto m = match_.lock();
        // Nothing is said while the scene slides in: what it opens with comes after.
        if (!m || eng::Director::getInstance().isInTransition()) return;
        const match::MatchState& s = m->state();
        // Each deal is said once as it begins: the first, and one after an outcome or an option
        // screen (not the deal that goes on after the tutorial or the pause menu).
        if (s.phase == match::Finish || s.phase == match::MatchResult ||
            s.phase == match::OptionScreen)
            dealArmed_ = true;
        if (s.phase == match::Deal && dealArmed_) openDeal(s);
        watchTurn(s);
        if (m->view().dealer()) watchCards(*m, s);
        watchClock(s);
        if (s.phase != lastPhase_) {
            if (s.phase == match::Finish) sayRoundEnd(s);
            if (s.phase == match::MatchResult) sayMatchEnd(s);
        }
        lastPhase_ = s.phase;
    }

private:
    struct Seen {
        int state = 0;
        bool faceUp = false;
    };

    void openDeal(const match::MatchState& s) {
        dealArmed_ = false;
        cells_.clear();
        turnSaid_ = -1;
        previewSaid_ = false;
        clockSaid_ = s.timeLeft;
        if (s.isStageMode) {
            eng::Announcer::announce(say::stageStart(s.stageNumber, s.isTimeLimit,
                                                     s.isTimeLimit ? s.timeLimit : s.missLimit));
        } else {
            std::string text = opened_ ? std::string() : say::matchStart(s.isVersusCom) + " ";
            opened_ = true;
            eng::Announcer::announce(text + say::roundStart(s.roundIndex + 1));
        }
    }

    void watchCards(MainScene& m, const match::MatchState& s) {
        int upNow = 0, taken = 0, left = 0, number = 0;
        std::vector<std::pair<int, int>> turnedNow;  // place in reading order, card id
        for (const match::CardCell& c : readingOrder(m)) {
            ++number;
            if (!c.card) continue;
            const bool up = c.state >= 0 && match::isFaceUp(*c.card);
            Seen& was = cells_[c.gridIndex];
            if (up && !was.faceUp && isTurnPhase(s.phase))
                turnedNow.emplace_back(number, c.card->getCardID());
            if (c.state < 0 && was.state >= 0 && seenBoard_) ++taken;
            if (up) ++upNow;
            if (c.state >= 0) ++left;
            was = {c.state, up};
        }
        if (s.phase == match::Deal && upNow > 0 && !previewSaid_ && s.previewTime > 0) {
            previewSaid_ = true;
            eng::Announcer::announce(say::preview(static_cast<int>(s.previewTime + 0.5f)));
        }
        for (const auto& [place, id] : turnedNow) sayTurned(s, place, id);
        if (taken > 0) {
            eng::Announcer::announce(
                say::pair(!s.isStageMode, seatOf(s, s.currentPlayer), left));
        }
        seenBoard_ = true;
    }

    void sayTurned(const match::MatchState& s, int place, int id) {
        // The COM's card is named with its place: the player did not choose it.
        std::string text = s.phase == match::ComTurn ? say::comTurned(place, id) : say::turned(id);
        if (firstOfTurn_ < 0) {
            firstOfTurn_ = id;
        } else {
            // The second card shows whether the two pair; a pair is told when it is taken.
            if (!isPair(firstOfTurn_, id)) {
                const int left = s.isStageMode && !s.isTimeLimit
                                     ? std::max(0, s.missLimit - s.missCount - 1)
                                     : -1;
                text += ". " + say::miss(left);
            }
            firstOfTurn_ = -1;
        }
        eng::Announcer::announce(text);
    }

    void watchTurn(const match::MatchState& s) {
        if (!isTurnPhase(s.phase)) return;
        if (s.currentPlayer == turnSaid_) return;
        turnSaid_ = s.currentPlayer;
        firstOfTurn_ = -1;
        eng::Announcer::announce(say::turnOf(seatOf(s, s.currentPlayer)));
    }

    void watchClock(const match::MatchState& s) {
        if (!s.isStageMode || !s.isTimeLimit || s.timeLeft == clockSaid_) return;
        clockSaid_ = s.timeLeft;
        if (s.phase != match::PlayerTurn || s.timeLeft <= 0) return;
        if (s.timeLeft % 10 == 0 || s.timeLeft == 5)
            eng::Announcer::announce(say::secondsLeft(s.timeLeft));
    }

    void sayRoundEnd(const match::MatchState& s) {
        const auto assertive = eng::Urgency::Assertive;
        if (s.isStageMode) {
            if (s.isStageCleared == 1)
                eng::Announcer::announce(say::stageCleared(s.stageNumber), assertive);
            else if (s.isTimeLimit && s.timeLeft <= 0)
                eng::Announcer::announce(say::stageLostTime(), assertive);
            else
                eng::Announcer::announce(say::stageLostMisses(), assertive);
            return;
        }
        const int r = std::clamp<int>(s.roundIndex, 0, 2);
        const int a = s.roundCards[0][r], b = s.roundCards[1][r];
        if (s.roundWinners[r] == match::Winner::Nobody)
            eng::Announcer::announce(say::roundDrawn(r + 1, a), assertive);
        else if (s.roundWinners[r] == match::Winner::Seat0)
            eng::Announcer::announce(say::roundWon(r + 1, seatOf(s, 0), a, b), assertive);
        else
            eng::Announcer::announce(say::roundWon(r + 1, seatOf(s, 1), b, a), assertive);
    }

    void sayMatchEnd(const match::MatchState& s) {
        int wins[2] = {0, 0};
        for (const match::Winner w : s.roundWinners)
            if (w != match::Winner::Nobody) ++wins[match::seatOf(w)];
        const auto assertive = eng::Urgency::Assertive;
        if (wins[0] == wins[1])
            eng::Announcer::announce(say::matchDrawn(), assertive);
        else
            eng::Announcer::announce(say::matchWon(seatOf(s, wins[0] > wins[1] ? 0 : 1)),
                                     assertive);
    }

    std::weak_ptr<MainScene> match_;
    std::map<int, Seen> cells_;
    bool seenBoard_ = false, previewSaid_ = false;
    bool dealArmed_ = true, opened_ = false;
    int lastPhase_ = -1;
    int turnSaid_ = -1;
    int firstOfTurn_ = -1;
    int clockSaid_ = 0;
};

// The name of a button of the match by the menu that holds it and its tag.
std::string buttonName(MainScene& m, const eng::FocusTarget& t) {
    using B = say::Button;
    auto node = t.anchor();
    const eng::Node* parent = node ? node->getParent() : nullptr;
    const int menu = parent ? parent->getTag() : -1;
    if (menu == MainScene::kTagPassButton || t.id == MainScene::kTagPassButton)
        return say::button(B::Skip);
    if (menu == MainScene::kTagHelpButton || t.id == MainScene::kTagHelpButton)
        return say::button(B::Pause);
    if (parent && m.view().gameObject() && parent == m.view().gameObject())
        return m.state().isStageMode && m.state().isStageCleared == 1 ? say::button(B::NextStage)
                                                                       : say::button(B::GoOn);
    return t.id == 1 ? say::button(B::Retry) : say::button(B::BackToTitle);
}

// The start options' buttons by their tags, with the choices of the match being set up.
// The start options' buttons by their tags; the chosen one of a row is the one framed on screen.
std::string startOptionName(const match::MatchState& s, const eng::FocusTarget& t) {
    using say::Choice;
    const auto node = t.anchor();
    const bool chosen = node && node->getChildByTag(frameparts::kTagChosenFrame);
    const int id = t.id;
    switch (id) {
        case 10: return say::choice(Choice::BoardCards, 16, chosen);
        case 11: return say::choice(Choice::BoardCards, 20, chosen);
        case 12: return say::choice(Choice::BoardCards, 30, chosen);
        case 13: return say::choice(Choice::Seating, 0, chosen);
        case 14: return say::choice(Choice::Seating, 1, chosen);
        case 15: return say::button(say::Button::Start);
        default: return say::suitButton(id - 15, s.marks[id - 16]);
    }
}

}  // namespace

namespace voice {

void nameMatchTargets(std::vector<eng::FocusTarget>& targets, MainScene& m) {
    const std::vector<match::CardCell> cells = readingOrder(m);
    const int total = static_cast<int>(cells.size());
    for (eng::FocusTarget& t : targets) {
        if (!t.name.empty()) continue;
        if (m.state().phase == match::OptionScreen) {
            t.name = startOptionName(m.state(), t);
            continue;
        }
        auto node = t.anchor();
        const auto cell = std::find_if(cells.begin(), cells.end(), [&](const auto& c) {
            return c.card && c.card == node.get();
        });
        if (cell == cells.end()) {
            t.name = buttonName(m, t);
            continue;
        }
        int row = 1, column = 1;
        for (auto c = cells.begin(); c != cell; ++c) {
            ++column;
            if (c->line != (c + 1)->line) row += 1, column = 1;
        }
        const int faceUp = match::isFaceUp(*cell->card) ? cell->card->getCardID() : -1;
        t.name = say::cardFocus(static_cast<int>(cell - cells.begin()) + 1, total, row, column,
                                faceUp);
    }
}

}  // namespace voice

void addMatchVoice(const std::shared_ptr<MainScene>& match) {
    if (!match) return;
    // A tick of the scene's own, so that the scene holds no node it did not have. Ten looks a
    // second are soon enough for speech and leave a still table idle between them (a tick every
    // frame would keep the window drawing).
    auto v = std::make_shared<MatchVoice>(match);
    match->schedule([v](float) { v->watch(); }, "match_voice", kLookInterval);
}
