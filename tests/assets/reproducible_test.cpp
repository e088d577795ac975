// The generators give the same bytes on every run, so a changed asset is a real change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

#if defined(TAVRO_CARDGEN) && defined(TAVRO_SOUNDGEN)

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

fs::path freshDir(const std::string& name) {
    fs::path d =
        fs::temp_directory_path() / ("tavro-assets-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d / "audio");
    fs::create_directories(d / "ogg");
    return d;
}

void expectSameAsBuilt(const fs::path& dir) {
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        fs::path rel = fs::relative(e.path(), dir);
        SCOPED_TRACE(rel.string());
        fs::path built = fs::path(TAVRO_ASSET_DIR) / rel;
        ASSERT_TRUE(fs::exists(built));
        EXPECT_TRUE(slurp(e.path()) == slurp(built)) << "bytes differ from the build's copy";
        ++files;
    }
    EXPECT_GT(files, 0);
    fs::remove_all(dir);
}

TEST(Reproducible, CardSheetsComeOutByteForByte) {
    fs::path d = freshDir("cards");
    std::string cmd =
        std::string("\"") + TAVRO_CARDGEN + "\" \"" + TAVRO_CARD_DECK + "\" \"" + d.string() + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    expectSameAsBuilt(d);
}

TEST(Reproducible, SoundsComeOutByteForByte) {
    fs::path d = freshDir("sounds");
    std::string cmd = std::string("\"") + TAVRO_SOUNDGEN + "\" \"" + d.string() + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    expectSameAsBuilt(d);
}

#endif

}  // namespace
