// A player who cannot see the screen: the program hears only what the game says aloud (the
// dump's "announcements", nothing else of it) and presses only keys. It clears the first stage
// from a fresh store, through the tutorial, and plays a match against the COM to its result.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "e2e/Runner.h"

namespace e2e {
namespace {

// What the ring says on a card: "Card 7 of 16, row 2, column 3, face down".
struct CardWords {
    int number = 0, total = 0, row = 0, column = 0;
};
bool readCardFocus(const std::string& line, CardWords& out) {
    return std::sscanf(line.c_str(), "Card %d of %d, row %d, column %d, face", &out.number,
                       &out.total, &out.row, &out.column) == 4;
}

// A card's name, "Seven of hearts" or "Red joker", alone or before ". No pair."; empty if the
// line is none.
std::string readCardName(const std::string& line) {
    static const std::set<std::string> kRanks = {"Ace", "Two", "Three", "Four", "Five",
                                                 "Six", "Seven", "Eight", "Nine", "Ten",
                                                 "Jack", "Queen", "King"};
    static const std::set<std::string> kSuits = {"spades", "hearts", "clubs", "diamonds"};
    const std::string name = line.substr(0, line.find(". No pair."));
    char rank[16] = {}, suit[16] = {};
    if (name == "Red joker" || name == "Black joker") return name;
    if (std::sscanf(name.c_str(), "%15s of %15s", rank, suit) == 2 && kRanks.count(rank) &&
        kSuits.count(suit) && name == std::string(rank) + " of " + suit)
        return name;
    return {};
}

// "The CPU turns card 5: seven of hearts": its place and the card.
bool readComTurned(const std::string& line, int& number, std::string& name) {
    const std::string head = "The CPU turns card ";
    const size_t colon = line.find(": ");
    if (line.rfind(head, 0) != 0 || colon == std::string::npos) return false;
    number = std::atoi(line.c_str() + head.size());
    name = line.substr(colon + 2, line.find(". No pair.") - colon - 2);
    return number > 0;
}

struct Place {
    int row = 0, column = 0;
};

class BlindPlayer {
public:
    explicit BlindPlayer(TempDir& dir) : session(options(dir)) {}

    static Session::Options options(TempDir& dir) {
        // The words it understands are English ones.
        return {dir.file("store.txt"), "", 1136, 7, {"--lang", "en"}, "C.UTF-8", ""};
    }

    // Lets time pass and listens: every line said since the last time.
    std::vector<std::string> listen(double seconds = 0.05) {
        session.wait(seconds);
        const json d = session.dump();
        std::vector<std::string> heard;
        for (const auto& a : d.value("announcements", json::array())) {
            const long long seq = a.value("seq", 0LL);
            if (seq <= lastSeq_) continue;
            // Fewer lines kept than were said: the player missed some, the test must say so.
            EXPECT_EQ(seq, lastSeq_ + 1) << "lines said faster than kept";
            lastSeq_ = seq;
            heard.push_back(a.value("text", ""));
        }
        for (const std::string& line : heard) hear(line);
        return heard;
    }

    void key(const std::string& k) { session.send("key " + k); }

    // Listens until a line that contains the words is said, for at most the seconds given.
    bool awaitLine(const std::string& words, double seconds) {
        for (double t = 0; t < seconds; t += 0.1)
            for (const auto& line : listen(0.1))
                if (line.find(words) != std::string::npos) return true;
        return false;
    }

    // Presses arrows until the ring names something that starts with the words.
    bool seekButton(const std::string& words) {
        if (focus_.rfind(words, 0) == 0) return true;
        for (const char* k : {"down", "down", "down", "down", "down", "down", "up", "up", "up", "up",
                              "up", "up", "up", "right", "right", "left", "left", "left"}) {
            key(k);
            listen();
            if (focus_.rfind(words, 0) == 0) return true;
        }
        return false;
    }

    // Moves the ring onto the card numbered n, by rows and columns.
    bool seekCard(int n) {
        // From a button back onto the cards, which lie above the buttons of the match.
        for (int i = 0; i < 3 && focusCard_ < 0; ++i) {
            key("up");
            listen();
        }
        if (perRow_ <= 0) return false;
        const Place want{(n - 1) / perRow_ + 1, (n - 1) % perRow_ + 1};
        std::set<std::pair<int, std::string>> tried;
        for (int step = 0; step < 60; ++step) {
            if (focusCard_ == n) return true;
            if (focusCard_ < 0) return false;
            const Place at = places_[focusCard_];
            std::vector<std::string> order;
            if (at.row < want.row) order.push_back("down");
            if (at.row > want.row) order.push_back("up");
            if (at.column < want.column) order.push_back("right");
            if (at.column > want.column) order.push_back("left");
            for (const char* other : {"down", "up", "right", "left"}) order.push_back(other);
            std::string chosen;
            for (const auto& k : order)
                if (tried.insert({focusCard_, k}).second) {
                    chosen = k;
                    break;
                }
            if (chosen.empty()) return false;
            key(chosen);
            listen();
        }
        return false;
    }

    // Turns the card numbered n and listens for its name.
    std::optional<std::string> turn(int n) {
        if (!seekCard(n)) return std::nullopt;
        lastTurned_.clear();
        key("enter");
        for (int i = 0; i < 20 && lastTurned_.empty(); ++i) listen(0.05);
        if (lastTurned_.empty()) return std::nullopt;
        known_[n] = lastTurned_;
        return lastTurned_;
    }

    // One turn of two cards, as a person with a perfect memory plays it.
    bool playTurn() {
        std::optional<std::pair<int, int>> pair = knownPair();
        int first = pair ? pair->first : unknownCard();
        if (first < 0) return false;
        const auto a = turn(first);
        if (!a) return false;
        int second = pair ? pair->second : -1;
        if (second < 0)
            for (const auto& [n, name] : known_)
                if (n != first && !taken_.count(n) && rankOf(name) == rankOf(*a)) second = n;
        if (second < 0) second = unknownCard();
        if (second < 0) return false;
        pairSaid_ = false;
        if (!turn(second)) return false;
        // A pair is taken in a moment; a miss stays up, then turns back.
        for (int i = 0; i < 20 && !pairSaid_; ++i) listen(0.05);
        if (pairSaid_) {
            taken_.insert(first);
            taken_.insert(second);
        } else {
            listen(1.2);
        }
        return true;
    }

    bool yourTurn() const { return yourTurn_; }
    const std::string& focus() const { return focus_; }
    const std::vector<std::string>& everything() const { return all_; }
    Session session;

private:
    // "Seven of hearts" -> "seven"; a joker pairs only with its own colour.
    static std::string rankOf(std::string name) {
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name.find("joker") != std::string::npos) return name;
        return name.substr(0, name.find(' '));
    }

    std::optional<std::pair<int, int>> knownPair() const {
        std::map<std::string, int> byRank;
        for (const auto& [n, name] : known_) {
            if (taken_.count(n)) continue;
            const auto it = byRank.find(rankOf(name));
            if (it != byRank.end()) return std::make_pair(it->second, n);
            byRank[rankOf(name)] = n;
        }
        return std::nullopt;
    }

    int unknownCard() const {
        for (int n = 1; n <= total_; ++n)
            if (!known_.count(n) && !taken_.count(n)) return n;
        return -1;
    }

    void hear(const std::string& line) {
        all_.push_back(line);
        CardWords c;
        if (readCardFocus(line, c)) {
            focusCard_ = c.number;
            total_ = c.total;
            places_[focusCard_] = {c.row, c.column};
            if (c.row > 1) perRow_ = (focusCard_ - c.column) / (c.row - 1);
            if (c.row == 1 && c.column > perRow_) perRow_ = c.column;
            focus_ = line;
            return;
        }
        if (const std::string name = readCardName(line); !name.empty()) {
            lastTurned_ = name;
            return;
        }
        int number = 0;
        std::string name;
        if (readComTurned(line, number, name)) {
            known_[number] = name;  // where the COM turned, and what
            comTurned_.push_back(number);
            return;
        }
        if (line.find("A pair for the CPU") == 0)
            for (int n : comTurned_) taken_.insert(n);
        if (line.find("A pair") == 0) pairSaid_ = true;
        if (line.find("turn.") != std::string::npos || line.find("A pair") == 0) comTurned_.clear();
        if (line == "Your turn.") yourTurn_ = true;
        if (line.find("'s turn.") != std::string::npos) yourTurn_ = false;
        if (line.find("Stage ") == 0 || line.find("Round ") == 0 || line.find("A match") == 0) {
            // A new deal: what was remembered of the last board is of no use.
            known_.clear();
            taken_.clear();
            yourTurn_ = false;
        }
        if (line.find("button") != std::string::npos || line.find("Page") == 0 ||
            line.find("Stage ") == 0) {
            focus_ = line;
            focusCard_ = -1;
        }
    }

    long long lastSeq_ = 0;
    std::string focus_;
    int focusCard_ = -1, total_ = 0, perRow_ = 0;
    std::map<int, Place> places_;
    std::map<int, std::string> known_;
    std::set<int> taken_;
    std::vector<int> comTurned_;  // this turn's cards of the COM
    std::string lastTurned_;
    bool pairSaid_ = false, yourTurn_ = false;
    std::vector<std::string> all_;
};

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

// Turns the pages of the tutorial in front until play begins.
bool throughTutorial(BlindPlayer& p) {
    if (!p.awaitLine("How to play", 4)) return false;
    for (int i = 0; i < 6 && !p.yourTurn(); ++i) {
        p.key("enter");
        p.awaitLine("Your turn.", 1.5);
    }
    return p.yourTurn();
}

bool heard(const BlindPlayer& p, const std::string& line) {
    for (const auto& l : p.everything())
        if (l == line) return true;
    return false;
}

TEST(BlindPlayer, ClearsTheFirstStageThroughTheTutorialHearingOnlyWhatIsSaid) {
    TempDir tmp;
    BlindPlayer p(tmp);
    ASSERT_TRUE(p.awaitLine("Title screen", 2)) << joined(p.everything());
    ASSERT_TRUE(p.seekButton("Stage mode button")) << joined(p.everything());
    p.key("enter");
    ASSERT_TRUE(throughTutorial(p)) << joined(p.everything());
    // The stage and its limit are said as its cards are dealt.
    EXPECT_TRUE(heard(p, "Stage 1. Time limit 180 seconds.")) << joined(p.everything());
    bool cleared = false;
    for (int turn = 0; turn < 40 && !cleared; ++turn) {
        ASSERT_TRUE(p.playTurn()) << joined(p.everything());
        for (const auto& line : p.everything()) cleared = cleared || line == "Stage 1 cleared!";
    }
    EXPECT_TRUE(cleared) << joined(p.everything());
    EXPECT_EQ(p.session.finish(), 0);
    EXPECT_EQ(readStoreFile(tmp.file("store.txt"))["ClearStage"], "1");
}

TEST(BlindPlayer, PlaysAMatchAgainstTheComToItsResultHearingOnlyWhatIsSaid) {
    TempDir tmp;
    BlindPlayer p(tmp);
    ASSERT_TRUE(p.awaitLine("Title screen", 2));
    ASSERT_TRUE(p.seekButton("Play against the CPU button")) << joined(p.everything());
    p.key("enter");
    ASSERT_TRUE(throughTutorial(p)) << joined(p.everything());
    EXPECT_TRUE(heard(p, "A match against the CPU, best of three. Round 1."))
        << joined(p.everything());
    std::string result;
    for (int step = 0; step < 600 && result.empty(); ++step) {
        p.listen(0.1);
        for (const auto& line : p.everything())
            if (line == "You win the match!" || line == "The CPU wins the match." ||
                line == "The match is a draw.")
                result = line;
        if (!result.empty()) break;
        const std::string& f = p.focus();
        if (f.rfind("Go on button", 0) == 0) {
            p.key("enter");  // a round's outcome: on to the next
            p.listen(0.5);
        } else if (p.yourTurn()) {
            ASSERT_TRUE(p.playTurn()) << joined(p.everything());
        }
    }
    EXPECT_FALSE(result.empty()) << joined(p.everything());
    EXPECT_EQ(p.session.finish(), 0);
}

}  // namespace
}  // namespace e2e
