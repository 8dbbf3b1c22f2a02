// Baked tiles: saved and loaded back they give the same mesh without a build; a damaged or foreign
// file is refused whole and the game builds its tiles as before.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/core/Log.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavTileFile.h"

namespace {

namespace fs = std::filesystem;
using tv::nav::NavGeometry;
using tv::nav::NavMeshCache;

// A floor of four tiles with a wall and a crate, so that the tiles differ.
NavGeometry Yard() {
    NavGeometry g;
    g.AddBox({0, -0.5f, 0}, {10, 0.5f, 10}, tv::Quaternion::Identity());
    g.AddBox({-2, 1.5f, 0}, {8, 1.5f, 0.3f}, tv::Quaternion::Identity());
    g.AddBox({5, 0.5f, 5}, {1, 0.5f, 1}, tv::Quaternion::Identity());
    return g;
}

std::vector<unsigned char> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& p, const std::vector<unsigned char>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<tv::Vector3> PathAcross(const tv::nav::NavMesh& mesh) {
    std::vector<tv::Vector3> corners;
    EXPECT_TRUE(mesh.FindPath({-5, 0, -5}, {-5, 0, 5}, corners));
    return corners;
}

class NavTileFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tolvar-navtiles-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(dir_);
        NavMeshCache::Clear();
        auto mesh = NavMeshCache::GetOrBuild("Yard", Yard());
        ASSERT_TRUE(mesh.ok()) << mesh.error();
        path_ = PathAcross(**mesh);
        auto saved = NavMeshCache::SaveTiles(dir_ / "Yard.navtiles");
        ASSERT_TRUE(saved.ok()) << saved.error();
        tiles_ = saved.value();
        ASSERT_GE(tiles_, 4);
        file_ = ReadAll(dir_ / "Yard.navtiles");
        NavMeshCache::Clear();
    }
    void TearDown() override {
        NavMeshCache::SetBakedFolder({});
        NavMeshCache::Clear();
        fs::remove_all(dir_);
    }
    fs::path dir_;
    std::vector<unsigned char> file_;
    std::vector<tv::Vector3> path_;
    int tiles_ = 0;
};

TEST_F(NavTileFileTest, LoadedTilesGiveTheSameMeshWithoutABuild) {
    EXPECT_EQ(NavMeshCache::MissingTiles(Yard()).value(), tiles_);
    auto loaded = NavMeshCache::LoadTiles(dir_ / "Yard.navtiles");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(loaded.value(), tiles_);
    EXPECT_EQ(NavMeshCache::MissingTiles(Yard()).value(), 0);
    // A moved crate needs its own tiles: the baked ones are only used for what they were built from.
    NavGeometry moved = Yard();
    for (size_t i = 2 * 8 * 3; i < moved.vertices.size(); i += 3) moved.vertices[i] -= 10;
    EXPECT_GT(NavMeshCache::MissingTiles(moved).value(), 0);

    const int before = NavMeshCache::tileBuilds();
    auto mesh = NavMeshCache::GetOrBuild("Yard", Yard());
    ASSERT_TRUE(mesh.ok()) << mesh.error();
    EXPECT_EQ(NavMeshCache::tileBuilds(), before);
    const auto path = PathAcross(**mesh);
    ASSERT_EQ(path.size(), path_.size());
    for (size_t i = 0; i < path.size(); ++i) EXPECT_EQ(path[i], path_[i]) << i;

    // Saving again gives the same bytes: a rebake of an unchanged map leaves its file as it was.
    ASSERT_TRUE(NavMeshCache::SaveTiles(dir_ / "again.navtiles").ok());
    EXPECT_EQ(ReadAll(dir_ / "again.navtiles"), file_);
}

TEST_F(NavTileFileTest, TheBakedFolderIsReadAtAScenesFirstMesh) {
    NavMeshCache::SetBakedFolder(dir_);
    int before = NavMeshCache::tileBuilds();
    ASSERT_TRUE(NavMeshCache::GetOrBuild("Yard", Yard()).ok());
    EXPECT_EQ(NavMeshCache::tileBuilds(), before);
    // A key that is not a plain name is never made into a path.
    WriteAll(dir_ / "x.navtiles", file_);
    NavMeshCache::Clear();
    before = NavMeshCache::tileBuilds();
    ASSERT_TRUE(NavMeshCache::GetOrBuild("../" + dir_.filename().string() + "/x", Yard()).ok());
    EXPECT_EQ(NavMeshCache::tileBuilds(), before + tiles_);
}

// Byte offsets into the file: the magic line, the count, then the first record's digest and length.
constexpr size_t kMagic = sizeof tv::nav::kNavTilesMagic - 1;
constexpr size_t kFirstLength = kMagic + 4 + 8;

void SetU32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

TEST_F(NavTileFileTest, ADamagedFileIsRefusedWholeAndTheStoreIsUnchanged) {
    const size_t n = file_.size();
    struct Case {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> damage;
    };
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"cut in the magic", [](auto& b) { b.resize(5); }},
        {"cut after the count", [](auto& b) { b.resize(kMagic + 4); }},
        {"cut in the last record", [n](auto& b) { b.resize(n - 3); }},
        {"wrong magic", [](auto& b) { b[0] = 'X'; }},
        {"another version", [](auto& b) { b[kMagic - 2] = '9'; }},
        {"a flipped byte in a tile", [n](auto& b) { b[n / 2] ^= 0x40; }},
        {"a length past the end", [](auto& b) { SetU32(b, kFirstLength, 0x00ffffffu); }},
        {"a huge length", [](auto& b) { SetU32(b, kFirstLength, 0xffffffffu); }},
        {"a huge count", [](auto& b) { SetU32(b, kMagic, 0xffffffffu); }},
        {"one record fewer than counted", [](auto& b) { SetU32(b, kMagic, 1000); }},
        {"bytes after the end", [](auto& b) { b.push_back(0); }},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = file_;
        c.damage(bytes);
        WriteAll(dir_ / "Yard.navtiles", bytes);
        auto loaded = NavMeshCache::LoadTiles(dir_ / "Yard.navtiles");
        EXPECT_FALSE(loaded.ok()) << c.what;
        EXPECT_EQ(NavMeshCache::MissingTiles(Yard()).value(), tiles_) << c.what;
        const auto last = tv::CurrentLog().Last(1);
        ASSERT_EQ(last.size(), 1u);
        EXPECT_EQ(last[0].level, tv::LogLevel::Warning) << c.what;
        EXPECT_NE(last[0].text.find("baked tiles Yard.navtiles not used"), std::string::npos) << last[0].text;
    }
    EXPECT_FALSE(NavMeshCache::LoadTiles(dir_ / "none.navtiles").ok());

    // The game goes on: a damaged file in the folder means the tiles are built.
    NavMeshCache::SetBakedFolder(dir_);
    const int before = NavMeshCache::tileBuilds();
    auto mesh = NavMeshCache::GetOrBuild("Yard", Yard());
    ASSERT_TRUE(mesh.ok()) << mesh.error();
    EXPECT_EQ(NavMeshCache::tileBuilds(), before + tiles_);
}

// A record whose checksum holds but whose bytes are no Detour tile of this build, or whose counts
// do not add up to its length, is refused before Detour ever trusts them.
TEST_F(NavTileFileTest, RecordsThatAreNoDetourTileAreRefused) {
    auto tiles = tv::nav::DecodeTiles(file_.data(), file_.size());
    ASSERT_TRUE(tiles.ok()) << tiles.error();
    ASSERT_EQ(tv::nav::EncodeTiles(tiles.value()), file_);
    const tv::nav::BakedTile* full = nullptr;
    for (const auto& t : tiles.value())
        if (!t.bytes.empty()) full = &t;
    ASSERT_NE(full, nullptr);
    ASSERT_TRUE(tv::nav::IsDetourTile(full->bytes.data(), full->bytes.size()));
    const std::function<void(std::vector<unsigned char>&)> damages[] = {
        [](auto& b) { b[0] ^= 1; },                        // magic
        [](auto& b) { b[4] = 99; },                        // version
        [](auto& b) { b[6 * 4] += 1; },                    // polygon count
        [](auto& b) { b.push_back(0); },                   // longer than its counts
        [](auto& b) { b.resize(10); },                     // shorter than a header
    };
    for (size_t i = 0; i < std::size(damages); ++i) {
        tv::nav::BakedTile bad = *full;
        damages[i](bad.bytes);
        const auto bytes = tv::nav::EncodeTiles({bad});
        EXPECT_FALSE(tv::nav::DecodeTiles(bytes.data(), bytes.size()).ok()) << i;
    }
}

}  // namespace
