// The key/value store on real files: round trips, defaults, damaged, foreign, unreadable, shared
// and linked files, refused keys, failed and interrupted flushes. It holds the player's progress,
// so every way of losing it is tried here.
#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/Log.h"
#include "engine/Store.h"
#include "platform_fixture.h"

using platformtest::readFile;
using platformtest::TempDir;
using platformtest::writeFile;

namespace {

// Fixture for every test here. The store is one object shared by the whole process, so whatever a
// test leaves in it would reach the next one; SetUp and TearDown therefore reset its values, its
// open file and its hooks. Log lines gather in logs and the texts meant for the player in notices,
// and most checks compare both with exact expectations.
class StoreTest : public ::testing::Test {
protected:
    eng::Store& store = eng::Store::getInstance();
    // Has to be declared before path, because members are initialised in declaration order and
    // path is built from dir.
    TempDir dir;
    std::string path = dir.file("store.txt");
    eng::LogCapture logs;

    // Texts the store hands to its notice sink, in order. Tests check the count as well as the
    // wording, since a notice repeated on every flush would be a failure too.
    std::vector<std::string> notices;

    void SetUp() override {
        store.clear();
        // The lambda keeps a pointer to this fixture, so TearDown has to replace the sink before
        // the fixture is destroyed.
        eng::Store::setNoticeSink([this](const std::string& t) { notices.push_back(t); });
    }
    void TearDown() override {
        store.clear();
        // Opening another file makes the store let go of the test's own file and its lock, while
        // the temporary folder still exists.
        store.open(dir.file("unused.txt"));
        eng::Store::setNoticeSink({});
        eng::Store::setFolderSyncForTests(nullptr);
    }
};

// Writes one value of each kind, compares the file byte for byte, then empties the memory and
// reads everything back from disk.
TEST_F(StoreTest, ValuesSurviveAFlushAndAReopen) {
    store.open(path);
    store.setIntegerForKey("ComStrength", 3);
    store.setIntegerForKey("negative", -42);
    store.setIntegerForKey("max", 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would not be an int expression.
    store.setIntegerForKey("min", -2147483647 - 1);
    store.setBoolForKey("SimpleCardType", true);
    store.setBoolForKey("reviewDone", false);
    store.setIntegerForKey("日本語キー", 7);
    // The count belongs to the shared store and may already be above zero from earlier tests, so
    // only the difference is checked.
    const int before = store.flushCount();
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(store.flushCount(), before + 1);

    // Lines come out in byte order of their keys, not in the order they were set: capitals before
    // small letters, and the UTF-8 bytes of the Japanese key after all ASCII.
    EXPECT_EQ(readFile(path),
              "ComStrength=3\nSimpleCardType=true\nmax=2147483647\nmin=-2147483648\nnegative=-42\n"
              "reviewDone=false\n日本語キー=7\n");

    // Without this the reads below could be answered from memory and would prove nothing about the
    // file.
    store.clear();
    EXPECT_FALSE(store.hasKey("ComStrength"));
    store.open(path);
    // The defaults passed in these reads differ from the stored values, so a read that fell back
    // to its default would be noticed.
    EXPECT_EQ(store.getIntegerForKey("ComStrength", 1), 3);
    EXPECT_EQ(store.getIntegerForKey("negative"), -42);
    EXPECT_EQ(store.getIntegerForKey("max"), 2147483647);
    EXPECT_EQ(store.getIntegerForKey("min"), -2147483647 - 1);
    EXPECT_TRUE(store.getBoolForKey("SimpleCardType", false));
    EXPECT_FALSE(store.getBoolForKey("reviewDone", true));
    EXPECT_EQ(store.getIntegerForKey("日本語キー"), 7);
    EXPECT_TRUE(logs.lines().empty());
}

TEST_F(StoreTest, AbsentKeysReadTheirDefaultAndBooleansReadAsNumbers) {
    store.open(path);  // no file yet: an empty store
    EXPECT_FALSE(store.hasKey("FieldType"));
    EXPECT_EQ(store.getIntegerForKey("FieldType", 1), 1);
    EXPECT_EQ(store.getIntegerForKey("FieldType"), 0);
    EXPECT_TRUE(store.getBoolForKey("reviewDone", true));
    store.setBoolForKey("on", true);
    store.setBoolForKey("off", false);
    store.setIntegerForKey("zero", 0);
    // The default 5 is neither 0 nor 1, so the result shows that the stored boolean was converted
    // and the default not used.
    EXPECT_EQ(store.getIntegerForKey("on", 5), 1);
    EXPECT_EQ(store.getIntegerForKey("off", 5), 0);
    EXPECT_FALSE(store.getBoolForKey("zero", true));
    // A later write replaces the value and its type.
    store.setIntegerForKey("on", 9);
    EXPECT_EQ(store.getIntegerForKey("on"), 9);
    EXPECT_TRUE(store.hasKey("on"));
}

TEST_F(StoreTest, ShortTextsAreKeptInQuotesAndOthersAreRefused) {
    // The number in each remark is the line's position in the file, which the expected log entries
    // below repeat. The inner value both starts and ends with a quote, so checking only its two
    // ends would let it through.
    const std::string text = "Language=\"en\"\n"    // 1 good
                             "empty=\"\"\n"         // 2 good: an empty text
                             "open=\"en\n"          // 3 unknown value: no closing quote
                             "bare=en\n"            // 4 unknown value: no quotes
                             "inner=\"a\"b\"\n"     // 5 unknown value: a quote inside
                             "wide=\"日本\"\n"       // 6 unknown value: not ASCII
                             "long=\"" + std::string(65, 'x') + "\"\n";  // 7 too long
    writeFile(path, text);
    store.open(path);
    EXPECT_EQ(store.getStringForKey("Language"), "en");
    EXPECT_TRUE(store.hasKey("empty"));
    // The default "none" tells a stored empty text from an absent key, which would read as "none".
    EXPECT_EQ(store.getStringForKey("empty", "none"), "");
    for (const char* k : {"open", "bare", "inner", "wide", "long"}) EXPECT_FALSE(store.hasKey(k)) << k;
    EXPECT_EQ(logs.lines(), (std::vector<std::string>{
                                "store_bad_value:3:open", "store_bad_value:4:bare",
                                "store_bad_value:5:inner", "store_bad_value:6:wide",
                                "store_bad_value:7:long"}));
    // A text is no number, and a number no text: each reads its default.
    EXPECT_EQ(store.getIntegerForKey("Language", 5), 5);
    EXPECT_TRUE(store.getBoolForKey("Language", true));
    store.setIntegerForKey("n", 3);
    EXPECT_EQ(store.getStringForKey("n", "none"), "none");
    // Written back as read; a text the file could not hold is refused.
    logs.clear();
    // One good write, then two that must be refused: a quote inside the text and a length of 65. A
    // refused write leaves the key absent and logs one line per attempt, hence the same entry
    // twice.
    store.setStringForKey("Language", "ja");
    store.setStringForKey("bad", "a\"b");
    store.setStringForKey("bad", std::string(65, 'x'));
    EXPECT_FALSE(store.hasKey("bad"));
    EXPECT_EQ(logs.lines(),
              (std::vector<std::string>{"store_text_refused:bad", "store_text_refused:bad"}));
    ASSERT_TRUE(store.flush());
    // Only entries that were understood are written back; the five refused lines are gone from the
    // new file.
    EXPECT_EQ(readFile(path), "Language=\"ja\"\nempty=\"\"\nn=3\n");
    store.clear();
    store.open(path);
    EXPECT_EQ(store.getStringForKey("Language"), "ja");
}

// Runs fn in a child process (a second game, or one with other limits); its result is the exit
// status.
int inChild(const std::function<int()>& fn) {
    // The child starts with a copy of the parent's memory, the opened store included, and what it
    // changes there never reaches the parent. Checks inside fn therefore return distinct codes
    // such as 10 or 11 instead of using test macros, whose failures would be lost with the child.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Replaces the sinks copied from the parent. The child then leaves through _exit, which
        // runs no destructors or exit handlers, so it cannot delete the temporary folder the
        // parent is still using.
        eng::Log::setSink({});
        eng::Store::setNoticeSink([](const std::string&) {});
        ::_exit(fn());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A normal end gives fn's result, of which only the low eight bits survive. Death by a signal
    // gives 128 plus its number, as shells report it, so a kill can be told from the small codes
    // used here.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The names in the test folder, sorted.
std::vector<std::string> listing(const platformtest::fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : platformtest::fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // A directory iterator promises no order, and callers compare whole lists for equality.
    std::sort(names.begin(), names.end());
    return names;
}

// Nine valid lines, already in the order the store writes them and each ended by a newline. The
// byte-flip test relies on that final newline when it cuts the text into entries.
const char* const kRealStore = "ClearStage=12\n"
                               "ComStrength=3\n"
                               "FieldType=2\n"
                               "FlipSpeed=0\n"
                               "SimpleCardType=true\n"
                               "StartUpCount=41\n"
                               "reviewDone=false\n"
                               "settingFlag=2\n"
                               "tutorialFlag=3\n";

// Mixes good and bad lines, then checks three stages: what is read, what is logged, and when the
// damaged original is copied aside.
TEST_F(StoreTest, MalformedLinesAndUnknownValuesAreSkippedWithALogLine) {
    const std::string text = "a=1\n"            // 1 good
                             "noequals\n"       // 2 malformed
                             "b=true\r\n"       // 3 good (CRLF)
                             "=5\n"             // 4 malformed: no key
                             "c=12x\n"          // 5 unknown value
                             "d=\n"             // 6 unknown value
                             "e=99999999999\n"  // 7 out of range
                             "f=TRUE\n"         // 8 unknown value
                             "\n"               // 9 blank: fine
                             "g=-3\n"           // 10 good
                             "h= 4\n"           // 11 unknown value
                             "i=--1\n"          // 12 unknown value
                             "a=2\n";           // 13 good: the later line wins
    writeFile(path, text);
    store.open(path);
    EXPECT_EQ(store.getIntegerForKey("a"), 2);
    EXPECT_TRUE(store.getBoolForKey("b"));
    EXPECT_EQ(store.getIntegerForKey("g"), -3);
    for (const char* k : {"c", "d", "e", "f", "h", "i", "noequals"})
        EXPECT_FALSE(store.hasKey(k)) << k;
    const std::vector<std::string> expected = {
        "store_bad_line:2",     "store_bad_line:4",     "store_bad_value:5:c",
        "store_bad_value:6:d",  "store_bad_value:7:e",  "store_bad_value:8:f",
        "store_bad_value:11:h", "store_bad_value:12:i", "store_duplicate_key:13:a",
    };
    EXPECT_EQ(logs.lines(), expected);
    EXPECT_EQ(store.state(), eng::Store::State::Saving);
    // Nothing is copied until something would write over the file...
    EXPECT_FALSE(platformtest::fs::exists(path + ".corrupt"));
    EXPECT_TRUE(notices.empty());
    // ...and then the file as it was is kept first.
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(readFile(path + ".corrupt"), text);
    EXPECT_EQ(readFile(path), "a=2\nb=true\ng=-3\n");
    // Reading the damaged file told the player nothing; the single notice comes with the flush
    // that made the copy, and it names that copy.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(path + ".corrupt"), std::string::npos) << notices[0];
    // The next flush has nothing more to keep.
    store.setIntegerForKey("a", 3);
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(platformtest::fs::exists(path + ".corrupt.2"));
    EXPECT_EQ(readFile(path + ".corrupt"), text);
}

TEST_F(StoreTest, LineEndsOfEverySystemAndAByteOrderMarkReadAlike) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"LF", "a=1\nb=true\nc=-5\n"},
        {"CRLF", "a=1\r\nb=true\r\nc=-5\r\n"},
        {"CR only", "a=1\rb=true\rc=-5\r"},
        {"mixed", "a=1\r\nb=true\rc=-5\n"},
        {"no final line end", "a=1\nb=true\nc=-5"},
        {"BOM", "\xEF\xBB\xBF"
                "a=1\nb=true\nc=-5\n"},
        {"BOM and CRLF", "\xEF\xBB\xBF"
                         "a=1\r\nb=true\r\nc=-5\r\n"},
        {"blank lines between", "\n\na=1\r\n\r\n  \nb=true\n\t\nc=-5\n\n"},
    };
    // Each form must give the same three values, log nothing, and be written back in one form: LF
    // line ends and no byte-order mark.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platformtest::fs::remove(path);
        writeFile(path, c.bytes);
        logs.clear();
        store.open(path);
        EXPECT_EQ(store.getIntegerForKey("a"), 1);
        EXPECT_TRUE(store.getBoolForKey("b"));
        EXPECT_EQ(store.getIntegerForKey("c"), -5);
        // Checks that the mark did not become part of the first key. The literal is split in two
        // because a hex escape takes in every hex digit that follows, and the letter a is one.
        EXPECT_FALSE(store.hasKey("\xEF\xBB\xBF"
                                  "a"));
        // The message after << is built only when the check fails, so the first element is never
        // read from an empty list.
        EXPECT_TRUE(logs.lines().empty()) << logs.lines()[0];
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(readFile(path), "a=1\nb=true\nc=-5\n");
        // Nothing was lost, so nothing is kept aside.
        EXPECT_FALSE(platformtest::fs::exists(path + ".corrupt"));
    }
    EXPECT_TRUE(notices.empty());
}

// One damaged byte anywhere loses its own line and no other.
TEST_F(StoreTest, AByteFlippedInAnyLineLosesThatLineOnly) {
    std::vector<std::pair<std::string, std::string>> entries;  // key, value text
    // Cuts the sample into keys and values. For "ClearStage=12\n" the equals sign is at 10 and the
    // newline at 13, so the key is the first 10 bytes and the value the 13 - 10 - 1 = 2 bytes from
    // 11 on. The newline is always found because every line has one.
    for (std::string_view rest = kRealStore; !rest.empty();) {
        const size_t nl = rest.find('\n'), eq = rest.find('=');
        entries.emplace_back(rest.substr(0, eq), rest.substr(eq + 1, nl - eq - 1));
        rest.remove_prefix(nl + 1);
    }
    ASSERT_EQ(entries.size(), 9u);
    int cases = 0;
    size_t lineStart = 0;
    for (size_t line = 0; line < entries.size(); ++line) {
        // Key, equals sign and value without the newline: 10 + 1 + 2 = 13 for the first line.
        // Newlines are left undamaged, since losing one would join two lines and the one-line rule
        // would no longer apply.
        const size_t lineLen = entries[line].first.size() + 1 + entries[line].second.size();
        for (size_t at = lineStart; at < lineStart + lineLen; ++at) {
            using Flip = char (*)(char);
            // Three kinds of damage: a set high bit, which is not valid UTF-8 between ASCII bytes,
            // a NUL, and an escape character. The plus sign turns each lambda into a plain
            // function pointer, so that the braced list has a single element type.
            for (const Flip flip : {+[](char c) { return static_cast<char>(c ^ 0x80); },
                                    +[](char) { return '\0'; }, +[](char) { return '\x1b'; }}) {
                std::string bytes = kRealStore;
                bytes[at] = flip(bytes[at]);
                SCOPED_TRACE("line " + std::to_string(line + 1) + ", byte " + std::to_string(at));
                // Removes the copy of the previous round, so that this round's copy takes the
                // first name and can be compared below.
                platformtest::fs::remove(path + ".corrupt");
                writeFile(path, bytes);
                logs.clear();
                store.open(path);
                for (size_t k = 0; k < entries.size(); ++k) {
                    const auto& [key, value] = entries[k];
                    if (k == line) {
                        EXPECT_FALSE(store.hasKey(key));
                    } else if (value == "true" || value == "false") {
                        // The default is the opposite of the expected value, so an entry that got
                        // lost cannot pass by accident. The numbers below use -1 for the same
                        // purpose, which no entry holds.
                        EXPECT_EQ(store.getBoolForKey(key, value != "true"), value == "true");
                    } else {
                        EXPECT_EQ(store.getIntegerForKey(key, -1), std::stoi(value)) << key;
                    }
                }
                ASSERT_EQ(logs.lines().size(), 1u);
                // Matches both kinds of log entry, a bad line or a bad value, because each carries
                // the number after a colon. With nine lines no number is the beginning of another.
                EXPECT_NE(logs.lines()[0].find(":" + std::to_string(line + 1)), std::string::npos)
                    << logs.lines()[0];
                ASSERT_TRUE(store.flush());
                EXPECT_EQ(readFile(path + ".corrupt"), bytes);
                ++cases;
            }
        }
        lineStart += lineLen + 1;
    }
    // Guards against loops that quietly run too little. The sample has 125 bytes besides its
    // newlines, and three flips of each make 375 cases.
    EXPECT_GT(cases, 300);
}

// The first copy has no number and the second is .corrupt.2, so there is no .corrupt.1.
std::string copyPath(const std::string& path, int n) {
    return n == 1 ? path + ".corrupt" : path + ".corrupt." + std::to_string(n);
}

// Sets a file's modification time to that many seconds after an hour past the epoch.
void setAge(const std::string& file, int seconds) {
    // The second entry is the modification time. Despite the function's name, a larger number
    // makes the file newer, so the smallest number marks the oldest copy.
    const struct timespec t[2] = {{3600 + seconds, 0}, {3600 + seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), t, 0), 0) << file;
}

TEST_F(StoreTest, EveryDamagedContentIsKeptOnceAndTheOldestOfFiveCopiesMakesWay) {
    // A copy left by an earlier version of the game counts as the first.
    writeFile(path + ".corrupt", "ClearStage=30\n");
    std::vector<std::string> damaged;
    // Each round damages the store with different contents, so each needs a copy of its own. The
    // first name is taken already, so the four go to .corrupt.2 up to .corrupt.5.
    for (int n = 0; n < 4; ++n) {
        damaged.push_back("ClearStage=" + std::to_string(n) + "\nbroken line " + std::to_string(n) +
                          "\n");
        writeFile(path, damaged.back());
        store.open(path);
        EXPECT_EQ(store.getIntegerForKey("ClearStage"), n);
        ASSERT_TRUE(store.flush());
    }
    EXPECT_EQ(readFile(path + ".corrupt"), "ClearStage=30\n");
    for (int n = 0; n < 4; ++n) EXPECT_EQ(readFile(copyPath(path, n + 2)), damaged[n]);

    // With five copies kept, a sixth damaged store takes the place of the oldest copy.
    const int ages[] = {50, 40, 10, 30, 20};  // .corrupt.3 is the oldest
    for (int n = 1; n <= eng::kStoreMaxCopies; ++n) setAge(copyPath(path, n), ages[n - 1]);
    const std::string sixth = "ClearStage=9\nbroken again\n";
    writeFile(path, sixth);
    notices.clear();
    store.open(path);
    EXPECT_EQ(store.getIntegerForKey("ClearStage"), 9);
    store.setIntegerForKey("ClearStage", 10);
    ASSERT_TRUE(store.flush()) << store.lastFlushError();
    EXPECT_EQ(readFile(path), "ClearStage=10\n");
    // Only copy 3 changes, which drops damaged[1]; the checks after it show that the other four
    // copies are untouched and no sixth name appears.
    EXPECT_EQ(readFile(copyPath(path, 3)), sixth);
    EXPECT_EQ(readFile(path + ".corrupt"), "ClearStage=30\n");
    EXPECT_EQ(readFile(copyPath(path, 2)), damaged[0]);
    EXPECT_EQ(readFile(copyPath(path, 4)), damaged[2]);
    EXPECT_EQ(readFile(copyPath(path, 5)), damaged[3]);
    EXPECT_FALSE(platformtest::fs::exists(path + ".corrupt.6"));
    ASSERT_EQ(notices.size(), 1u);
    // The notice has to say that an old copy was given up, besides where the new one is.
    EXPECT_NE(notices[0].find("kept in '" + copyPath(path, 3) + "' (in place of the oldest"),
              std::string::npos)
        << notices[0];

    // A damaged content kept already is not kept again: no copy changes, the save goes on.
    const auto before = listing(dir.path());
    setAge(copyPath(path, 4), 0);  // now the oldest, yet it holds these very bytes
    writeFile(path, damaged[2]);
    logs.clear();
    store.open(path);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(readFile(path), "ClearStage=2\n");
    EXPECT_EQ(readFile(copyPath(path, 3)), sixth);
    EXPECT_EQ(readFile(copyPath(path, 4)), damaged[2]);
    EXPECT_EQ(listing(dir.path()), before);
    // Overwriting copy 4 with its own bytes would pass the content checks above, so the log line
    // is what shows that the store recognised an existing copy.
    EXPECT_EQ(logs.count("store_copy_exists:" + copyPath(path, 4)), 1);
}

// A damaged store whose game is killed in the middle of its first save, over and over: the copy
// aside is made once, and the save that finally runs to its end succeeds.
TEST_F(StoreTest, AGameKilledDuringItsFirstSaveTenTimesKeepsOneCopyAndThenSaves) {
    // These 20 bytes set the file size limit in the child below. The store it tries to save has
    // three entries and 42 bytes or more, so it cannot fit.
    const std::string damaged = "ClearStage=4\nbroken\n";
    writeFile(path, damaged);
    for (int kill = 0; kill < 10; ++kill) {
        // The child may write no file longer than the damaged store: its copy aside is written
        // whole, and the longer new store kills it (SIGXFSZ) before the rename.
        const int status = inChild([&] {
            store.clear();
            store.open(path);
            store.setIntegerForKey("ComStrength", 3);
            store.setIntegerForKey("StartUpCount", kill);
            // Both limits affect the child only. The core limit is zero because the default action
            // of SIGXFSZ would otherwise leave a core file, which might land among the files being
            // counted.
            const struct rlimit limit = {damaged.size(), damaged.size()}, noCore = {0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            ::setrlimit(RLIMIT_FSIZE, &limit);
            store.flush();
            return 0;
        });
        // Any other status would mean that the flush ended, well or badly, without reaching the
        // size limit, and the round would have tested nothing.
        ASSERT_EQ(status, 128 + SIGXFSZ) << "kill " << kill;
        ASSERT_EQ(readFile(path), damaged);
    }
    store.clear();
    // The parent opens the store only now. Had it held the file during the loop, the children
    // would have found it in use and never tried to save.
    store.open(path);
    store.setIntegerForKey("ComStrength", 3);
    ASSERT_TRUE(store.flush()) << store.lastFlushError();
    EXPECT_EQ(readFile(path), "ClearStage=4\nComStrength=3\n");
    EXPECT_EQ(readFile(path + ".corrupt"), damaged);
    // Ten kills leave no numbered copies and no temporary files, only the store, its one copy and
    // the lock file.
    EXPECT_EQ(listing(dir.path()),
              (std::vector<std::string>{"store.txt", "store.txt.corrupt", "store.txt.lock"}));
}

// Contents that do not look like a store at all are handled at once by open, unlike a store with a
// few bad lines, which is copied only when a flush is about to replace it.
TEST_F(StoreTest, AFileThatIsPlainlyNotAStoreIsMovedAsideWhole) {
    // Made of valid lines until it passes the size limit, so it can be turned down only for its
    // length.
    std::string big;
    while (big.size() <= eng::kStoreMaxBytes) big += "ComStrength=3\n";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a README",
         "# Tavro\n\nA card game of Concentration.\n\n## Building\n\n    tools/play.sh\n"},
        {"zeros left by a crash", std::string(4096, '\0')},
        {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"larger than any store", big},
        {"not UTF-8 anywhere", "\xff\xfe\xfd=1\nk\xc0\xaf=1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : platformtest::fs::directory_iterator(dir.path()))
            platformtest::fs::remove_all(e.path());
        writeFile(path, c.bytes);
        notices.clear();
        logs.clear();
        store.open(path);
        EXPECT_EQ(store.state(), eng::Store::State::Saving);
        EXPECT_FALSE(store.hasKey("ComStrength"));
        // Checked before any flush: the file has already been moved, not copied, so the original
        // name is free while the state still allows saving.
        ASSERT_TRUE(platformtest::fs::exists(path + ".corrupt"));
        // Compares inside EXPECT_TRUE, so a failure does not print the whole binary or oversized
        // contents.
        EXPECT_TRUE(readFile(path + ".corrupt") == c.bytes);
        EXPECT_FALSE(platformtest::fs::exists(path));
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find("is not a store"), std::string::npos) << notices[0];

        store.setIntegerForKey("ComStrength", 2);
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(readFile(path), "ComStrength=2\n");
        // The first save under the freed name must not touch what was moved aside.
        EXPECT_TRUE(readFile(path + ".corrupt") == c.bytes);
    }
}

// Three situations in which moving the foreign file aside is ruled out. The store then refuses to
// save, and the folder must look exactly as it did before.
TEST_F(StoreTest, AFileThatIsNotAStoreAndNotOursToMoveIsNeverWritten) {
    const std::string readme = "# Notes\n\nNothing here is a setting.\n";
    const struct {
        const char* what;
        std::function<void()> make;  // makes path (and whatever it needs)
        std::string bytes;           // what path reads before and after
    } cases[] = {
        {"reached through a link",
         [&] {
             writeFile(dir.file("README.md"), readme);
             platformtest::fs::create_symlink("README.md", path);
         },
         readme},
        {"every copy name taken by a folder",
         [&] {
             writeFile(path, readme);
             // A folder under each permitted copy name leaves the store nowhere to put the file.
             for (int n = 1; n <= eng::kStoreMaxCopies; ++n)
                 platformtest::fs::create_directories(
                     path + (n == 1 ? ".corrupt" : ".corrupt." + std::to_string(n)));
         },
         readme},
        {"another user's file",
         [&] {
             writeFile(path, readme);
             // Only root can give a file away. The exclamation mark uses the result of the call,
             // which keeps compilers from warning about an ignored return value.
             if (::geteuid() == 0) (void)!::chown(path.c_str(), 65534, 65534);
         },
         readme},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "another user's file" && ::geteuid() != 0) continue;
        for (const auto& e : platformtest::fs::directory_iterator(dir.path()))
            platformtest::fs::remove_all(e.path());
        c.make();
        // Taken after the case has been set up, so a lock, copy or temporary file made by open or
        // flush would show up as a difference.
        const auto before = listing(dir.path());
        notices.clear();
        store.open(path);
        EXPECT_EQ(store.state(), eng::Store::State::Refused);
        store.setIntegerForKey("ClearStage", 4);
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(readFile(path), c.bytes);
        EXPECT_EQ(listing(dir.path()), before);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find("left alone"), std::string::npos) << notices[0];
    }
}

TEST_F(StoreTest, APathThatIsNotARegularFileIsNeverRenamedReplacedOrWritten) {
    const struct {
        const char* what;
        // Making a device node usually needs privileges, so a case that cannot be set up is
        // skipped with a printed line instead of failing.
        std::function<bool()> make;  // false: cannot be made here
        platformtest::fs::file_type type;
    } cases[] = {
        {"a folder with files in it",
         [&] {
             platformtest::fs::create_directories(path + "/inside");
             writeFile(path + "/inside/keep.txt", "mine");
             return true;
         },
         platformtest::fs::file_type::directory},
        // A FIFO with no writer would block a plain open for ever.
        {"a FIFO", [&] { return ::mkfifo(path.c_str(), 0644) == 0; },
         platformtest::fs::file_type::fifo},
        {"a character device like /dev/null",
         [&] { return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         platformtest::fs::file_type::character},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : platformtest::fs::directory_iterator(dir.path()))
            platformtest::fs::remove_all(e.path());
        if (!c.make()) {
            std::printf("skipped: %s cannot be made here\n", c.what);
            continue;
        }
        const auto before = listing(dir.path());
        notices.clear();
        logs.clear();
        store.open(path);
        EXPECT_EQ(store.state(), eng::Store::State::Refused);
        EXPECT_TRUE(logs.has("store_not_a_file:" + path));
        store.setIntegerForKey("ClearStage", 4);
        // Flushing twice shows that the refusal lasts, while the single notice checked below shows
        // that the player is not told again for each attempt.
        EXPECT_FALSE(store.flush());
        EXPECT_FALSE(store.flush());
        // Looks at the type without following a link or opening the path, so the check itself
        // cannot block on the FIFO.
        EXPECT_EQ(platformtest::fs::symlink_status(path).type(), c.type);
        EXPECT_EQ(listing(dir.path()), before);  // no copy, no lock, no temporary file
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find("not a regular file"), std::string::npos) << notices[0];
        // The game runs on what it was given in memory.
        EXPECT_EQ(store.getIntegerForKey("ClearStage"), 4);
    }
    // The folder is cleared before each make, so this holds even when the last case was skipped.
    EXPECT_EQ(readFile(path + "/inside/keep.txt"), "");  // the last case replaced the folder
}

TEST_F(StoreTest, AFileThatCouldNotBeReadIsLeftAsItIsAndNeverWritten) {
    writeFile(path, kRealStore);
    const struct {
        const char* what;
        std::function<void()> limit;  // run in the child before it opens the store
    } cases[] = {
        {"a file the player may not read",
         [&] {
             ::chmod(path.c_str(), 0);
             // The group goes first, because once the user id is no longer root's the process may
             // not change its group.
             if (::geteuid() == 0) {  // root reads anything: become nobody first
                 (void)!::setgid(65534);
                 (void)!::setuid(65534);
             }
         }},
        {"no file descriptor left",
         [&] {
             store.open(dir.file("no/folder/x.txt"));  // lets go of the inherited lock
             // Lowers the limit to 32 descriptors, and the loop then opens files until one fails,
             // so the store's own open has none left.
             const rlimit few{32, 32};
             ::setrlimit(RLIMIT_NOFILE, &few);
             while (::open("/dev/null", O_RDONLY) >= 0) {}
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int status = inChild([&] {
            c.limit();
            std::vector<std::string> told;
            // inChild has installed a silent sink, so the child sets one of its own to count and
            // read the notices.
            eng::Store::setNoticeSink([&](const std::string& t) { told.push_back(t); });
            store.open(path);
            // Each failed expectation has its own code, so the status the parent prints tells
            // which one it was.
            if (store.state() != eng::Store::State::Unreadable) return 10;
            if (store.hasKey("ClearStage")) return 11;
            store.setIntegerForKey("ClearStage", 13);
            if (store.flush()) return 12;
            if (told.size() != 1 || told[0].find("cannot read") == std::string::npos) return 13;
            return 0;
        });
        EXPECT_EQ(status, 0);
        ::chmod(path.c_str(), 0644);
        // The child's chmod changed the real file, not a copy, which is why the permissions are
        // put back before this read.
        EXPECT_EQ(readFile(path), kRealStore);
        // An unreadable store gets no copy aside and no lock file either, since nothing is known
        // about its contents.
        EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"store.txt"});
    }
}

TEST_F(StoreTest, AReadErrorIsNotACorruptStore) {
    // Reading /proc/self/mem from its start fails with EIO: a regular file that cannot be read.
    const std::string mem = "/proc/self/mem";
    store.open(mem);
    // Unreadable, not Saving after a move aside: a failed read says nothing about the contents, so
    // they must not be judged as damaged.
    EXPECT_EQ(store.state(), eng::Store::State::Unreadable);
    store.setIntegerForKey("ClearStage", 3);
    EXPECT_FALSE(store.flush());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("Input/output error"), std::string::npos) << notices[0];
    EXPECT_FALSE(platformtest::fs::exists("/proc/self/mem.corrupt"));
}

TEST_F(StoreTest, KeysWithEqualsNewlinesOrControlCharactersAreRefused) {
    store.open(path);
    // Each key is paired with its exact log entry. Bytes that cannot be shown are logged as a
    // backslash, an x and two capital hex digits, so a newline becomes \x0A and a key can never
    // break the log line. The key with a NUL is given its length, 7, because it would otherwise
    // end at the NUL.
    const std::pair<std::string, std::string> cases[] = {
        {"a=b", "store_key_refused:a=b"},
        {"line\nbreak", "store_key_refused:line\\x0Abreak"},
        {"cr\rkey", "store_key_refused:cr\\x0Dkey"},
        {"tab\tkey", "store_key_refused:tab\\x09key"},
        {std::string("nul\0key", 7), "store_key_refused:nul\\x00key"},
        {"del\x7f", "store_key_refused:del\\x7F"},
        {"", "store_key_refused:"},
        {"bad\xffutf8", "store_key_refused:bad\\xFFutf8"},
        // Written first in the file, it would read back without its byte-order mark.
        {"\xEF\xBB\xBFkey", "store_key_refused:\\xEF\\xBB\\xBFkey"},
    };
    for (const auto& [key, line] : cases) {
        logs.clear();
        store.setIntegerForKey(key, 1);
        store.setBoolForKey(key, true);
        EXPECT_FALSE(store.hasKey(key)) << line;
        // Two entries, one for each of the two setters.
        EXPECT_EQ(logs.count(line), 2) << line;
    }
    ASSERT_TRUE(store.flush());
    // With every key refused the store is empty, and flushing it still succeeds and writes an
    // empty file.
    EXPECT_EQ(readFile(path), "");
}

TEST_F(StoreTest, AStrayFolderNamedLikeATemporaryFileCannotBlockASave) {
    store.open(path);
    platformtest::fs::create_directories(path + ".tmp");
    // Has the shape of a temporary file's name but is a folder, so a save must neither fail
    // because of it nor remove it.
    platformtest::fs::create_directories(path + ".tmp-AAAAAA");
    store.setIntegerForKey("ClearStage", 6);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(readFile(path), "ClearStage=6\n");
    EXPECT_TRUE(platformtest::fs::is_directory(path + ".tmp-AAAAAA"));
}

TEST_F(StoreTest, TemporaryFilesOfAKilledSaveAreClearedAtTheNextStart) {
    writeFile(path + ".tmp-Ab3dE9", "half a st");
    // Belongs to another store in the same folder. Clearing up must go by this store's full name,
    // or it could delete a file that another game is still writing.
    writeFile(dir.file("other.txt.tmp-Ab3dE9"), "another store's");
    store.open(path);
    EXPECT_FALSE(platformtest::fs::exists(path + ".tmp-Ab3dE9"));
    EXPECT_TRUE(platformtest::fs::exists(dir.file("other.txt.tmp-Ab3dE9")));
}

TEST_F(StoreTest, AFailedWriteIsReportedAndLeavesTheOldFileIntact) {
    store.open(path);
    store.setIntegerForKey("ClearStage", 5);
    ASSERT_TRUE(store.flush());
    const std::string old = readFile(path);
    const auto before = listing(dir.path());

    // Files may not grow past 40 bytes in the child: its write fails half-way.
    const int status = inChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        // The old entry takes 13 bytes and the ten new ones 7 each, 83 in all, so the write must
        // pass the limit. With SIGXFSZ ignored it returns an error instead of killing the process.
        const rlimit small{40, 40};
        ::setrlimit(RLIMIT_FSIZE, &small);
        for (int i = 0; i < 10; ++i) store.setIntegerForKey("key" + std::to_string(i), i);
        if (store.flush()) return 10;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the error begins with the name of the failing step.
        if (store.lastFlushError().rfind("write:", 0) != 0) return 11;
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(listing(dir.path()), before);  // no temporary file left behind
}

// Stands in for the folder sync and fails as a broken disk would. Setting errno matters, because
// the expected error text is made from it.
int failingSync(int) {
    errno = EIO;
    return -1;
}

TEST_F(StoreTest, AFailedFolderSyncFailsTheFlushAndIsToldOnce) {
    store.open(path);
    store.setIntegerForKey("ClearStage", 5);
    eng::Store::setFolderSyncForTests(failingSync);
    const int flushes = store.flushCount();
    // Both failures must be returned and logged, but only the first is told to the player. Neither
    // counts as a flush.
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.flushCount(), flushes);
    EXPECT_EQ(store.lastFlushError(), "fsync_folder:Input/output error");
    EXPECT_EQ(logs.count("store_flush_error:" + path + ":fsync_folder:Input/output error"), 2);
    ASSERT_EQ(notices.size(), 1u);  // the first failure only
    EXPECT_NE(notices[0].find("could not save the store '" + path + "'"), std::string::npos);

    eng::Store::setFolderSyncForTests(nullptr);
    // With the real sync back, the same values can be saved without setting them again, and
    // success clears the last error.
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(store.lastFlushError().empty());
    EXPECT_EQ(readFile(path), "ClearStage=5\n");
}

TEST_F(StoreTest, ASymlinkedStoreIsWrittenThroughToItsTarget) {
    platformtest::fs::create_directories(dir.file("real"));
    const std::string target = dir.file("real/store.txt");
    writeFile(target, "ClearStage=2\n");
    platformtest::fs::create_symlink("real/store.txt", path);  // relative, as users make them
    // A link whose target does not exist yet; saving through it must create the target and leave
    // the link in place.
    const std::string dangling = dir.file("dangling.txt");
    platformtest::fs::create_symlink("real/later.txt", dangling);

    store.open(path);
    EXPECT_EQ(store.getIntegerForKey("ClearStage"), 2);
    store.setIntegerForKey("ClearStage", 3);
    ASSERT_TRUE(store.flush());
    EXPECT_TRUE(platformtest::fs::is_symlink(path));
    EXPECT_EQ(readFile(target), "ClearStage=3\n");
    // The lock sits beside the real file, so games that reach the store through different links
    // meet at the same lock.
    EXPECT_TRUE(platformtest::fs::exists(target + ".lock"));
    EXPECT_FALSE(platformtest::fs::exists(path + ".lock"));

    store.open(dangling);
    store.setIntegerForKey("ClearStage", 1);
    ASSERT_TRUE(store.flush());
    EXPECT_TRUE(platformtest::fs::is_symlink(dangling));
    EXPECT_EQ(readFile(dir.file("real/later.txt")), "ClearStage=1\n");
}

TEST_F(StoreTest, AFlushKeepsTheFilePermissions) {
    writeFile(path, "ClearStage=2\n");
    ::chmod(path.c_str(), 0600);
    store.open(path);
    store.setIntegerForKey("ClearStage", 3);
    ASSERT_TRUE(store.flush());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits. A save puts a new file in the old one's place, so the
    // permissions have to be carried over or they would change with the first flush.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(StoreTest, ANewStoreGetsTheUsualPermissionsAndStaysReadableByItsOwner) {
    // Not mkstemp's owner-only ones; and a umask that takes the owner's bits away (the browser's
    // C library reports 0777) must not leave a store the next start cannot read.
    const struct {
        mode_t umask;
        // The result is not simply 0666 less the umask: 002 would give 0664, but 0644 is expected,
        // and 0277 would give 0400, but the owner keeps read and write, so 0600.
        unsigned mode;
    } cases[] = {{022, 0644}, {002, 0644}, {077, 0600}, {0277, 0600}, {0777, 0600}};
    // umask returns the previous value, and it applies to the whole process, so it is saved here
    // and put back at the end for later tests.
    const mode_t saved = ::umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.umask);
        const std::string fresh = dir.file("fresh-" + std::to_string(c.umask) + ".txt");
        ::umask(c.umask);
        store.open(fresh);
        store.setIntegerForKey("ClearStage", 4);
        // The result is kept so that the usual umask is back before the assertion, which would
        // leave the function on failure.
        const bool flushed = store.flush();
        ::umask(022);
        ASSERT_TRUE(flushed);
        struct stat st {};
        ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.mode);
        store.clear();
        store.open(fresh);
        EXPECT_EQ(store.state(), eng::Store::State::Saving);
        EXPECT_EQ(store.getIntegerForKey("ClearStage"), 4);
    }
    ::umask(saved);
}

// The parent plays the first game and keeps the store open while a child tries to use it;
// afterwards the parent lets go and a new child must be able to take over.
TEST_F(StoreTest, ASecondGameOnTheSameStoreReadsItAndNeverWritesIt) {
    store.open(path);
    store.setIntegerForKey("ClearStage", 7);
    ASSERT_TRUE(store.flush());
    const std::string first = readFile(path);

    // The child is a second game started while this one runs.
    const int status = inChild([&] {
        std::vector<std::string> told;
        eng::Store::setNoticeSink([&](const std::string& t) { told.push_back(t); });
        store.clear();
        store.open(path);
        if (store.state() != eng::Store::State::InUse) return 10;
        if (store.getIntegerForKey("ClearStage") != 7) return 11;
        store.setIntegerForKey("ClearStage", 9);
        // Fifty refused flushes must still produce just one notice.
        for (int i = 0; i < 50; ++i)
            if (store.flush()) return 12;
        if (told.size() != 1 || told[0].find("in use by another running game") == std::string::npos)
            return 13;
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(path), first);
    // The first game saves on as before.
    store.setIntegerForKey("ClearStage", 8);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(readFile(path), "ClearStage=8\n");

    // Once the first game is gone, the next one owns the store.
    store.open(dir.file("elsewhere.txt"));
    // The parent now has another file open, so the lock is free. The child must both reach the
    // saving state and complete a flush for its status to be 0.
    EXPECT_EQ(inChild([&] {
                  store.open(path);
                  return store.state() == eng::Store::State::Saving && store.flush() ? 0 : 1;
              }),
              0);
}

// Two hard links are two names for one file, so a lock found by name alone would let two games in.
// The cases cover both orders, with and without a save in between.
TEST_F(StoreTest, GamesOnTwoHardLinksOfOneStoreShareItsLock) {
    const std::string link = dir.file("link.txt");
    const struct {
        const char* what;
        std::string first, second;
        bool firstSaves;  // before the second starts
    } cases[] = {
        {"the name, then the link", path, link, false},
        {"the link, then the name", link, path, false},
        {"the name saved, then the link", path, link, true},
        {"the link saved, then the name", link, path, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A save replaces the file under one name only: each case starts from one file again.
        platformtest::fs::remove(link);
        writeFile(path, "ClearStage=3\n");
        ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
        store.clear();
        store.open(c.first);
        ASSERT_EQ(store.state(), eng::Store::State::Saving);
        // Saving puts a new file under c.first, while c.second keeps the old one. The names no
        // longer share a file, yet the second game must still be turned away.
        if (c.firstSaves) {
            store.setIntegerForKey("ClearStage", 5);
            ASSERT_TRUE(store.flush());
        }
        // Read after the possible save, when the two names may hold different contents, so each is
        // compared with its own earlier bytes.
        const std::string firstBytes = readFile(c.first), secondBytes = readFile(c.second);
        const int status = inChild([&] {
            store.clear();
            store.open(c.second);
            if (store.state() != eng::Store::State::InUse) return 10;
            store.setIntegerForKey("ClearStage", 9);
            return store.flush() ? 11 : 0;
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(readFile(c.first), firstBytes);
        EXPECT_EQ(readFile(c.second), secondBytes);
        // Lets go of the lock, so the next case starts with a store nobody holds.
        store.open(dir.file("elsewhere.txt"));
    }
}

TEST_F(StoreTest, AnyStoreNameTheSystemTakesCanBeSaved) {
    // Folders of 200 bytes down to a path of the longest length a file may be named by.
    std::string deep = dir.path().string();
    while (deep.size() + 201 < 4095 - 20) deep += "/" + std::string(200, 'd');
    platformtest::fs::create_directories(deep);
    // Fills the path up to exactly 4095 bytes. The loop above stops with deep between 3874 and
    // 4074 bytes, so this last name has 20 to 220 and stays within the 255 a file name may have.
    const std::string longest = deep + "/" + std::string(4095 - deep.size() - 1, 's');
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"a name of 255 bytes", dir.file(std::string(255, 'n'))},
        {"a name of 250 bytes", dir.file(std::string(245, 'm') + ".text")},
        {"a path of 4,095 bytes", longest},
    };
    ASSERT_EQ(longest.size(), 4095u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store.clear();
        store.open(c.file);
        store.setIntegerForKey("ClearStage", 21);
        ASSERT_TRUE(store.flush()) << store.lastFlushError();
        store.clear();
        store.open(c.file);
        EXPECT_EQ(store.getIntegerForKey("ClearStage"), 21);
        EXPECT_EQ(store.state(), eng::Store::State::Saving);
    }
    // A damaged store of such a name is kept aside under a name cut short, once.
    const std::string name = std::string(255, 'n'), file = dir.file(name);
    writeFile(file, "ClearStage=2\nbroken\n");
    // The same damage is met twice. The second round must find the copy made by the first, which
    // works only if the shortened name comes out the same each time, and the player is told in
    // both rounds.
    for (int open = 0; open < 2; ++open) {
        notices.clear();
        store.open(file);
        ASSERT_TRUE(store.flush()) << store.lastFlushError();
        ASSERT_EQ(notices.size(), 1u);
        writeFile(file, "ClearStage=2\nbroken\n");
    }
    std::vector<std::string> copies;
    for (const auto& n : listing(dir.path()))
        if (n.find(".corrupt") != std::string::npos) copies.push_back(n);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].size(), 255u);
    // The copy keeps the first 238 bytes of the name and ends with the 8 of .corrupt, which leaves
    // 9 of the 255 bytes in between.
    EXPECT_EQ(copies[0].compare(0, 238, name, 0, 238), 0);
    EXPECT_EQ(copies[0].substr(copies[0].size() - 8), ".corrupt");
    EXPECT_EQ(readFile(dir.file(copies[0])), "ClearStage=2\nbroken\n");
    EXPECT_NE(notices[0].find(copies[0]), std::string::npos) << notices[0];

    // The lock beside the longest path is longer than a path may be: removed by its folder.
    store.open(dir.file("elsewhere.txt"));
    // Path plus .lock would be 4100 bytes, more than a system call accepts, so the folder is
    // opened and the file removed by its short name relative to it.
    const int deepFd = ::open(deep.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(deepFd, 0);
    EXPECT_EQ(::unlinkat(deepFd, (std::string(4095 - deep.size() - 1, 's') + ".lock").c_str(), 0),
              0);
    ::close(deepFd);
}

TEST_F(StoreTest, AFlushIntoAMissingFolderFailsWithALogLine) {
    const std::string missing = dir.file("no/such/folder/store.txt");
    store.open(missing);
    store.setIntegerForKey("x", 1);
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(platformtest::fs::exists(missing));
    // Opening a store in a missing folder logs nothing, as the file may simply not exist yet; the
    // one line comes from the flush.
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_EQ(logs.lines()[0].rfind("store_flush_error:" + missing, 0), 0u);
}

// A child process flushes two full contents in turn and is killed at random moments; whatever the
// moment, the file then holds exactly one of the two.
TEST_F(StoreTest, AKillInTheMiddleOfAFlushLeavesTheOldOrTheNewContents) {
    using Contents = std::map<std::string, int>;
    Contents a, b;
    // Both contents have the same 300 keys but share no value: a holds 0 to 299, b starts at
    // 1000000. A file mixed from the two would therefore equal neither.
    for (int i = 0; i < 300; ++i) {
        const std::string k = "key" + std::to_string(i) + "_with_some_length_to_write";
        a[k] = i;
        b[k] = i * 7 + 1000000;
    }
    // Clears first, so the store holds exactly one of the two contents. The opened file stays the
    // same, and a later flush still goes to path.
    const auto fill = [&](const Contents& c) {
        store.clear();
        for (const auto& [k, v] : c) store.setIntegerForKey(k, v);
    };
    store.open(path);
    fill(a);
    ASSERT_TRUE(store.flush());

    // A fixed seed repeats the same pauses in every run, though where a kill lands still depends
    // on the machine.
    std::mt19937 rng(20240601);
    std::uniform_int_distribution<int> pause(0, 3000);  // microseconds into the child's flushing
    int sawA = 0, sawB = 0;
    for (int round = 0; round < 50; ++round) {
        // The child sends one byte through this pipe after its first flush, so the pause is
        // counted from a point where it is surely flushing.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            eng::Log::setSink({});
            // Runs until it is killed, writing b on even turns and a on odd ones. It uses the
            // store copied from the parent and does not open the file again.
            for (unsigned n = 0;; ++n) {
                fill(n % 2 ? a : b);
                store.flush();
                if (n == 0) { (void)!::write(ready[1], "x", 1); }
            }
        }
        ::close(ready[1]);
        char c;
        // Waits for the child's first flush. The parent has closed its own writing end, so a child
        // that dies early makes this return 0 and fail instead of waiting for ever.
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(pause(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        logs.clear();
        store.clear();
        store.open(path);
        // A file cut short in the middle of a line would give a log entry here, even before the
        // values are compared.
        ASSERT_TRUE(logs.lines().empty()) << "round " << round << ": " << logs.lines()[0];
        Contents got;
        // Neither contents holds -1, so a missing key makes the result differ from both.
        for (const auto& [k, v] : a) got[k] = store.getIntegerForKey(k, -1);
        ASSERT_TRUE(got == a || got == b) << "round " << round;
        (got == a ? sawA : sawB)++;
        ASSERT_FALSE(platformtest::fs::exists(path + ".corrupt"));
    }
    // Both outcomes came up, so the kills really landed at different points.
    EXPECT_GT(sawA, 0);
    EXPECT_GT(sawB, 0);
}

}  // namespace
