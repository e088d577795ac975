// What the game says aloud, event by event, in Japanese and in English (from the catalogue).
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "lang/Lang.h"
#include "ui/Announcements.h"

namespace {

using say::Lang;

// Pins the exact wording of the spoken announcements in both languages. Each row of the table
// pairs a small function, which makes the call for one event, with the Japanese and English
// sentences it must return, and the first test runs every row once per language. The language is
// passed as an argument, so asking for English must not switch the language the labels use. The
// second test needs no table: it walks the screen and button enums by number and collects the
// words in a set to find repeats.
struct SpokenCase {
    const char* event;
    std::function<std::string(Lang)> say;
    const char* ja;
    const char* en;
};

// Card numbers in these rows are zero-based, 13 to a suit in the order spades, hearts, clubs,
// diamonds. So 19 is 13 + 6, the seven of hearts, and 36 is 26 + 10, the jack of clubs; 52 and 53
// are the red and the black joker. In cardFocus a card of -1 means face down, and in miss a -1
// means that no limit is announced. The winner's cards come first in roundWon, also when the CPU
// wins. Rows that join two calls with a separator check two phrases at once.
const SpokenCase kCases[] = {
    {"the ring on a card face down", [](Lang l) { return say::cardFocus(7, 16, 2, 3, -1, l); },
     "カード 7/16、2段目の3枚目、裏向き", "Card 7 of 16, row 2, column 3, face down"},
    {"the ring on the card just turned", [](Lang l) { return say::cardFocus(1, 20, 1, 1, 19, l); },
     "カード 1/20、1段目の1枚目、表向き、ハートの7", "Card 1 of 20, row 1, column 1, face up, seven of hearts"},
    {"a card turned", [](Lang l) { return say::turned(19, l); }, "ハートの7", "Seven of hearts"},
    {"an ace, a king", [](Lang l) { return say::cardName(0, l) + " / " + say::cardName(51, l); },
     "スペードのエース / ダイヤのキング", "Ace of spades / King of diamonds"},
    {"the jokers", [](Lang l) { return say::cardName(52, l) + " / " + say::cardName(53, l); },
     "赤のジョーカー / 黒のジョーカー", "Red joker / Black joker"},
    {"a card the COM turned", [](Lang l) { return say::comTurned(5, 36, l); },
     "COMがカード5をめくりました：クラブのジャック", "The CPU turns card 5: jack of clubs"},
    {"a pair in a stage", [](Lang l) { return say::pair(false, say::Who::You, 14, l); },
     "ペア！ 残り14枚。", "A pair! 14 cards left."},
    {"a pair for the COM", [](Lang l) { return say::pair(true, say::Who::Com, 6, l); },
     "COMのペア！ 残り6枚。", "A pair for the CPU! 6 cards left."},
    {"a miss", [](Lang l) { return say::miss(-1, l); }, "ペアではありません。", "No pair."},
    {"a miss against a limit", [](Lang l) { return say::miss(3, l); },
     "ペアではありません。あと3回ミスできます。", "No pair. 3 misses left."},
    {"your turn", [](Lang l) { return say::turnOf(say::Who::You, l); }, "あなたの番です。", "Your turn."},
    {"the COM's turn", [](Lang l) { return say::turnOf(say::Who::Com, l); }, "COMの番です。", "The CPU's turn."},
    {"player 2's turn", [](Lang l) { return say::turnOf(say::Who::Player2, l); },
     "プレイヤー2の番です。", "Player 2's turn."},
    {"a stage with a clock", [](Lang l) { return say::stageStart(1, true, 180, l); },
     "ステージ1。制限時間180秒。", "Stage 1. Time limit 180 seconds."},
    {"a stage with a miss limit", [](Lang l) { return say::stageStart(2, false, 30, l); },
     "ステージ2。ミスは30回まで。", "Stage 2. Up to 30 misses."},
    {"the preview", [](Lang l) { return say::preview(5, l); },
     "5秒間、すべてのカードが表向きです。", "Every card face up for 5 seconds."},
    {"the clock", [](Lang l) { return say::secondsLeft(40, l); }, "残り40秒。", "40 seconds left."},
    {"a stage cleared", [](Lang l) { return say::stageCleared(3, l); }, "ステージ3クリア！", "Stage 3 cleared!"},
    {"a stage lost to the clock", [](Lang l) { return say::stageLostTime(l); },
     "時間切れ。ステージ失敗。", "Time is up. Stage failed."},
    {"a stage lost to misses", [](Lang l) { return say::stageLostMisses(l); },
     "ミスが多すぎます。ステージ失敗。", "Too many misses. Stage failed."},
    {"a round won", [](Lang l) { return say::roundWon(1, say::Who::You, 12, 8, l); },
     "第1ラウンドはあなたの勝ち、12枚対8枚。", "Round 1: you win, 12 cards to 8."},
    {"a round lost", [](Lang l) { return say::roundWon(2, say::Who::Com, 14, 6, l); },
     "第2ラウンドはCOMの勝ち、14枚対6枚。", "Round 2: the CPU wins, 14 cards to 6."},
    {"a round drawn", [](Lang l) { return say::roundDrawn(3, 10, l); },
     "第3ラウンドは引き分け、10枚ずつ。", "Round 3: a draw, 10 cards each."},
    {"a match won", [](Lang l) { return say::matchWon(say::Who::You, l); }, "あなたの勝ちです！", "You win the match!"},
    {"a match won by player 1", [](Lang l) { return say::matchWon(say::Who::Player1, l); },
     "プレイヤー1の勝ちです。", "Player 1 wins the match."},
    {"a match drawn", [](Lang l) { return say::matchDrawn(l); }, "引き分けです。", "The match is a draw."},
    {"a match against the COM", [](Lang l) { return say::matchStart(true, l) + " " + say::roundStart(1, l); },
     "COMと対戦、3ラウンド。 第1ラウンド。", "A match against the CPU, best of three. Round 1."},
    {"the title opens", [](Lang l) { return say::screenOpened(say::Screen::Title, l); },
     "タヴロ。タイトル画面。", "Tavro. Title screen."},
    {"a page", [](Lang l) { return say::page(2, 2, l); }, "2ページ目、全2ページ。", "Page 2 of 2."},
    {"the title's how-to pages open", [](Lang l) { return say::howToPage(true, 2, 2, 11, l); },
     "遊び方。2ページ目、全2ページ。タイトル画面の「設定」で、COMの強さ、対戦のカード枚数、トランプの表示形式、"
     "ミスしたカードが裏に戻るまでの早さを変えられます。サウンドボタンで音楽と効果音を切りかえます。"
     "ゲーム中は一時停止ボタンかEscキーで一時停止します。",
     "How to play. Page 2 of 2. The title's settings change the CPU's strength, the cards in a "
     "match, the card faces and how fast a miss turns back. The sound button switches music and "
     "sounds. In play, the pause button or the Escape key pauses."},
    {"the rules page read out", [](Lang l) { return say::howToText(10, l); },
     "裏向きのカードを2枚ずつめくり、同じ数字の2枚をそろえるゲームです。ジョーカーは同じ絵柄どうしでペアになります。ステージモードは全30ステージ。COMと対戦は3ラウンド勝負。2人で対戦は1台を2人で交代に使います。",
     "Turn face-down cards two at a time and match two of the same number. A joker pairs only with the same joker. Stage mode has 30 stages; against the CPU you play three rounds; two players take turns on one device."},
    {"the settings button", [](Lang l) { return say::button(say::Button::Settings, l); },
     "設定 ボタン", "Settings button"},
    {"the sound switch", [](Lang l) { return say::soundButton(false, l); },
     "サウンド ボタン、オフ", "Sound button, off"},
    {"a chosen strength", [](Lang l) { return say::choice(say::Choice::ComStrength, 3, true, l); },
     "COMの強さ 3、選択中", "CPU level 3, chosen"},
    {"a board not chosen", [](Lang l) { return say::choice(say::Choice::BoardCards, 30, false, l); },
     "30枚、ボタン", "30 cards, button"},
    // A language's button says its name in that language, whichever language speaks.
    {"the language shown", [](Lang l) { return say::choice(say::Choice::Language, 0, true, l); },
     "日本語、選択中", "日本語, chosen"},
    {"another language", [](Lang l) { return say::choice(say::Choice::Language, 1, false, l); },
     "English、ボタン", "English, button"},
    {"a suit mark", [](Lang l) { return say::suitButton(2, 3, l); },
     "プレイヤー2のマーク、ダイヤ。押すと変わります。", "Player 2's mark, diamonds. Press to change."},
    {"a stage cleared on the select", [](Lang l) { return say::stageButton(4, true, l); },
     "ステージ4、クリア済み", "Stage 4, cleared"},
};

// Whole strings are compared, so a changed space or punctuation mark fails as surely as a changed
// word. An edit to the wording has to be made in the table as well.
TEST(Announcements, EachEventInBothLanguages) {
    for (const SpokenCase& c : kCases) {
        // All rows share the same two checks, so the event's name is what tells which row failed.
        SCOPED_TRACE(c.event);
        EXPECT_EQ(c.say(Lang::Japanese), c.ja);
        // English is asked for last in each row; a call that left the language switched would
        // therefore show in the check after the loop.
        EXPECT_EQ(c.say(Lang::English), c.en);
    }
    // Looking the English up leaves the labels' language as it was.
    EXPECT_EQ(lang::language(), "ja");
}

// Every screen and button has words of its own in each language: none is left untranslated or
// shares its words with another.
TEST(Announcements, EveryScreenAndButtonHasItsOwnWords) {
    // The set is made anew for each language, so words are compared within a language and not
    // between the two. Screens and buttons go into the same set, which means a button may not
    // sound like a screen either.
    for (const Lang l : {Lang::Japanese, Lang::English}) {
        std::set<std::string> words;
        // insert reports false in second when the words are already there. The loop relies on the
        // enum running from 0 to Review without gaps, so a screen added after Review needs a new
        // end here.
        for (int s = 0; s <= static_cast<int>(say::Screen::Review); ++s)
            EXPECT_TRUE(words.insert(say::screenOpened(static_cast<say::Screen>(s), l)).second) << s;
        // The buttons are walked the same way, with NextStage as the last one; the bound has to
        // move when a button is added behind it.
        for (int b = 0; b <= static_cast<int>(say::Button::NextStage); ++b) {
            const std::string w = say::button(static_cast<say::Button>(b), l);
            EXPECT_TRUE(words.insert(w).second) << w;
            // English words are English: no Japanese byte in them.
            if (l == Lang::English) {
                // In UTF-8 every byte of a character outside ASCII is 0x80 or more. The bytes are
                // read as unsigned char because a signed char would make them negative, and they
                // would pass the comparison.
                for (unsigned char ch : w) EXPECT_LT(ch, 0x80) << w;
            }
        }
    }
}

}  // namespace
