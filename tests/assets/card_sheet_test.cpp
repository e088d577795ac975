// The two card sheets: every frame the card sprite asks for, at its size, inside its texture.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "assets/image_util.h"

namespace {

using assettest::loadRgba;
using assettest::pixel;
using assettest::readPngSize;

// A frame in texture pixels, covering x to x + w - 1 and y to y + h - 1.
struct Rect {
    int x, y, w, h;
};

struct Sheet {
    std::string texture;
    int texW = 0, texH = 0;
    std::map<std::string, Rect> frames;
    std::set<std::string> rotated;
    // Counts plist entries, while frames merges equal names, so a name listed twice makes this
    // larger than frames.size().
    int entries = 0;
};

// The frame a card face shows, built the way the card sprite builds it from its face number.
std::string faceFrame(int n, bool simple) {
    const char* tail = simple ? "s.png" : ".png";
    char buf[32];
    // Expects n from 1 to 54, with 13 numbers for each suit: 20 gives "h07.png" and 40 gives
    // "d01.png". The jokers 53 and 54 give x01 and x03; they must be sorted out before the last
    // branch, which takes whatever is left.
    if (n <= 13)
        std::snprintf(buf, sizeof buf, "s%02d%s", n, tail);
    else if (n <= 26)
        std::snprintf(buf, sizeof buf, "h%02d%s", n - 13, tail);
    else if (n <= 39)
        std::snprintf(buf, sizeof buf, "c%02d%s", n - 26, tail);
    else if (n > 52)
        std::snprintf(buf, sizeof buf, "x%02d%s", n == 53 ? 1 : 3, tail);
    else
        std::snprintf(buf, sizeof buf, "d%02d%s", n - 39, tail);
    return buf;
}

std::set<std::string> expectedFrames(bool simple) {
    // The card back plus 54 faces, which makes the 55 names a sheet must hold.
    std::set<std::string> names{simple ? "z01s.png" : "z01.png"};
    for (int n = 1; n <= 54; ++n) names.insert(faceFrame(n, simple));
    return names;
}

// In a plist dict each key element is followed by its value, so the value is the key's next
// sibling. An absent key gives an empty node, which pugixml lets callers search and read as empty
// text, so lookups can be chained without checks.
pugi::xml_node valueOf(pugi::xml_node dict, const std::string& key) {
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
        if (key == k.text().get()) return k.next_sibling();
    return {};
}

Sheet readSheet(const std::string& plistName) {
    Sheet s;
    pugi::xml_document doc;
    std::string path = std::string(TAVRO_ASSET_DIR) + "/" + plistName;
    pugi::xml_parse_result res = doc.load_file(path.c_str());
    // Not an ASSERT, which would need a function returning void. After a failed load the nodes are
    // empty and the returned sheet has no frames.
    EXPECT_TRUE(res) << path << ": " << res.description();
    pugi::xml_node root = doc.child("plist").child("dict");
    pugi::xml_node meta = valueOf(root, "metadata");
    // The parsing below depends on this format, in which a frame is one string such as
    // "{{0,0},{200,300}}".
    EXPECT_EQ(valueOf(meta, "format").text().as_int(), 2);
    s.texture = valueOf(meta, "textureFileName").text().get();
    std::sscanf(valueOf(meta, "size").text().get(), "{%d,%d}", &s.texW, &s.texH);
    pugi::xml_node frames = valueOf(root, "frames");
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node d = k.next_sibling("dict");
        // A number that sscanf cannot read stays -1, so a malformed frame fails the size check
        // later.
        Rect r{-1, -1, -1, -1};
        std::sscanf(valueOf(d, "frame").text().get(), "{{%d,%d},{%d,%d}}", &r.x, &r.y, &r.w, &r.h);
        s.frames[k.text().get()] = r;
        // A plist boolean is an element named true or false, so the name is compared, not the
        // text. A missing entry has an empty name and counts as rotated.
        if (std::string(valueOf(d, "rotated").name()) != "false") s.rotated.insert(k.text().get());
        ++s.entries;
    }
    return s;
}

struct Style {
    const char* plist;
    const char* texture;
    bool simple;
};

// googletest finds this by argument-dependent lookup and shows the plist name for a failing
// parameter instead of its raw bytes.
void PrintTo(const Style& s, std::ostream* os) { *os << s.plist; }

class CardSheet : public testing::TestWithParam<Style> {};

TEST_P(CardSheet, HoldsExactlyTheFramesOfItsStyle) {
    Sheet s = readSheet(GetParam().plist);
    std::set<std::string> names;
    for (auto& [name, r] : s.frames) names.insert(name);
    EXPECT_EQ(names, expectedFrames(GetParam().simple));
    EXPECT_EQ(s.entries, 55) << "a frame name appears twice";
    EXPECT_TRUE(s.rotated.empty());
}

TEST_P(CardSheet, FramesAreCardSizedInsideTheTextureAndApart) {
    Sheet s = readSheet(GetParam().plist);
    // Fatal on a mismatch, because the file named here is opened next.
    ASSERT_EQ(s.texture, GetParam().texture);
    assettest::PngSize png = readPngSize(std::string(TAVRO_ASSET_DIR) + "/" + s.texture);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.w, s.texW);
    EXPECT_EQ(png.h, s.texH);
    for (auto& [name, r] : s.frames) {
        SCOPED_TRACE(name);
        EXPECT_EQ(r.w, 200);  // 100 x 150 points at content scale 2
        EXPECT_EQ(r.h, 300);
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.w, png.w);
        EXPECT_LE(r.y + r.h, png.h);
        for (auto& [other, o] : s.frames) {
            if (other == name) continue;
            // Frames overlap when their ranges cross in both x and y. The comparisons are strict,
            // so neighbours may touch: with a width of 200, frames at x 0 and x 200 are apart
            // because 200 < 200 is false.
            EXPECT_FALSE(r.x < o.x + o.w && o.x < r.x + r.w && r.y < o.y + o.h && o.y < r.y + r.h)
                << "overlaps " << other;
        }
    }
}

// Rounded corners: the very corner of a card is clear, its middle and edges are solid.
TEST_P(CardSheet, CardsHaveRoundedCornersAndSolidFaces) {
    Sheet s = readSheet(GetParam().plist);
    auto tex = loadRgba(std::string(TAVRO_ASSET_DIR) + "/" + s.texture);
    ASSERT_TRUE(tex);
    for (auto& [name, r] : s.frames) {
        SCOPED_TRACE(name);
        EXPECT_EQ(pixel(tex.get(), r.x, r.y).a, 0);
        // The last pixel of a frame lies at x + w - 1; x + w may already belong to its neighbour.
        EXPECT_EQ(pixel(tex.get(), r.x + r.w - 1, r.y + r.h - 1).a, 0);
        EXPECT_EQ(pixel(tex.get(), r.x + r.w / 2, r.y + r.h / 2).a, 255);
        EXPECT_EQ(pixel(tex.get(), r.x + r.w / 2, r.y + 1).a, 255);
        EXPECT_EQ(pixel(tex.get(), r.x + 1, r.y + r.h / 2).a, 255);
    }
}

// The last argument names the two runs. googletest allows letters, digits and underscores in such
// names, so the plist names with their dashes and dots would not do.
INSTANTIATE_TEST_SUITE_P(
    Styles, CardSheet,
    testing::Values(Style{"Quorvel-0001-default.plist", "Quorvel-0001-default.png", false},
                    Style{"SimpleType-0001-default.plist", "SimpleType-0001-default.png", true}),
    [](const testing::TestParamInfo<Style>& i) { return i.param.simple ? "Simple" : "Normal"; });

// Pixels of the frame that are plainly red.
int redCount(const SDL_Surface* tex, const Sheet& s, const std::string& frame) {
    const Rect r = s.frames.at(frame);
    int count = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            auto p = pixel(tex, x, y);
            // The alpha limit leaves out clear and faint pixels, whatever colour they carry. A
            // pixel of 160, 80, 80 counts as red, while 160, 120, 80 does not.
            if (p.a > 200 && p.r > 150 && p.g < 90 && p.b < 90) ++count;
        }
    return count;
}

// The mean colour difference per pixel between the top-left 200 x 300 of two frames.
double meanDifference(const SDL_Surface* tex, const Sheet& s, const std::string& a,
                      const std::string& b) {
    // at() throws for an unknown name, which fails the test. The fixed 200 x 300 loops rely on the
    // frame size that the sheet tests check.
    const Rect ra = s.frames.at(a), rb = s.frames.at(b);
    long diff = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 200; ++x) {
            auto p = pixel(tex, ra.x + x, ra.y + y), q = pixel(tex, rb.x + x, rb.y + y);
            // Three channels are added up, so one pixel contributes from 0 to 765.
            diff += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    return diff / (200.0 * 300.0);
}

// Red suits are red and black suits are not, in both styles; jokers differ from each other
// and from the back.
TEST(CardFaces, SuitColoursAndDistinctJokers) {
    for (bool simple : {false, true}) {
        SCOPED_TRACE(simple ? "simple" : "normal");
        Sheet s =
            readSheet(simple ? "SimpleType-0001-default.plist" : "Quorvel-0001-default.plist");
        auto tex = loadRgba(std::string(TAVRO_ASSET_DIR) + "/" + s.texture);
        ASSERT_TRUE(tex);
        auto redPixels = [&](const std::string& frame) { return redCount(tex.get(), s, frame); };
        // Pip cards only: court figures mix every colour.
        for (int rank = 1; rank <= 10; ++rank) {
            // The suit offset plus the rank gives the face number, so heart 1 is face 14. The wide
            // gap between 20 and 300 lets a black card have a few reddish pixels without passing
            // for a red one.
            EXPECT_GT(redPixels(faceFrame(13 + rank, simple)), 300) << "heart " << rank;
            EXPECT_GT(redPixels(faceFrame(39 + rank, simple)), 300) << "diamond " << rank;
            EXPECT_LT(redPixels(faceFrame(rank, simple)), 20) << "spade " << rank;
            EXPECT_LT(redPixels(faceFrame(26 + rank, simple)), 20) << "club " << rank;
        }
        auto differ = [&](const std::string& a, const std::string& b) {
            return meanDifference(tex.get(), s, a, b);
        };
        const std::string back = simple ? "z01s.png" : "z01.png";
        // A mean above 5 over 60000 pixels needs a total difference of more than 300000, so a few
        // stray pixels cannot make two jokers count as different.
        EXPECT_GT(differ(faceFrame(53, simple), faceFrame(54, simple)), 5.0);
        EXPECT_GT(differ(faceFrame(53, simple), back), 20.0);
    }
}

// The two styles have different backs, so a player sees at once which style is on.
TEST(CardFaces, BacksDifferBetweenStyles) {
    Sheet n = readSheet("Quorvel-0001-default.plist"),
          s = readSheet("SimpleType-0001-default.plist");
    auto tn = loadRgba(std::string(TAVRO_ASSET_DIR) + "/" + n.texture);
    auto ts = loadRgba(std::string(TAVRO_ASSET_DIR) + "/" + s.texture);
    ASSERT_TRUE(tn && ts);
    Rect a = n.frames.at("z01.png"), b = s.frames.at("z01s.png");
    // One sample at the same offset in each back: 40 pixels right of and 60 below the frame's
    // corner.
    auto pa = pixel(tn.get(), a.x + 40, a.y + 60), pb = pixel(ts.get(), b.x + 40, b.y + 60);
    // Red and blue alone are compared: differences of 60 and 30 add up to 90 and pass, while a
    // change in green does not count.
    EXPECT_GT(std::abs(pa.r - pb.r) + std::abs(pa.b - pb.b), 80);
}

}  // namespace
