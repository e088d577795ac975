#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

namespace eng {

namespace {
// Lines go nowhere until someone installs a sink (windowed play without --log stays silent).
Log::Sink& currentSink() {
    static Log::Sink* s = new Log::Sink();
    return *s;
}

struct FileCloser {
    void operator()(FILE* f) const {
        if (f && f != stdout && f != stderr) std::fclose(f);
    }
};
std::shared_ptr<FILE> g_file;
}  // namespace

void log(const char* fmt, ...) {
    if (!currentSink()) return;
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof buf) {
        Log::write(std::string(buf, static_cast<size_t>(n)));
        return;
    }
    // Longer than the stack buffer: format again into a string of the right size.
    std::string big(static_cast<size_t>(n) + 1, '\0');
    va_start(ap, fmt);
    std::vsnprintf(big.data(), big.size(), fmt, ap);
    va_end(ap);
    big.resize(static_cast<size_t>(n));
    Log::write(big);
}

void Log::setSink(Sink s) { currentSink() = std::move(s); }

bool Log::toFile(const std::string& path) {
    FILE* f = path == "-" ? stdout : std::fopen(path.c_str(), "a");
    if (!f) return false;
    std::shared_ptr<FILE> file(f, FileCloser());
    g_file = file;
    // Flushed per line: a crash or a kill must not eat the last lines of a run.
    setSink([file](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), file.get());
        std::fputc('\n', file.get());
        std::fflush(file.get());
    });
    return true;
}

void Log::toStderr() {
    setSink([](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    });
}

void Log::write(const std::string& line) {
    // A copy: the sink may replace itself (a capture ending inside a callback).
    Sink s = currentSink();
    if (s) s(line);
}

LogCapture::LogCapture() : previous_(currentSink()) {
    Log::setSink([this](const std::string& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { Log::setSink(std::move(previous_)); }

int LogCapture::count(const std::string& s) const {
    int n = 0;
    for (const auto& l : lines_) n += l == s ? 1 : 0;
    return n;
}

}  // namespace eng
