#include "ui/Announcements.h"

#include <string_view>

#include "manager/GameManager.h"

namespace say {

namespace {

// One line in both languages; {0}, {1}, ... stand for the arguments.
struct Words {
    const char* ja;
    const char* en;
};

std::string fill(const Words& w, Lang l, std::initializer_list<std::string> args = {}) {
    const std::string_view text = l == Lang::Japanese ? w.ja : w.en;
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}') {
            const size_t k = static_cast<size_t>(text[i + 1] - '0');
            if (k < args.size()) out += *(args.begin() + k);
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

std::string num(int n) { return std::to_string(n); }

constexpr Words kSuits[4] = {
    {"スペード", "spades"}, {"ハート", "hearts"}, {"クラブ", "clubs"}, {"ダイヤ", "diamonds"}};
constexpr Words kRanks[13] = {
    {"エース", "Ace"},   {"2", "Two"},   {"3", "Three"},     {"4", "Four"},   {"5", "Five"},
    {"6", "Six"},        {"7", "Seven"}, {"8", "Eight"},     {"9", "Nine"},   {"10", "Ten"},
    {"ジャック", "Jack"}, {"クイーン", "Queen"}, {"キング", "King"}};

std::string who(Who w, Lang l) {
    static constexpr Words kWho[4] = {
        {"あなた", "you"}, {"COM", "the COM"}, {"プレイヤー1", "player 1"}, {"プレイヤー2", "player 2"}};
    return fill(kWho[static_cast<int>(w)], l);
}

// "player 1" at the head of a sentence.
std::string capital(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

// "Seven of hearts" inside a sentence (Japanese has no capitals to change).
std::string inSentence(std::string s) {
    if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') s[0] = static_cast<char>(s[0] - 'A' + 'a');
    return s;
}

}  // namespace

Lang current() {
    GameManager* m = GameManager::getInstance();
    return m && m->getIsJapanese() ? Lang::Japanese : Lang::English;
}

std::string cardName(int id, Lang l) {
    if (id == 52) return fill({"赤のジョーカー", "Red joker"}, l);
    if (id == 53) return fill({"黒のジョーカー", "Black joker"}, l);
    if (id < 0 || id > 53) return fill({"カード", "A card"}, l);
    const std::string suit = fill(kSuits[id / 13], l), rank = fill(kRanks[id % 13], l);
    return fill({"{0}の{1}", "{1} of {0}"}, l, {suit, rank});
}

std::string cardFocus(int number, int total, int row, int column, int faceUpId, Lang l) {
    const std::string place =
        fill({"カード {0}/{1}、{2}段目の{3}枚目", "Card {0} of {1}, row {2}, column {3}"}, l,
             {num(number), num(total), num(row), num(column)});
    if (faceUpId < 0) return place + fill({"、裏向き", ", face down"}, l);
    const std::string name = inSentence(cardName(faceUpId, l));
    return place + fill({"、表向き、{0}", ", face up, {0}"}, l, {name});
}

std::string turned(int id, Lang l) { return cardName(id, l); }

std::string comTurned(int number, int id, Lang l) {
    const std::string name = inSentence(cardName(id, l));
    return fill({"COMがカード{0}をめくりました：{1}", "The COM turns card {0}: {1}"}, l,
                {num(number), name});
}

std::string pair(bool named, Who w, int cardsLeft, Lang l) {
    const std::string left = fill({"残り{0}枚。", "{0} cards left."}, l, {num(cardsLeft)});
    if (!named) return fill({"ペア！ {0}", "A pair! {0}"}, l, {left});
    return fill({"{0}のペア！ {1}", "A pair for {0}! {1}"}, l, {who(w, l), left});
}

std::string miss(int missesLeft, Lang l) {
    if (missesLeft < 0) return fill({"ペアではありません。", "No pair."}, l);
    return fill({"ペアではありません。あと{0}回ミスできます。", "No pair. {0} misses left."}, l,
                {num(missesLeft)});
}

std::string turnOf(Who w, Lang l) {
    if (w == Who::You) return fill({"あなたの番です。", "Your turn."}, l);
    return fill({"{0}の番です。", "{0}'s turn."}, l, {capital(who(w, l))});
}

std::string stageStart(int stage, bool timeLimit, int limit, Lang l) {
    if (timeLimit)
        return fill({"ステージ{0}。制限時間{1}秒。", "Stage {0}. Time limit {1} seconds."}, l,
                    {num(stage), num(limit)});
    return fill({"ステージ{0}。ミスは{1}回まで。", "Stage {0}. Up to {1} misses."}, l,
                {num(stage), num(limit)});
}

std::string preview(int seconds, Lang l) {
    return fill({"{0}秒間、すべてのカードが表向きです。", "Every card face up for {0} seconds."},
                l, {num(seconds)});
}

std::string secondsLeft(int seconds, Lang l) {
    return fill({"残り{0}秒。", "{0} seconds left."}, l, {num(seconds)});
}

std::string stageCleared(int stage, Lang l) {
    return fill({"ステージ{0}クリア！", "Stage {0} cleared!"}, l, {num(stage)});
}

std::string stageLostTime(Lang l) {
    return fill({"時間切れ。ステージ失敗。", "Time is up. Stage failed."}, l);
}

std::string stageLostMisses(Lang l) {
    return fill({"ミスが多すぎます。ステージ失敗。", "Too many misses. Stage failed."}, l);
}

std::string roundWon(int round, Who winner, int cardsWinner, int cardsOther, Lang l) {
    if (winner == Who::You)
        return fill({"第{0}ラウンドはあなたの勝ち、{1}枚対{2}枚。",
                     "Round {0}: you win, {1} cards to {2}."},
                    l, {num(round), num(cardsWinner), num(cardsOther)});
    return fill({"第{0}ラウンドは{1}の勝ち、{2}枚対{3}枚。",
                 "Round {0}: {1} wins, {2} cards to {3}."},
                l, {num(round), who(winner, l), num(cardsWinner), num(cardsOther)});
}

std::string roundDrawn(int round, int cards, Lang l) {
    return fill({"第{0}ラウンドは引き分け、{1}枚ずつ。", "Round {0}: a draw, {1} cards each."}, l,
                {num(round), num(cards)});
}

std::string matchWon(Who winner, Lang l) {
    if (winner == Who::You) return fill({"あなたの勝ちです！", "You win the match!"}, l);
    return fill({"{0}の勝ちです。", "{0} wins the match."}, l, {capital(who(winner, l))});
}

std::string matchDrawn(Lang l) { return fill({"引き分けです。", "The match is a draw."}, l); }

std::string matchStart(bool versusCom, Lang l) {
    if (versusCom) return fill({"COMと対戦、3ラウンド。", "A match against the COM, best of three."}, l);
    return fill({"2人で対戦、3ラウンド。", "A match for two players, best of three."}, l);
}

std::string roundStart(int round, Lang l) {
    return fill({"第{0}ラウンド。", "Round {0}."}, l, {num(round)});
}

std::string screenOpened(Screen s, Lang l) {
    static constexpr Words kScreens[] = {
        {"タヴロ。タイトル画面。", "Tavro. Title screen."},
        {"設定", "Settings"},
        {"遊び方", "How to play"},
        {"一時停止メニュー", "Pause menu"},
        {"ステージ選択", "Stage select"},
        {"対戦の設定", "Start options"},
        {"チュートリアル", "Tutorial"},
        {"レビューのお願い", "Review request"},
        {"ステージの結果", "Stage result"},
        {"対戦の結果", "Match result"},
    };
    return fill(kScreens[static_cast<int>(s)], l);
}

std::string page(int number, int count, Lang l) {
    return fill({"{0}ページ目、全{1}ページ。", "Page {0} of {1}."},
                l, {num(number), num(count)});
}

std::string button(Button b, Lang l) {
    static constexpr Words kButtons[] = {
        {"ステージモード ボタン", "Stage mode button"},
        {"COMと対戦 ボタン", "Play against the COM button"},
        {"2人で対戦 ボタン", "Two players button"},
        {"設定 ボタン", "Settings button"},
        {"サウンド ボタン", "Sound button"},
        {"遊び方 ボタン", "How to play button"},
        {"閉じる ボタン", "Close button"},
        {"ページ、押すとめくります", "Page, press to turn it"},
        {"レビューする ボタン", "Review button"},
        {"あとで ボタン", "Later button"},
        {"一時停止 ボタン", "Pause button"},
        {"すすむ ボタン", "Skip button"},
        {"リトライ ボタン", "Retry button"},
        {"タイトルへ ボタン", "Back to the title button"},
        {"ゲームに戻る ボタン", "Back to the game button"},
        {"スタート ボタン", "Start button"},
        {"次へ ボタン", "Go on button"},
        {"次のステージへ ボタン", "Next stage button"},
    };
    return fill(kButtons[static_cast<int>(b)], l);
}

std::string soundButton(bool on, Lang l) {
    return on ? fill({"サウンド ボタン、オン", "Sound button, on"}, l)
              : fill({"サウンド ボタン、オフ", "Sound button, off"}, l);
}

std::string choice(Choice c, int value, bool chosen, Lang l) {
    std::string what;
    switch (c) {
        case Choice::ComStrength:
            what = fill({"COMの強さ {0}", "COM strength {0}"}, l, {num(value)});
            break;
        case Choice::BoardCards: what = fill({"{0}枚", "{0} cards"}, l, {num(value)}); break;
        case Choice::FaceStyle:
            what = value == 0 ? fill({"絵柄のカード", "Drawn card faces"}, l)
                              : fill({"シンプルなカード", "Simple card faces"}, l);
            break;
        case Choice::FlipSpeed: {
            static constexpr Words kSpeeds[3] = {
                {"めくる早さ おそい", "Turn back slow"},
                {"めくる早さ ふつう", "Turn back normal"},
                {"めくる早さ はやい", "Turn back fast"}};
            what = fill(kSpeeds[value < 0 || value > 2 ? 1 : value], l);
            break;
        }
        case Choice::Seating:
            what = value == 0 ? fill({"ふつうの向き", "Normal seating"}, l)
                              : fill({"向かい合わせ", "Face-to-face seating"}, l);
            break;
    }
    return what + (chosen ? fill({"、選択中", ", chosen"}, l) : fill({"、ボタン", ", button"}, l));
}

std::string suitButton(int player, int suit, Lang l) {
    return fill({"プレイヤー{0}のマーク、{1}。押すと変わります。",
                 "Player {0}'s mark, {1}. Press to change."},
                l, {num(player), fill(kSuits[suit < 0 || suit > 3 ? 0 : suit], l)});
}

std::string stageButton(int stage, bool cleared, Lang l) {
    if (cleared) return fill({"ステージ{0}、クリア済み", "Stage {0}, cleared"}, l, {num(stage)});
    return fill({"ステージ{0}", "Stage {0}"}, l, {num(stage)});
}

}  // namespace say
