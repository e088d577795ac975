// The text library over a small catalogue of its own (tests/lang/*.po, converted as the game's
// is): lookups by text and context, plural forms, the fallback to Japanese, the locale choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/Lang.h"

namespace {

// The chosen language is shared by the whole process, so it goes back to Japanese after each test.
// TearDown also runs when an ASSERT has ended the test early.
struct SourceLanguageAfter : ::testing::Test {
    void TearDown() override { lang::setLanguage("ja"); }
};

using LangLookup = SourceLanguageAfter;

// The msgid is itself the Japanese text, so a fallback shows up as the msgid coming back
// unchanged.
TEST_F(LangLookup, TextsFollowTheChosenLanguageAndFallBackToJapanese) {
    struct Case {
        const char* language;
        const char* context;
        const char* msgid;
        const char* want;
    };
    const Case cases[] = {
        {"en", nullptr, "設定", "Settings"},
        {"en", "match", "もう一度", "Play Again"},
        {"en", "page", "もう一度", "Try Again"},
        {"en", nullptr, "もう一度", "もう一度"},      // only its contexts are translated
        {"en", "other", "もう一度", "もう一度"},      // an unknown context
        {"en", nullptr, "とじる", "とじる"},          // left empty in the catalogue
        {"en", nullptr, "見たことのない", "見たことのない"},  // not in the catalogue
        {"ja", nullptr, "設定", "設定"},
        {"ja", "match", "もう一度", "もう一度"},
        {"zz_AA", nullptr, "設定", "設定"},           // a language without the text
    };
    for (const Case& c : cases) {
        // Fatal on failure, because the lookup below would otherwise be judged in the previous
        // case's language.
        ASSERT_TRUE(lang::setLanguage(c.language)) << c.language;
        // A null context selects the one-argument lookup, which does not find entries that exist
        // only under a context.
        const char* got = c.context ? lang::tr(c.context, c.msgid) : lang::tr(c.msgid);
        EXPECT_STREQ(got, c.want) << c.language << " " << c.msgid;
    }
}

TEST_F(LangLookup, CountsTakeTheLanguagesPluralForm) {
    struct Case {
        const char* language;
        unsigned long n;
        const char* want;
    };
    // Japanese has one form for every count and English sets only 1 apart. In zz_AA the last digit
    // alone does not decide: 22 takes "few" like 3, but 12 takes "many" like 5.
    const Case cases[] = {
        {"en", 0, "%d cards"},  {"en", 1, "%d card"},   {"en", 2, "%d cards"},
        {"en", 30, "%d cards"}, {"ja", 1, "%d枚"},      {"ja", 16, "%d枚"},
        {"zz_AA", 1, "%d one"}, {"zz_AA", 3, "%d few"}, {"zz_AA", 5, "%d many"},
        {"zz_AA", 12, "%d many"}, {"zz_AA", 22, "%d few"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(lang::setLanguage(c.language));
        // The result is still a format string: trn picks the form by the count and leaves %d
        // unfilled.
        EXPECT_STREQ(lang::trn("%d枚", "%d枚", c.n), c.want) << c.language << " " << c.n;
    }
}

TEST_F(LangLookup, AnUnknownLanguageChangesNothing) {
    // Starts from English, not the default Japanese, so that a refused call falling back to the
    // source language would be noticed.
    ASSERT_TRUE(lang::setLanguage("en"));
    EXPECT_FALSE(lang::setLanguage("fr"));
    EXPECT_FALSE(lang::setLanguage(""));
    EXPECT_EQ(lang::language(), "en");
    EXPECT_STREQ(lang::tr("設定"), "Settings");
}

TEST(LangCatalogue, ListsItsLanguagesWithTheirOwnNames) {
    // The comparison includes the order, with the source language first.
    const std::vector<std::string_view> want{"ja", "en", "zz_AA"};
    EXPECT_EQ(lang::languages(), want);
    EXPECT_EQ(lang::nameOf("ja"), "日本語");
    EXPECT_EQ(lang::nameOf("en"), "English");
    EXPECT_EQ(lang::nameOf("zz_AA"), "Zedish");
    EXPECT_EQ(lang::nameOf("fr"), "");
    EXPECT_TRUE(lang::has("en"));
    EXPECT_FALSE(lang::has("fr"));
}

TEST(LangLocale, ALocaleNamesTheLanguageWithOrWithoutItsRegion) {
    // Case and the separator do not matter: "zz-aa" gives "zz_AA". A bare "zz" does not match,
    // since the catalogue has that language only with its region, and "eng" is not taken as "en".
    const std::pair<const char*, const char*> cases[] = {
        {"en_US.UTF-8", "en"}, {"en-GB", "en"},   {"EN", "en"},          {"en@euro", "en"},
        {"ja_JP.UTF-8", "ja"}, {"ja", "ja"},      {"zz-aa", "zz_AA"},    {"zz_AA.UTF-8", "zz_AA"},
        {"fr_FR.UTF-8", ""},   {"C", ""},         {"POSIX", ""},         {"", ""},
        {"e", ""},             {"eng", ""},       {"zz", ""},
    };
    for (const auto& [locale, want] : cases) EXPECT_EQ(lang::fromLocale(locale), want) << locale;
}

TEST(LangLocale, TheFirstPreferredLocaleTavroHasDecides) {
    using List = std::vector<std::string>;
    // The list's order decides, not the catalogue's: fr_FR matches nothing, so en_GB wins before
    // ja_JP is considered.
    const std::pair<List, const char*> cases[] = {
        {{"en_US"}, "en"},
        {{"fr_FR", "en_GB", "ja_JP"}, "en"},
        {{"fr_FR", "ja_JP", "en_GB"}, "ja"},
        {{"de", "fr"}, "ja"},  // none: the source language
        {{}, "ja"},
    };
    // The empty list has no first element to print.
    for (const auto& [preferred, want] : cases)
        EXPECT_EQ(lang::choose(preferred), want) << (preferred.empty() ? "" : preferred[0]);
}

}  // namespace
