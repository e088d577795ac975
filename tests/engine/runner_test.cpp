// The real `tavro` program, run headless with scripts: exit status, dump lines, shots, errors
// naming their line, background and foreground, and a conversation over standard input.
#include <SDL.h>
#include <SDL_image.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "platform_fixture.h"

namespace {

using platformtest::readFile;
using platformtest::TempDir;
using platformtest::writeFile;

// The build passes the folder in as TAVRO_BINARY_DIR, so the tests run the program just built and
// not one found on the PATH.
std::string tavro() { return std::string(TAVRO_BINARY_DIR) + "/tavro"; }

// What one finished run left behind. The status stays -1 until run() fills it in, a value no ended
// process can give.
struct Result {
    int status = -1;
    std::string out, err;
};

// Runs tavro with the arguments and the given standard input; waits for it to end.
// setUp runs in the child before the program starts (its environment, its folder).
Result run(const TempDir& dir, std::vector<std::string> args, const std::string& input = "",
           const std::function<void()>& setUp = {}) {
    // Plain files stand in for pipes, so the program can write any amount without the parent
    // having to read along. A second run in the same folder overwrites them.
    const std::string in = dir.file("stdin.txt"), out = dir.file("stdout.txt"),
                      err = dir.file("stderr.txt");
    writeFile(in, input);
    // The program's path becomes argv[0], so tests list just the arguments after it.
    args.insert(args.begin(), tavro());
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int i = ::open(in.c_str(), O_RDONLY),
                  o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
                  e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(i, 0);
        ::dup2(o, 1);
        ::dup2(e, 2);
        // Only the child is changed, so the test's own environment and working folder stay as they
        // were. The output is already redirected here: whatever setUp prints lands in the result.
        if (setUp) setUp();
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        // execv needs a null pointer at the end of the list. It returns only on failure; the child
        // then leaves with 127 through _exit, which skips the exit handlers and buffers copied
        // from the test process.
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    Result r;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A program ended by a signal gives 128 plus its number, as in a shell: a segmentation fault,
    // signal 11, becomes 139. So a crash cannot pass for the statuses 0, 1 and 2 the tests expect.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Read only after waitpid, when the program can no longer write to either file.
    r.out = readFile(out);
    r.err = readFile(err);
    return r;
}

// Parses standard output line by line. A line that is not JSON, an empty one included, makes parse
// throw and so fails the test, which means this also checks that nothing but dumps was printed.
// Empty output gives an empty list.
std::vector<nlohmann::json> jsonLines(const std::string& out) {
    std::vector<nlohmann::json> v;
    size_t start = 0;
    while (start < out.size()) {
        const size_t nl = out.find('\n', start);
        // On a last line without a newline nl is npos; nl - start is then huge and substr stops at
        // the end of the text. The loop leaves on the next line, before npos + 1 could wrap round
        // to 0 and start over.
        v.push_back(nlohmann::json::parse(out.substr(start, nl - start)));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return v;
}

TEST(RunnerTest, AScriptTapsWaitsDumpsAndTakesAShot) {
    TempDir dir;
    const std::string shot = dir.file("first.png"), store = dir.file("store.txt");
    // Besides the commands this mixes in a comment line, an empty line, leading spaces and a
    // comment after a command, all of which the runner has to accept.
    writeFile(dir.file("s.txt"), "# a first look\n"
                                 "tap 160 284\n"
                                 "wait 0.5\n"
                                 "dump\n"
                                 "\n"
                                 "   shot " +
                                     shot +
                                     "   # the first scene\n"
                                     "wait 0.25\n"
                                     "dump\n");
    const Result r =
        run(dir, {"--headless", "--script", dir.file("s.txt"), "--store", store, "--seed", "7"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = jsonLines(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    // The tap before it takes no game time, so only the wait counts. The second dump comes 0.25
    // later, at 0.75, which shows that the shot takes none either. These sums are exact in binary.
    EXPECT_DOUBLE_EQ(lines[0]["time"].get<double>(), 0.5);
    // Whatever scene the game runs, the line names it.
    ASSERT_TRUE(lines[0]["scene"].is_string());
    EXPECT_FALSE(lines[0]["scene"].get<std::string>().empty());
    EXPECT_DOUBLE_EQ(lines[1]["time"].get<double>(), 0.75);
    // "time" comes first on the line.
    EXPECT_EQ(r.out.rfind("{\"time\":", 0), 0u);

    SDL_Surface* png = IMG_Load(shot.c_str());
    ASSERT_NE(png, nullptr);
    // 640 x 1136 is the size without --frame-height.
    EXPECT_EQ(png->w, 640);
    EXPECT_EQ(png->h, 1136);
    SDL_Surface* px = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    // The scene is drawn: the picture is not one flat colour.
    const auto* p = static_cast<const Uint32*>(px->pixels);
    int differing = 0;
    // Looks at every 97th pixel, about 7500 of 727040. As 97 shares no factor with the width of
    // 640, the samples wander over all columns. The mask leaves alpha out of the comparison with
    // the first pixel.
    for (int i = 0; i < px->w * px->h; i += 97) differing += (p[i] & 0xFFFFFF) != (p[0] & 0xFFFFFF);
    EXPECT_GT(differing, 100);
    SDL_FreeSurface(px);
    SDL_FreeSurface(png);
    // The end of the script flushes the store to the given file.
    EXPECT_TRUE(platformtest::fs::exists(store));
}

TEST(RunnerTest, ABadLineStopsTheRunWithAMessageNamingItsLine) {
    // A wrong number of arguments is answered with the command's form, such as "wait S"; a bad
    // value with what is needed. Numbers must be plain decimals within range: hex, exponents, inf
    // and nan are refused, though strtod would take them all.
    const struct {
        const char* line;
        const char* says;
    } cases[] = {
        {"jump 3", "unknown command 'jump'"},
        {"wait", "wait S"},
        {"wait soon", "wait needs seconds"},
        {"wait -1", "wait needs seconds"},
        {"wait nan", "wait needs seconds"},
        {"wait 0x10", "wait needs seconds from 0 to 86400, not '0x10'"},
        {"wait 1e1", "wait needs seconds"},
        {"wait inf", "wait needs seconds"},
        {"wait 1.5.", "wait needs seconds"},
        {"wait .", "wait needs seconds"},
        {"tap 1e39 5", "tap needs two numbers from -10000 to 10000"},
        {"tap 10000.5 5", "tap needs two numbers from -10000 to 10000"},
        {"tap 5 -20000", "tap needs two numbers"},
        {"tap 0x10 5", "tap needs two numbers"},
        {"tap infinity 5", "tap needs two numbers"},
        {"wait 1 2", "wait S"},
        {"tap 10", "tap X Y"},
        {"tap 10 y", "tap needs two numbers"},
        {"key front", "unknown key 'front'"},
        {"key", "key back"},
        {"shot", "shot FILE"},
        {"dump now", "dump"},
        {"background 1", "background"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TempDir dir;
        writeFile(dir.file("s.txt"),
                  std::string("dump\n# fine so far\nwait 0.1\n") + c.line + "\ndump\n");
        const Result r =
            run(dir, {"--headless", "--script", dir.file("s.txt"), "--store", dir.file("st.txt")});
        // Status 2 stands for a script or command line that cannot be followed; a failed launch or
        // save gives 1 in the tests below.
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("line 4"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // The lines before it ran; the one after did not.
        EXPECT_EQ(jsonLines(r.out).size(), 1u);
    }
}

TEST(RunnerTest, InTheBackgroundTimeStandsStill) {
    TempDir dir;
    // The wait of 2 in the background is accepted but adds nothing, so the dumps say 0.5 and 0.75.
    // Were it counted they would say 2.5 and 2.75. A dump still answers while in the background.
    const Result r = run(dir, {"--headless", "--script", "-", "--store", dir.file("st.txt")},
                         "wait 0.5\nbackground\nwait 2\ndump\nforeground\nwait 0.25\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = jsonLines(r.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_DOUBLE_EQ(lines[0]["time"].get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(lines[1]["time"].get<double>(), 0.75);
}

TEST(RunnerTest, TheFrameHeightSetsTheShotSize) {
    TempDir dir;
    const Result r =
        run(dir,
            {"--headless", "--frame-height", "960", "--script", "-", "--store", dir.file("st.txt")},
            "shot " + dir.file("s.png") + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    SDL_Surface* png = IMG_Load(dir.file("s.png").c_str());
    ASSERT_NE(png, nullptr);
    // Only the height follows the option; the width stays at 640.
    EXPECT_EQ(png->w, 640);
    EXPECT_EQ(png->h, 960);
    SDL_FreeSurface(png);
}

TEST(RunnerTest, StandardInputIsAConversation) {
    TempDir dir;
    // Two pipes, one each way, since run() hands over all input beforehand and could not show that
    // answers come in between. In each pair [0] is the reading end and [1] the writing end.
    int toChild[2], fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    // Named strings, because execv takes pointers to writable characters that have to stay valid
    // until the program starts.
    std::string a0 = tavro(), a1 = "--headless", a2 = "--script", a3 = "-", a4 = "--store",
                a5 = dir.file("st.txt");
    const pid_t pid = ::fork();
    // The child also closes its copies of the ends it does not use. If it kept toChild[1], it
    // would hold its own input open and never see the end of it.
    if (pid == 0) {
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data(), nullptr};
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    // From here on the stream owns fromChild[0], and the fclose at the end closes the descriptor
    // with it.
    FILE* replies = ::fdopen(fromChild[0], "r");
    // Writes straight to the pipe without a buffer of its own, so the line is on its way at once.
    // A failed ASSERT here leaves only the lambda, not the test.
    const auto say = [&](const std::string& s) {
        ASSERT_EQ(::write(toChild[1], s.data(), s.size()), static_cast<ssize_t>(s.size()));
    };
    // Blocks until a whole line has come, so the program has to flush after each dump, or both
    // sides would wait for each other. If it has ended, the result is null and get<double>() on it
    // throws, which fails the test. An answer must fit in 4096 bytes.
    const auto hear = [&]() {
        char buf[4096];
        return std::fgets(buf, sizeof buf, replies) ? nlohmann::json::parse(buf) : nlohmann::json();
    };
    // Each answer arrives while the program still waits for the next line.
    say("dump\n");
    EXPECT_DOUBLE_EQ(hear()["time"].get<double>(), 0.0);
    say("wait 1\ntap 100 100\ndump\n");
    EXPECT_DOUBLE_EQ(hear()["time"].get<double>(), 1.0);
    say("wait 0.15\ndump\n");
    EXPECT_DOUBLE_EQ(hear()["time"].get<double>(), 1.15);
    ::close(toChild[1]);
    // With the writing end closed the script is at its end, and the program has to finish by
    // itself with status 0. The wait below has no time limit.
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::fclose(replies);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(RunnerTest, VersionHelpAndABadCommandLine) {
    TempDir dir;
    Result r = run(dir, {"--version"});
    EXPECT_EQ(r.status, 0);
    // The whole output is compared, so nothing else may be printed next to the version.
    EXPECT_EQ(r.out, std::string("tavro ") + TAVRO_VERSION + "\n");
    r = run(dir, {"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* s : {"--headless", "--script FILE|-", "--frame-height PX", "wait S", "tap X Y",
                          "key back", "shot FILE", "dump", "background", "foreground"})
        EXPECT_NE(r.out.find(s), std::string::npos) << s;
    // "--frame" is the beginning of --frame-height, but options cannot be shortened: it is unknown
    // like any other word.
    r = run(dir, {"--headless", "--frame"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("unknown argument '--frame'"), std::string::npos);
    // Headless with no script: launch, then end at once.
    r = run(dir, {"--headless", "--store", dir.file("st.txt")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST(RunnerTest, PlainNumbersOfEveryUsualShapeAreAccepted) {
    TempDir dir;
    // The waits add up to 0.5 + 1 + 0.25 + 2 + 0.25 = 4, so a value read wrongly shows in the
    // dump. The taps may lie outside the frame, and the limits of 10000 either way are themselves
    // allowed.
    const Result r = run(dir, {"--headless", "--script", "-", "--store", dir.file("st.txt")},
                         "wait 0.5\nwait 1\nwait .25\nwait 2.\nwait +0.25\ntap -5 600.25\n"
                         "tap 10000 -10000\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_DOUBLE_EQ(jsonLines(r.out).at(0)["time"].get<double>(), 4.0);
}

TEST(RunnerTest, ABadLineIsQuotedCutShortWithItsControlCharactersEscaped) {
    TempDir dir;
    // Holds an escape sequence that clears a terminal, a carriage return, far too much text, a
    // bell and two bytes that are not valid UTF-8.
    const std::string bad = "jump\x1b[2J\r" + std::string(5000, 'a') + "\x07 \xff\xfe";
    const Result r =
        run(dir, {"--headless", "--script", "-", "--store", dir.file("st.txt")}, bad + "\n");
    EXPECT_EQ(r.status, 2);
    // The doubled backslashes stand for the visible text \x1B, not the byte itself. The carriage
    // return ends the command's name, yet in the quoted line after it appears as \x0D.
    EXPECT_NE(r.err.find("script line 1: unknown command 'jump\\x1B[2J': jump\\x1B[2J\\x0Daaaa"),
              std::string::npos)
        << r.err;
    // 5000 letters went in, so the limit holds only if the quoted line is cut; the dots in the
    // next check mark the cut.
    EXPECT_LT(r.err.size(), 400u);
    EXPECT_NE(r.err.find("aaa..."), std::string::npos) << r.err;
    // The cast matters where char is signed: bytes of 0x80 and above would be negative there and
    // fail the comparison.
    for (char c : r.err) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << r.err;
    // Text in other scripts is shown as it is.
    const Result jp =
        run(dir, {"--headless", "--script", "-", "--store", dir.file("st.txt")}, "待つ 1\n");
    EXPECT_NE(jp.err.find("unknown command '待つ'"), std::string::npos) << jp.err;
}

TEST(RunnerTest, AScriptThatIsAFolderIsAnError) {
    TempDir dir;
    // On Linux a folder can be opened for reading and only the read fails, so it could easily pass
    // for an empty script. The runner has to tell the two apart.
    platformtest::fs::create_directories(dir.file("scripts"));
    const Result r =
        run(dir, {"--headless", "--script", dir.file("scripts"), "--store", dir.file("st.txt")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("the script '" + dir.file("scripts") + "' is a folder"), std::string::npos)
        << r.err;
    // The run stops before anything is saved, so not even an empty store is left behind.
    EXPECT_FALSE(platformtest::fs::exists(dir.file("st.txt")));
    // A script that does not exist says so too.
    const Result none =
        run(dir, {"--headless", "--script", dir.file("none.txt"), "--store", dir.file("st.txt")});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("cannot read the script"), std::string::npos) << none.err;
}

TEST(RunnerTest, AnAssetFolderWithoutTheGamesFilesStopsTheLaunchNamingIt) {
    TempDir dir;
    platformtest::fs::create_directories(dir.file("empty"));
    platformtest::fs::create_directories(dir.file("other/bg"));
    writeFile(dir.file("other/readme.txt"), "holiday photos");
    // One folder has a file where the game's picture would be, to show that a partial likeness is
    // not enough.
    writeFile(dir.file("other/bg/back_ground1.jpg"), "not really");
    for (const std::string& folder : {dir.file("empty"), dir.file("missing"), dir.file("other")}) {
        SCOPED_TRACE(folder);
        const Result r = run(
            dir, {"--headless", "--script", "-", "--store", dir.file("st.txt"), "--assets", folder},
            "wait 1\ndump\n");
        // Status 1 and no output: the launch fails before the first script line is run, so the
        // dump is never answered.
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("the asset folder '" + folder + "' does not hold the game's files"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("--assets DIR"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("tools/play.sh"), std::string::npos) << r.err;
        EXPECT_FALSE(platformtest::fs::exists(dir.file("st.txt")));
    }
    // The build's own folder is fine.
    EXPECT_EQ(run(dir,
                  {"--headless", "--script", "-", "--store", dir.file("st.txt"), "--assets",
                   TAVRO_ASSET_DIR},
                  "wait 1\n")
                  .status,
              0);
}

TEST(RunnerTest, AHeadlessRunWhoseLastSaveFailedExitsNonZeroWithTheReason) {
    TempDir dir;
    // The folders above the store are missing and the game does not create them. The script itself
    // runs normally; only the save at the end fails, and that alone has to change the exit status.
    const std::string store = dir.file("no/such/folder/store.txt");
    const Result r = run(dir, {"--headless", "--script", "-", "--store", store}, "wait 1\ndump\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("tavro: the store '" + store +
                         "' was not saved (open:No such file or directory)"),
              std::string::npos)
        << r.err;
    // The same store saved once the folder is there: success again.
    platformtest::fs::create_directories(dir.file("no/such/folder"));
    // The same command apart from the dump, now with the folder there, shows that the missing
    // folder was the sole cause.
    EXPECT_EQ(run(dir, {"--headless", "--script", "-", "--store", store}, "wait 1\n").status, 0);
}

TEST(RunnerTest, AScriptLineLongerThanTheLimitStopsTheRunUnread) {
    // With the "#" in front this makes 65536 bytes, exactly the limit, and the line end is not
    // counted. One more letter is refused.
    const std::string comment(65535, 'c');
    const struct {
        const char* what;
        std::string script;  // a file's text, or empty for /dev/zero
        int status;
        const char* says;
    } cases[] = {
        {"a comment of 64 KiB", "dump\n#" + comment + "\ndump\n", 0, ""},
        {"one byte more", "dump\n#" + comment + "c\ndump\n", 2,
         "script line 2: longer than 65536 bytes: #ccc"},
        {"a last line without its end", "dump\nwait 1\n" + std::string(1 << 20, 'w'), 2,
         "script line 3: longer than 65536 bytes"},
        {"a device without line ends", "", 2, "script line 1: longer than 65536 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string script = "/dev/zero";
        // Both writes the file and makes script name it. For the case without text script stays
        // /dev/zero, which never ends and has no newline, so the runner must give up at the limit
        // instead of reading on.
        if (!c.script.empty()) writeFile(script = dir.file("s.txt"), c.script);
        for (const bool fromInput : {false, true}) {
            // The device case runs by file name only, since run() fills standard input from a
            // text.
            if (fromInput && c.script.empty()) continue;
            const Result r = run(
                dir,
                {"--headless", "--script", fromInput ? "-" : script, "--store", dir.file("st.txt")},
                fromInput ? c.script : "");
            EXPECT_EQ(r.status, c.status) << r.err;
            // For the accepted script says is empty, and an empty string is found in any text, so
            // this check bears only on the refused ones.
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
            // The lines before it ran; the one after did not.
            EXPECT_EQ(jsonLines(r.out).size(), c.status == 0 ? 2u : c.script.empty() ? 0u : 1u);
        }
    }
}

TEST(RunnerTest, WithoutAUsableDataFolderTheGameSaysSoAndSavesNothing) {
    TempDir dir;
    writeFile(dir.file("a-file"), "");
    // Each env runs in the child through setUp. With HOME and XDG_DATA_HOME both unset there is no
    // place to look; in the second case the place is a file, in which no folder can be made.
    const struct {
        const char* what;
        std::function<void()> env;
    } cases[] = {
        {"no HOME",
         [] {
             ::unsetenv("HOME");
             ::unsetenv("XDG_DATA_HOME");
         }},
        {"XDG_DATA_HOME names a file",
         [&] { ::setenv("XDG_DATA_HOME", dir.file("a-file").c_str(), 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The program is started in an empty folder, so a store written to the working folder for
        // want of a better place would be noticed.
        const std::string started = dir.file("started-here");
        platformtest::fs::create_directories(started);
        const auto setUp = [&] {
            c.env();
            // If the folder cannot be entered, 126 fails the status check rather than letting the
            // test pass in the wrong place.
            if (::chdir(started.c_str()) != 0) ::_exit(126);
        };
        // A stage cleared and a setting changed: nothing to save them to.
        const Result r =
            run(dir, {"--headless", "--script", "-"}, "wait 1\ntap 160 130\nwait 1\ndump\n", setUp);
        // Having no data folder is only a notice and the run succeeds, unlike a store named with
        // --store that cannot be saved, which gives 1.
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("tavro: there is no folder to keep the store in ("), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("nothing will be saved"), std::string::npos) << r.err;
        EXPECT_TRUE(platformtest::fs::is_empty(started));
        EXPECT_EQ(jsonLines(r.out).size(), 1u);

        // The runner's own store is saved as ever.
        const Result named = run(
            dir, {"--headless", "--script", "-", "--store", dir.file("st.txt")}, "wait 1\n", setUp);
        EXPECT_EQ(named.status, 0) << named.err;
        EXPECT_EQ(named.err.find("no folder"), std::string::npos) << named.err;
        EXPECT_TRUE(platformtest::fs::exists(dir.file("st.txt")));
        EXPECT_TRUE(platformtest::fs::is_empty(started));
        // Removed so that the next case cannot find this case's store and pass without having
        // saved its own.
        platformtest::fs::remove(dir.file("st.txt"));
    }
}

TEST(RunnerTest, WithoutAJapaneseFontTheGameSaysWhichPackageHasOne) {
    TempDir dir;
    // Fontconfig told of one folder of fonts only.
    const auto fontsIn = [&](const std::string& folder) {
        // A complete configuration with a single font folder, used in place of the system's. Its
        // cache lies in the test's folder, so the user's own is neither read nor changed.
        const std::string conf = dir.file("fonts.conf");
        writeFile(conf, "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + folder + "</dir><cachedir>" +
                            dir.file("cache") + "</cachedir></fontconfig>\n");
        // conf is captured by copy because the lambda runs later, in the child, when this
        // function's locals are gone.
        return [conf] { ::setenv("FONTCONFIG_FILE", conf.c_str(), 1); };
    };
    const struct {
        const char* what;
        std::string folder;
        // How many times the notice has to appear: once for the whole run, however many labels
        // lack glyphs, or not at all.
        int told;
    } cases[] = {
        {"Latin fonts only", "/usr/share/fonts/truetype/dejavu", 1},
        {"a Japanese font too", "/usr/share/fonts", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // GTEST_SKIP returns from the whole test, so a missing first folder leaves the second case
        // out as well.
        if (!platformtest::fs::is_directory(c.folder)) GTEST_SKIP() << c.folder << " is not here";
        // The title and the settings draw Japanese text; a shot draws every label.
        const Result r = run(dir, {"--headless", "--script", "-", "--store", dir.file("st.txt")},
                             "wait 1\ntap 90 106.5\nwait 1\nshot " + dir.file("s.png") + "\n",
                             fontsIn(c.folder));
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string notice = "tavro: no installed font has Japanese characters";
        size_t n = 0;
        // Counts the notices by searching on from one character past the last find.
        for (size_t at = r.err.find(notice); at != std::string::npos;
             at = r.err.find(notice, at + 1))
            ++n;
        EXPECT_EQ(n, static_cast<size_t>(c.told)) << r.err;
        if (c.told) { EXPECT_NE(r.err.find("fonts-noto-cjk"), std::string::npos) << r.err; }
    }
}

TEST(CommandLineTest, ParsesEveryOptionAndRefusesBadValues) {
    // Puts a program name first, as in a real argv. args is a copy, which keeps the strings behind
    // the pointers alive during the call.
    const auto parse = [](std::vector<std::string> args, eng::LaunchOptions& o, std::string& err) {
        args.insert(args.begin(), "tavro");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        return eng::parseCommandLine(static_cast<int>(argv.size()), argv.data(), o, err);
    };
    eng::LaunchOptions o;
    std::string err;
    ASSERT_TRUE(
        parse({"--headless", "--script", "-", "--store", "s.txt", "--seed", "18446744073709551615",
               "--log", "-", "--frame-height", "960", "--assets", "/a", "--lang", "en"},
              o, err))
        << err;
    EXPECT_EQ(o.language, "en");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "-");
    EXPECT_EQ(o.store, "s.txt");
    ASSERT_TRUE(o.seed.has_value());
    // The largest 64-bit value, which a signed number could not hold.
    EXPECT_EQ(*o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.log, "-");
    EXPECT_EQ(o.frameHeight, 960);
    EXPECT_EQ(o.assets, "/a");
    ASSERT_TRUE(parse({"--seed=3", "--frame-height=1136"}, o, err));
    EXPECT_EQ(*o.seed, 3u);
    // o was headless after the parse before. Each parse has to start from the defaults, or options
    // from an earlier call would linger; the empty command line below checks the same for the seed
    // and height.
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.frameHeight, 1136);
    ASSERT_TRUE(parse({}, o, err));
    EXPECT_FALSE(o.seed.has_value());
    EXPECT_EQ(o.frameHeight, 0);
    EXPECT_EQ(o.language, "");
    // Which languages there are is the program's to say; a code as a locale writes one passes.
    for (const char* code : {"ja", "fr", "pt_BR", "zh-Hant", "ast"}) {
        ASSERT_TRUE(parse({"--lang", code}, o, err)) << code << ": " << err;
        EXPECT_EQ(o.language, code);
    }

    // Covers a value that is missing, empty, of the wrong kind or out of range, a flag given a
    // value, and words that are no option. The language codes fail on their shape: "e" and
    // "english" by length, "EN" by capitals, "en_" and "en_U" by an incomplete second part.
    for (std::vector<std::string> bad :
         std::vector<std::vector<std::string>>{{"--seed"},
                                               {"--seed", "-1"},
                                               {"--seed", "12x"},
                                               {"--seed", "99999999999999999999"},
                                               {"--frame-height", "0"},
                                               {"--frame-height", "tall"},
                                               {"--frame-height", "100000"},
                                               {"--script"},
                                               {"--store", ""},
                                               {"--lang"},
                                               {"--lang", ""},
                                               {"--lang", "e"},
                                               {"--lang", "EN"},
                                               {"--lang", "english"},
                                               {"--lang", "en_"},
                                               {"--lang", "en_U"},
                                               {"--lang", "en US"},
                                               {"--headless=1"},
                                               {"extra"},
                                               {"-x"}}) {
        EXPECT_FALSE(parse(bad, o, err)) << bad[0];
        EXPECT_FALSE(err.empty());
    }
}

}  // namespace

namespace {

TEST(CommandLineTest, ABadArgumentIsQuotedWithItsControlCharactersEscapedAndCutShort) {
    // Every message that quotes what was given: an unknown argument and each option's bad value.
    const std::string junk = "\x1b[2J" + std::string(500, 'a');
    // The bad values begin like good ones, "1" or "gpu", so a parser that stopped at the first odd
    // character would accept them. The escape byte has to come out as the visible text \x1B.
    const struct {
        std::vector<std::string> args;
        std::string starts;
    } cases[] = {
        {{"--x" + junk}, "unknown argument '--x\\x1B[2Jaaa"},
        {{"--seed", "1" + junk},
         "--seed needs a whole number from 0 to 18446744073709551615, not '1\\x1B[2Jaaa"},
        {{"--frame-height", "9" + junk},
         "--frame-height needs a height in pixels from 16 to 16384, not '9\\x1B[2Jaaa"},
        {{"--renderer", "gpu" + junk},
         "--renderer needs auto, gpu or framebuffer, not 'gpu\\x1B[2Jaaa"},
        {{"--renderer=" + junk}, "--renderer needs auto, gpu or framebuffer, not '\\x1B[2Jaaa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::vector<std::string> args = {"tavro"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        eng::LaunchOptions o;
        std::string error;
        EXPECT_FALSE(eng::parseCommandLine(static_cast<int>(argv.size()), argv.data(), o, error));
        EXPECT_EQ(error.rfind(c.starts, 0), 0u) << error;
        // The value holds 500 letters, so a message this short shows that it was cut.
        EXPECT_LT(error.size(), 150u);
        // Here not even a newline is allowed: the error is one bare line, and ending it is left to
        // whoever prints it.
        for (char ch : error) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << error;
    }
}

}  // namespace
