#include "words.h"

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ui {

namespace {

std::string gLanguage = "ja";
std::map<std::string, std::string> gOverrides;

struct Fit {
    std::string text;
    double scale, need, box;
    std::string what;  // set for an overflow
    double floor = kFitFloor;
};
double gFloor = kFitFloor;
std::vector<Fit> gPending;
std::vector<std::pair<std::string, Fit>> gFits;

// English texts until the catalogue holds them: (context, Japanese) -> English.
const std::map<std::pair<std::string, std::string>, std::string>& english() {
    static const std::map<std::pair<std::string, std::string>, std::string> m = {
        {{"", "ステージモード"}, "Stage Mode"},
        {{"", "COMと対戦"}, "Play the COM"},
        {{"", "2人で対戦"}, "Two Players"},
        {{"", "設定"}, "Settings"},
        {{"", "サウンドON"}, "Sound ON"},
        {{"", "サウンドOFF"}, "Sound OFF"},
        {{"", "あそびかた"}, "How to Play"},
        {{"", "タイトルへ"}, "Title"},
        {{"", "とじる"}, "Close"},
        {{"", "リトライ"}, "Retry"},
        {{"", "もう一度"}, "Play Again"},
        {{"", "おそい"}, "Slow"},
        {{"", "ふつう"}, "Normal"},
        {{"", "はやい"}, "Fast"},
        {{"", "%d枚"}, "%d cards"},
        {{"", "ノーマル"}, "Classic"},
        {{"", "シンプル"}, "Simple"},
        {{"", "通常"}, "Side by side"},
        {{"", "対面"}, "Face to face"},
        {{"", "すすむ"}, "Go"},
        {{"", "ポーズ"}, "Paused"},
        {{"", "プレイヤー1"}, "Player 1"},
        {{"", "プレイヤー2"}, "Player 2"},
        {{"", "◀ 変更 ▶"}, "◀ Change ▶"},
        {{"", "カードの枚数"}, "Number of cards"},
        {{"", "すわりかた"}, "Seating"},
        {{"", "レビューをお願いします"}, "Please rate Tavro"},
        {{"", "Tavroを気に入っていただけたら、\nストアで★をつけて応援してください！"},
         "If you enjoy Tavro, please give it\nyour ★ in the store!"},
        {{"", "レビューする"}, "Rate it"},
        {{"", "あとで"}, "Later"},
        {{"", "★ おめでとう！ ★"}, "★ Congratulations! ★"},
        {{"", "勝"}, "YOU"},
        {{"", "利"}, "WIN!"},
        {{"", "勝者"}, "WINNER"},
        {{"", "全ステージクリア!"}, "ALL STAGES CLEARED!"},
        {{"", "負"}, "YOU"},
        {{"", "け"}, "LOSE"},
        {{"", "引き"}, "IT'S A"},
        {{"", "分け"}, "DRAW"},
        {{"", "あなたの"}, "YOU"},
        {{"you", "勝ち"}, "WIN!"},
        {{"", "COMの"}, "COM"},
        {{"COM", "勝ち"}, "WINS!"},
        {{"", "ステージ"}, "STAGE"},
        {{"", "クリア"}, "CLEAR!"},
        {{"", "失敗"}, "FAILED"},
        {{"", "引き分け"}, "DRAW"},
        {{"", "スペードの"}, "SPADES"},
        {{"", "ハートの"}, "HEARTS"},
        {{"", "クラブの"}, "CLUBS"},
        {{"", "ダイヤの"}, "DIAMONDS"},
        {{"", "トランプ神経衰弱"}, "Card Concentration"},
        {{"", "画面をタッチしてください ▶"}, "Tap the screen ▶"},
        {{"", "画面をタッチしてください"}, "Tap the screen"},
        {{"", "画面をタッチして次へ ▶"}, "Tap for the next page ▶"},
        {{"", "画面をタッチしてとじる"}, "Tap the screen to close"},
        {{"", "カードを|2枚|めくろう。|<em>同じ|数字なら|ペア</em>で|取れて、|続けて|もう一度|めくれます。"},
         "Turn over two cards. <em>The same number is a pair</em>: you take it and turn again."},
        {{"", "数字が|ちがえば|<em>ミス</em>。|カードは|裏に|戻ります。|場所を|おぼえて|おこう！"},
         "Different numbers are a <em>miss</em>: the cards turn back. Remember where they are!"},
        {{"", "右上は|<em>ミスの|回数</em>か|<em>残り時間</em>。|制限内に|ペアを|全部|取れば|<em>クリア</em>！"},
         "Top right: your <em>misses</em> or the <em>time left</em>. Take every pair within the "
         "limit to <em>clear</em> the stage!"},
        {{"", "最初に|全部の|カードが|<em>表で|見える</em>|ステージも。|「すすむ」で|すぐ|始められます。"},
         "Some stages <em>show every card</em> first. Tap “Go” to start at once."},
        {{"", "あなたと|COMが|<em>交代で</em>|めくります。|旗の|あるほうの番。|ペアを|取ったら|もう一度！"},
         "You and the COM take <em>turns</em>. The flag shows whose turn it is. Take a pair and "
         "go again!"},
        {{"", "カードを|<em>多く|取ったほう</em>が、|その|ラウンドの|勝ちです。"},
         "Whoever <em>takes more cards</em> wins the round."},
        {{"", "2勝で勝利！"}, "First to 2 wins!"},
        {{"", "勝負は|<em>3ラウンド</em>。|先に|<em>2勝</em>|したほうが|勝利です。"},
         "A match is <em>3 rounds</em>. The first to win <em>2</em> wins the match."},
        {{"", "COMも|見た|カードを|<em>おぼえて</em>|います。|強さは|設定の|「COMの強さ」で|1〜5から|選べます。"},
         "The COM <em>remembers</em> cards it has seen. Its strength, 1 to 5, is one of the "
         "settings."},
        {{"", "Tavroのあそびかた"}, "How to play Tavro"},
        {{"", "裏向きの|カードを|2枚ずつ|めくり、|<em>同じ|数字</em>の|2枚を|そろえる|ゲームです。"},
         "Turn face-down cards over two at a time and find pairs of <em>the same number</em>."},
        {{"", "ジョーカーは同じ絵柄どうしでペアになります。"},
         "Two jokers of the same picture are a pair."},
        {{"", "全30ステージに|挑戦。|ミスの|回数や|時間の|<em>制限内</em>に|ペアを|全部|取れば|クリア。"},
         "30 stages. Take every pair <em>within the limit</em> of misses or time to clear one."},
        {{"", "COMと|3ラウンド|勝負。|カードを|多く|取って、|先に|<em>2勝</em>|すれば|勝利！"},
         "Three rounds against the COM: take more cards and be the first to <em>win 2</em>!"},
        {{"", "1台を|2人で|交代に。|カードの|枚数、|マーク、|向かい合って|遊ぶ|「<em>対面</em>」も|選べます。"},
         "Two players on one device, with a choice of cards, marks and “<em>Face to "
         "face</em>” seating."},
        {{"", "設定とボタン"}, "Settings and buttons"},
        {{"", "タイトル画面の|「設定」で|変えられます。"},
         "Change these with “Settings” on the title screen."},
        {{"", "COMの強さ"}, "COM strength"},
        {{"", "対戦カード枚数"}, "Cards in a match"},
        {{"", "トランプ表示形式"}, "Card style"},
        {{"", "対戦時めくる早さ"}, "Turn-back speed"},
        {{"", "1（よわい）〜|5（つよい）の|5段階。"}, "Five levels, from 1 (weak) to 5 (strong)."},
        {{"", "COMとの|対戦の|カード数。|16・20・30枚。"},
         "The cards of a match against the COM: 16, 20 or 30."},
        {{"", "ノーマルか、|数字が|大きく|見やすい|シンプル。"},
         "Classic, or Simple with big, easy numbers."},
        {{"", "ミスした|カードが|裏に|戻るまでの|早さ。"}, "How soon missed cards turn back."},
        {{"", "音楽と|効果音を|切りかえ。"}, "Music and sounds on or off."},
        {{"", "？で|この説明。|ゲーム中は|左下の|ボタンで|一時停止。"},
         "? shows this help. In a match, the bottom left button pauses."},
    };
    return m;
}

std::string lookup(const std::string& context, const std::string& msgid) {
    if (auto it = gOverrides.find(msgid); it != gOverrides.end()) return it->second;
    if (gLanguage == "ja") return msgid;
    const auto& m = english();
    auto it = m.find({context, msgid});
    if (it == m.end()) {
        std::fprintf(stderr, "uigen: no %s text for \"%s\"\n", gLanguage.c_str(), msgid.c_str());
        std::exit(1);
    }
    if (gLanguage == "qps") {
        // Twice over, but with one count in a counted text.
        std::string again = it->second;
        for (size_t at; (at = again.find("%d")) != std::string::npos;) again.erase(at, 2);
        return it->second + " " + again;
    }
    return it->second;
}

}  // namespace

void setLanguage(const std::string& code) { gLanguage = code; }
const std::string& language() { return gLanguage; }
bool isSourceLanguage() { return gLanguage == "ja"; }
bool breaksAtSpaces() { return !isSourceLanguage(); }
const char* fontFamily() { return "Noto Sans CJK JP"; }

std::string tr(const std::string& msgid) { return lookup("", msgid); }
std::string tr(const char* context, const std::string& msgid) {
    return lookup(context ? context : "", msgid);
}
std::string trn(const std::string& msgid, long) { return lookup("", msgid); }

std::string countText(const std::string& msgid, long n) {
    const std::string form = trn(msgid, n);
    char buf[128];
    std::snprintf(buf, sizeof buf, form.c_str(), n);
    return buf;
}

void overrideText(const std::string& msgid, const std::string& text) { gOverrides[msgid] = text; }

double byScript(double japanese, double latin) { return isSourceLanguage() ? japanese : latin; }

ShrinkAllowance::ShrinkAllowance(double floor) : previous_(gFloor) { gFloor = floor; }
ShrinkAllowance::~ShrinkAllowance() { gFloor = previous_; }

void noteFit(const std::string& text, double scale, double need, double box) {
    gPending.push_back({text, scale, need, box, "", gFloor});
}

void noteOverflow(const std::string& text, const std::string& what) {
    gPending.push_back({text, 0, 0, 0, what});
}

void closePicture(const std::string& rel) {
    for (Fit& f : gPending) gFits.emplace_back(rel, std::move(f));
    gPending.clear();
}

bool reportFit(bool reportOnly) {
    bool ok = true;
    for (const auto& [file, f] : gFits) {
        const bool bad = !f.what.empty() || f.scale < f.floor;
        if (!bad && !reportOnly) continue;
        if (!f.what.empty())
            std::fprintf(stderr, "uigen: %s %s: \"%s\" %s\n", gLanguage.c_str(), file.c_str(),
                         f.text.c_str(), f.what.c_str());
        else
            std::fprintf(stderr,
                         "uigen: %s %s: \"%s\" needs %.1f pt, its box is %.1f pt: scale %.2f%s\n",
                         gLanguage.c_str(), file.c_str(), f.text.c_str(), f.need, f.box, f.scale,
                         f.scale < f.floor ? " (below the floor)" : "");
        if (bad) ok = false;
    }
    return reportOnly || ok;
}

}  // namespace ui
