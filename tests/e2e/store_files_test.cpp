// The real program on odd, shared and unsavable store files: what the player is told, the exit
// status of a headless run, and what is left on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include "e2e/Runner.h"

namespace e2e {
namespace {

Session::Options options(const std::string& store, const std::string& log) {
    Session::Options o;
    o.store = store;
    o.log = log;
    return o;
}

int occurrences(const std::string& text, const std::string& s) {
    int n = 0;
    for (size_t at = text.find(s); at != std::string::npos; at = text.find(s, at + 1)) ++n;
    return n;
}

TEST(StoreFiles, TwoGamesOnOneStoreNeitherCorruptsItNorLosesTheFirstOnesSaves) {
    TempDir dir;
    const std::string store = dir.file("store.txt");
    Session first(options(store, dir.file("first.log")));
    first.wait(1.0);  // the title entry is counted and saved
    EXPECT_EQ(first.dump().at("store").value("StartUpCount", 0), 1);
    EXPECT_FALSE(first.dump().at("title").value("unsavedNotice", true));
    ASSERT_EQ(readStoreFile(store)["StartUpCount"], "1");

    {
        Session second(options(store, dir.file("second.log")));
        second.wait(1.0);
        // The second game counts its own entry on its read-only copy, and says on its title
        // that it will not save...
        const json d = second.dump();
        EXPECT_EQ(d.at("store").value("StartUpCount", 0), 2);
        EXPECT_TRUE(d.at("title").value("unsavedNotice", false));
        EXPECT_EQ(second.finish(), 0);
        const std::string err = second.stderrText();
        EXPECT_EQ(occurrences(err, "in use by another running game"), 1) << err;
    }
    // ...and never writes it.
    EXPECT_EQ(readStoreFile(store)["StartUpCount"], "1");

    first.wait(0.5);
    EXPECT_EQ(first.finish(), 0);
    EXPECT_EQ(readStoreFile(store)["StartUpCount"], "1");
    // The next game owns the store again.
    Session third(options(store, dir.file("third.log")));
    third.wait(1.0);
    EXPECT_EQ(third.finish(), 0);
    EXPECT_EQ(readStoreFile(store)["StartUpCount"], "2");
}

TEST(StoreFiles, AFolderOrAFifoGivenAsTheStoreIsLeftAloneAndTheGameRunsOnDefaults) {
    TempDir dir;
    const std::string folder = dir.file("folder"), fifo = dir.file("fifo");
    std::filesystem::create_directories(folder + "/saves");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    for (const std::string& store : {folder, fifo}) {
        SCOPED_TRACE(store);
        // Its stderr goes to "<store>.stderr" beside it.
        Session s(options(store, dir.file("log.txt")));
        s.wait(1.0);
        const json d = s.dump();
        EXPECT_EQ(d.value("scene", ""), "title");
        EXPECT_EQ(d.at("store").value("StartUpCount", 0), 1);  // in memory only
        EXPECT_TRUE(d.at("title").value("unsavedNotice", false));  // and the title says so
        EXPECT_EQ(s.finish(), 0);
        EXPECT_EQ(occurrences(s.stderrText(), "is not a regular file"), 1) << s.stderrText();
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/saves"));
    EXPECT_EQ(std::filesystem::symlink_status(fifo).type(), std::filesystem::file_type::fifo);
    EXPECT_FALSE(std::filesystem::exists(folder + ".corrupt"));
    EXPECT_FALSE(std::filesystem::exists(folder + ".lock"));
}

}  // namespace
}  // namespace e2e
