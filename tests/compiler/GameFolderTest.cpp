// The game folder on disk: the same sources give the same bytes, and a
// folder is replaced whole or not at all.
#include <gtest/gtest.h>

#include "CompilerFixture.h"

namespace compiler::testing {
namespace {

// Every file below a folder, by its path inside it.
std::map<std::string, std::string> tree(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            out[e.path().lexically_relative(root).generic_string()] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    return out;
}

std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(GameFolder, TwoBuildsOfTheSameSourcesAreByteIdentical) {
    SourceFolder src;
    writeRichGame(src);
    trelvox::testing::TempFolder out;
    buildGame(src.path(), out.path() / "a");
    buildGame(src.path(), out.path() / "b");
    auto a = tree(out.path() / "a"), b = tree(out.path() / "b");
    EXPECT_GT(a.size(), 20u);
    EXPECT_EQ(a, b);
    std::map<std::string, std::string> inMemory;
    for (auto& [path, bytes] : src.compile()) inMemory[path] = std::string(bytes.begin(), bytes.end());
    EXPECT_EQ(a, inMemory);
}

TEST(GameFolder, ReplacesAGameFolderWholeAndNothingElse) {
    SourceFolder src;
    trelvox::testing::TempFolder out;
    fs::path game = out.path() / "game";
    buildGame(src.path(), game);
    src.write("resources/a.json", R"({"sounds": []})");
    // A file the old folder had and the new one has not goes with it.
    std::ofstream(game / "stale.txt") << "old";
    BuildSummary s = buildGame(src.path(), game);
    EXPECT_EQ(s.scenes, 1u);
    EXPECT_FALSE(fs::exists(game / "stale.txt"));
    EXPECT_TRUE(fs::exists(game / "assets/data/scene-0.scn"));
    EXPECT_EQ(entries(out.path()), std::vector<std::string>{"game"});  // no folder left beside it

    // A failing build leaves the folder as it was.
    auto before = tree(game);
    src.write("scenes/start.json", R"({"id": 0, "name": "Start"})");
    EXPECT_THROW(buildGame(src.path(), game), CompileError);
    EXPECT_EQ(tree(game), before);
    EXPECT_EQ(entries(out.path()), std::vector<std::string>{"game"});

    // A folder that holds something else, or a file, is not replaced.
    src.write("scenes/start.json", R"({"id": 0, "name": "Start", "size": [64, 48]})");
    fs::create_directories(out.path() / "notes");
    std::ofstream(out.path() / "notes" / "todo.txt") << "keep";
    std::ofstream(out.path() / "file") << "keep";
    for (const char* target : {"notes", "file"}) {
        SCOPED_TRACE(target);
        try {
            buildGame(src.path(), out.path() / target);
            ADD_FAILURE() << "built over " << target;
        } catch (const CompileError& e) {
            EXPECT_NE(std::string(e.what()).find("not replacing it"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(tree(out.path() / "notes").at("todo.txt"), "keep");
    EXPECT_EQ(entries(out.path()), (std::vector<std::string>{"file", "game", "notes"}));
    // A folder without files is filled.
    fs::create_directories(out.path() / "empty/assets/data");
    buildGame(src.path(), out.path() / "empty");
    EXPECT_TRUE(fs::exists(out.path() / "empty/assets/data/game.qel"));
}

}  // namespace
}  // namespace compiler::testing
