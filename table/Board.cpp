#include "table/Board.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <span>

#include "table/PairRule.h"

namespace table {

namespace {

// Remember base, per sighting; forget base, per elapsed turn, reduction per sighting.
const MemoryParams kMemoryTable[5] = {
    {25, 2, 70, 15, 10}, {55, 5, 55, 10, 10}, {75, 5, 40, 7, 10},
    {85, 7, 25, 5, 7},   {95, 10, 15, 5, 5},
};

constexpr int kPairKeys = 15;

// A run of the deck: up to index `last`, a card at an even index i shows face i + even and the
// card after it i + odd, the same rank in another suit.
struct DeckRun {
    int last, even, odd;
};
constexpr int kToTheEnd = std::numeric_limits<int>::max();
constexpr DeckRun kBigDeck[] = {{12, 1, 14}, {kToTheEnd, 27, 14}};
constexpr DeckRun kTwentyDeck[] = {{9, 1, 14}, {kToTheEnd, 17, 4}};
constexpr DeckRun kSixteenDeck[] = {{7, 1, 14}, {kToTheEnd, 19, 6}};

int runFace(int i, std::span<const DeckRun> runs) {
    for (const DeckRun& r : runs)
        if (i <= r.last) return i + (i % 2 == 0 ? r.even : r.odd);
    return -1;
}

// The face number of the i-th card of a deck of `count`: pairs of one rank in two suits, and on
// the big boards the two jokers last.
int deckFace(int i, int count) {
    if (count > 20) {
        if (i > 25) return i <= 27 ? 53 : 54;
        return runFace(i, kBigDeck);
    }
    return runFace(i, count == 20 ? std::span<const DeckRun>(kTwentyDeck) : kSixteenDeck);
}

}  // namespace

Board::Board(RandomSource random, LogSink log) : random_(std::move(random)), log_(std::move(log)) {}

const MemoryParams& Board::memoryParams(int strength) {
    return kMemoryTable[std::clamp(strength, 0, 4)];
}

void Board::log(const char* fmt, ...) const {
    if (!log_) return;
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n >= 0) log_(std::string(buf, static_cast<size_t>(std::min<int>(n, sizeof buf - 1))));
}

int Board::rollPercent() { return static_cast<int>(random_() % 100u) + 1; }

int Board::randomBelow(int n) {
    return n > 0 ? static_cast<int>(random_() % static_cast<uint32_t>(n)) : -1;
}

template <typename Fn>
void Board::forEachCell(Fn fn) {
    for (int line = 0; line < presentLines(); ++line)
        for (int pos = 0; pos < cellsInLine(line); ++pos) {
            const Cell cell{pos, line};
            fn(cell, records_[recordIndex(cell)]);
        }
}

// --- the deck ---

std::vector<int> Board::deckFaces(int count) {
    std::vector<int> faces;
    faces.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) faces.push_back(deckFace(i, count));
    return faces;
}

std::vector<int> Board::shuffledFaces(int count) {
    std::vector<int> deck = deckFaces(count);
    std::vector<int> faces;
    faces.reserve(deck.size());
    while (!deck.empty()) {
        const size_t j = random_() % static_cast<uint32_t>(deck.size());
        faces.push_back(deck[j]);
        deck.erase(deck.begin() + static_cast<std::ptrdiff_t>(j));
    }
    return faces;
}

void Board::lay(const std::vector<int>& faces) {
    // A board laid over an old one would overfill the lines.
    if (holdsCards()) clear();
    const int count = static_cast<int>(faces.size());
    lineCount_ = linesFor(count);
    remainCount_ = count;
    twentySix_ = count == 26;
    const int perLine = count > 20 ? 5 : 4;
    for (int i = 0; i < count; ++i) {
        const int line = twentySix_ ? (i <= 2 ? 0 : (i - 3) / 5 + 1) : i / perLine;
        lines_[line].push_back(faces[static_cast<size_t>(i)] - 1);
    }
}

void Board::clear() {
    for (auto& line : lines_) line.clear();
    for (auto& r : records_) r = CellRecord{};
}

// --- reading the board ---

bool Board::holdsCards() const {
    return std::any_of(std::begin(lines_), std::end(lines_),
                       [](const std::vector<int>& l) { return !l.empty(); });
}

int Board::presentLines() const { return std::clamp(lineCount_, 0, kMaxLines); }

int Board::cellsInLine(int line) const { return std::min(cardsInLine(line), kCellsPerLine); }

int Board::gridPitch() const { return lineCount_ == 4 ? 4 : std::max(lineCount_ - 1, 1); }

int Board::cardsInLine(int line) const {
    if (line < 0 || line >= kMaxLines) return 0;
    return static_cast<int>(lines_[line].size());
}

int Board::cardId(Cell c) const {
    if (c.line < 0 || c.line >= kMaxLines || c.position < 0 || c.position >= cardsInLine(c.line))
        return -1;
    return lines_[c.line][static_cast<size_t>(c.position)];
}

bool Board::hasRecord(Cell c) {
    return c.position >= 0 && c.position < kCellsPerLine && c.line >= 0 && c.line < kMaxLines;
}

CellRecord Board::record(Cell c) const {
    return hasRecord(c) ? records_[recordIndex(c)] : CellRecord{};
}

bool Board::holdsCard(Cell c) const {
    return c.line >= 0 && c.line < presentLines() && c.position >= 0 &&
           c.position < cellsInLine(c.line);
}

bool Board::anyLeft() const {
    for (int line = 0; line < presentLines(); ++line)
        for (int pos = 0; pos < cellsInLine(line); ++pos)
            if (records_[recordIndex({pos, line})].state != CellState::Taken) return true;
    return false;
}

int Board::gridIndex(Cell c) const {
    if (twentySix_) return c.line == 0 ? c.position : (c.line - 1) * 5 + 3 + c.position;
    return c.line * gridPitch() + c.position;
}

Cell Board::cellAt(int g) const {
    if (g == -1) log("get_point_func_call_error");
    if (twentySix_) {
        if (g <= 2) return {g, 0};
        return {(g - 3) % 5, (g - 3) / 5 + 1};
    }
    const int p = gridPitch();
    return {g % p, g / p};
}

// --- play ---

int Board::flip(Cell c, int player, int strength, int turn) {
    if (c.position < 0) {
        log("glid_point_error_2:%d,%d", c.position, c.line);
        return -1;
    }
    if (!holdsCard(c)) {
        log("glid_point_error_1:%d,%d", c.position, c.line);
        return -1;
    }
    CellRecord& r = records_[recordIndex(c)];
    if (r.state == CellState::Taken) log("flip_error line:%d pos:%d", c.line, c.position);
    r.state = CellState::FaceUp;
    // The COM looks harder at the cards it turns itself.
    const int gain = (player == kComSeat && strength > 0) ? 2 : 1;
    r.seenCount = static_cast<int8_t>(std::min(r.seenCount + gain, 127));
    r.lastSeenTurn = turn;
    return cardId(c);
}

int Board::claimFaceDown(int k) {
    int counted = 0;
    for (int line = 0; line < presentLines(); ++line) {
        for (int pos = 0; pos < cellsInLine(line); ++pos) {
            CellRecord& r = records_[recordIndex({pos, line})];
            if (r.state != CellState::FaceDown) continue;
            if (counted == k) {
                r.state = CellState::FaceUp;  // a second pick of the same turn must not take it
                return gridIndex({pos, line});
            }
            ++counted;
        }
    }
    return counted;
}

std::array<Cell, 2> Board::take(const int g[2]) {
    std::array<Cell, 2> taken{};
    bool any = false;
    for (int k = 0; k < 2; ++k) {
        const Cell c = cellAt(g[k]);
        if (c.position < 0 || !holdsCard(c)) continue;
        any = true;
        taken[static_cast<size_t>(k)] = c;
        CellRecord& r = records_[recordIndex(c)];
        r.state = CellState::Taken;
        r.seenCount = -1;
    }
    if (any) remainCount_ -= 2;
    return taken;
}

std::array<Cell, 2> Board::turnBack(const int g[2]) {
    std::array<Cell, 2> turned{};
    for (int k = 0; k < 2; ++k) {
        if (g[k] < 0) {
            log("place_back_pos_error");
            return turned;
        }
        const Cell c = cellAt(g[k]);
        if (!holdsCard(c)) {
            log("place_back_error");
            continue;
        }
        records_[recordIndex(c)].state = CellState::FaceDown;
        turned[static_cast<size_t>(k)] = c;
    }
    return turned;
}

bool Board::turnBack(Cell c) {
    if (!holdsCard(c)) return false;
    records_[recordIndex(c)].state = CellState::FaceDown;
    return true;
}

// --- the COM ---

void Board::updateMemory(int strength, int turn) {
    log("memory_check_called");
    const MemoryParams& m = memoryParams(strength);
    forEachCell([&](Cell c, CellRecord& r) {
        if (r.state == CellState::FaceUp) {
            const int chance = m.rememberBase + m.rememberPerSighting * r.seenCount;
            if (chance >= rollPercent()) {
                r.remembered = true;
                log("memory_succeed:%d,%d", c.line, c.position);
            }
            return;
        }
        if (!r.remembered) return;
        int elapsed = turn - r.lastSeenTurn;
        if (elapsed < 0) {
            log("passed_turn_error");
            elapsed = 0;
        }
        const int chance =
            m.forgetBase + m.forgetPerTurn * elapsed - m.forgetPerSighting * r.seenCount;
        if (chance >= rollPercent()) {
            r.remembered = false;
            log("foget_done:%d,%d", c.line, c.position);
        }
    });
}

bool Board::findRememberedPair(int chosen[2]) {
    int8_t count[kPairKeys] = {};
    int firstSeen[kPairKeys];
    std::fill(std::begin(firstSeen), std::end(firstSeen), -1);
    int found = -1;
    int rememberedDown = 0;
    forEachCell([&](Cell c, const CellRecord& r) {
        if (!r.remembered || r.state != CellState::FaceDown) return;
        ++rememberedDown;
        const int k = pairKey(cardId(c));
        if (k < 0) return;
        ++count[k];
        if (found >= 0) return;
        if (count[k] == 2) {
            chosen[0] = firstSeen[k];
            chosen[1] = gridIndex(c);
            found = k;
        } else {
            firstSeen[k] = gridIndex(c);
        }
    });
    log("memory_count_first_search:%d", rememberedDown);
    if (found < 0) return false;
    log("search_succeed_first_matching:%d", found);
    return true;
}

int Board::findRememberedPartner(int chosen[2]) {
    int key = -1;
    for (int line = 0; line < presentLines() && key < 0; ++line)
        for (int pos = 0; pos < cellsInLine(line) && key < 0; ++pos)
            if (records_[recordIndex({pos, line})].state == CellState::FaceUp)
                key = pairKey(cardId({pos, line}));
    if (key < 0) return -1;
    int partner = -1;
    forEachCell([&](Cell c, const CellRecord& r) {
        if (partner >= 0 || !r.remembered || r.state != CellState::FaceDown) return;
        if (pairKey(cardId(c)) != key) return;
        partner = gridIndex(c);
    });
    if (partner < 0) return -1;
    chosen[1] = partner;
    log("search_succeed_second_matching:%d", key);
    return partner;
}

int Board::pickUnremembered() {
    std::vector<int> candidates;
    candidates.reserve(kCells);
    forEachCell([&](Cell c, const CellRecord& r) {
        if (!r.remembered && r.state == CellState::FaceDown) candidates.push_back(gridIndex(c));
    });
    if (candidates.empty()) {
        log("search_error_in_no_memory");
        return -1;
    }
    return candidates[random_() % static_cast<uint32_t>(candidates.size())];
}

bool Board::comChoose(int which, int strength, int streak, int chosen[2]) {
    if (which == 0) {
        if (findRememberedPair(chosen)) {
            log("first_matching_found");
            return true;
        }
        if (strength <= 0) {
            const int k = randomBelow(remainCount_);
            chosen[0] = k < 0 ? -1 : claimFaceDown(k);
        } else {
            chosen[0] = pickUnremembered();
        }
        chosen[1] = -1;
        return false;
    }
    if (findRememberedPartner(chosen) >= 0) {
        log("second_matching_found");
        return true;
    }
    if (strength >= 2 || (strength == 1 && streak <= 1)) {
        log("search_no_memory");
        chosen[1] = pickUnremembered();
        return false;
    }
    const int k = randomBelow(remainCount_ - 1);
    chosen[1] = k < 0 ? -1 : claimFaceDown(k);
    return false;
}

void Board::comChooseRandom(int which, int chosen[2]) {
    if (which != 0) {
        log("cs_error : com_card_select_state==2");
        const int k = randomBelow(remainCount_ - 1);
        chosen[1] = k < 0 ? -1 : claimFaceDown(k);
        return;
    }
    log("cs_error : com_card_select_state==1");
    const int k = randomBelow(remainCount_);
    chosen[0] = k < 0 ? -1 : claimFaceDown(k);
    chosen[1] = -1;
}

void Board::setRemembered(Cell c, bool remembered) {
    if (hasRecord(c)) records_[recordIndex(c)].remembered = remembered;
}

}  // namespace table
