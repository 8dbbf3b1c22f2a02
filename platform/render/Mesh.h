#pragma once
// Triangle meshes on the CPU side: the primitive shapes and simple meshes from assets/meshes/ in a
// small OBJ subset ("v", "vt", "vn" and "f" lines; polygons are fanned into triangles).
// Texture coordinates run top-down (v = 0 is the top row of an image), as textures are uploaded.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace tv {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // triangles, front faces counter-clockwise as seen on screen
};

// "box", "sphere", "capsule", "cylinder", "plane" (10 x 10, facing up) and "quad" (1 x 1, facing -Z).
// Unit sizes as a player expects from the shapes' names; false for another name.
bool IsPrimitiveMesh(std::string_view name);
MeshData PrimitiveMesh(std::string_view name);

// Parses the OBJ subset; `origin` names the file in errors.
Result<MeshData> ParseObjMesh(std::string_view text, const std::string& origin);

}  // namespace tv
