// The language a player gets: from the system's preferred locales, the stored choice and the
// run's option, in that rising order; and the settings' language row, as a player taps it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "e2e/Player.h"
#include "e2e/Runner.h"

namespace e2e {
namespace {

TEST(Language, TheOptionThenTheStoredChoiceThenTheSystemsLocalesDecide) {
    const struct {
        const char* lang;
        const char* language;  // LANGUAGE: the fallbacks after LANG
        const char* stored;    // the store's Language line, "" for none
        const char* option;    // --lang
        const char* shown;
    } cases[] = {
        {"en_US.UTF-8", "", "", "", "en"},
        {"en_GB", "", "", "", "en"},
        {"ja_JP.UTF-8", "", "", "", "ja"},
        {"C.UTF-8", "", "", "", "ja"},
        {"fr_FR.UTF-8", "", "", "", "ja"},         // a language Tavro lacks
        {"fr_FR.UTF-8", "de:en_US:ja", "", "", "en"},  // the first preferred one Tavro has
        {"fr_FR.UTF-8", "de:ja:en", "", "", "ja"},
        {"", "en", "", "", "en"},
        {"en_US.UTF-8", "", "\"ja\"", "", "ja"},      // the settings' choice wins
        {"ja_JP.UTF-8", "", "\"en\"", "", "en"},
        {"en_US.UTF-8", "", "\"fr\"", "", "en"},      // a choice Tavro lacks counts for nothing
        {"en_US.UTF-8", "", "ja", "", "en"},          // nor does a value that is no text
        {"en_US.UTF-8", "", "\"ja\"", "en", "en"},    // and the run's option wins over both
        {"C.UTF-8", "", "\"en\"", "ja", "ja"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " / " + c.language + " / " + c.stored + " / " + c.option);
        TempDir dir;
        Session::Options o;
        o.store = dir.file("store.txt");
        o.lang = c.lang;
        o.language = c.language;
        if (*c.stored) std::ofstream(o.store) << "Language=" << c.stored << "\n";
        if (*c.option) o.extra = {"--lang", c.option};
        Session s(o);
        const json d = s.dump();
        EXPECT_EQ(d.value("language", ""), c.shown);
        EXPECT_EQ(s.finish(), 0);
        // A run's option and the system choose for the run only: the store keeps the text it
        // had (a value that is no text is a damaged line, left out and copied aside).
        const auto stored = readStoreFile(o.store);
        const std::string kept = c.stored[0] == '"' ? c.stored : "";
        EXPECT_EQ(stored.count("Language") ? stored.at("Language") : "", kept);
    }
}

TEST(Language, AnOptionForALanguageTavroLacksStopsTheRunAndHelpNamesTheLanguages) {
    TempDir dir;
    Session::Options o;
    o.store = dir.file("store.txt");
    o.extra = {"--lang", "fr"};
    Session s(o);
    EXPECT_EQ(s.finish(), 2);
    EXPECT_NE(s.stderrText().find("tavro: --lang needs ja or en, not 'fr'"), std::string::npos)
        << s.stderrText();

    std::string help;
    FILE* out = ::popen((tavroBinary() + " --help").c_str(), "r");
    ASSERT_NE(out, nullptr);
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) help.append(buf, n);
    EXPECT_EQ(::pclose(out), 0);
    EXPECT_NE(help.find("[--lang ja|en]"), std::string::npos) << help;
    EXPECT_NE(help.find("language             the language shown"), std::string::npos) << help;
}

TEST(Language, TheSettingsRowShowsTheLanguageAtOnceAndTheNextLaunchKeepsIt) {
    TempDir dir;
    Session::Options o;
    o.store = dir.file("store.txt");
    {
        Player p(o);
        p.waitForScene("title");
        EXPECT_EQ(p.dump().value("language", ""), "ja");
        p.tapTitle(kSettings);
        p.session.wait(0.6);
        // The language row's buttons stand in the strip at the frame's foot: English on the right.
        p.tap(p.inSettingsMenu(2 * 288.0 / 3, 405.0 / 5 - 18 + 24));
        json d = p.dump();
        EXPECT_EQ(d.value("language", ""), "en");
        EXPECT_EQ(d.at("store").value("Language", ""), "en");
        EXPECT_EQ(readStoreFile(o.store)["Language"], "\"en\"");
        // The title under the settings is drawn again and still rests; the settings stay open.
        EXPECT_EQ(d.at("title").value("overlayState", -1), 1);
        EXPECT_FALSE(d.at("title").value("menuEnabled", true));
        EXPECT_EQ(d.at("title").at("buttons").size(), 6u);
        p.tap(p.settingsClose());
        p.session.wait(0.6);
        d = p.dump();
        EXPECT_EQ(d.at("title").value("overlayState", -1), 0);
        EXPECT_TRUE(d.at("title").value("menuEnabled", false));
        EXPECT_EQ(p.session.finish(), 0);
    }
    {
        // The choice holds over the system's language at the next launch, and back again.
        o.lang = "en_US.UTF-8";
        Player p(o);
        p.waitForScene("title");
        EXPECT_EQ(p.dump().value("language", ""), "en");
        p.tapTitle(kSettings);
        p.session.wait(0.6);
        p.tap(p.inSettingsMenu(288.0 / 3, 405.0 / 5 - 18 + 24));
        EXPECT_EQ(p.dump().value("language", ""), "ja");
        EXPECT_EQ(readStoreFile(o.store)["Language"], "\"ja\"");
        EXPECT_EQ(p.session.finish(), 0);
    }
}

}  // namespace
}  // namespace e2e
