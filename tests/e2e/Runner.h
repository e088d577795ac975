// Drives the real `tavro` program headless, the way a scripted player does: one process per
// session, commands written to its script on stdin (`--script -`), each `dump` read back as JSON.
// The store and the debug log live in a temporary folder that outlives the sessions of one test,
// so a second process can open the store the first one wrote.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {

using nlohmann::json;

/// A temp folder for one test: the store file, the log files, shots.
class TempDir {
public:
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("tavro_e2e_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" +
                 info->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        if (!::testing::Test::HasFailure()) { std::filesystem::remove_all(path_); }
    }
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::string tavroBinary() { return std::string(TAVRO_BINARY_DIR) + "/tavro"; }

/// The key=value lines of a store file.
inline std::map<std::string, std::string> readStoreFile(const std::string& path) {
    std::map<std::string, std::string> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) { out[line.substr(0, eq)] = line.substr(eq + 1); }
    }
    return out;
}

inline std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) { out.push_back(line); }
    return out;
}

/// One running `tavro --headless --script -` process.
class Session {
public:
    struct Options {
        std::string store;
        std::string log;  ///< log file (empty: none)
        int frameHeight = 1136;
        uint64_t seed = 1;
        std::vector<std::string> extra;
        /// The game's locale: LANG, then LANGUAGE (empty: unset). The C locale by default, so that
        /// a test shows the same language on every machine.
        std::string lang = "C.UTF-8", language;
    };

    explicit Session(const Options& o) : logPath_(o.log) {
        // The log file is appended to: an earlier process's lines are not this one's.
        logSeen_ = o.log.empty() ? 0 : readLines(o.log).size();
        // A program that died must fail the test, not kill it with SIGPIPE on the next command.
        std::signal(SIGPIPE, SIG_IGN);
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) {
            ADD_FAILURE() << "pipe failed";
            return;
        }
        std::vector<std::string> args = {tavroBinary(),    "--headless",
                                         "--script",       "-",
                                         "--store",        o.store,
                                         "--seed",         std::to_string(o.seed),
                                         "--frame-height", std::to_string(o.frameHeight)};
        if (!o.log.empty()) {
            args.push_back("--log");
            args.push_back(o.log);
        }
        args.insert(args.end(), o.extra.begin(), o.extra.end());
        errPath_ = o.store + ".stderr";
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            const int err = ::open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0) { ::dup2(err, 2); }
            ::close(in[0]);
            ::close(in[1]);
            ::close(out[0]);
            ::close(out[1]);
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            for (const auto& [name, value] : {std::pair{"LANG", o.lang}, {"LANGUAGE", o.language}})
                value.empty() ? ::unsetenv(name) : ::setenv(name, value.c_str(), 1);
            ::unsetenv("LC_ALL");
            std::vector<char*> argv;
            for (auto& a : args) { argv.push_back(a.data()); }
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        toChild_ = ::fdopen(in[1], "w");
        fromChild_ = ::fdopen(out[0], "r");
    }

    ~Session() {
        if (pid_ > 0 && status_ < 0) { finish(); }
    }

    /// Sends one script line (no reply expected).
    void send(const std::string& line) {
        if (!toChild_) { return; }
        std::fprintf(toChild_, "%s\n", line.c_str());
        std::fflush(toChild_);
    }
    void wait(double s) { send("wait " + std::to_string(s)); }
    void tap(double x, double y) { send("tap " + std::to_string(x) + " " + std::to_string(y)); }
    void tap(const json& p) { tap(p.at(0).get<double>(), p.at(1).get<double>()); }
    void keyBack() { send("key back"); }

    /// Sends `dump` and returns the JSON line it prints, with "log": the debug-log lines written
    /// since the previous dump (when a log file is used).
    json dump() {
        send("dump");
        std::string line;
        if (!readLine(line)) {
            ADD_FAILURE() << "no dump line; stderr: " << stderrText();
            return json::object();
        }
        json j = json::parse(line, nullptr, false);
        if (j.is_discarded()) {
            ADD_FAILURE() << "not JSON: " << line;
            return json::object();
        }
        j["log"] = newLogLines();
        return j;
    }

    /// Closes the script (the program flushes the store and exits); returns the exit status.
    int finish() {
        if (status_ >= 0) { return status_; }
        if (toChild_) {
            std::fclose(toChild_);
            toChild_ = nullptr;
        }
        std::string rest;
        while (readLine(rest)) { trailing_.push_back(rest); }
        if (fromChild_) {
            std::fclose(fromChild_);
            fromChild_ = nullptr;
        }
        int st = 0;
        ::waitpid(pid_, &st, 0);
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        return status_;
    }

    std::string stderrText() const {
        std::ifstream in(errPath_);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    /// Every log line so far.
    std::vector<std::string> allLog() const {
        return logPath_.empty() ? std::vector<std::string>{} : readLines(logPath_);
    }

private:
    bool readLine(std::string& out) {
        out.clear();
        if (!fromChild_) { return false; }
        int c;
        while ((c = std::fgetc(fromChild_)) != EOF) {
            if (c == '\n') { return true; }
            out.push_back(static_cast<char>(c));
        }
        return !out.empty();
    }
    json newLogLines() {
        json arr = json::array();
        if (logPath_.empty()) { return arr; }
        const auto lines = readLines(logPath_);
        for (size_t i = logSeen_; i < lines.size(); ++i) { arr.push_back(lines[i]); }
        logSeen_ = lines.size();
        return arr;
    }

    pid_t pid_ = -1;
    FILE* toChild_ = nullptr;
    FILE* fromChild_ = nullptr;
    int status_ = -1;
    std::string logPath_, errPath_;
    size_t logSeen_ = 0;
    std::vector<std::string> trailing_;
};

/// True when the array of strings holds s.
inline bool has(const json& arr, const std::string& s) {
    if (!arr.is_array()) { return false; }
    for (const auto& e : arr) {
        if (e.is_string() && e.get<std::string>() == s) { return true; }
    }
    return false;
}

/// Number of strings in the array that equal s.
inline int count(const json& arr, const std::string& s) {
    int n = 0;
    if (arr.is_array()) {
        for (const auto& e : arr) {
            if (e.is_string() && e.get<std::string>() == s) { ++n; }
        }
    }
    return n;
}

/// Pixel size of a PNG (from its header), or {0, 0}.
inline std::pair<int, int> pngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') { return {0, 0}; }
    auto be = [&](int o) { return (h[o] << 24) | (h[o + 1] << 16) | (h[o + 2] << 8) | h[o + 3]; };
    return {be(16), be(20)};
}

/// Size in design points of an asset image (authored at 2 pixels per point).
inline std::pair<double, double> assetPointSize(const std::string& name) {
    const auto px = pngSize(std::string(TAVRO_ASSET_DIR) + "/" + name);
    return {px.first / 2.0, px.second / 2.0};
}

}  // namespace e2e
