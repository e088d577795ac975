// The debug log: formatted lines that no player sees, written to a sink (nowhere by default,
// stderr, a file, or a test's capture).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {

/// Writes one printf-style line to the debug log (no newline needed).
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

class Log {
public:
    using Sink = std::function<void(const std::string& line)>;
    /// Installs the sink (an empty function: lines go nowhere).
    static void setSink(Sink s);
    /// Sends lines to a file ("-" = stdout); false when it cannot be opened.
    static bool toFile(const std::string& path);
    /// Sends lines to standard error.
    static void toStderr();
    /// Writes one line to the sink.
    static void write(const std::string& line);
};

/// Collects log lines while it lives (tests).
class LogCapture {
public:
    /// Starts capturing; the sink before comes back when the capture ends.
    LogCapture();
    ~LogCapture();
    /// The lines captured, oldest first.
    const std::vector<std::string>& lines() const { return lines_; }
    /// Number of lines exactly equal to s.
    int count(const std::string& s) const;
    /// True when some line equals s.
    bool has(const std::string& s) const { return count(s) > 0; }
    /// Forgets the lines captured so far.
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    Log::Sink previous_;
};

}  // namespace eng
