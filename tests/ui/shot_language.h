// The language the picture suites draw in: TAVRO_SHOT_LANG ("en"; tools/screens.sh --lang sets
// it), else Japanese. Set for the whole run, before the first screen is built.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/Image.h"
#include "lang/Lang.h"

namespace uitest {

class ShotLanguage : public ::testing::Environment {
public:
    void SetUp() override {
        const char* code = std::getenv("TAVRO_SHOT_LANG");
        if (!code || !*code) return;
        ASSERT_TRUE(lang::setLanguage(code)) << "no language " << code;
        eng::Assets::setLanguage(std::string(code) == lang::kSource ? "" : code);
    }
};

}  // namespace uitest
