// The key/value store: round trips, defaults, tolerant reading, refused keys, failed and
// interrupted flushes. It holds the player's progress, so every way of losing it is tried here.
#include <csignal>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/Log.h"
#include "engine/Store.h"
#include "platform_fixture.h"

using platformtest::readFile;
using platformtest::TempDir;
using platformtest::writeFile;

namespace {

class StoreTest : public ::testing::Test {
protected:
    eng::Store& store = eng::Store::getInstance();
    TempDir dir;
    std::string path = dir.file("store.txt");
    eng::LogCapture logs;

    void SetUp() override { store.clear(); }
    void TearDown() override {
        store.clear();
        store.open(dir.file("unused.txt"));
    }
};

TEST_F(StoreTest, ValuesSurviveAFlushAndAReopen) {
    store.open(path);
    store.setIntegerForKey("ComStrength", 3);
    store.setIntegerForKey("negative", -42);
    store.setIntegerForKey("max", 2147483647);
    store.setIntegerForKey("min", -2147483647 - 1);
    store.setBoolForKey("SimpleCardType", true);
    store.setBoolForKey("reviewDone", false);
    store.setIntegerForKey("日本語キー", 7);
    const int before = store.flushCount();
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(store.flushCount(), before + 1);

    EXPECT_EQ(readFile(path),
              "ComStrength=3\nSimpleCardType=true\nmax=2147483647\nmin=-2147483648\nnegative=-42\n"
              "reviewDone=false\n日本語キー=7\n");

    store.clear();
    EXPECT_FALSE(store.hasKey("ComStrength"));
    store.open(path);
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
    EXPECT_EQ(store.getIntegerForKey("on", 5), 1);
    EXPECT_EQ(store.getIntegerForKey("off", 5), 0);
    EXPECT_FALSE(store.getBoolForKey("zero", true));
    // A later write replaces the value and its type.
    store.setIntegerForKey("on", 9);
    EXPECT_EQ(store.getIntegerForKey("on"), 9);
    EXPECT_TRUE(store.hasKey("on"));
}

TEST_F(StoreTest, MalformedLinesAndUnknownValuesAreSkippedWithALogLine) {
    writeFile(path,
              "a=1\n"            // 1 good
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
              "a=2\n");          // 13 good: the later line wins
    store.open(path);
    EXPECT_EQ(store.getIntegerForKey("a"), 2);
    EXPECT_TRUE(store.getBoolForKey("b"));
    EXPECT_EQ(store.getIntegerForKey("g"), -3);
    for (const char* k : {"c", "d", "e", "f", "h", "i", "noequals"})
        EXPECT_FALSE(store.hasKey(k)) << k;
    const std::vector<std::string> expected = {
        "store_bad_line:2",     "store_bad_line:4",     "store_bad_value:5:c",
        "store_bad_value:6:d",  "store_bad_value:7:e",  "store_bad_value:8:f",
        "store_bad_value:11:h", "store_bad_value:12:i",
    };
    EXPECT_EQ(logs.lines(), expected);
    // Readable text is not moved aside.
    EXPECT_FALSE(platformtest::fs::exists(path + ".corrupt"));
}

TEST_F(StoreTest, AnUnreadableFileIsKeptBesideTheStoreBeforeAnythingOverwritesIt) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"binary with NUL", std::string("ComStrength=3\n\0\0\x01\x02", 18)},
        {"not UTF-8", "ComStrength=3\n\xff\xfe\xfd=1\n"},
        {"truncated UTF-8", "ComStrength=3\nkey\xe6\x97=1\n"},
        {"control characters", "ComStrength=3\x1b[2J\n"},
        {"overlong UTF-8", "k\xc0\xaf=1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platformtest::fs::remove(path + ".corrupt");
        writeFile(path, c.bytes);
        logs.clear();
        store.open(path);
        EXPECT_FALSE(store.hasKey("ComStrength"));
        EXPECT_TRUE(logs.has("store_unreadable:" + path));
        ASSERT_EQ(readFile(path + ".corrupt"), c.bytes);
        EXPECT_FALSE(platformtest::fs::exists(path));

        store.setIntegerForKey("ComStrength", 2);
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(readFile(path), "ComStrength=2\n");
        EXPECT_EQ(readFile(path + ".corrupt"), c.bytes);
    }
}

TEST_F(StoreTest, AnUnreadableFileThatCannotBeMovedAsideIsNeverOverwritten) {
    const std::string garbage("\x89PNG\r\n\x1a\n\0\0", 10);
    writeFile(path, garbage);
    // A folder in the way of the .corrupt name makes the rename fail.
    platformtest::fs::create_directories(path + ".corrupt/in-the-way");
    store.open(path);
    store.setIntegerForKey("ClearStage", 4);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(readFile(path), garbage);
    EXPECT_GE(logs.lines().size(), 2u);
}

TEST_F(StoreTest, KeysWithEqualsNewlinesOrControlCharactersAreRefused) {
    store.open(path);
    const std::pair<std::string, std::string> cases[] = {
        {"a=b", "store_key_refused:a=b"},
        {"line\nbreak", "store_key_refused:line\\x0Abreak"},
        {"cr\rkey", "store_key_refused:cr\\x0Dkey"},
        {"tab\tkey", "store_key_refused:tab\\x09key"},
        {std::string("nul\0key", 7), "store_key_refused:nul\\x00key"},
        {"del\x7f", "store_key_refused:del\\x7F"},
        {"", "store_key_refused:"},
        {"bad\xffutf8", "store_key_refused:bad\\xFFutf8"},
    };
    for (const auto& [key, line] : cases) {
        logs.clear();
        store.setIntegerForKey(key, 1);
        store.setBoolForKey(key, true);
        EXPECT_FALSE(store.hasKey(key)) << line;
        EXPECT_EQ(logs.count(line), 2) << line;
    }
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(readFile(path), "");
}

TEST_F(StoreTest, AFailedFlushIsLoggedAndLeavesTheOldFileIntact) {
    store.open(path);
    store.setIntegerForKey("ClearStage", 5);
    ASSERT_TRUE(store.flush());
    const std::string old = readFile(path);

    // The temporary file cannot be made when a folder sits at its name.
    platformtest::fs::create_directories(path + ".tmp");
    store.setIntegerForKey("ClearStage", 6);
    logs.clear();
    const int flushes = store.flushCount();
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.flushCount(), flushes);
    EXPECT_EQ(readFile(path), old);
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_EQ(logs.lines()[0].rfind("store_flush_error:" + path + ":open:", 0), 0u)
        << logs.lines()[0];
    // Memory keeps the new value; a later flush that can write does.
    EXPECT_EQ(store.getIntegerForKey("ClearStage"), 6);
    platformtest::fs::remove(path + ".tmp");
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(readFile(path), "ClearStage=6\n");
}

TEST_F(StoreTest, AFlushIntoAMissingFolderFailsWithALogLine) {
    const std::string missing = dir.file("no/such/folder/store.txt");
    store.open(missing);
    store.setIntegerForKey("x", 1);
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(platformtest::fs::exists(missing));
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_EQ(logs.lines()[0].rfind("store_flush_error:" + missing, 0), 0u);
}

// A child process flushes two full contents in turn and is killed at random moments; whatever the
// moment, the file then holds exactly one of the two.
TEST_F(StoreTest, AKillInTheMiddleOfAFlushLeavesTheOldOrTheNewContents) {
    using Contents = std::map<std::string, int>;
    Contents a, b;
    for (int i = 0; i < 300; ++i) {
        const std::string k = "key" + std::to_string(i) + "_with_some_length_to_write";
        a[k] = i;
        b[k] = i * 7 + 1000000;
    }
    const auto fill = [&](const Contents& c) {
        store.clear();
        for (const auto& [k, v] : c) store.setIntegerForKey(k, v);
    };
    store.open(path);
    fill(a);
    ASSERT_TRUE(store.flush());

    std::mt19937 rng(20240601);
    std::uniform_int_distribution<int> pause(0, 3000);  // microseconds into the child's flushing
    int sawA = 0, sawB = 0;
    for (int round = 0; round < 50; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            eng::Log::setSink({});
            for (unsigned n = 0;; ++n) {
                fill(n % 2 ? a : b);
                store.flush();
                if (n == 0) { (void)!::write(ready[1], "x", 1); }
            }
        }
        ::close(ready[1]);
        char c;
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
        ASSERT_TRUE(logs.lines().empty()) << "round " << round << ": " << logs.lines()[0];
        Contents got;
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
