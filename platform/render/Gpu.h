#pragma once
// The OpenGL 3.3 core pieces the renderer is built from: shader programs, meshes on the GPU,
// textures, and a batcher for screen-space quads. Everything here needs a current GL context.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"
#include "platform/render/Mesh.h"

namespace tv {

Result<GLuint> BuildProgram(const char* vertexSource, const char* fragmentSource);

// A mesh's vertices and triangles in buffers, with a vertex array whose attributes 0 to 2 are
// position, normal and texture coordinate; attributes 3 to 7 are left to per-instance data.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    Vector3 boundsCenter;  // a sphere around every vertex, for culling
    float boundsRadius = 0;
    bool closed = false;  // a solid's whole surface, so its back faces are always hidden
};
GpuMesh UploadMesh(const MeshData& data);
void FreeMesh(GpuMesh& mesh);

struct GpuTexture {
    GLuint id = 0;
    int width = 0, height = 0;
    bool opaque = false;  // every texel has full alpha, so surfaces using it need no blending
};
// RGBA8 rows, top row first.
GpuTexture UploadTexture(const uint8_t* rgba, int width, int height, bool smooth = true);
void FreeTexture(GpuTexture& texture);

// A square depth texture that compares against a reference (a shadow map); outside it reads as lit.
GpuTexture CreateDepthTexture(int size);

// GL meshes and textures alive on this thread's context, for tests that check nothing leaks.
struct GpuObjectCounts {
    int meshes = 0;
    int textures = 0;
};
GpuObjectCounts LiveGpuObjects();

// Screen-space quads in pixels with the origin at the bottom left, textured and tinted, drawn in as
// few calls as the texture changes allow.
class QuadBatch {
public:
    QuadBatch();
    ~QuadBatch();
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    void Begin(int screenWidth, int screenHeight);
    // uv: (u0, v0) top left and (u1, v1) bottom right of the image region, top-down.
    void Quad(float x, float y, float w, float h, Color color, GLuint texture = 0, float u0 = 0, float v0 = 0,
              float u1 = 1, float v1 = 1);
    // Any four corners (bottom left, bottom right, top right, top left), for rotated widgets.
    void Corners(const Vector2 (&corners)[4], Color color, GLuint texture, float u0, float v0, float u1,
                 float v1);
    void Flush();
    int drawCalls() const { return drawCalls_; }
    GLuint whiteTexture() const { return white_.id; }

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
    };
    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
    GLint screenLoc_ = -1;
    GpuTexture white_;
    GLuint texture_ = 0;
    std::vector<Vertex> vertices_;
    int drawCalls_ = 0;
    int width_ = 1, height_ = 1;
};

}  // namespace tv
