#include "table/MemoryCardsDealer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "manager/GameManager.h"

namespace {

constexpr float kFlipHalf = 0.15f;
constexpr float kSlideTime = 0.25f;

eng::Size visibleSize() { return eng::Director::getInstance().getVisibleSize(); }

using table::Board;

}  // namespace

void MemoryCardsDealer::drawBoard(table::Board& board) { board_ = &board; }

bool MemoryCardsDealer::init() {
    if (!eng::Layer::init()) return false;
    const bool tall = GameManager::getInstance()->getLayout() == Layout::Tall;
    setContentSize(eng::Size(320.0f, tall ? 568.0f : 480.0f));
    clearLines();
    return true;
}

void MemoryCardsDealer::clearLines() {
    if (board_) board_->clear();
    for (auto& line : lineCards) line.clear();
}

void MemoryCardsDealer::reset() {
    removeAllChildren(true);
    clearLines();
}

// --- the deck ---

void MemoryCardsDealer::stockShuffle(int count, int* faces) {
    const std::vector<int> shuffled = board_->shuffledFaces(count);
    std::copy(shuffled.begin(), shuffled.end(), faces);
}

void MemoryCardsDealer::initStockCardWithCut(int count, Layout layout, bool simpleFaces) {
    // The grid has room for 30 cards in six lines of five.
    if (count < 1 || count > Board::kCells) {
        eng::log("card_count_error:%d", count);
        return;
    }
    // A board laid over an old one would overfill the lines.
    if (board_->holdsCards()) reset();

    std::vector<int> faces(static_cast<size_t>(count));
    stockShuffle(count, faces.data());
    board_->lay(faces);

    const int lines = board_->lineCount();
    const float h = visibleSize().height;
    // Tall screen: a 32-point band above and below the board. The short screen is crowded:
    // the board fits between the bottom buttons (up to 42 points high) and the panels along
    // the top (from 25 points below the top), with smaller cards on the fuller boards.
    const bool tall = layout == Layout::Tall;
    const float bottom = tall ? 32.0f : 42.0f;
    const float top = tall ? 32.0f : 25.0f;
    const float pitch = (h - bottom - top) / (2.0f * lines);
    float scale = count > 20 ? 0.5f : 0.6f;
    if (!tall) scale = count > 20 ? 0.4f : (count > 16 ? 0.5f : 0.55f);

    // Earlier cards of the deck lie above later ones.
    int z = count;
    for (int line = 0; line < lines; ++line) {
        const eng::Vec2 start(-100.0f, bottom + (2.0f * line + 1.0f) * pitch);
        for (int pos = 0; pos < board_->cardsInLine(line); ++pos)
            addCardOf({pos, line}, simpleFaces, start, scale, z--);
    }
}

void MemoryCardsDealer::addCardOf(table::Cell c, bool simpleFaces, eng::Vec2 start, float scale,
                                  int z) {
    auto card = eng::create<Card>();
    if (!card) return;
    const int face = board_->cardId(c) + 1;
    if (simpleFaces) {
        card->setBackSideSimple();
        card->setFaceSideSimple(face);
    } else {
        card->setBackSide();
        card->setFaceSide(face);
    }
    card->setPosition(start);
    card->setScale(scale);
    addChild(card, z);
    lineCards[c.line].push_back(card);
}

// --- the grid ---

int MemoryCardsDealer::getLineCardCount(int line) const {
    if (line < 0 || line >= Board::kMaxLines) return 0;
    return static_cast<int>(lineCards[line].size());
}

Card* MemoryCardsDealer::cardAt(table::Cell c) const { return getCard(c.position, c.line); }

Card* MemoryCardsDealer::getCard(int position, int line) const {
    if (line < 0 || line >= Board::kMaxLines || position < 0 || position >= getLineCardCount(line))
        return nullptr;
    return lineCards[line][static_cast<size_t>(position)].get();
}

int8_t MemoryCardsDealer::getCellState(int position, int line) const {
    return static_cast<int8_t>(board_->record({position, line}).state);
}

int8_t MemoryCardsDealer::getSeenCount(int position, int line) const {
    return board_->record({position, line}).seenCount;
}

int MemoryCardsDealer::getLastSeenTurn(int position, int line) const {
    return board_->record({position, line}).lastSeenTurn;
}

bool MemoryCardsDealer::isRemembered(int position, int line) const {
    return board_->record({position, line}).remembered;
}

void MemoryCardsDealer::dealFieldCard(int8_t line, float s) {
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

void MemoryCardsDealer::putAwayFieldCard() {
    const float w = visibleSize().width;
    const int lines = std::clamp(board_->lineCount(), 0, Board::kMaxLines);
    for (int line = 0; line < lines; ++line)
        for (const auto& card : lineCards[line])
            card->runAction(
                eng::sequence(eng::moveBy(kSlideTime, eng::Vec2(w, 0)), eng::removeSelf()));
}

table::Cell MemoryCardsDealer::touchedFaceDownCard(eng::Vec2 viewLocation) {
    const eng::Vec2 scenePoint = eng::Director::getInstance().convertToGL(viewLocation);
    const eng::Vec2 p = convertToNodeSpace(scenePoint);
    const int lines = std::clamp(board_->lineCount(), 0, Board::kMaxLines);
    for (int i = 0; i < lines; ++i) {
        for (int j = 0; j < getLineCardCount(i); ++j) {
            if (!lineCards[i][static_cast<size_t>(j)]->getBoundingBox().containsPoint(p)) continue;
            if (j < Board::kCellsPerLine &&
                board_->record({j, i}).state == table::CellState::FaceDown) {
                eng::log("card_touch Line:%d Pos:%d", i, j);
                return {j, i};
            }
            eng::log("glid_state_not_ZERO");
        }
    }
    return {};
}

int MemoryCardsDealer::gridIndexOf(table::Cell cell) const { return board_->gridIndex(cell); }

table::Cell MemoryCardsDealer::cellAt(int g) const { return board_->cellAt(g); }

int MemoryCardsDealer::flipFieldCard(table::Cell c, int8_t player, int8_t strength, int turn) {
    const int id = board_->flip(c, player, strength, turn);
    if (Card* card = id >= 0 ? cardAt(c) : nullptr) card->flipWithCall(kFlipHalf);
    return id;
}

bool MemoryCardsDealer::anyCardLeft() const { return board_->anyLeft(); }

int8_t MemoryCardsDealer::claimFaceDown(int k) {
    return static_cast<int8_t>(board_->claimFaceDown(k));
}

// --- pairs and misses ---

void MemoryCardsDealer::takeMatchingPair(const int* gridIndexes, int8_t player, TakeStyle style) {
    const std::array<table::Cell, 2> cells = board_->take(gridIndexes);
    sendOff(cells.data(), cells.size(), player, style);
}

void MemoryCardsDealer::sendOff(const table::Cell* cells, size_t n, int8_t player,
                                TakeStyle style) {
    const eng::Size size = visibleSize();
    eng::Vec2 target;
    if (style == TakeStyle::FaceToFace)
        target = player == 0 ? eng::Vec2(size.width / 2, -150)
                             : eng::Vec2(size.width / 2, size.height + 150);
    else
        target = player == 0 ? eng::Vec2(0, -150) : eng::Vec2(size.width, -150);

    for (size_t i = 0; i < n; ++i) {
        Card* card = cardAt(cells[i]);
        if (!card) continue;
        if (style == TakeStyle::FadeInPlace) {
            card->fadeOut(0.25f, 2.0f);
        } else {
            reorderChild(card, kZTaken);
            card->runAction(eng::easeIn(eng::moveTo(kSlideTime, target), 3));
        }
    }
}

void MemoryCardsDealer::placeBackFieldCard(const int* gridIndexes) {
    for (const table::Cell c : board_->turnBack(gridIndexes))
        if (Card* card = cardAt(c)) card->flip(kFlipHalf);
}

void MemoryCardsDealer::placeBackFieldSingleCard(int position, int line) {
    Card* card = cardAt({position, line});
    if (board_->turnBack(table::Cell{position, line}) && card) card->flip(kFlipHalf);
}

// --- what the game core decided, drawn ---

void MemoryCardsDealer::showTurnUp(table::Cell c) {
    if (Card* card = cardAt(c)) card->flipWithCall(kFlipHalf);
}

void MemoryCardsDealer::showTurnDown(const std::vector<table::Cell>& cells) {
    for (const table::Cell c : cells)
        if (Card* card = cardAt(c)) card->flip(kFlipHalf);
}

void MemoryCardsDealer::showTaken(const std::vector<table::Cell>& cells, int8_t player,
                                  TakeStyle style) {
    sendOff(cells.data(), cells.size(), player, style);
}

// --- the COM ---

void MemoryCardsDealer::updateMemory(int8_t strength, int turn) {
    board_->updateMemory(strength, turn);
}
