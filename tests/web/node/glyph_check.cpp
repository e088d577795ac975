// Linked into every suite of the web run: each label that the suite made must find all of its
// characters in the bundled font, which holds only what the game's texts use.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/Text.h"

namespace {

class EveryGlyphInTheBundledFont : public testing::Environment {
public:
    void TearDown() override {
        const auto missing = eng::missingGlyphs();
        std::string list;
        for (uint32_t cp : missing) {
            char buf[16];
            std::snprintf(buf, sizeof buf, " U+%04X", static_cast<unsigned>(cp));
            list += buf;
        }
        EXPECT_TRUE(missing.empty())
            << "labels asked for characters the bundled font lacks:" << list
            << " (tools/web/font-subset.py chooses them)";
    }
};

[[maybe_unused]] testing::Environment* const kCheck =
    testing::AddGlobalTestEnvironment(new EveryGlyphInTheBundledFont);

}  // namespace
