/*
 * Builds the sentences to be read aloud, in Japanese or English, and returns them as strings. A
 * line starts as a Japanese wording, which fill uses directly or exchanges for its English before
 * putting the arguments into numbered slots. Longer lines are made from shorter ones, as when a
 * card name goes into the line for a COM turn. The state shared between calls is the catalogue's
 * current language, which an English lookup may switch for a moment and then put back.
 */
#include "ui/Announcements.h"

#include <string_view>
#include <vector>

#include "lang/Lang.h"

namespace say {

namespace {

// The English of a spoken line, from the message catalogue, which answers in the language
// shown: a line asked for in English while Japanese is shown (a test of both) looks it up there.
const char* english(const char* ja) {
    const std::string chosen(lang::language());
    if (chosen == "en") return lang::tr("spoken", ja);
    lang::setLanguage("en");
    const char* text = lang::tr("spoken", ja);
    lang::setLanguage(chosen);
    // fill reads this text after the language is switched back, so it has to outlive the switch.
    return text;
}

// A line by its Japanese wording (the catalogue's msgid) in a language; {0}, {1}, ... stand for
// the arguments.
std::string fill(const char* ja, Lang l, std::initializer_list<std::string> args = {}) {
    const std::string_view text = l == Lang::Japanese ? ja : english(ja);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A slot is exactly three bytes, so its index is one digit. A slot with no matching
        // argument is dropped. Arguments are appended without being scanned, so braces inside them
        // stay. Going byte by byte works in UTF-8, where no byte of a multi-byte character equals
        // '{'. "残り{0}枚。" with "12" gives "残り12枚。"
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

constexpr const char* kSuits[4] = {
    "スペード", "ハート", "クラブ", "ダイヤ"};
constexpr const char* kRanks[13] = {
    "エース",   "2",   "3",     "4",   "5",
    "6",        "7", "8",     "9",   "10",
    "ジャック", "クイーン", "キング"};

std::string who(Who w, Lang l) {
    // Indexed by Who, so the order must match the enum.
    static constexpr const char* kWho[4] = {
        "あなた", "COM", "プレイヤー1", "プレイヤー2"};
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

// As the default argument of the public functions, this runs at each call and so follows a
// language change. Any language but the source one counts as English, so with a third language
// shown english() has to switch catalogues.
Lang current() { return lang::language() == lang::kSource ? Lang::Japanese : Lang::English; }

std::string cardName(int id, Lang l) {
    if (id == 52) return fill("赤のジョーカー", l);
    if (id == 53) return fill("黒のジョーカー", l);
    if (id < 0 || id > 53) return fill("カード", l);
    // Id 20 gives 20 / 13 = 1 and 20 % 13 = 7, so "ハート" and "8": "ハートの8". As the slots are
    // numbered, the English can put the rank first.
    const std::string suit = fill(kSuits[id / 13], l), rank = fill(kRanks[id % 13], l);
    return fill("{0}の{1}", l, {suit, rank});
}

std::string cardFocus(int number, int total, int row, int column, int faceUpId, Lang l) {
    const std::string place =
        fill("カード {0}/{1}、{2}段目の{3}枚目", l,
             {num(number), num(total), num(row), num(column)});
    // Any negative id counts as face down. The pieces are joined without a separator, so the
    // second brings its own leading "、".
    if (faceUpId < 0) return place + fill("、裏向き", l);
    const std::string name = inSentence(cardName(faceUpId, l));
    return place + fill("、表向き、{0}", l, {name});
}

std::string turned(int id, Lang l) { return cardName(id, l); }

std::string comTurned(int number, int id, Lang l) {
    const std::string name = inSentence(cardName(id, l));
    return fill("COMがカード{0}をめくりました：{1}", l,
                {num(number), name});
}

std::string pair(bool named, Who w, int cardsLeft, Lang l) {
    const std::string left = fill("残り{0}枚。", l, {num(cardsLeft)});
    if (!named) return fill("ペア！ {0}", l, {left});
    return fill("{0}のペア！ {1}", l, {who(w, l), left});
}

std::string miss(int missesLeft, Lang l) {
    // Zero is a real count and is announced; only a negative value leaves it out.
    if (missesLeft < 0) return fill("ペアではありません。", l);
    return fill("ペアではありません。あと{0}回ミスできます。", l,
                {num(missesLeft)});
}

std::string turnOf(Who w, Lang l) {
    // The general line would give the same Japanese here; a msgid of its own lets the English be
    // worded differently.
    if (w == Who::You) return fill("あなたの番です。", l);
    return fill("{0}の番です。", l, {capital(who(w, l))});
}

std::string stageStart(int stage, bool timeLimit, int limit, Lang l) {
    if (timeLimit)
        return fill("ステージ{0}。制限時間{1}秒。", l,
                    {num(stage), num(limit)});
    return fill("ステージ{0}。ミスは{1}回まで。", l,
                {num(stage), num(limit)});
}

std::string preview(int seconds, Lang l) {
    return fill("{0}秒間、すべてのカードが表向きです。",
                l, {num(seconds)});
}

std::string secondsLeft(int seconds, Lang l) {
    return fill("残り{0}秒。", l, {num(seconds)});
}

std::string stageCleared(int stage, Lang l) {
    return fill("ステージ{0}クリア！", l, {num(stage)});
}

std::string stageLostTime(Lang l) {
    return fill("時間切れ。ステージ失敗。", l);
}

std::string stageLostMisses(Lang l) {
    return fill("ミスが多すぎます。ステージ失敗。", l);
}

std::string roundWon(int round, Who winner, int cardsWinner, int cardsOther, Lang l) {
    // The slots shift: without a winner's name the card counts are {1} and {2}, with one they are
    // {2} and {3}. Wording and arguments must change together.
    if (winner == Who::You)
        return fill("第{0}ラウンドはあなたの勝ち、{1}枚対{2}枚。",
                    l, {num(round), num(cardsWinner), num(cardsOther)});
    return fill("第{0}ラウンドは{1}の勝ち、{2}枚対{3}枚。",
                l, {num(round), who(winner, l), num(cardsWinner), num(cardsOther)});
}

std::string roundDrawn(int round, int cards, Lang l) {
    return fill("第{0}ラウンドは引き分け、{1}枚ずつ。", l,
                {num(round), num(cards)});
}

std::string matchWon(Who winner, Lang l) {
    if (winner == Who::You) return fill("あなたの勝ちです！", l);
    return fill("{0}の勝ちです。", l, {capital(who(winner, l))});
}

std::string matchDrawn(Lang l) { return fill("引き分けです。", l); }

std::string matchStart(bool versusCom, Lang l) {
    // The three rounds are part of the wording, not an argument, so a match of another length
    // needs new lines.
    if (versusCom) return fill("COMと対戦、3ラウンド。", l);
    return fill("2人で対戦、3ラウンド。", l);
}

std::string roundStart(int round, Lang l) {
    return fill("第{0}ラウンド。", l, {num(round)});
}

std::string screenOpened(Screen s, Lang l) {
    // Indexed by Screen, so a new screen needs its title at the same position.
    static constexpr const char* kScreens[] = {
        "タヴロ。タイトル画面。",
        "設定",
        "遊び方",
        "一時停止メニュー",
        "ステージ選択",
        "対戦の設定",
        "レビューのお願い",
    };
    return fill(kScreens[static_cast<int>(s)], l);
}

// Each wording is also its catalogue key, so an edit here needs the same edit to the msgid there.
// An unknown page gives an empty string.
std::string howToText(int page, Lang l) {
    switch (page) {
        case 0:
            return fill("カードを2枚めくります。同じ数字ならペアで取れて、続けてもう一度めくれます。数字がちがえばミスで、カードは裏に戻ります。場所をおぼえておきましょう。ミスの回数か残り時間の制限内にペアを全部取ればクリアです。最初に全部のカードが表で見えるステージもあり、「すすむ」ですぐ始められます。", l);
        case 1:
            return fill("あなたとCOMが交代でめくります。ペアを取ったらもう一度めくれます。カードを多く取ったほうが、そのラウンドの勝ちです。勝負は3ラウンドで、先に2勝したほうが勝利です。COMも見たカードをおぼえています。強さは設定の「COMの強さ」で1から5まで選べます。", l);
        case 10:
            return fill("裏向きのカードを2枚ずつめくり、同じ数字の2枚をそろえるゲームです。ジョーカーは同じ絵柄どうしでペアになります。ステージモードは全30ステージ。COMと対戦は3ラウンド勝負。2人で対戦は1台を2人で交代に使います。", l);
        case 11:
            return fill("タイトル画面の「設定」で、COMの強さ、対戦のカード枚数、トランプの表示形式、ミスしたカードが裏に戻るまでの早さを変えられます。サウンドボタンで音楽と効果音を切りかえます。ゲーム中は一時停止ボタンかEscキーで一時停止します。", l);
        default: return {};
    }
}

std::string howToPage(bool opening, int number, int count, int page, Lang l) {
    // say:: is needed because the parameter page hides the function. number is the position read
    // out, while page picks the text: number 1, count 2 and page 10 give "1ページ目、全2ページ。" and then
    // the title's first text.
    const std::string text = fill("{0}{1}", l, {say::page(number, count, l), howToText(page, l)});
    if (!opening) return text;
    return fill("{0}。{1}", l, {screenOpened(Screen::HowTo, l), text});
}

std::string page(int number, int count, Lang l) {
    return fill("{0}ページ目、全{1}ページ。",
                l, {num(number), num(count)});
}

std::string button(Button b, Lang l) {
    // Indexed by Button, entry for entry in the enum's order.
    static constexpr const char* kButtons[] = {
        "ステージモード ボタン",
        "COMと対戦 ボタン",
        "2人で対戦 ボタン",
        "設定 ボタン",
        "サウンド ボタン",
        "遊び方 ボタン",
        "閉じる ボタン",
        "閉じる ボタン（右上）",
        "ページ、押すとめくります",
        "レビューする ボタン",
        "あとで ボタン",
        "一時停止 ボタン",
        "すすむ ボタン",
        "リトライ ボタン",
        "タイトルへ ボタン",
        "ゲームに戻る ボタン",
        "スタート ボタン",
        "次へ ボタン",
        "次のステージへ ボタン",
    };
    return fill(kButtons[static_cast<int>(b)], l);
}

std::string soundButton(bool on, Lang l) {
    return on ? fill("サウンド ボタン、オン", l)
              : fill("サウンド ボタン、オフ", l);
}

std::string choice(Choice c, int value, bool chosen, Lang l) {
    std::string what;
    switch (c) {
        case Choice::ComStrength:
            what = fill("COMの強さ {0}", l, {num(value)});
            break;
        case Choice::BoardCards: what = fill("{0}枚", l, {num(value)}); break;
        case Choice::FaceStyle:
            what = value == 0 ? fill("絵柄のカード", l)
                              : fill("シンプルなカード", l);
            break;
        case Choice::FlipSpeed: {
            static constexpr const char* kSpeeds[3] = {
                "めくる早さ おそい",
                "めくる早さ ふつう",
                "めくる早さ はやい"};
            // A speed outside 0 to 2 is read as the normal one.
            what = fill(kSpeeds[value < 0 || value > 2 ? 1 : value], l);
            break;
        }
        case Choice::Language: {
            // Each language says its own name as it is written on its button.
            const std::vector<std::string_view> all = lang::languages();
            // An index outside the list falls back to the first language, so the list must not be
            // empty. l has no part in the name, only in the ending added after the switch.
            what = std::string(lang::nameOf(all[value >= 0 && value < static_cast<int>(all.size())
                                                    ? value
                                                    : 0]));
            break;
        }
        case Choice::Seating:
            what = value == 0 ? fill("ふつうの向き", l)
                              : fill("向かい合わせ", l);
            break;
    }
    return what + (chosen ? fill("、選択中", l) : fill("、ボタン", l));
}

std::string suitButton(int player, int suit, Lang l) {
    // A suit outside 0 to 3 is read as spades.
    return fill("プレイヤー{0}のマーク、{1}。押すと変わります。",
                l, {num(player), fill(kSuits[suit < 0 || suit > 3 ? 0 : suit], l)});
}

std::string stageButton(int stage, bool cleared, Lang l) {
    if (cleared) return fill("ステージ{0}、クリア済み", l, {num(stage)});
    return fill("ステージ{0}", l, {num(stage)});
}

}  // namespace say
