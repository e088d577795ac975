// The picture generator refuses a text that does not fit its box, names what did not fit, and
// lists for the long pseudo-language every box that had to grow.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/wait.h>

#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

#ifdef TAVRO_UIGEN

// Runs the picture generator as a shell command in a temporary folder and judges it by its exit
// status and by what it writes to stderr. Each run goes through generate(), which draws the
// Japanese pictures first and then the requested language into the same folder. One test feeds it
// single replacement texts from a table of cases; the other runs the pseudo-language with and
// without --report and checks the report line by line. Both exist only when TAVRO_UIGEN, the
// generator's path, is defined at build time.
struct Outcome {
    int status;
    std::string messages;
};

// A file that cannot be opened gives an empty string, the same as an empty log.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Wraps a string for the shell. A single quote inside closes the quoting, adds an escaped quote
// and opens it again, so it's becomes 'it'\''s'. The --text options need this, as a bare | in them
// would start a pipe.
std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char ch : s) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return out + "'";
}

// Draws the Japanese pictures of the group, then the language's with the given options.
Outcome generate(const std::string& lang, const std::vector<std::string>& options,
             const std::string& group) {
    // The process id, language and group keep test processes running at once out of each other's
    // folders. The log sits beside the folder, not in it.
    const fs::path dir = fs::temp_directory_path() /
                         ("tavro-uigen-" + std::to_string(::getpid()) + "-" + lang + group);
    fs::remove_all(dir);
    const std::string uigen = quoted(TAVRO_UIGEN);
    const fs::path log = dir.string() + ".log";
    if (std::system((uigen + " " + quoted(dir.string()) + " " + group).c_str()) != 0)
        return {-1, "the Japanese pictures failed"};
    std::string cmd = uigen + " --lang " + lang;
    for (const std::string& o : options) cmd += " " + quoted(o);
    // Only stderr goes to the log. The group is left unquoted so that an empty one adds no
    // argument at all.
    cmd += " " + quoted(dir.string()) + " " + group + " 2> " + quoted(log.string());
    const int raw = std::system(cmd.c_str());
    // system() returns a wait status, not the exit code: on Linux an exit code of 1 arrives as
    // 256, and WEXITSTATUS turns it back into 1. An abnormal end gives -1, which matches no
    // expected status. The log is read here, before it is removed below.
    Outcome r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(log)};
    fs::remove_all(dir);
    fs::remove(log);
    return r;
}

// One run and what it must give. Each entry of named has to occur somewhere in the messages, in
// any order.
struct FitCase {
    const char* name;
    std::vector<std::string> options;
    const char* group;
    int status;
    std::vector<std::string> named;  // what the messages must name
};

// A --text option holds the Japanese text, then = and the text to use for it. The first case
// changes nothing and shows that the unmodified texts pass, so the failures that follow come from
// the replacements.
TEST(UigenFit, FailsOnATextTooLongForItsBoxAndNamesIt) {
    const FitCase cases[] = {
        {"the English as shipped", {}, "buttons", 0, {}},
        {"a button label too long",
         {"--text", "設定=Settings and every other preference"},
         "buttons",
         1,
         {"title/button_t3.png", "\"Settings and every", "its box is",
          "scale 0.", "below the floor"}},
        {"a heading too long for its ribbon",
         {"--text", "ポーズ=The game is paused for a while"},
         "frames",
         1,
         {"frm/pause_frame2.png", "The game is paused"}},
        {"a word wider than its line",
         {"--text", "音楽と|効果音を|切りかえ。=Pneumonoultramicroscopicsilicovolcano"},
         "howto",
         1,
         {"howto/howto11.png", "a word wider than its line"}},
        {"a how-to text longer than its page",
         {"--text",
          "ミスした|カードが|裏に|戻るまでの|早さ。=" + std::string(
              "How soon missed cards turn back again after a miss, told at great length so that "
              "the box grows and grows and grows and pushes everything below it off the page "
              "past its foot, which a player could then not read at all.")},
         "howto",
         1,
         {"howto/howto11.png", "past the foot of its page"}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome r = generate("en", c.options, c.group);
        EXPECT_EQ(r.status, c.status) << r.messages;
        for (const std::string& n : c.named)
            EXPECT_NE(r.messages.find(n), std::string::npos) << "no \"" << n << "\" in:\n"
                                                              << r.messages;
        // A passing run must also be silent.
        if (c.status == 0) {
            EXPECT_EQ(r.messages, "");
        }
    }
}

// Every text twice over: the run fails without --report, and with it lists the boxes that had
// to grow or shrink, one line each, and passes.
TEST(UigenFit, ThePseudoLanguageListsTheBoxesThatGrow) {
    const Outcome strict = generate("qps", {}, "");
    EXPECT_EQ(strict.status, 1);
    // The empty group is the same as in the strict run, so --report is the only difference between
    // the two.
    const Outcome report = generate("qps", {"--report"}, "");
    EXPECT_EQ(report.status, 0);
    std::cout << report.messages;
    // One line a text: the language, the picture, the text in quotes, its need, box and scale.
    int lines = 0, below = 0;
    size_t start = 0;
    // Takes one line per newline found; text after the last newline would not be looked at.
    for (size_t end; (end = report.messages.find('\n', start)) != std::string::npos;
         start = end + 1) {
        const std::string line = report.messages.substr(start, end - start);
        SCOPED_TRACE(line);
        // rfind from position 0 can match only at the start, so this is a "starts with" check.
        EXPECT_EQ(line.rfind("uigen: qps ", 0), 0u);
        const bool shrunk = line.find("its box is") != std::string::npos;
        const bool overflows = line.find("past the foot") != std::string::npos ||
                               line.find("wider than its line") != std::string::npos ||
                               line.find("out of its panel") != std::string::npos ||
                               line.find("runs into its buttons") != std::string::npos;
        // Each line must give a reason: a text scaled to its box, or one of the four overflow
        // messages.
        EXPECT_TRUE(shrunk || overflows);
        ++lines;
        if (line.find("(below the floor)") != std::string::npos) ++below;
    }
    // Without this an empty report would pass, as the loop would have checked nothing.
    EXPECT_GT(lines, 0);
    EXPECT_GT(below, 0) << "the strict run failed, so some box is below the floor";
}

#endif

}  // namespace
