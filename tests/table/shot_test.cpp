// Pictures of dealt boards: both face styles face down, and a board with some cards turned up.
// They go to $TAVRO_SHOT_DIR when it is set (for looking at), else to a temporary folder.
#include "table_fixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace tabletest;

namespace {

class ShotTest : public TableTest {
protected:
    std::string shotPath(const std::string& name) {
        const char* dir = std::getenv("TAVRO_SHOT_DIR");
        std::filesystem::path folder =
            dir && *dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
        std::filesystem::create_directories(folder);
        return (folder / name).string();
    }
    /// Puts the table on the match background, as the game scene does.
    void addBackground() {
        if (auto bg = eng::Sprite::create("bg/back_ground1.jpg")) {
            bg->setPosition(160, 284);
            scene->addChild(bg, -1);
        }
    }
    static std::string bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(ShotTest, DealtThirtyCardBoards) {
    addBackground();
    const std::string empty = shotPath("table_empty_check.png");
    ASSERT_TRUE(engine->shot(empty));

    build(30, false, 11);
    dealAll();
    const std::string normal = shotPath("table_30_normal.png");
    ASSERT_TRUE(engine->shot(normal));

    table->reset();
    build(30, true, 11);
    dealAll();
    const std::string simple = shotPath("table_30_simple.png");
    ASSERT_TRUE(engine->shot(simple));

    // Some cards up, one mid-turn, a pair on its way off.
    table->reset();
    build(30, false, 11);
    dealAll();
    for (int g : {0, 6, 12, 13, 21, 29}) table->flipFieldCard(table->cellAt(g), 0, 1, 0);
    engine->advance(0.4);
    table->flipFieldCard(table->cellAt(17), 1, 2, 0);
    engine->advance(0.1);
    const std::string up = shotPath("table_30_some_up.png");
    ASSERT_TRUE(engine->shot(up));

    table->reset();
    build(30, true, 11);
    dealAll();
    for (int g : {2, 9, 16, 23, 27}) table->flipFieldCard(table->cellAt(g), 0, 1, 0);
    engine->advance(0.4);
    const std::string simpleUp = shotPath("table_30_simple_some_up.png");
    ASSERT_TRUE(engine->shot(simpleUp));

    // Each picture shows something the others do not.
    EXPECT_NE(bytes(normal), bytes(empty));
    EXPECT_NE(bytes(simple), bytes(normal));
    EXPECT_NE(bytes(up), bytes(normal));
    EXPECT_NE(bytes(simpleUp), bytes(simple));
    std::filesystem::remove(empty);
}

}  // namespace
