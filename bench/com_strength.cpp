// How strong is the COM at each strength? Plays whole matches against the COM through the game's
// own core (match::Game, which the game scene plays too), with a reference player in the
// person's seat, and prints for each board size and strength:
//   - the COM's share of the pairs taken, with its 95 % interval,
//   - the COM's match win rate (best of three rounds, as the game plays it), with its 95 %
//     interval (Wilson), and the draw rate,
// against a perfect-memory player (takes any known pair; otherwise turns an unseen card and then
// its known partner, or another unseen card) and against a random player (two random face-down
// cards). The lead alternates from match to match. Nothing is drawn: every card the core turns
// lands at once and every pause it asks for is over at once.
//
// Usage: com_strength [--matches N] [--seed S]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "match/Game.h"
#include "table/Board.h"
#include "table/PairRule.h"

namespace {

using table::Board;
using table::Cell;
using table::CellState;

/// splitmix64: a small seeded generator, so that a run repeats exactly.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint32_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
    }
    int below(size_t n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }

private:
    uint64_t state_;
};

enum class Reference {
    Perfect,
    Random
};

/// What the reference seat knows: the id of every face-down card that has been shown.
class Knowledge {
public:
    void reset() { known_.clear(); }
    void seen(int g, int id) { known_[g] = id; }
    void taken(int g) { known_.erase(g); }
    /// A known face-down pair, first card first in grid order.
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
    int partnerOf(int g, int id) const {
        for (auto [other, otherId] : known_)
            if (other != g && pairKey(otherId) == pairKey(id)) return other;
        return -1;
    }
    bool isKnown(int g) const { return known_.count(g) != 0; }

private:
    std::map<int, int> known_;
};

struct MatchResult {
    int comPairs = 0, refPairs = 0;
    match::Winner winner = match::Winner::Nobody;
};

class Bench {
public:
    explicit Bench(uint64_t seed) : random_(seed) {}

    /// One match between the COM and a reference seat; lead 0 or 1 opens the first deal.
    MatchResult playMatch(int lines, int strength, Reference ref, int lead) {
        match::Game game([this] { return random_.next(); });
        match::Match& m = game.match();
        m.configure(match::GameType::VersusCom, strength, 1);
        m.setLines(lines);
        game.newDeal(lead);
        MatchResult r;
        for (;;) {
            playRound(game, ref, r);  // the core scores the round as it ends
            if (m.matchDecided()) break;
            game.newDeal(m.nextDeal(true, false));
        }
        r.winner = m.matchOutcome().winner;
        return r;
    }

private:
    /// What the core asked for and has not yet been given.
    struct Pending {
        std::deque<match::Cue> due;
        int landing = 0;
        bool personMoves = false;
        bool over = false;
        int lastCard = -1;
    };

    void playRound(match::Game& game, Reference ref, MatchResult& r) {
        game.layShuffled();
        knowledge_.reset();
        Pending p;
        take(game, game.dealt(), p, r);
        while (!p.over) {
            if (p.landing > 0) {
                --p.landing;
                take(game, game.flipLanded(), p, r);
            } else if (!p.due.empty()) {
                const match::Cue cue = p.due.front();
                p.due.pop_front();
                take(game, game.cue(cue), p, r);
            } else if (p.personMoves) {
                p.personMoves = false;
                refTurn(game, ref, p, r);
            } else {
                std::fprintf(stderr, "com_strength: the core waits for nothing\n");
                std::exit(1);
            }
        }
    }

    /// Carries out the core's orders: cards land, pauses pass, the reference sees every card.
    void take(const match::Game& game, const match::Orders& orders, Pending& p, MatchResult& r) {
        using Kind = match::Order::Kind;
        for (const match::Order& o : orders) {
            switch (o.kind) {
                case Kind::TurnUp:
                    p.lastCard = o.card;
                    if (o.card < 0) break;
                    ++p.landing;
                    knowledge_.seen(game.board().gridIndex(o.cells.front()), o.card);
                    break;
                case Kind::TakePair:
                    (o.seat == Board::kComSeat ? r.comPairs : r.refPairs) += 1;
                    for (const Cell c : o.cells) knowledge_.taken(game.board().gridIndex(c));
                    break;
                case Kind::After: p.due.push_back(o.cue); break;
                case Kind::PersonMoves: p.personMoves = true; break;
                case Kind::PlayOver: p.over = true; break;
                default: break;
            }
        }
    }

    std::vector<int> faceDown(const Board& board, int except, bool unseenOnly) const {
        std::vector<int> out;
        for (int line = 0; line < board.lineCount(); ++line)
            for (int pos = 0; pos < board.cardsInLine(line); ++pos) {
                if (board.record({pos, line}).state != CellState::FaceDown) continue;
                const int g = board.gridIndex({pos, line});
                if (g == except || (unseenOnly && knowledge_.isKnown(g))) continue;
                out.push_back(g);
            }
        return out;
    }
    int pick(const std::vector<int>& from) {
        return from.empty() ? -1 : from[static_cast<size_t>(random_.below(from.size()))];
    }

    /// Touches the card at a grid index; the card id it showed.
    int touch(match::Game& game, int g, Pending& p, MatchResult& r) {
        p.lastCard = -1;
        take(game, game.touched(game.board().cellAt(g)), p, r);
        return p.lastCard;
    }

    // The two cards of the reference seat, touched as the person touches them.
    void refTurn(match::Game& game, Reference ref, Pending& p, MatchResult& r) {
        const Board& board = game.board();
        int a = -1, b = -1;
        if (ref == Reference::Random) {
            a = pick(faceDown(board, -1, false));
            touch(game, a, p, r);
            b = pick(faceDown(board, a, false));
        } else if (knowledge_.knownPair(a, b)) {
            touch(game, a, p, r);
        } else {
            a = pick(faceDown(board, -1, true));
            if (a < 0) a = pick(faceDown(board, -1, false));
            const int id = touch(game, a, p, r);
            b = knowledge_.partnerOf(a, id);
            if (b < 0) b = pick(faceDown(board, a, true));
            if (b < 0) b = pick(faceDown(board, a, false));
        }
        touch(game, b, p, r);
    }

    Random random_;
    Knowledge knowledge_;
};

/// A proportion with its 95 % Wilson interval, in percent.
void printRate(int hits, int n) {
    const double z = 1.96;
    const double p = static_cast<double>(hits) / n;
    const double d = 1 + z * z / n;
    const double centre = (p + z * z / (2.0 * n)) / d;
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4.0 * n * n)) / d;
    std::printf(" %5.1f [%5.1f,%5.1f]", 100 * p, 100 * (centre - half), 100 * (centre + half));
}

/// A mean of per-match shares with its 95 % interval (normal), in percent.
void printShare(const std::vector<double>& shares) {
    const double n = static_cast<double>(shares.size());
    double sum = 0, sq = 0;
    for (double s : shares) sum += s;
    const double mean = sum / n;
    for (double s : shares) sq += (s - mean) * (s - mean);
    const double half = 1.96 * std::sqrt(sq / (n - 1) / n);
    std::printf(" %5.1f +-%4.1f", 100 * mean, 100 * half);
}

void printRow(Bench& bench, int lines, int strength, Reference ref, int matches) {
    std::vector<double> shares;
    int wins = 0, draws = 0;
    for (int k = 0; k < matches; ++k) {
        const MatchResult r = bench.playMatch(lines, strength, ref, k % 2);
        const int all = r.comPairs + r.refPairs;
        shares.push_back(all > 0 ? static_cast<double>(r.comPairs) / all : 0.5);
        wins += r.winner == match::Winner::Seat1 ? 1 : 0;
        draws += r.winner == match::Winner::Nobody ? 1 : 0;
    }
    printShare(shares);
    printRate(wins, matches);
    std::printf(" %5.1f", 100.0 * draws / matches);
}

}  // namespace

int main(int argc, char** argv) {
    int matches = 2000;
    uint64_t seed = 20240601;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--matches") == 0) matches = std::max(2, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--seed") == 0) seed = std::strtoull(argv[i + 1], nullptr, 10);
    }
    const auto started = std::chrono::steady_clock::now();
    Bench bench(seed);

    std::printf("COM strength: %d matches per row (best of three rounds), lead alternating, "
                "seed %llu\n",
                matches, static_cast<unsigned long long>(seed));
    std::printf("pairs = the COM's share of the pairs, %% +- 95 %% interval; win = the COM's "
                "match wins, %% [95 %% interval]; draw %%\n\n");
    std::printf("cards str |          vs perfect memory          |"
                "              vs random\n");
    std::printf("          |   pairs       win              draw  |"
                "   pairs       win              draw\n");
    for (int lines : {4, 5, 6}) {
        for (int s = 0; s <= 4; ++s) {
            std::printf("%5d  %2d |", Board::cardCount(lines, false), s);
            printRow(bench, lines, s, Reference::Perfect, matches);
            std::printf("  |");
            printRow(bench, lines, s, Reference::Random, matches);
            std::printf("\n");
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("\n%.1f s\n", seconds);
    return 0;
}
