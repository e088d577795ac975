#include "table/MemoryCardsDealer.h"

#include <algorithm>
#include <cmath>

#include "app/GameManager.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "table/PairRule.h"

namespace {

// Remember base, per sighting; forget base, per elapsed turn, reduction per sighting.
const MemoryCardsDealer::MemoryParams kMemoryTable[5] = {
    {25, 2, 70, 15, 10}, {55, 5, 55, 10, 10}, {75, 5, 40, 7, 10},
    {85, 7, 25, 5, 7},   {95, 10, 15, 5, 5},
};

constexpr int kPairKeys = 15;
constexpr float kFlipHalf = 0.15f;
constexpr float kSlideTime = 0.25f;

// A roll of 1-100.
int rollPercent() { return static_cast<int>(eng::random32() % 100u) + 1; }

// r mod n for a pick among n cards; -1 when there is nothing to pick from.
int randomBelow(int n) {
    return n > 0 ? static_cast<int>(eng::random32() % static_cast<uint32_t>(n)) : -1;
}

eng::Size visibleSize() { return eng::Director::getInstance().getVisibleSize(); }

}  // namespace

const MemoryCardsDealer::MemoryParams& MemoryCardsDealer::memoryParams(int strength) {
    return kMemoryTable[std::clamp(strength, 0, 4)];
}

bool MemoryCardsDealer::init() {
    if (!Dealer::init()) return false;
    lineNum = 5;
    const bool tall = GameManager::getInstance()->getBgType() == 1;
    setContentSize(eng::Size(320.0f, tall ? 568.0f : 480.0f));
    clearCells();
    for (auto& line : lineCards) line.clear();
    return true;
}

void MemoryCardsDealer::clearCells() {
    for (int i = 0; i < kCells; ++i) {
        cellState[i] = 0;
        seenCount[i] = 0;
        lastSeenTurn[i] = -1;
        remembered[i] = false;
    }
}

void MemoryCardsDealer::reset(bool) {
    removeAllChildren(true);
    clearCells();
    for (auto& line : lineCards) line.clear();
}

// --- the deck ---

void MemoryCardsDealer::stockShuffle(int count, int* faces, int8_t) {
    std::vector<int> list;
    list.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const bool even = i % 2 == 0;
        int n;
        if (count > 20) {
            if (i <= 12)
                n = even ? i + 1 : i + 14;
            else if (i <= 25)
                n = even ? i + 27 : i + 14;
            else
                n = i <= 27 ? 53 : 54;
        } else if (count == 20) {
            n = i <= 9 ? (even ? i + 1 : i + 14) : (even ? i + 17 : i + 4);
        } else {
            n = i <= 7 ? (even ? i + 1 : i + 14) : (even ? i + 19 : i + 6);
        }
        list.push_back(n);
    }
    for (int k = 0; k < count; ++k) {
        const size_t j = eng::random32() % static_cast<uint32_t>(list.size());
        faces[k] = list[j];
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
    }
}

void MemoryCardsDealer::initStockCardWithCut(int, int count, int8_t bgType, bool simpleFaces) {
    // The grid has room for 30 cards in six lines of five.
    if (count < 1 || count > kCells) {
        eng::log("card_count_error:%d", count);
        return;
    }
    // A board laid over an old one would overfill the lines.
    bool occupied = false;
    for (const auto& line : lineCards) occupied = occupied || !line.empty();
    if (occupied) reset(true);

    lineNum = count > 20 ? 6 : (count == 16 ? 4 : 5);
    std::vector<int> faces(static_cast<size_t>(count));
    stockShuffle(count, faces.data(), -1);
    remainCount = count;

    const float h = visibleSize().height;
    const float margin = bgType == 1 ? 64.0f : 30.0f;
    const float pitch = (h - margin) / (2.0f * lineNum);
    isTwentySix = count == 26;
    float scale = count > 20 ? 0.5f : 0.6f;
    if (bgType != 1) scale -= 0.05f;
    const int perLine = count > 20 ? 5 : 4;

    for (int i = 0; i < count; ++i) {
        const int line = isTwentySix ? (i <= 2 ? 0 : (i - 3) / 5 + 1) : i / perLine;
        auto card = eng::create<Card>();
        if (!card) continue;
        if (simpleFaces) {
            card->setBackSideSimple();
            card->setFaceSideSimple(faces[static_cast<size_t>(i)]);
        } else {
            card->setBackSide();
            card->setFaceSide(faces[static_cast<size_t>(i)]);
        }
        card->setPosition(-100.0f, margin / 2.0f + (2.0f * line + 1.0f) * pitch);
        card->setScale(scale);
        addChild(card, count - i);
        lineCards[line].push_back(card);
    }
}

// --- the grid ---

int MemoryCardsDealer::presentLines() const { return std::clamp<int>(lineNum, 0, kMaxLines); }

int MemoryCardsDealer::cellsInLine(int line) const {
    return std::min(getLineCardCount(line), kCellsPerLine);
}

bool MemoryCardsDealer::isCardCell(int position, int line) const {
    return line >= 0 && line < presentLines() && position >= 0 && position < cellsInLine(line);
}

int MemoryCardsDealer::glidPitch() const { return lineNum == 4 ? 4 : std::max(lineNum - 1, 1); }

int MemoryCardsDealer::getLineCardCount(int line) const {
    if (line < 0 || line >= kMaxLines) return 0;
    return static_cast<int>(lineCards[line].size());
}

const std::vector<std::shared_ptr<Card>>& MemoryCardsDealer::getLineCards(int line) const {
    static const std::vector<std::shared_ptr<Card>> none;
    if (line < 0 || line >= kMaxLines) return none;
    return lineCards[line];
}

Card* MemoryCardsDealer::getCard(int position, int line) const {
    if (line < 0 || line >= kMaxLines || position < 0 || position >= getLineCardCount(line))
        return nullptr;
    return lineCards[line][static_cast<size_t>(position)].get();
}

int8_t MemoryCardsDealer::getCellState(int position, int line) const {
    return position >= 0 && position < kCellsPerLine && line >= 0 && line < kMaxLines
               ? cellState[cellIndex(position, line)]
               : 0;
}

int8_t MemoryCardsDealer::getSeenCount(int position, int line) const {
    return position >= 0 && position < kCellsPerLine && line >= 0 && line < kMaxLines
               ? seenCount[cellIndex(position, line)]
               : 0;
}

int MemoryCardsDealer::getLastSeenTurn(int position, int line) const {
    return position >= 0 && position < kCellsPerLine && line >= 0 && line < kMaxLines
               ? lastSeenTurn[cellIndex(position, line)]
               : -1;
}

bool MemoryCardsDealer::isRemembered(int position, int line) const {
    return position >= 0 && position < kCellsPerLine && line >= 0 && line < kMaxLines &&
           remembered[cellIndex(position, line)];
}

void MemoryCardsDealer::dealFieldCard(int8_t line, int8_t, float s) {
    if (line < 0 || line > 5 || lineCards[line].empty()) return;
    const auto& cards = lineCards[line];
    const int n = static_cast<int>(cards.size());
    for (int k = 0; k < n; ++k) {
        const int j = n - 1 - k;  // the rightmost card goes first
        const int column = n == 3 ? j + 1 : j;
        const float dx = 100.0f + (2.0f * column + 1.0f) * s;
        cards[static_cast<size_t>(j)]->runAction(eng::sequence(
            eng::delay(0.1 * k), eng::easeOut(eng::moveBy(kSlideTime, eng::Vec2(dx, 0)), 3)));
    }
}

void MemoryCardsDealer::putAwayFieldCard(bool) {
    const float w = visibleSize().width;
    for (int line = 0; line < presentLines(); ++line)
        for (const auto& card : lineCards[line])
            card->runAction(
                eng::sequence(eng::moveBy(kSlideTime, eng::Vec2(w, 0)), eng::removeSelf()));
}

eng::Vec2 MemoryCardsDealer::checkFieldCardTouch(int, eng::Vec2 viewLocation) {
    const eng::Vec2 scenePoint = eng::Director::getInstance().convertToGL(viewLocation);
    const eng::Vec2 p = convertToNodeSpace(scenePoint);
    for (int i = 0; i < presentLines(); ++i) {
        for (int j = 0; j < getLineCardCount(i); ++j) {
            if (!lineCards[i][static_cast<size_t>(j)]->getBoundingBox().containsPoint(p)) continue;
            if (j < kCellsPerLine && cellState[cellIndex(j, i)] == 0) {
                eng::log("card_touch Line:%d Pos:%d", i, j);
                return eng::Vec2(static_cast<float>(j), static_cast<float>(i));
            }
            eng::log("glid_state_not_ZERO");
        }
    }
    return eng::Vec2(-1, -1);
}

int MemoryCardsDealer::getGlidPosFromPoint(eng::Vec2 point) const {
    float g;
    if (isTwentySix)
        g = point.y == 0.0f ? point.x : (point.y - 1.0f) * 5.0f + 3.0f + point.x;
    else
        g = point.y * static_cast<float>(glidPitch()) + point.x;
    return static_cast<int>(g);
}

eng::Vec2 MemoryCardsDealer::getPointFromGlidPos(int g) const {
    if (g == -1) eng::log("get_point_func_call_error");
    if (isTwentySix) {
        if (g <= 2) return eng::Vec2(static_cast<float>(g), 0.0f);
        return eng::Vec2(static_cast<float>((g - 3) % 5), static_cast<float>((g - 3) / 5 + 1));
    }
    const int p = glidPitch();
    return eng::Vec2(static_cast<float>(g % p), static_cast<float>(g / p));
}

int MemoryCardsDealer::flipFieldCard(eng::Vec2 point, int8_t player, int8_t strength, int turn) {
    if (point.x < 0) {
        eng::log("glid_point_error_2:%d,%d", static_cast<int>(point.x), static_cast<int>(point.y));
        return -1;
    }
    const int line = static_cast<int>(point.y);
    const int position = static_cast<int>(point.x);
    if (!isCardCell(position, line)) {
        eng::log("glid_point_error_1:%d,%d", position, line);
        return -1;
    }
    Card* card = lineCards[line][static_cast<size_t>(position)].get();
    card->flipWithCall(kFlipHalf);
    const int id = card->getCardID();
    const int c = cellIndex(position, line);
    if (cellState[c] == -1) eng::log("flip_error line:%d pos:%d", line, position);
    cellState[c] = 1;
    // The COM looks harder at the cards it turns itself.
    const int gain = (player == 1 && strength > 0) ? 2 : 1;
    seenCount[c] = static_cast<int8_t>(std::min(seenCount[c] + gain, 127));
    lastSeenTurn[c] = turn;
    return id;
}

bool MemoryCardsDealer::checkRemain(bool) const {
    for (int line = 0; line < presentLines(); ++line)
        for (int pos = 0; pos < cellsInLine(line); ++pos)
            if (cellState[cellIndex(pos, line)] != -1) return true;
    return false;
}

int8_t MemoryCardsDealer::checkRemainPos(int k, bool) {
    int counted = 0;
    for (int line = 0; line < presentLines(); ++line) {
        for (int pos = 0; pos < cellsInLine(line); ++pos) {
            const int c = cellIndex(pos, line);
            if (cellState[c] != 0) continue;
            if (counted == k) {
                cellState[c] = 1;  // a second pick of the same turn must not take it again
                return static_cast<int8_t>(getGlidPosFromPoint(
                    eng::Vec2(static_cast<float>(pos), static_cast<float>(line))));
            }
            ++counted;
        }
    }
    return static_cast<int8_t>(counted);
}

// --- pairs and misses ---

bool MemoryCardsDealer::recieveMatchingCard(const int* glid, int8_t player, int8_t style) {
    const eng::Size size = visibleSize();
    eng::Vec2 target;
    if (style == 1)
        target = player == 0 ? eng::Vec2(size.width / 2, -150)
                             : eng::Vec2(size.width / 2, size.height + 150);
    else
        target = player == 0 ? eng::Vec2(0, -150) : eng::Vec2(size.width, -150);

    bool anyValid = false;
    for (int k = 0; k < 2; ++k) {
        const eng::Vec2 point = getPointFromGlidPos(glid[k]);
        const int position = static_cast<int>(point.x);
        const int line = static_cast<int>(point.y);
        if (point.x < 0 || !isCardCell(position, line)) continue;
        anyValid = true;
        Card* card = lineCards[line][static_cast<size_t>(position)].get();
        if (style == 0) {
            card->fadeOut(0.25f, 2.0f, 0.0f);
        } else {
            reorderChild(card, kZTaken);
            card->runAction(eng::easeIn(eng::moveTo(kSlideTime, target), 3));
        }
        const int c = cellIndex(position, line);
        cellState[c] = -1;
        seenCount[c] = -1;
    }
    if (anyValid) remainCount -= 2;
    return true;
}

void MemoryCardsDealer::placeBackFieldCard(const int* glid) {
    for (int k = 0; k < 2; ++k) {
        if (glid[k] < 0) {
            eng::log("place_back_pos_error");
            return;
        }
        const eng::Vec2 point = getPointFromGlidPos(glid[k]);
        const int position = static_cast<int>(point.x);
        const int line = static_cast<int>(point.y);
        if (!isCardCell(position, line)) {
            eng::log("place_back_error");
            continue;
        }
        lineCards[line][static_cast<size_t>(position)]->flip(kFlipHalf);
        cellState[cellIndex(position, line)] = 0;
    }
}

void MemoryCardsDealer::placeBackFieldSingleCard(int position, int line) {
    if (!isCardCell(position, line)) return;
    lineCards[line][static_cast<size_t>(position)]->flip(kFlipHalf);
    cellState[cellIndex(position, line)] = 0;
}

// --- the COM ---

bool MemoryCardsDealer::checkMemory(int8_t strength, bool, int turn) {
    eng::log("memory_check_called");
    const MemoryParams& m = memoryParams(strength);
    for (int line = 0; line < presentLines(); ++line) {
        for (int pos = 0; pos < cellsInLine(line); ++pos) {
            const int c = cellIndex(pos, line);
            if (cellState[c] == 1) {
                const int chance = m.rememberBase + m.rememberPerSighting * seenCount[c];
                if (chance >= rollPercent()) {
                    remembered[c] = true;
                    eng::log("memory_succeed:%d,%d", line, pos);
                }
            } else if (remembered[c]) {
                int elapsed = turn - lastSeenTurn[c];
                if (elapsed < 0) {
                    eng::log("passed_turn_error");
                    elapsed = 0;
                }
                const int chance =
                    m.forgetBase + m.forgetPerTurn * elapsed - m.forgetPerSighting * seenCount[c];
                if (chance >= rollPercent()) {
                    remembered[c] = false;
                    eng::log("foget_done:%d,%d", line, pos);
                }
            }
        }
    }
    return true;
}

int MemoryCardsDealer::searchMatchingCard(int8_t, int8_t, int8_t, int* chosen) {
    int8_t count[kPairKeys] = {};
    int firstSeen[kPairKeys];
    std::fill(std::begin(firstSeen), std::end(firstSeen), -1);
    int found = -1;
    int rememberedDown = 0;
    for (int line = 0; line < presentLines(); ++line) {
        for (int pos = 0; pos < cellsInLine(line); ++pos) {
            const int c = cellIndex(pos, line);
            if (!remembered[c] || cellState[c] != 0) continue;
            ++rememberedDown;
            const int k = pairKey(lineCards[line][static_cast<size_t>(pos)]->getCardID());
            if (k < 0) continue;
            ++count[k];
            if (found >= 0) continue;
            const int g =
                getGlidPosFromPoint(eng::Vec2(static_cast<float>(pos), static_cast<float>(line)));
            if (count[k] == 2) {
                chosen[0] = firstSeen[k];
                chosen[1] = g;
                found = k;
            } else {
                firstSeen[k] = g;
            }
        }
    }
    eng::log("memory_count_first_search:%d", rememberedDown);
    if (found < 0) return 0;
    eng::log("search_succeed_first_matching:%d", found);
    return 1;
}

int MemoryCardsDealer::searchMatchingSecondCard(int8_t, int8_t, int* chosen) {
    int key = -1;
    for (int line = 0; line < presentLines() && key < 0; ++line)
        for (int pos = 0; pos < cellsInLine(line) && key < 0; ++pos)
            if (cellState[cellIndex(pos, line)] == 1)
                key = pairKey(lineCards[line][static_cast<size_t>(pos)]->getCardID());
    if (key < 0) return -1;
    for (int line = 0; line < presentLines(); ++line) {
        for (int pos = 0; pos < cellsInLine(line); ++pos) {
            const int c = cellIndex(pos, line);
            if (!remembered[c] || cellState[c] != 0) continue;
            if (pairKey(lineCards[line][static_cast<size_t>(pos)]->getCardID()) != key) continue;
            const int g =
                getGlidPosFromPoint(eng::Vec2(static_cast<float>(pos), static_cast<float>(line)));
            chosen[1] = g;
            eng::log("search_succeed_second_matching:%d", key);
            return g;
        }
    }
    return -1;
}

int MemoryCardsDealer::searchNoMemoryCard(int8_t, int8_t, int*) {
    std::vector<int> candidates;
    candidates.reserve(kCells);
    for (int line = 0; line < presentLines(); ++line)
        for (int pos = 0; pos < cellsInLine(line); ++pos) {
            const int c = cellIndex(pos, line);
            if (!remembered[c] && cellState[c] == 0)
                candidates.push_back(getGlidPosFromPoint(
                    eng::Vec2(static_cast<float>(pos), static_cast<float>(line))));
        }
    if (candidates.empty()) {
        eng::log("search_error_in_no_memory");
        return -1;
    }
    return candidates[eng::random32() % static_cast<uint32_t>(candidates.size())];
}

int MemoryCardsDealer::comCardSelect(int which, int8_t strength, int8_t streak, int* chosen) {
    if (which == 0) {
        if (searchMatchingCard(strength, streak, 0, chosen) == 1) {
            eng::log("first_matching_found");
            return 1;
        }
        if (strength <= 0) {
            const int k = randomBelow(remainCount);
            chosen[0] = k < 0 ? -1 : checkRemainPos(k, true);
        } else {
            chosen[0] = searchNoMemoryCard(strength, streak, chosen);
        }
        chosen[1] = -1;
        return 0;
    }
    if (searchMatchingSecondCard(strength, streak, chosen) >= 0) {
        eng::log("second_matching_found");
        return 1;
    }
    if (strength >= 2 || (strength == 1 && streak <= 1)) {
        eng::log("search_no_memory");
        chosen[1] = searchNoMemoryCard(strength, streak, chosen);
        return 0;
    }
    const int k = randomBelow(remainCount - 1);
    chosen[1] = k < 0 ? -1 : checkRemainPos(k, true);
    return 0;
}

int MemoryCardsDealer::comRandomCardSelect(int which, int8_t, int8_t, int* chosen) {
    if (which != 0) {
        eng::log("cs_error : com_card_select_state==2");
        const int k = randomBelow(remainCount - 1);
        chosen[1] = k < 0 ? -1 : checkRemainPos(k, true);
    } else {
        eng::log("cs_error : com_card_select_state==1");
        const int k = randomBelow(remainCount);
        chosen[0] = k < 0 ? -1 : checkRemainPos(k, true);
        chosen[1] = -1;
    }
    return 0;
}
