// Primitive shapes and the OBJ subset of assets/meshes/.
#include <gtest/gtest.h>

#include "platform/render/Mesh.h"

namespace tv {
namespace {

struct Bounds {
    Vector3 min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
};

Bounds Measure(const MeshData& m) {
    Bounds b;
    for (const auto& v : m.vertices) {
        b.min = {std::min(b.min.x, v.position.x), std::min(b.min.y, v.position.y),
                 std::min(b.min.z, v.position.z)};
        b.max = {std::max(b.max.x, v.position.x), std::max(b.max.y, v.position.y),
                 std::max(b.max.z, v.position.z)};
    }
    return b;
}

// Signed volume by the divergence theorem; positive when every front face looks outward under the
// renderer's rule (a front face's cross product points away from its outward normal).
float FrontFacingVolume(const MeshData& m) {
    float v = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vector3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                c = m.vertices[m.indices[i + 2]].position;
        v -= Dot(a, Cross(b, c)) / 6;
    }
    return v;
}

TEST(PrimitiveMesh, ShapesHaveTheirSizesAndOutwardFaces) {
    struct Case {
        const char* name;
        Vector3 size;
        float volume;  // 0: an open surface
    } cases[] = {
        {"box", {1, 1, 1}, 1},
        {"sphere", {1, 1, 1}, 4.0f / 3 * kPi * 0.125f},
        {"capsule", {1, 2, 1}, kPi * 0.25f + 4.0f / 3 * kPi * 0.125f},
        {"cylinder", {1, 2, 1}, kPi * 0.25f * 2},
        {"plane", {10, 0, 10}, 0},
        {"quad", {1, 1, 0}, 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(IsPrimitiveMesh(c.name));
        MeshData m = PrimitiveMesh(c.name);
        Bounds b = Measure(m);
        EXPECT_NEAR(b.max.x - b.min.x, c.size.x, 1e-4) << c.name;
        EXPECT_NEAR(b.max.y - b.min.y, c.size.y, 1e-4) << c.name;
        EXPECT_NEAR(b.max.z - b.min.z, c.size.z, 1e-4) << c.name;
        // Lat-long shapes lose a little volume to their facets.
        if (c.volume > 0) {
            EXPECT_NEAR(FrontFacingVolume(m), c.volume, c.volume * 0.05f) << c.name;
        }
        for (const auto& v : m.vertices) EXPECT_NEAR(v.normal.Magnitude(), 1, 1e-4) << c.name;
    }
    EXPECT_FALSE(IsPrimitiveMesh("teapot"));
}

TEST(ObjMesh, ReadsVerticesFacesAndPolygons) {
    auto m = ParseObjMesh(
        "# a square\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 1\nvn 0 0 -1\n"
        "f 1/1/1 2/1/1 3/2/1 4/2/1\ng ignored\n",
        "square.obj");
    ASSERT_TRUE(m) << m.error();
    EXPECT_EQ(m->indices.size(), 6u);
    EXPECT_EQ(m->vertices[2].uv.y, 0);  // OBJ's v runs bottom-up, ours top-down
    EXPECT_EQ(m->vertices[0].normal, Vector3(0, 0, -1));
    auto flat = ParseObjMesh("v 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\n", "flat.obj");
    ASSERT_TRUE(flat) << flat.error();
    // Counter-clockwise seen from -Z: the flat normal faces the viewer there.
    EXPECT_EQ(flat->vertices[0].normal, Vector3(0, 0, -1));
}

TEST(ObjMesh, RejectsBrokenFilesWithTheLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"v 0 0\n", "bad.obj:1: expected 3 numbers"},
        {"v 0 0 x\n", "bad.obj:1: bad number 'x'"},
        {"v 0 0 0\nf 1 2 3\n", "bad.obj:2: bad vertex index '2'"},
        {"v 0 0 0\nv 1 0 0\nf 1 2\n", "bad.obj:3: a face needs at least three corners"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/5 2 3\n", "bad.obj:4: bad texture index"},
        {"v 0 0 0\n", "bad.obj: no faces"},
        {"v nan 0 0\n", "bad.obj:1: bad number 'nan'"},
    };
    for (const auto& c : cases) {
        auto m = ParseObjMesh(c.text, "bad.obj");
        ASSERT_FALSE(m) << c.text;
        EXPECT_EQ(m.error(), c.error);
    }
}

}  // namespace
}  // namespace tv
