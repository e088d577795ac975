// The engine's one UTF-8 reader: what is a sequence, and what a lenient read makes of one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Utf8.h"

namespace {

struct SequenceCase {
    const char* name;
    std::string bytes;
    size_t length;  ///< of the sequence at 0; 0: no UTF-8
};
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class Utf8Sequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(Utf8Sequence, IsReadWhereItStarts) {
    const SequenceCase& c = GetParam();
    EXPECT_EQ(eng::utf8::sequenceAt(c.bytes, 0), c.length);
    EXPECT_EQ(eng::utf8::isValid(c.bytes), c.length == c.bytes.size());
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, Utf8Sequence,
    ::testing::Values(SequenceCase{"Ascii", "a", 1}, SequenceCase{"TwoBytes", "\xC3\xA9", 2},
                      SequenceCase{"ThreeBytes", "\xE3\x82\xB5", 3},
                      SequenceCase{"FourBytes", "\xF0\x9F\x82\xA1", 4},
                      SequenceCase{"AStrayContinuation", "\x80", 0},
                      SequenceCase{"ACutSequence", "\xE3\x82", 0},
                      SequenceCase{"AnOverlongTwo", "\xC0\x80", 0},
                      SequenceCase{"AnOverlongThree", "\xE0\x80\x80", 0},
                      SequenceCase{"ASurrogate", "\xED\xA0\x80", 0},
                      SequenceCase{"PastTheLastCodePoint", "\xF4\x90\x80\x80", 0},
                      SequenceCase{"ALeadOfFive", "\xF8\x88\x80\x80\x80", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8, ALenientReadTakesWhatABrokenSequenceHasAndGoesOn) {
    const std::string text = "a\xE3\x82\xB5\xE3\x82z\x80";
    size_t i = 0;
    std::vector<uint32_t> read;
    while (i < text.size()) read.push_back(eng::utf8::nextCodePoint(text, i));
    // 'a', U+30B5, the cut sequence's two bytes as far as they go, 'z', the stray byte itself.
    EXPECT_EQ(read, (std::vector<uint32_t>{'a', 0x30B5, (0x3u << 6) | 0x02, 'z', 0x80}));
    EXPECT_EQ(i, text.size());
}

}  // namespace
