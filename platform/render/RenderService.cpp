#include "platform/render/RenderService.h"

#include <stb_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <tuple>

#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/render/RenderComponents.h"

namespace tv {

namespace {

const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aUvRect;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = uViewProj * (aModel * vec4(aPos, 1.0));
    vNormal = transpose(inverse(mat3(aModel))) * aNormal;
    vUv = aUvRect.xy + aUv * aUvRect.zw;
    vColor = aColor;
}
)";

const char* kMeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uUseTex;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 outColor;
void main() {
    vec4 c = vColor;
    if (uUseTex != 0) c *= texture(uTex, vUv);
    if (uLit != 0) {
        float d = max(dot(normalize(vNormal), -uLightDir), 0.0);
        c.rgb *= uAmbient + uLightColor * d;
    }
    if (c.a < 0.004) discard;
    outColor = c;
}
)";

Matrix4x4 Scaled(const Matrix4x4& m, float sx, float sy) {
    return m * Matrix4x4::TRS(Vector3::Zero(), Quaternion::Identity(), {sx, sy, 1});
}

constexpr float kWholeImage[4] = {0, 0, 1, 1};

// The six planes of a view-projection (left, right, bottom, top, near, far), normalised, so that a
// sphere lies outside when its centre is further than its radius behind any of them.
struct Frustum {
    float planes[6][4];
    explicit Frustum(const Matrix4x4& vp) {
        auto row = [&](int i, float(&r)[4]) {
            for (int c = 0; c < 4; ++c) r[c] = vp.m[c * 4 + i];
        };
        float r0[4], r1[4], r2[4], r3[4];
        row(0, r0);
        row(1, r1);
        row(2, r2);
        row(3, r3);
        const float* rows[3] = {r0, r1, r2};
        for (int p = 0; p < 6; ++p) {
            float sign = p % 2 ? -1.0f : 1.0f;
            for (int c = 0; c < 4; ++c) planes[p][c] = r3[c] + sign * rows[p / 2][c];
            float len = std::sqrt(planes[p][0] * planes[p][0] + planes[p][1] * planes[p][1] +
                                  planes[p][2] * planes[p][2]);
            if (len > 0)
                for (float& v : planes[p]) v /= len;
        }
    }
    bool Sees(Vector3 c, float r) const {
        for (const auto& p : planes)
            if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return false;
        return true;
    }
};

// The largest scale a matrix applies along any of its axes.
float MaxScale(const Matrix4x4& m) {
    float s = 0;
    for (int c = 0; c < 3; ++c)
        s = std::max(s, std::sqrt(m.m[c * 4] * m.m[c * 4] + m.m[c * 4 + 1] * m.m[c * 4 + 1] +
                                  m.m[c * 4 + 2] * m.m[c * 4 + 2]));
    return s;
}

bool InMask(int mask, int layer) {
    return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(mask) >> layer) & 1u);
}

}  // namespace

Matrix4x4 ViewMatrix(const Camera& cam) {
    const Transform* t = cam.transform();
    return Matrix4x4::TRS(t->position(), t->rotation(), Vector3::One()).Inverse();
}

Matrix4x4 ProjectionMatrix(const Camera& cam) {
    float n = cam.nearClipPlane, f = cam.farClipPlane;
    if (f <= n) f = n + 1;
    float aspect = cam.aspect();
    Matrix4x4 p;
    std::fill(std::begin(p.m), std::end(p.m), 0.0f);
    if (cam.orthographic) {
        float h = cam.orthographicSize > 0 ? cam.orthographicSize : 1;
        p.m[0] = 1 / (h * aspect);
        p.m[5] = 1 / h;
        p.m[10] = 2 / (f - n);
        p.m[14] = -(f + n) / (f - n);
        p.m[15] = 1;
    } else {
        float fov = std::clamp(cam.fieldOfView, 1.0f, 179.0f);
        float y = 1 / std::tan(fov * 0.5f * kDeg2Rad);
        p.m[0] = y / aspect;
        p.m[5] = y;
        p.m[10] = (f + n) / (f - n);
        p.m[11] = 1;
        p.m[14] = -2 * f * n / (f - n);
    }
    return p;
}

RenderService::RenderService(Device& device) : device_(device) {
    auto p = BuildProgram(kMeshVertex, kMeshFragment);
    if (p) {
        program_ = *p;
        viewProjLoc_ = glGetUniformLocation(program_, "uViewProj");
        useTexLoc_ = glGetUniformLocation(program_, "uUseTex");
        litLoc_ = glGetUniformLocation(program_, "uLit");
        lightDirLoc_ = glGetUniformLocation(program_, "uLightDir");
        lightColorLoc_ = glGetUniformLocation(program_, "uLightColor");
        ambientLoc_ = glGetUniformLocation(program_, "uAmbient");
    } else {
        device_.log().Error("renderer: " + p.error());
    }
    glGenBuffers(1, &instanceVbo_);
    quads_ = std::make_unique<QuadBatch>();
    text_ = std::make_unique<TextRaster>(device_.scenes().assetsDir());
    if (!text_->ok()) device_.log().Warning("renderer: no DejaVu font found; text is not drawn");
}

RenderService::~RenderService() {
    ReleaseGpu();
}

void RenderService::ReleaseGpu() {
    if (released_) return;
    released_ = true;
    layers_.clear();
    for (auto& [n, m] : meshes_) FreeMesh(m);
    for (auto& [n, t] : textures_) FreeTexture(t);
    meshes_.clear();
    textures_.clear();
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (program_) glDeleteProgram(program_);
    instanceVbo_ = program_ = 0;
    quads_.reset();
    text_.reset();
}

void RenderService::AddLayer(std::string name, Layer layer) {
    layers_.emplace_back(std::move(name), std::move(layer));
}

void RenderService::OnSceneLoaded() {
    // Textures and meshes are cheap to reload; a new scene starts without the old one's.
    for (auto& [n, t] : textures_) FreeTexture(t);
    textures_.clear();
    missing_.clear();
}

const GpuTexture* RenderService::TextureFile(const std::filesystem::path& file, bool smooth) {
    std::string key = file.string();
    if (auto it = textures_.find(key); it != textures_.end()) return &it->second;
    if (missing_.count(key)) return nullptr;
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load(key.c_str(), &w, &h, &n, 4);
    if (!pixels) {
        missing_.insert(key);
        device_.log().Warning("renderer: cannot read image " + file.filename().string());
        return nullptr;
    }
    GpuTexture t = UploadTexture(pixels, w, h, smooth);
    stbi_image_free(pixels);
    return &textures_.emplace(key, t).first->second;
}

const GpuTexture* RenderService::Texture(const std::string& name) {
    if (name.empty()) return nullptr;
    return TextureFile(device_.scenes().assetsDir() / "textures" / (name + ".png"));
}

const GpuMesh* RenderService::Mesh(const std::string& name) {
    if (auto it = meshes_.find(name); it != meshes_.end()) return &it->second;
    if (missing_.count("mesh:" + name)) return nullptr;
    if (IsPrimitiveMesh(name)) return &meshes_.emplace(name, UploadMesh(PrimitiveMesh(name))).first->second;
    std::filesystem::path file = device_.scenes().assetsDir() / "meshes" / (name + ".obj");
    std::ifstream in(file);
    std::stringstream text;
    if (in) text << in.rdbuf();
    auto data = in ? ParseObjMesh(text.str(), "meshes/" + name + ".obj")
                   : Result<MeshData>(Fail("no mesh '" + name + "'"));
    if (!data) {
        missing_.insert("mesh:" + name);
        device_.log().Warning("renderer: " + data.error());
        return nullptr;
    }
    return &meshes_.emplace(name, UploadMesh(*data)).first->second;
}

void RenderService::OnDraw() {
    if (released_) return;
    drawCallsThisFrame_ = 0;
    renderersThisFrame_ = 0;
    int w = width(), h = height();
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    std::vector<Camera*> cams;
    for (Camera* c : device_.world().FindObjectsOfType<Camera>())
        if (c->enabled()) cams.push_back(c);
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* c : cams) DrawCamera(*c);

    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    quads_->Begin(w, h);
    DrawScreenImages();
    quads_->Flush();
    drawCallsThisFrame_ += quads_->drawCalls();
    for (auto& [name, layer] : layers_) {
        quads_->Begin(w, h);
        layer(*this);
        quads_->Flush();
        drawCallsThisFrame_ += quads_->drawCalls();
    }
    text_->EndFrame();
    stats.drawCalls = drawCallsThisFrame_;
    stats.renderers = renderersThisFrame_;
    stats.objects = device_.world().objectCount();
    stats.components = device_.world().componentCount();
}

void RenderService::DrawCamera(Camera& cam) {
    int sw = width(), sh = height();
    int vx = static_cast<int>(cam.viewportPosition.x * sw),
        vy = static_cast<int>(cam.viewportPosition.y * sh);
    int vw = static_cast<int>(cam.viewportSize.x * sw), vh = static_cast<int>(cam.viewportSize.y * sh);
    if (vw <= 0 || vh <= 0) return;
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    // A background with alpha 0 keeps what earlier cameras drew (a weapon camera over the view).
    const Color& bg = cam.backgroundColor;
    glDepthMask(GL_TRUE);
    if (bg.a > 0) {
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    Matrix4x4 viewProj = ProjectionMatrix(cam) * ViewMatrix(cam);
    Frustum frustum(viewProj);
    std::vector<Batch> batches;
    std::map<std::tuple<const GpuMesh*, GLuint, bool, bool>, size_t> index;
    auto add = [&](const GpuMesh* mesh, GLuint tex, bool lit, bool twoSided, const Matrix4x4& model,
                   const Color& c, const float(&uv)[4]) {
        auto key = std::make_tuple(mesh, tex, lit, twoSided);
        auto [it, fresh] = index.emplace(key, batches.size());
        if (fresh) batches.push_back(Batch{mesh, tex, lit, twoSided, {}});
        Instance inst;
        std::memcpy(inst.model, model.m, sizeof inst.model);
        inst.color[0] = c.r;
        inst.color[1] = c.g;
        inst.color[2] = c.b;
        inst.color[3] = c.a;
        std::memcpy(inst.uvRect, uv, sizeof inst.uvRect);
        batches[it->second].instances.push_back(inst);
    };

    for (MeshRenderer* r : device_.world().FindObjectsOfType<MeshRenderer>()) {
        if (!r->enabled() || !InMask(cam.cullingMask, r->gameObject()->layer())) continue;
        const GpuMesh* mesh = Mesh(r->mesh);
        if (!mesh) continue;
        Matrix4x4 model = r->transform()->localToWorldMatrix();
        if (!frustum.Sees(model.MultiplyPoint(mesh->boundsCenter), mesh->boundsRadius * MaxScale(model)))
            continue;
        const Material& m = r->drawnMaterial();
        const GpuTexture* tex = Texture(m.texture);
        add(mesh, tex ? tex->id : 0, r->lit, false, model, m.color, kWholeImage);
        ++renderersThisFrame_;
    }
    if (const GpuMesh* quad = Mesh("quad")) {
        for (TextMesh* t : device_.world().FindObjectsOfType<TextMesh>()) {
            if (!t->enabled() || !InMask(cam.cullingMask, t->gameObject()->layer())) continue;
            auto img = text_->Get(t->fontSize, t->text);
            if (!img || img->height <= 0) continue;
            float hgt = t->characterSize, wid = hgt * img->width / img->height;
            const float uv[4] = {img->u0, img->v0, img->u1 - img->u0, img->v1 - img->v0};
            add(quad, img->texture, false, true, Scaled(t->transform()->localToWorldMatrix(), wid, hgt),
                t->color, uv);
        }
    }

    // Opaque-looking batches first; text and translucent batches blend over them.
    std::stable_sort(batches.begin(), batches.end(),
                     [](const Batch& a, const Batch& b) { return a.twoSided < b.twoSided; });
    DrawBatches(batches, viewProj.m);
    glDisable(GL_SCISSOR_TEST);
}

void RenderService::DrawBatches(std::vector<Batch>& batches, const float* viewProj) {
    if (batches.empty() || !program_) return;
    uploads_.clear();
    for (auto& b : batches) uploads_.insert(uploads_.end(), b.instances.begin(), b.instances.end());
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uploads_.size() * sizeof(Instance)),
                 uploads_.data(), GL_STREAM_DRAW);

    glUseProgram(program_);
    glUniformMatrix4fv(viewProjLoc_, 1, GL_FALSE, viewProj);
    Light* light = nullptr;
    for (Light* l : device_.world().FindObjectsOfType<Light>())
        if (l->enabled()) {
            light = l;
            break;
        }
    Vector3 dir = light ? light->transform()->forward() : Vector3::Forward();
    Color lc = light ? light->color : Color::Black();
    float li = light ? light->intensity : 0;
    glUniform3f(lightDirLoc_, dir.x, dir.y, dir.z);
    glUniform3f(lightColorLoc_, lc.r * li, lc.g * li, lc.b * li);
    if (light)
        glUniform3f(ambientLoc_, light->ambient.r, light->ambient.g, light->ambient.b);
    else
        glUniform3f(ambientLoc_, 1, 1, 1);  // no light: plain colours

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE0);

    size_t offset = 0;
    for (auto& b : batches) {
        if (b.twoSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        glUniform1i(useTexLoc_, b.texture != 0);
        glUniform1i(litLoc_, b.lit);
        glBindTexture(GL_TEXTURE_2D, b.texture ? b.texture : quads_->whiteTexture());
        glBindVertexArray(b.mesh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        for (GLuint i = 0; i < 6; ++i) {
            size_t at = (offset * sizeof(Instance)) + i * 4 * sizeof(float);
            glEnableVertexAttribArray(3 + i);
            glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(at));
            glVertexAttribDivisor(3 + i, 1);
        }
        glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.instances.size()));
        ++drawCallsThisFrame_;
        offset += b.instances.size();
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

void RenderService::DrawScreenImages() {
    for (ScreenImage* img : device_.world().FindObjectsOfType<ScreenImage>()) {
        if (!img->enabled()) continue;
        const GpuTexture* tex = Texture(img->texture);
        quads_->Quad(0, 0, static_cast<float>(width()), static_cast<float>(height()), img->color,
                     tex ? tex->id : 0);
    }
}

}  // namespace tv
