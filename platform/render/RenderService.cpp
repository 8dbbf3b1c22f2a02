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

const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aUvRect;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uShadowBias;
out vec3 vNormal;
out vec3 vWorld;
out vec3 vShadow;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = aModel * vec4(aPos, 1.0);
    gl_Position = uViewProj * world;
    vWorld = world.xyz;
    vNormal = transpose(inverse(mat3(aModel))) * aNormal;
#ifdef SHADOWS
    // The sun's view is orthographic, so its coordinates interpolate exactly across a triangle and
    // need not be worked out per pixel. Pushed off the surface along the normal, so that a surface
    // does not shadow itself.
    vec4 p = uLightViewProj * vec4(vWorld + normalize(vNormal) * uShadowBias, 1.0);
    vShadow = p.xyz / p.w * 0.5 + 0.5;
#else
    vShadow = vec3(0.0);
#endif
    vUv = aUvRect.xy + aUv * aUvRect.zw;
    vColor = aColor;
}
)";

// Both built with the features a batch needs defined (TEXTURED, LIT, SHADOWS, FOG); OPAQUE for
// surfaces drawn without blending, which then never discard, so the rasteriser may test depth
// before it shades.
const char* kMeshFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec3 vShadow;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
out vec4 outColor;
float Sunlit() {
    vec3 q = vShadow;
    if (q.z >= 1.0) return 1.0;
    // One filtered lookup compares four texels; more taps cost the software renderer dearly.
    float s = texture(uShadowMap, q);
    // Fades out towards the map's edge instead of ending in a line.
    vec2 e = abs(q.xy * 2.0 - 1.0);
    s = mix(s, 1.0, smoothstep(0.8, 1.0, max(e.x, e.y)));
    return 1.0 - uShadowStrength * (1.0 - s);
}
void main() {
    vec4 c = vColor;
#ifdef TEXTURED
    c *= texture(uTex, vUv);
#endif
#ifdef LIT
    vec3 n = normalize(vNormal);
    float d = max(dot(n, -uLightDir), 0.0);
#ifdef SHADOWS
    if (d > 0.0) d *= Sunlit();
#endif
    c.rgb *= uAmbient + uLightColor * d;
#endif
#ifndef OPAQUE
    if (c.a < 0.004) discard;
#endif
#ifdef FOG
    float f = clamp((distance(vWorld, uEye) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    c.rgb = mix(c.rgb, uFogColor, f);
#endif
    outColor = c;
}
)";

const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 aModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (aModel * vec4(aPos, 1.0)); }
)";

const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// One triangle over the whole view; each pixel looks up the sky along its ray.
const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vFar;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 w = uInvViewProj * vec4(p, 1.0, 1.0);
    vFar = w.xyz / w.w;
    // On the far plane: drawn after the opaque surfaces, it shades only the pixels they left.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec3 vFar;
uniform vec3 uEye;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 outColor;
void main() {
    float up = clamp(normalize(vFar - uEye).y, 0.0, 1.0);
    outColor = vec4(mix(uHorizon, uTop, 1.0 - pow(1.0 - up, 2.5)), 1.0);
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

// The sign tells whether a matrix mirrors what it places.
float Determinant3(const Matrix4x4& m) {
    const float* a = m.m;
    return a[0] * (a[5] * a[10] - a[9] * a[6]) - a[4] * (a[1] * a[10] - a[9] * a[2]) +
           a[8] * (a[1] * a[6] - a[5] * a[2]);
}

// Half extents across and up; depth runs from n to f along +Z.
Matrix4x4 Orthographic(float halfWidth, float halfHeight, float n, float f) {
    Matrix4x4 p;
    std::fill(std::begin(p.m), std::end(p.m), 0.0f);
    p.m[0] = 1 / halfWidth;
    p.m[5] = 1 / halfHeight;
    p.m[10] = 2 / (f - n);
    p.m[14] = -(f + n) / (f - n);
    p.m[15] = 1;
    return p;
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
    if (cam.orthographic) {
        float h = cam.orthographicSize > 0 ? cam.orthographicSize : 1;
        return Orthographic(h * aspect, h, n, f);
    }
    Matrix4x4 p;
    std::fill(std::begin(p.m), std::end(p.m), 0.0f);
    float fov = std::clamp(cam.fieldOfView, 1.0f, 179.0f);
    float y = 1 / std::tan(fov * 0.5f * kDeg2Rad);
    p.m[0] = y / aspect;
    p.m[5] = y;
    p.m[10] = (f + n) / (f - n);
    p.m[11] = 1;
    p.m[14] = -2 * f * n / (f - n);
    return p;
}

RenderService::RenderService(Device& device) : device_(device) {
    if (auto d = BuildProgram(kDepthVertex, kDepthFragment)) {
        depthProgram_ = *d;
        depthViewProjLoc_ = glGetUniformLocation(depthProgram_, "uViewProj");
    } else {
        device_.log().Error("renderer: " + d.error());
    }
    if (auto k = BuildProgram(kSkyVertex, kSkyFragment)) {
        skyProgram_ = *k;
        skyInvViewProjLoc_ = glGetUniformLocation(skyProgram_, "uInvViewProj");
        skyEyeLoc_ = glGetUniformLocation(skyProgram_, "uEye");
        skyTopLoc_ = glGetUniformLocation(skyProgram_, "uTop");
        skyHorizonLoc_ = glGetUniformLocation(skyProgram_, "uHorizon");
    } else {
        device_.log().Error("renderer: " + k.error());
    }
    glGenVertexArrays(1, &emptyVao_);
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
    for (MeshProgram& prog : programs_) {
        if (prog.id) glDeleteProgram(prog.id);
        prog = {};
    }
    for (GLuint prog : {depthProgram_, skyProgram_})
        if (prog) glDeleteProgram(prog);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    FreeTexture(shadowMap_);
    shadowKey_.clear();
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    FreeMultisample();
    instanceVbo_ = depthProgram_ = skyProgram_ = emptyVao_ = shadowFbo_ = 0;
    quads_.reset();
    text_.reset();
}

void RenderService::AddLayer(std::string name, Layer layer) {
    layers_.emplace_back(std::move(name), std::move(layer));
}

void RenderService::OnSceneLoaded() {
    if (released_) return;
    shadowKey_.clear();  // freed meshes' addresses may come back for others
    // What the new scene draws stays; the rest of the old scene's meshes, textures and text goes,
    // so that memory does not grow with every map played. What shows up later loads on first use.
    std::set<std::string> meshes{"quad"}, textures;
    for (MeshRenderer* r : device_.world().FindObjectsOfType<MeshRenderer>()) {
        meshes.insert(r->mesh);
        if (!r->drawnMaterial().texture.empty()) textures.insert(r->drawnMaterial().texture);
    }
    for (ScreenImage* img : device_.world().FindObjectsOfType<ScreenImage>()) textures.insert(img->texture);
    std::set<std::string> texturePaths;
    for (const std::string& t : textures)
        texturePaths.insert((device_.scenes().assetsDir() / "textures" / (t + ".png")).string());
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (meshes.count(it->first)) {
            ++it;
            continue;
        }
        FreeMesh(it->second);
        it = meshes_.erase(it);
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (texturePaths.count(it->first)) {
            ++it;
            continue;
        }
        FreeTexture(it->second);
        it = textures_.erase(it);
    }
    missing_.clear();
    text_->Clear();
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
    if (IsPrimitiveMesh(name)) {
        GpuMesh m = UploadMesh(PrimitiveMesh(name));
        m.closed = name != "plane" && name != "quad";
        return &meshes_.emplace(name, m).first->second;
    }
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
    stats.shadowCasters = 0;
    stats.shadowRedrawn = false;
    int w = width(), h = height();

    const RenderSettings* settings = RenderSettings::Active();
    Light* light = nullptr;
    for (Light* l : device_.world().FindObjectsOfType<Light>())
        if (l->enabled()) {
            light = l;
            break;
        }
    look_ = {};
    if (settings) {
        look_.sky = settings->sky && skyProgram_;
        look_.skyTop = settings->skyTop;
        look_.skyHorizon = settings->skyHorizon;
        look_.fog = settings->fog;
        look_.fogColor = settings->fogColor;
        look_.fogStart = settings->fogStart;
        look_.fogEnd = settings->fogEnd;
        look_.shadowStrength = std::clamp(settings->shadowStrength, 0.0f, 1.0f);
        if (settings->shadows && light && depthProgram_) DrawShadowMap(*settings, *light);
    }
    bool multisampled = settings && settings->antiAliasing > 1 && BeginMultisample(settings->antiAliasing);
    stats.samples = multisampled ? msaaSamples_ : 1;
    if (!multisampled) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        FreeMultisample();
    }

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
    if (multisampled) ResolveMultisample();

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

bool RenderService::BeginMultisample(int samples) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    samples = std::min(samples, static_cast<int>(most));
    if (samples < 2) return false;
    int w = width(), h = height();
    if (!msaaFbo_ || w != msaaWidth_ || h != msaaHeight_ || samples != msaaSamples_) {
        FreeMultisample();
        glGenFramebuffers(1, &msaaFbo_);
        glGenRenderbuffers(1, &msaaColor_);
        glGenRenderbuffers(1, &msaaDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
        msaaWidth_ = w;
        msaaHeight_ = h;
        msaaSamples_ = samples;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            device_.log().Warning("renderer: no multisampled target; edges are drawn without smoothing");
            FreeMultisample();
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return false;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    return true;
}

void RenderService::ResolveMultisample() {
    int w = width(), h = height();
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderService::FreeMultisample() {
    if (msaaFbo_) glDeleteFramebuffers(1, &msaaFbo_);
    if (msaaColor_) glDeleteRenderbuffers(1, &msaaColor_);
    if (msaaDepth_) glDeleteRenderbuffers(1, &msaaDepth_);
    msaaFbo_ = msaaColor_ = msaaDepth_ = 0;
    msaaWidth_ = msaaHeight_ = msaaSamples_ = 0;
}

void RenderService::DrawShadowMap(const RenderSettings& settings, Light& light) {
    int size = std::clamp(settings.shadowResolution, 256, 4096);
    if (shadowMap_.width != size) {
        shadowKey_.clear();
        FreeTexture(shadowMap_);
        shadowMap_ = CreateDepthTexture(size);
        if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_.id, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            FreeTexture(shadowMap_);
            return;
        }
    }
    Camera* cam = Camera::main();
    for (Camera* c : device_.world().FindObjectsOfType<Camera>())
        if (!cam && c->enabled()) cam = c;
    if (!cam) return;

    // A square of the light's view around the nearer part of what the camera sees, moved in whole
    // texels so that shadow edges hold still while the camera turns and walks.
    float reach = std::max(settings.shadowDistance, 1.0f);
    float radius = reach * 0.6f;
    const Transform* ct = cam->transform();
    Vector3 centre = ct->position() + ct->forward() * (reach * 0.45f);
    Quaternion rot = light.transform()->rotation();
    Vector3 right = rot * Vector3{1, 0, 0}, up = rot * Vector3{0, 1, 0}, fwd = rot * Vector3{0, 0, 1};
    float texel = 2 * radius / size;
    float cx = Dot(centre, right), cy = Dot(centre, up);
    centre += right * (std::floor(cx / texel) * texel - cx) + up * (std::floor(cy / texel) * texel - cy);
    // Casters up to this far behind the square towards the sun still throw their shadows into it.
    float behind = std::max(60.0f, reach);
    Vector3 eye = centre - fwd * (radius + behind);
    Matrix4x4 vp = Orthographic(radius, radius, 0, 2 * radius + behind) *
                   Matrix4x4::TRS(eye, rot, Vector3::One()).Inverse();
    std::memcpy(lightViewProj_, vp.m, sizeof lightViewProj_);
    shadowBias_ = texel * 1.5f;

    Frustum frustum(vp);
    std::vector<Batch> batches;
    std::map<std::pair<const GpuMesh*, bool>, size_t> index;
    for (MeshRenderer* r : device_.world().FindObjectsOfType<MeshRenderer>()) {
        if (!r->enabled() || !r->castShadows || !InMask(cam->cullingMask, r->gameObject()->layer())) continue;
        const GpuMesh* mesh = Mesh(r->mesh);
        if (!mesh) continue;
        Matrix4x4 model = r->transform()->localToWorldMatrix();
        if (!frustum.Sees(model.MultiplyPoint(mesh->boundsCenter), mesh->boundsRadius * MaxScale(model)))
            continue;
        // Only the sunward faces of a solid can be nearest to the sun; a mirroring matrix turns
        // its faces inside out, so those keep both.
        bool twoSided = !mesh->closed || Determinant3(model) <= 0;
        auto [it, fresh] = index.emplace(std::make_pair(mesh, twoSided), batches.size());
        if (fresh) batches.push_back(Batch{mesh, 0, false, twoSided, true, {}});
        Instance inst{};
        std::memcpy(inst.model, model.m, sizeof inst.model);
        batches[it->second].instances.push_back(inst);
        ++stats.shadowCasters;
    }

    look_.shadows = true;
    // Nothing moved since the map was drawn: it still holds, and the rasteriser is spared a pass.
    std::vector<unsigned char> key(sizeof vp.m);
    std::memcpy(key.data(), vp.m, sizeof vp.m);
    for (const auto& b : batches) {
        auto put = [&key](const void* p, size_t n) {
            const auto* bytes = static_cast<const unsigned char*>(p);
            key.insert(key.end(), bytes, bytes + n);
        };
        put(&b.mesh, sizeof b.mesh);
        for (const auto& inst : b.instances) put(inst.model, sizeof inst.model);
    }
    if (key == shadowKey_) return;
    shadowKey_ = std::move(key);
    stats.shadowRedrawn = true;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearDepth(1);
    glClear(GL_DEPTH_BUFFER_BIT);
    if (!batches.empty()) {
        UploadInstances(batches);
        glUseProgram(depthProgram_);
        glUniformMatrix4fv(depthViewProjLoc_, 1, GL_FALSE, vp.m);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_BLEND);
        // Planes and quads are one-sided, so both their faces go in; the offset keeps lit faces
        // from shadowing themselves.
        glFrontFace(GL_CCW);
        glCullFace(GL_BACK);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        size_t offset = 0;
        for (auto& b : batches) {
            if (b.twoSided)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
            BindInstances(*b.mesh, offset);
            glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.instances.size()));
            ++drawCallsThisFrame_;
            offset += b.instances.size();
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glBindVertexArray(0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderService::DrawSky(Camera& cam, const Matrix4x4& viewProj) {
    Matrix4x4 inv = viewProj.Inverse();
    Vector3 eye = cam.transform()->position();
    glUseProgram(skyProgram_);
    glUniformMatrix4fv(skyInvViewProjLoc_, 1, GL_FALSE, inv.m);
    glUniform3f(skyEyeLoc_, eye.x, eye.y, eye.z);
    glUniform3f(skyTopLoc_, look_.skyTop.r, look_.skyTop.g, look_.skyTop.b);
    glUniform3f(skyHorizonLoc_, look_.skyHorizon.r, look_.skyHorizon.g, look_.skyHorizon.b);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    ++drawCallsThisFrame_;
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
    Matrix4x4 viewProj = ProjectionMatrix(cam) * ViewMatrix(cam);
    const Vector3 eye = cam.transform()->position();
    // A background with alpha 0 keeps what earlier cameras drew (a weapon camera over the view).
    const Color& bg = cam.backgroundColor;
    glDepthMask(GL_TRUE);
    if (bg.a > 0) {
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    const bool sky = bg.a > 0 && look_.sky && !cam.orthographic;

    Frustum frustum(viewProj);
    std::vector<Batch> batches;
    std::map<std::tuple<const GpuMesh*, GLuint, bool, bool, bool>, size_t> index;
    auto add = [&](const GpuMesh* mesh, GLuint tex, bool lit, bool twoSided, bool opaque, const Matrix4x4& model,
                   const Color& c, const float(&uv)[4], float nearest) {
        auto key = std::make_tuple(mesh, tex, lit, twoSided, opaque);
        auto [it, fresh] = index.emplace(key, batches.size());
        if (fresh) batches.push_back(Batch{mesh, tex, lit, twoSided, opaque, {}});
        Instance inst;
        std::memcpy(inst.model, model.m, sizeof inst.model);
        inst.color[0] = c.r;
        inst.color[1] = c.g;
        inst.color[2] = c.b;
        inst.color[3] = c.a;
        std::memcpy(inst.uvRect, uv, sizeof inst.uvRect);
        inst.nearest = nearest;
        batches[it->second].instances.push_back(inst);
    };

    for (MeshRenderer* r : device_.world().FindObjectsOfType<MeshRenderer>()) {
        if (!r->enabled() || !InMask(cam.cullingMask, r->gameObject()->layer())) continue;
        const GpuMesh* mesh = Mesh(r->mesh);
        if (!mesh) continue;
        Matrix4x4 model = r->transform()->localToWorldMatrix();
        Vector3 centre = model.MultiplyPoint(mesh->boundsCenter);
        float radius = mesh->boundsRadius * MaxScale(model);
        if (!frustum.Sees(centre, radius)) continue;
        const Material& m = r->drawnMaterial();
        const GpuTexture* tex = Texture(m.texture);
        bool opaque = m.color.a >= 1 && (!tex || tex->opaque);
        add(mesh, tex ? tex->id : 0, r->lit, false, opaque, model, m.color, kWholeImage,
            std::max(0.0f, Distance(centre, eye) - radius));
        ++renderersThisFrame_;
    }
    if (const GpuMesh* quad = Mesh("quad")) {
        for (TextMesh* t : device_.world().FindObjectsOfType<TextMesh>()) {
            if (!t->enabled() || !InMask(cam.cullingMask, t->gameObject()->layer())) continue;
            auto img = text_->Get(t->fontSize, t->text, t->font);
            if (!img || img->height <= 0) continue;
            float hgt = t->characterSize, wid = hgt * img->width / img->height;
            const float uv[4] = {img->u0, img->v0, img->u1 - img->u0, img->v1 - img->v0};
            add(quad, img->texture, false, true, false,
                Scaled(t->transform()->localToWorldMatrix(), wid, hgt), t->color, uv, 0);
        }
    }

    // Opaque surfaces nearest first, so that hidden pixels fail the depth test before they are
    // shaded; then the sky where they left gaps; translucent batches and text blend over both.
    auto nearest = [](const Instance& a, const Instance& b) { return a.nearest < b.nearest; };
    for (Batch& b : batches)
        if (b.opaque) std::stable_sort(b.instances.begin(), b.instances.end(), nearest);
    std::stable_sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
        if (a.opaque != b.opaque) return a.opaque;
        if (a.opaque) return a.instances.front().nearest < b.instances.front().nearest;
        return a.twoSided < b.twoSided;
    });
    size_t opaque = 0;
    while (opaque < batches.size() && batches[opaque].opaque) ++opaque;

    Light* light = nullptr;
    for (Light* l : device_.world().FindObjectsOfType<Light>())
        if (l->enabled()) {
            light = l;
            break;
        }
    const Pass pass{viewProj.m, eye, light};
    size_t offset = 0;
    if (!batches.empty()) UploadInstances(batches);
    glDisable(GL_BLEND);
    DrawBatches(batches, 0, opaque, offset, pass);
    if (sky) DrawSky(cam, viewProj);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawBatches(batches, opaque, batches.size(), offset, pass);
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

void RenderService::UploadInstances(const std::vector<Batch>& batches) {
    uploads_.clear();
    for (auto& b : batches) uploads_.insert(uploads_.end(), b.instances.begin(), b.instances.end());
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uploads_.size() * sizeof(Instance)),
                 uploads_.data(), GL_STREAM_DRAW);
}

void RenderService::BindInstances(const GpuMesh& mesh, size_t offset) {
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint i = 0; i < 6; ++i) {
        size_t at = (offset * sizeof(Instance)) + i * 4 * sizeof(float);
        glEnableVertexAttribArray(3 + i);
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(at));
        glVertexAttribDivisor(3 + i, 1);
    }
}

const RenderService::MeshProgram* RenderService::Program(unsigned features) {
    MeshProgram& prog = programs_[features % kFeatureSets];
    if (!prog.tried) {
        prog.tried = true;
        std::string defines = "#version 330 core\n";
        const std::pair<unsigned, const char*> names[] = {
            {kOpaque, "OPAQUE"}, {kTextured, "TEXTURED"}, {kLit, "LIT"}, {kShadows, "SHADOWS"}, {kFog, "FOG"}};
        for (const auto& [bit, name] : names)
            if (features & bit) defines += std::string("#define ") + name + "\n";
        auto p = BuildProgram((defines + kMeshVertex).c_str(), (defines + kMeshFragment).c_str());
        if (!p) {
            device_.log().Error("renderer: " + p.error());
            return nullptr;
        }
        GLuint id = *p;
        auto at = [id](const char* name) { return glGetUniformLocation(id, name); };
        prog.id = id;
        prog.viewProj = at("uViewProj");
        prog.lightDir = at("uLightDir");
        prog.lightColor = at("uLightColor");
        prog.ambient = at("uAmbient");
        prog.eye = at("uEye");
        prog.fogColor = at("uFogColor");
        prog.fogRange = at("uFogRange");
        prog.lightViewProj = at("uLightViewProj");
        prog.shadowStrength = at("uShadowStrength");
        prog.shadowBias = at("uShadowBias");
        glUseProgram(id);
        glUniform1i(at("uTex"), 0);
        glUniform1i(at("uShadowMap"), 1);
    }
    return prog.id ? &prog : nullptr;
}

void RenderService::UseMeshProgram(const MeshProgram& prog, const Pass& pass) {
    glUseProgram(prog.id);
    glUniformMatrix4fv(prog.viewProj, 1, GL_FALSE, pass.viewProj);
    const Light* light = pass.light;
    Vector3 dir = light ? light->transform()->forward() : Vector3::Forward();
    Color lc = light ? light->color : Color::Black();
    float li = light ? light->intensity : 0;
    glUniform3f(prog.lightDir, dir.x, dir.y, dir.z);
    glUniform3f(prog.lightColor, lc.r * li, lc.g * li, lc.b * li);
    if (light)
        glUniform3f(prog.ambient, light->ambient.r, light->ambient.g, light->ambient.b);
    else
        glUniform3f(prog.ambient, 1, 1, 1);  // no light: plain colours
    glUniform3f(prog.eye, pass.eye.x, pass.eye.y, pass.eye.z);
    glUniform3f(prog.fogColor, look_.fogColor.r, look_.fogColor.g, look_.fogColor.b);
    glUniform2f(prog.fogRange, look_.fogStart, look_.fogEnd);
    glUniformMatrix4fv(prog.lightViewProj, 1, GL_FALSE, lightViewProj_);
    glUniform1f(prog.shadowStrength, look_.shadowStrength);
    glUniform1f(prog.shadowBias, shadowBias_);
}

void RenderService::DrawBatches(const std::vector<Batch>& batches, size_t from, size_t to, size_t& offset,
                                const Pass& pass) {
    const bool shadows = look_.shadows && pass.light && shadowMap_.id;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowMap_.id : 0);
    glActiveTexture(GL_TEXTURE0);
    unsigned current = kFeatureSets;  // none yet
    const MeshProgram* prog = nullptr;
    for (size_t i = from; i < to; ++i) {
        const Batch& b = batches[i];
        unsigned features = (b.opaque ? kOpaque : 0) | (b.texture ? kTextured : 0) | (b.lit ? kLit : 0) |
                            (b.lit && shadows ? kShadows : 0) | (look_.fog ? kFog : 0);
        if (features != current) {
            current = features;
            prog = Program(features);
            if (prog) UseMeshProgram(*prog, pass);
        }
        if (prog) {
            if (b.twoSided)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
            glBindTexture(GL_TEXTURE_2D, b.texture);
            BindInstances(*b.mesh, offset);
            glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.instances.size()));
            ++drawCallsThisFrame_;
        }
        offset += b.instances.size();
    }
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
