/*
 * Creates and frees the OpenGL objects the renderer draws with, and batches screen quads. Uploads
 * and frees keep a per-thread tally that LiveGpuObjects returns, so objects made here must go back
 * through FreeMesh or FreeTexture for the count to stay right. A QuadBatch frame runs Begin, then
 * Quad or Corners, then Flush. Quads pile up on the CPU while the texture stays the same, and a
 * change of texture draws the pile. The last pile is drawn only by the caller's own Flush, and
 * Begin drops whatever is still waiting.
 */
#include "platform/render/Gpu.h"

#include <algorithm>
#include <cstddef>

namespace tv {

namespace {

// One tally per thread, without locks: an object freed on another thread would lower the wrong
// one.
thread_local GpuObjectCounts tLive;

// On success the caller owns the shader; on failure it is deleted here and the driver's log
// becomes the error text.
Result<GLuint> Compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        glDeleteShader(s);
        return Fail(std::string("shader does not compile: ") + log);
    }
    return s;
}

}  // namespace

Result<GLuint> BuildProgram(const char* vertexSource, const char* fragmentSource) {
    auto vs = Compile(GL_VERTEX_SHADER, vertexSource);
    if (!vs) return Fail(vs.error());
    auto fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (!fs) {
        // The vertex shader already exists at this point and would leak if only the error were
        // returned.
        glDeleteShader(*vs);
        return Fail(fs.error());
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, *vs);
    glAttachShader(p, *fs);
    glLinkProgram(p);
    // GL keeps an attached shader until its program goes, so deleting both here leaves the program
    // as their only holder, whether or not the link worked.
    glDeleteShader(*vs);
    glDeleteShader(*fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
        glDeleteProgram(p);
        return Fail(std::string("shader program does not link: ") + log);
    }
    return p;
}

// The caller owns the result and releases it with FreeMesh. The closed flag keeps its default of
// false.
GpuMesh UploadMesh(const MeshData& data) {
    GpuMesh m;
    ++tLive.meshes;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.ebo);
    // The vertex array records this binding, so it has to be made while the array is bound, and
    // the array is unbound before anything else can replace it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    // With a buffer bound to GL_ARRAY_BUFFER the pointer argument is a byte offset into it, so vbo
    // must still be bound when this runs.
    auto attrib = [](GLuint i, GLint n, size_t offset) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, n, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offset));
    };
    attrib(0, 3, offsetof(MeshVertex, position));
    attrib(1, 3, offsetof(MeshVertex, normal));
    attrib(2, 2, offsetof(MeshVertex, uv));
    glBindVertexArray(0);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    if (!data.vertices.empty()) {
        Vector3 lo = data.vertices[0].position, hi = lo;
        for (const auto& v : data.vertices) {
            lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
            hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
        }
        // The centre is the middle of the bounding box and the radius reaches the farthest vertex.
        // A unit cube around the origin gives centre 0 and radius about 0.87. An empty mesh keeps
        // radius 0.
        m.boundsCenter = (lo + hi) * 0.5f;
        for (const auto& v : data.vertices)
            m.boundsRadius = std::max(m.boundsRadius, Distance(v.position, m.boundsCenter));
    }
    return m;
}

// Zero handles are skipped and the struct is reset at the end, so a second call on the same mesh
// does nothing.
void FreeMesh(GpuMesh& m) {
    if (m.vao) --tLive.meshes;
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ebo) glDeleteBuffers(1, &m.ebo);
    m = {};
}

GpuTexture UploadTexture(const uint8_t* rgba, int width, int height, bool smooth) {
    GpuTexture t;
    t.width = width;
    t.height = height;
    t.opaque = true;
    // Alpha is every fourth byte, starting at 3. The scan stops at the first value below 255, so
    // one translucent texel makes the whole texture non-opaque.
    for (size_t i = 3, n = static_cast<size_t>(width) * static_cast<size_t>(height) * 4; i < n && t.opaque; i += 4)
        t.opaque = rgba[i] == 255;
    ++tLive.textures;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // This is context state, not part of the texture, and it stays at 1 after the call.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    // Only level 0 is uploaded. GL's default minifying filter expects mipmaps and would leave the
    // texture incomplete, so one without them is set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

void FreeTexture(GpuTexture& t) {
    if (t.id) {
        --tLive.textures;
        glDeleteTextures(1, &t.id);
    }
    t = {};
}

GpuTexture CreateDepthTexture(int size) {
    GpuTexture t;
    t.width = t.height = size;
    ++tLive.textures;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // Linear filtering of a compared depth texture blends four comparisons: softer shadow edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Samples outside the map read the border depth of 1, and with the LEQUAL comparison below a
    // reference depth up to 1 passes.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float farthest[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farthest);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    return t;
}

GpuObjectCounts LiveGpuObjects() {
    return tLive;
}

namespace {

// Maps pixels to clip space: on a screen 800 wide, x = 0 becomes -1, 400 becomes 0 and 800 becomes
// 1. Y is not flipped, so 0 is the bottom edge.
const char* kQuadVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

const char* kQuadFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 outColor;
void main() { outColor = vColor * texture(uTex, vUv); }
)";

}  // namespace

QuadBatch::QuadBatch() {
    auto p = BuildProgram(kQuadVertex, kQuadFragment);
    // If the program cannot be built it stays 0, the error text is dropped and Flush discards
    // quads without drawing.
    program_ = p ? *p : 0;
    screenLoc_ = program_ ? glGetUniformLocation(program_, "uScreen") : -1;
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
    const uint8_t white[4] = {255, 255, 255, 255};
    // A white texel leaves the vertex colour unchanged in the multiplication, so plain coloured
    // quads share the textured shader.
    white_ = UploadTexture(white, 1, 1, false);
}

QuadBatch::~QuadBatch() {
    FreeTexture(white_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

void QuadBatch::Begin(int w, int h) {
    // The shader divides by the screen size, so neither side may be zero.
    width_ = w > 0 ? w : 1;
    height_ = h > 0 ? h : 1;
    drawCalls_ = 0;
    vertices_.clear();
    texture_ = 0;
}

void QuadBatch::Quad(float x, float y, float w, float h, Color c, GLuint texture, float u0, float v0,
                     float u1, float v1) {
    const Vector2 corners[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    Corners(corners, c, texture, u0, v0, u1, v1);
}

void QuadBatch::Corners(const Vector2 (&p)[4], Color c, GLuint texture, float u0, float v0, float u1,
                        float v1) {
    // Invisible quads leave before the texture check, so they cannot split a batch.
    if (c.a <= 0) return;
    if (texture == 0) texture = white_.id;
    // Flush binds texture_, so the waiting quads must be drawn before it changes. Quads with
    // textures A, A, B, A take three draw calls, counting the final Flush.
    if (texture != texture_ && !vertices_.empty()) Flush();
    texture_ = texture;
    // Bottom corners take the bottom of the image region (v1), top corners its top (v0).
    const Vertex v[4] = {{p[0].x, p[0].y, u0, v1, c.r, c.g, c.b, c.a},
                         {p[1].x, p[1].y, u1, v1, c.r, c.g, c.b, c.a},
                         {p[2].x, p[2].y, u1, v0, c.r, c.g, c.b, c.a},
                         {p[3].x, p[3].y, u0, v0, c.r, c.g, c.b, c.a}};
    // The quad is split along the diagonal from bottom left to top right, as corners 0, 1, 2 and
    // 0, 2, 3.
    vertices_.insert(vertices_.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

void QuadBatch::Flush() {
    if (vertices_.empty() || !program_) {
        vertices_.clear();
        return;
    }
    // These states are set on each flush and not restored, so 3D drawing afterwards has to turn on
    // the depth test and culling it needs.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: a source of 0.5 over 1
    // gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(screenLoc_, static_cast<float>(width_), static_cast<float>(height_));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    ++drawCalls_;
    vertices_.clear();
}

}  // namespace tv
