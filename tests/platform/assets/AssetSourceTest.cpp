/*
 * Checks that assets read from a folder on disk and assets held in memory behave alike, then what
 * is peculiar to each. GameFolder makes a temporary tree, fill writes the same entries to that
 * tree and to a MemoryAssetSource, and the fixture wraps both so that each shared case loops over
 * the two. The rule running through the tests is that a missing asset is an empty result, while a
 * refused path, an unreadable file or a damaged image throws. The later tests build their own
 * folder or source and need no fixture.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetSource.h"
#include "support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;
using namespace platform::assets;
using platform::display::BitmapData;

// A game folder in the temporary directory, removed afterwards.
class GameFolder {
public:
    // The process id keeps test processes running at the same time apart. Within one process each
    // instance gets the same path, so two must not be alive together: the second would wipe the
    // first one's files.
    GameFolder() : root_(fs::temp_directory_path() / ("trelvox-assets-" + std::to_string(::getpid()))) {
        // Clears what an earlier run with the same process id may have left behind.
        fs::remove_all(root_);
        fs::create_directories(root_ / "game");
    }
    ~GameFolder() { fs::remove_all(root_); }
    fs::path game() const { return root_ / "game"; }
    // The parent of the game folder: a file put here exists on disk but lies beyond what the
    // source may reach.
    fs::path outside() const { return root_; }
    void write(const fs::path& at, const std::string& data) const {
        // Parent folders are made on demand, so tests can write nested paths in any order.
        fs::create_directories(at.parent_path());
        std::ofstream(at, std::ios::binary) << data;
    }
    void write(const fs::path& at, const std::vector<std::uint8_t>& data) const {
        fs::create_directories(at.parent_path());
        std::ofstream(at, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }

private:
    fs::path root_;
};

// The two pixels set are opposite corners, one opaque and one half transparent; the other four
// stay 0. A swapped axis or a lost alpha would show.
BitmapData testImage() {
    BitmapData img(3, 2, true, 0);
    img.setPixel32(0, 0, 0xFF102030);
    img.setPixel32(2, 1, 0x80FF0000);
    return img;
}

// Each entry goes to both places under the same relative path. Adding one to a single side would
// make the shared tests disagree, apart from secret.txt, which is meant to be on disk alone.
void fill(const GameFolder& folder, MemoryAssetSource& memory) {
    // The length is given because the data starts with a zero byte; without it the string would
    // end there and be empty.
    const std::string binary("\x00\x01\xFFqel", 6);
    folder.write(folder.game() / "assets/data/game.qel", binary);
    memory.put("assets/data/game.qel", std::vector<std::uint8_t>(binary.begin(), binary.end()));
    folder.write(folder.game() / "config/preloadPaths.txt", "a\nb\n");
    memory.put("config/preloadPaths.txt", "a\nb\n");
    folder.write(folder.game() / "assets/empty.txt", "");
    memory.put("assets/empty.txt", "");
    folder.write(folder.game() / "assets/graphics/1x/card.png", testImage().encodePng());
    memory.putImage("assets/graphics/1x/card.png", testImage());
    folder.write(folder.game() / "assets/bad.png", "not a png");
    memory.put("assets/bad.png", "not a png");
    folder.write(folder.outside() / "secret.txt", "outside");
    // An image with its pixel-run form beside it: different pixels, to tell which was read.
    const BitmapData runs(2, 2, true, 0xFF0000FF);
    folder.write(folder.game() / "assets/graphics/1x/both.png", testImage().encodePng());
    memory.putImage("assets/graphics/1x/both.png", testImage());
    folder.write(folder.game() / "assets/graphics/1x/both.pxr", runs.encodeRuns());
    memory.put("assets/graphics/1x/both.pxr", runs.encodeRuns());
    folder.write(folder.game() / "assets/graphics/1x/broken.png", testImage().encodePng());
    memory.putImage("assets/graphics/1x/broken.png", testImage());
    // Four bytes and nothing after them, too little for an image, beside a PNG that is whole.
    folder.write(folder.game() / "assets/graphics/1x/broken.pxr", "TVPR");
    memory.put("assets/graphics/1x/broken.pxr", "TVPR");
}

// Both sources answer the same way; each case runs on both.
class AssetSources : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder must be filled before the sources are made, since the memory source is copied
        // as it stands at that moment.
        fill(folder, memory);
        sources = {std::make_shared<FileAssetSource>(folder.game()), std::make_shared<MemoryAssetSource>(memory)};
    }
    GameFolder folder;
    MemoryAssetSource memory;
    std::vector<std::shared_ptr<AssetSource>> sources;
};

TEST_F(AssetSources, BytesTextAndMissing) {
    for (const auto& src : sources) {
        auto qel = src->bytes("assets/data/game.qel");
        ASSERT_TRUE(qel.has_value());
        EXPECT_EQ(*qel, (std::vector<std::uint8_t>{0x00, 0x01, 0xFF, 'q', 'e', 'l'}));
        EXPECT_EQ(src->text("config/preloadPaths.txt"), std::optional<std::string>("a\nb\n"));
        EXPECT_EQ(src->text("./config/preloadPaths.txt"), std::optional<std::string>("a\nb\n"));
        EXPECT_EQ(src->text("assets/empty.txt"), std::optional<std::string>(""));
        EXPECT_TRUE(src->exists("assets/empty.txt"));

        // A name that is not there, one that differs in case alone, and one that treats a file as
        // a folder. All three count as missing and none as an error.
        for (const char* missing : {"assets/data/nope.qel", "Assets/data/game.qel", "assets/data/game.qel/x"}) {
            EXPECT_FALSE(src->bytes(missing).has_value()) << missing;
            EXPECT_FALSE(src->text(missing).has_value()) << missing;
            EXPECT_EQ(src->image(missing), nullptr) << missing;
            EXPECT_FALSE(src->exists(missing)) << missing;
        }
    }
}

TEST_F(AssetSources, RefusesPathsLeavingTheFolder) {
    // Besides plain climbing, the list has absolute paths, the empty path, backslashes used as
    // separators, and a path that ends at the root itself. The last entry is 25 bytes with a zero
    // byte after the first 20; cut there it would name game.qel, which exists, so it has to be
    // refused whole.
    const std::string refused[] = {
        "",
        "/etc/passwd",
        (folder.outside() / "secret.txt").string(),
        "../secret.txt",
        "assets/../../secret.txt",
        "assets/..",
        "..",
        "assets\\..\\..\\secret.txt",
        std::string("assets/data/game.qel\0.png", 25),
    };
    for (const auto& src : sources) {
        for (const auto& path : refused) {
            EXPECT_THROW(src->bytes(path), AssetError) << path;
            EXPECT_THROW(src->text(path), AssetError) << path;
            EXPECT_THROW(src->image(path), AssetError) << path;
            // Even the existence check throws, so a refused path cannot be mistaken for an asset
            // that is merely absent.
            EXPECT_THROW(src->exists(path), AssetError) << path;
        }
    }
    // Storing obeys the same path rule as reading.
    EXPECT_THROW(memory.put("../x", "y"), AssetError);
    // ".." inside a name is an ordinary name.
    EXPECT_TRUE(isSafeAssetPath("assets/a..b.png"));
    EXPECT_TRUE(isSafeAssetPath("assets/...png"));
}

TEST_F(AssetSources, PngAsBitmapData) {
    for (const auto& src : sources) {
        auto img = src->image("assets/graphics/1x/card.png");
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->width(), 3);
        EXPECT_EQ(img->height(), 2);
        EXPECT_EQ(img->getPixel32(0, 0), 0xFF102030u);
        EXPECT_EQ(img->getPixel32(2, 1), 0x80FF0000u);
        EXPECT_EQ(img->getPixel32(1, 0), 0u);
        try {
            src->image("assets/bad.png");
            ADD_FAILURE() << "a broken PNG gave no error";
        } catch (const platform::display::ImageError& e) {
            // The message has to carry the asset path, or a failed load would not tell which image
            // is at fault.
            EXPECT_NE(std::string(e.what()).find("assets/bad.png"), std::string::npos) << e.what();
        }
    }
}

TEST_F(AssetSources, PixelRunsBesideAPngAreReadInItsPlace) {
    EXPECT_EQ(AssetSource::runsPathOf("assets/graphics/1x/a.png"), "assets/graphics/1x/a.pxr");
    // An empty result means the path has no pixel-run form: it does not end in .png, or nothing
    // stands before the ending.
    EXPECT_EQ(AssetSource::runsPathOf("assets/a.txt"), "");
    EXPECT_EQ(AssetSource::runsPathOf(".png"), "");
    for (const auto& src : sources) {
        auto both = src->image("assets/graphics/1x/both.png");
        ASSERT_NE(both, nullptr);
        // The PNG is 3 wide and the pixel runs are 2 wide, so the width alone tells which was
        // read.
        EXPECT_EQ(both->width(), 2);
        EXPECT_EQ(both->getPixel32(1, 1), 0xFF0000FFu);
        // A damaged pixel-run file is an error of its own, not a silent PNG.
        try {
            src->image("assets/graphics/1x/broken.png");
            ADD_FAILURE() << "a broken pixel-run file gave no error";
        } catch (const platform::display::ImageError& e) {
            // The error names the .pxr file, although the caller asked for the .png.
            EXPECT_NE(std::string(e.what()).find("assets/graphics/1x/broken.pxr"), std::string::npos) << e.what();
        }
    }
}

// Files that are there but are no asset are refused, naming the file, before
// anything of them is read.
TEST(FileAssetSource, RefusesWhatIsNotARegularFileOfAnAssetsSize) {
    GameFolder folder;
    const fs::path assets = folder.game() / "assets";
    fs::create_directories(assets / "folder.png");
    // A named pipe with no writer: a plain blocking open for reading would hang the test here.
    ASSERT_EQ(::mkfifo((assets / "pipe.qel").c_str(), 0600), 0);
    folder.write(assets / "huge.ogg", "");
    // One byte over the limit, so the check is tried at its edge: 268435456 is still allowed and
    // 268435457 is not.
    fs::resize_file(assets / "huge.ogg", FileAssetSource::kMaxBytes + 1);  // sparse: nothing is written
    folder.write(assets / "largest.bin", "");
    fs::resize_file(assets / "largest.bin", 4096);
    FileAssetSource src(folder.game());
    struct Case {
        const char* path;
        std::string expected;
        bool exists;
    } cases[] = {
        {"assets/folder.png", "Asset " + (assets / "folder.png").string() + " is not a regular file", false},
        // And the pipe is not waited on for a writer.
        {"assets/pipe.qel", "Asset " + (assets / "pipe.qel").string() + " is not a regular file", false},
        {"assets/huge.ogg",
         "Asset " + (assets / "huge.ogg").string() + " is too large (268435457 bytes, at most 268435456)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            src.bytes(c.path);
            ADD_FAILURE() << "not refused";
        } catch (const AssetReadError& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
        EXPECT_THROW(src.text(c.path), AssetReadError);
        EXPECT_THROW(src.image(c.path), AssetReadError);
        // Existence follows the kind of file and not its size: the folder and the pipe do not
        // exist as assets, while the oversized file does, even though reading it throws.
        EXPECT_EQ(src.exists(c.path), c.exists);
    }
    EXPECT_EQ(src.bytes("assets/largest.bin")->size(), 4096u);
}

TEST(FileAssetSource, AFileThatMayNotBeReadIsAnErrorNotAMissingAsset) {
    GameFolder folder;
    const fs::path file = folder.game() / "assets/secret.qel";
    folder.write(file, "qel");
    fs::permissions(file, fs::perms::none);
    // The superuser can open a file whatever its mode, so the refusal can be seen only when the
    // body runs as an ordinary user.
    trelvox::testing::expectAsOrdinaryUser(folder.outside(), [&] {
        FileAssetSource src(folder.game());
        try {
            src.bytes("assets/secret.qel");
            ADD_FAILURE() << "not refused";
        } catch (const AssetReadError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open asset " + file.string() + ": Permission denied");
        }
    });
    fs::permissions(file, fs::perms::owner_all);
}

TEST(MemoryAssetSource, ReplaceAndRemove) {
    MemoryAssetSource m;
    m.put("a/b.txt", "one");
    // The dot segment is dropped before storing, so both spellings are one entry and the second
    // put replaces the first.
    m.put("a/./b.txt", "two");
    EXPECT_EQ(m.text("a/b.txt"), std::optional<std::string>("two"));
    EXPECT_TRUE(m.remove("a/b.txt"));
    // Removing reports whether there was something to remove; a second call is harmless and
    // returns false.
    EXPECT_FALSE(m.remove("a/b.txt"));
    EXPECT_FALSE(m.exists("a/b.txt"));
}

TEST(FileAssetSource, DefaultRootIsGameNextToTheExecutable) {
    auto root = FileAssetSource::defaultRoot();
    EXPECT_EQ(root.filename(), "game");
    std::error_code ec;
    // Compares the folders themselves and not their spelling, so a link in the path does no harm.
    // With the error code given, a folder that is missing makes this false and does not throw.
    EXPECT_TRUE(fs::equivalent(root.parent_path(), fs::read_symlink("/proc/self/exe").parent_path(), ec)) << root;
    FileAssetSource src(fs::path("/some/where"));
    // Resolving just joins the paths; neither the root nor the file has to exist.
    EXPECT_EQ(src.resolve("assets/x.png"), fs::path("/some/where/assets/x.png"));
}

}  // namespace
