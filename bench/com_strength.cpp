// How strong is the COM at each strength? Plays whole boards on the real card table, with the
// match's turn rules, between the COM and a reference seat, and prints a table:
//   - against a perfect-memory player (takes any known pair; otherwise turns an unseen card and
//     then its known partner, or another unseen card),
//   - against a random player (two random face-down cards),
//   - alone: the mean number of misses the COM makes clearing a board by itself.
// Lead alternates from board to board. Animations are not waited for: cell states change at once.
//
// Usage: com_strength [--boards N] [--seed S]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "manager/GameManager.h"
#include "table/MemoryCardsDealer.h"
#include "table/PairRule.h"

namespace {

constexpr int kSeatRef = 0;  // the person's seat in a match
constexpr int kSeatCom = 1;

enum class Reference {
    Perfect,
    Random
};

/// What the reference seat knows: the id of every face-down card that has been shown.
class Knowledge {
public:
    void reset() { known_.clear(); }
    void seen(int glid, int id) { known_[glid] = id; }
    void taken(int glid) { known_.erase(glid); }
    /// A known face-down pair, first card first in glid order.
    bool knownPair(int& a, int& b) const {
        std::map<int, int> firstOfKey;
        for (auto [g, id] : known_) {
            auto it = firstOfKey.find(pairKey(id));
            if (it != firstOfKey.end()) {
                a = it->second;
                b = g;
                return true;
            }
            firstOfKey[pairKey(id)] = g;
        }
        return false;
    }
    /// The known partner of a card, or -1.
    int partnerOf(int glid, int id) const {
        for (auto [g, other] : known_)
            if (g != glid && pairKey(other) == pairKey(id)) return g;
        return -1;
    }
    bool isKnown(int glid) const { return known_.count(glid) != 0; }

private:
    std::map<int, int> known_;
};

class Bench {
public:
    Bench() { table_ = eng::create<MemoryCardsDealer>(); }

    struct MatchResult {
        int comPairs = 0, refPairs = 0;
    };

    /// One board between the COM and a reference seat; lead 0 or 1 (the seat that moves first).
    MatchResult playMatch(int cards, int8_t strength, Reference ref, int lead) {
        newBoard(cards);
        MatchResult r;
        int current = lead;
        int turnCount = 0;
        int8_t streak = 0;
        while (table_->checkRemain(true)) {
            int chosen[2] = {-1, -1};
            int a, b;
            if (current == kSeatCom)
                comMove(strength, streak, turnCount, chosen, a, b);
            else
                refMove(ref, strength, turnCount, chosen, a, b);
            if (isPair(a, b)) {
                (current == kSeatCom ? r.comPairs : r.refPairs) += 1;
                table_->recieveMatchingCard(chosen, static_cast<int8_t>(current), 2);
                knowledge_.taken(chosen[0]);
                knowledge_.taken(chosen[1]);
                if (!table_->checkRemain(true)) break;
                ++streak;
                table_->checkMemory(strength, current == kSeatCom, turnCount);
            } else {
                table_->checkMemory(strength, current == kSeatCom, turnCount);
                table_->placeBackFieldCard(chosen);
                streak = 0;
                current = current == kSeatCom ? kSeatRef : kSeatCom;
                ++turnCount;
            }
        }
        endBoard();
        return r;
    }

    /// One board cleared by the COM alone (or the perfect reference when strength < 0); its misses.
    int playSolo(int cards, int8_t strength) {
        newBoard(cards);
        int misses = 0;
        int turnCount = 0;
        int8_t streak = 0;
        while (table_->checkRemain(true)) {
            int chosen[2] = {-1, -1};
            int a, b;
            if (strength >= 0)
                comMove(strength, streak, turnCount, chosen, a, b);
            else
                refMove(Reference::Perfect, 0, turnCount, chosen, a, b);
            if (isPair(a, b)) {
                table_->recieveMatchingCard(chosen, kSeatCom, 2);
                knowledge_.taken(chosen[0]);
                knowledge_.taken(chosen[1]);
                if (!table_->checkRemain(true)) break;
                ++streak;
                if (strength >= 0) table_->checkMemory(strength, true, turnCount);
            } else {
                ++misses;
                if (strength >= 0) table_->checkMemory(strength, true, turnCount);
                table_->placeBackFieldCard(chosen);
                streak = 0;
                ++turnCount;
            }
        }
        endBoard();
        return misses;
    }

private:
    void newBoard(int cards) {
        table_->initStockCardWithCut(4, cards, 1, false);
        knowledge_.reset();
    }
    void endBoard() {
        table_->reset(true);
        // Lets the engine drop the removed cards' turn-overs.
        eng::Director::getInstance().step(1.0);
    }

    int flip(int glid, int8_t player, int8_t strength, int turn) {
        const int id =
            table_->flipFieldCard(table_->getPointFromGlidPos(glid), player, strength, turn);
        if (id >= 0) knowledge_.seen(glid, id);  // the reference sees every card shown
        return id;
    }

    // The COM's move, in the order the match controller makes it.
    void comMove(int8_t strength, int8_t streak, int turn, int* chosen, int& a, int& b) {
        table_->comCardSelect(0, strength, streak, chosen);
        if (chosen[0] < 0) table_->comRandomCardSelect(0, strength, 0, chosen);
        a = flip(chosen[0], 1, strength, turn);
        if (chosen[1] < 0) {
            table_->comCardSelect(1, strength, streak, chosen);
            if (chosen[1] < 0) table_->comRandomCardSelect(1, strength, 0, chosen);
        }
        b = flip(chosen[1], 1, strength, turn);
    }

    std::vector<int> faceDown(int except, bool unseenOnly) const {
        std::vector<int> out;
        for (int line = 0; line < table_->getLineNum(); ++line)
            for (int pos = 0; pos < table_->getLineCardCount(line); ++pos) {
                if (table_->getCellState(pos, line) != 0) continue;
                const int g = table_->getGlidPosFromPoint(eng::Vec2(float(pos), float(line)));
                if (g == except || (unseenOnly && knowledge_.isKnown(g))) continue;
                out.push_back(g);
            }
        return out;
    }
    static int pick(const std::vector<int>& from) {
        return from.empty() ? -1 : from[eng::random32() % static_cast<uint32_t>(from.size())];
    }

    // A move of the reference seat, turning its cards as the person does (player 0).
    void refMove(Reference ref, int8_t strength, int turn, int* chosen, int& a, int& b) {
        if (ref == Reference::Random) {
            chosen[0] = pick(faceDown(-1, false));
            a = flip(chosen[0], 0, strength, turn);
            chosen[1] = pick(faceDown(chosen[0], false));
            b = flip(chosen[1], 0, strength, turn);
            return;
        }
        if (knowledge_.knownPair(chosen[0], chosen[1])) {
            a = flip(chosen[0], 0, strength, turn);
            b = flip(chosen[1], 0, strength, turn);
            return;
        }
        chosen[0] = pick(faceDown(-1, true));
        if (chosen[0] < 0) chosen[0] = pick(faceDown(-1, false));
        a = flip(chosen[0], 0, strength, turn);
        chosen[1] = knowledge_.partnerOf(chosen[0], a);
        if (chosen[1] < 0) chosen[1] = pick(faceDown(chosen[0], true));
        if (chosen[1] < 0) chosen[1] = pick(faceDown(chosen[0], false));
        b = flip(chosen[1], 0, strength, turn);
    }

    std::shared_ptr<MemoryCardsDealer> table_;
    Knowledge knowledge_;
};

struct Rates {
    int win = 0, draw = 0, loss = 0;
    void add(const Bench::MatchResult& r) {
        if (r.comPairs > r.refPairs)
            ++win;
        else if (r.comPairs == r.refPairs)
            ++draw;
        else
            ++loss;
    }
    void print(int n) const {
        std::printf("  %5.1f %5.1f %5.1f", 100.0 * win / n, 100.0 * draw / n, 100.0 * loss / n);
    }
};

}  // namespace

int main(int argc, char** argv) {
    int boards = 2000;
    uint64_t seed = 20240601;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--boards") == 0) boards = std::max(2, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--seed") == 0) seed = std::strtoull(argv[i + 1], nullptr, 10);
    }
    const auto started = std::chrono::steady_clock::now();
    eng::Log::setSink({});
    eng::seedRandom(seed);
    GameManager::getInstance()->setBgType(1);
    Bench bench;

    const std::map<int, double> perfectMisses = {{16, 4.4}, {20, 5.6}, {26, 7.5}, {30, 8.7}};

    std::printf("COM strength: %d boards per row, lead alternating, seed %llu\n", boards,
                static_cast<unsigned long long>(seed));
    std::printf(
        "win / draw / loss of the COM in %%; misses = mean misses clearing a board alone\n\n");
    std::printf(
        "cards str |  vs perfect memory  |      vs random      | misses (perfect ref; measured)\n");
    for (int cards : {16, 20, 26, 30}) {
        // The measured perfect-memory solo player, as a check on the quoted reference.
        double perfectSum = 0;
        for (int b = 0; b < boards; ++b) perfectSum += bench.playSolo(cards, -1);
        for (int8_t s = 0; s <= 4; ++s) {
            std::printf("%5d  %2d |", cards, s);
            if (cards != 26) {
                Rates vsPerfect, vsRandom;
                for (int b = 0; b < boards; ++b)
                    vsPerfect.add(bench.playMatch(cards, s, Reference::Perfect, b % 2));
                for (int b = 0; b < boards; ++b)
                    vsRandom.add(bench.playMatch(cards, s, Reference::Random, b % 2));
                vsPerfect.print(boards);
                std::printf(" |");
                vsRandom.print(boards);
            } else {
                std::printf("%-19s |%19s", "   (stage only)", "");
            }
            double misses = 0;
            for (int b = 0; b < boards; ++b) misses += bench.playSolo(cards, s);
            std::printf(" | %6.2f   (%.1f; %.2f)\n", misses / boards, perfectMisses.at(cards),
                        perfectSum / boards);
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("\n%.1f s\n", seconds);
    return 0;
}
