// Fuzz target: the command line. The bytes are cut into arguments at NUL bytes; whatever they are,
// the parser either refuses them with a message or gives options inside their documented ranges.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Application.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "command line fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    std::vector<std::string> args = {"tavro"};
    std::string current;
    for (size_t i = 0; i < size && args.size() < 32; ++i) {
        if (bytes[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(bytes[i]);
        }
    }
    if (!current.empty()) args.push_back(current);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    eng::LaunchOptions o;
    std::string error;
    const bool ok = eng::parseCommandLine(static_cast<int>(args.size()), argv.data(), o, error);
    if (!ok) {
        if (error.empty()) fail("refused without a message");
        // The message goes to a terminal: short, and no control characters from the arguments.
        if (error.size() > 300) fail("a message too long");
        for (unsigned char c : error)
            if (c < 0x20 || c == 0x7F) fail("a control character in a message");
        return 0;
    }
    if (!error.empty()) fail("accepted with a message");
    if (o.frameHeight != 0 && (o.frameHeight < 16 || o.frameHeight > 16384))
        fail("frame height out of range");
    // Parsing the same arguments again gives the same options: nothing depends on earlier calls.
    eng::LaunchOptions again;
    if (!eng::parseCommandLine(static_cast<int>(args.size()), argv.data(), again, error))
        fail("a second parse refused what the first accepted");
    if (again.script != o.script || again.store != o.store || again.log != o.log ||
        again.assets != o.assets || again.seed != o.seed || again.frameHeight != o.frameHeight ||
        again.headless != o.headless || again.renderer != o.renderer)
        fail("a second parse differs");
    return 0;
}
