#pragma once
// The drawing phase of the windowed client: every enabled camera by depth, the mesh renderers
// and 3D text it sees, full-screen images, then the layers above (UI toolkit, immediate GUI,
// developer overlay). It exists only on a device with a GL context current on its thread.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Device.h"
#include "platform/render/Gpu.h"
#include "platform/render/TextRaster.h"

namespace tv {

class Camera;
class Light;
class RenderSettings;

struct FrameStats {
    double frameMs = 0;  // wall time of the last whole frame (set by the client)
    int drawCalls = 0;   // GL draw calls of the last frame
    int renderers = 0;   // mesh renderers drawn (over all cameras)
    int shadowCasters = 0;  // renderers in the shadow map
    bool shadowRedrawn = false;  // false when the map of the frame before still held
    int samples = 1;        // samples per pixel of the 3D view
    size_t objects = 0;
    size_t components = 0;
};

class RenderService : public DeviceService {
public:
    explicit RenderService(Device& device);
    ~RenderService() override;
    static RenderService* Find(Device& device) { return device.FindService<RenderService>(); }

    // Layers drawn after the cameras and screen images, in the order added.
    using Layer = std::function<void(RenderService&)>;
    void AddLayer(std::string name, Layer layer);

    void OnDraw() override;
    // Frees every GL object while the context still exists; the service draws nothing afterwards.
    // The client calls it before its window goes, since the device outlives the window.
    void ReleaseGpu();
    void OnSceneLoaded() override;

    // Pixel size of the frame drawn (the device's screen size).
    int width() const { return device_.screenWidth(); }
    int height() const { return device_.screenHeight(); }

    // Textures under assets/textures/ by name (".png" added), and other PNG files by path.
    // A missing file is logged once and gives null.
    const GpuTexture* Texture(const std::string& name);
    const GpuTexture* TextureFile(const std::filesystem::path& file, bool smooth = true);
    const GpuMesh* Mesh(const std::string& name);

    // GPU meshes and textures the service holds now (text atlases excluded).
    size_t cachedMeshes() const { return meshes_.size(); }
    size_t cachedTextures() const { return textures_.size(); }

    QuadBatch& quads() { return *quads_; }
    TextRaster& text() { return *text_; }
    Device& device() { return device_; }
    FrameStats stats;
    void AddDrawCalls(int n) { drawCallsThisFrame_ += n; }

private:
    struct Instance {
        float model[16];
        float color[4];
        float uvRect[4];  // offset and size in the texture
        float nearest;    // distance from the eye to the bounds, for front-to-back order (not drawn)
    };
    struct Batch {
        const GpuMesh* mesh;
        GLuint texture;
        bool lit;
        bool twoSided;
        bool opaque;  // drawn without blending, before the sky and everything translucent
        std::vector<Instance> instances;
    };
    // The mesh shader is built for each set of features a batch needs, so that the software
    // rasteriser never runs (and masks off) the work of a feature that is off.
    static constexpr unsigned kOpaque = 1, kTextured = 2, kLit = 4, kShadows = 8, kFog = 16, kFeatureSets = 32;
    struct MeshProgram {
        GLuint id = 0;
        bool tried = false;
        GLint viewProj = -1, lightDir = -1, lightColor = -1, ambient = -1, eye = -1, fogColor = -1,
              fogRange = -1, lightViewProj = -1, shadowStrength = -1, shadowBias = -1;
    };
    // What every batch of one camera is drawn with.
    struct Pass {
        const float* viewProj;
        Vector3 eye;
        const Light* light;
    };
    // What the frame's settings ask of every camera.
    struct Look {
        bool sky = false, fog = false, shadows = false;
        Color skyTop, skyHorizon, fogColor;
        float fogStart = 0, fogEnd = 0, shadowStrength = 0;
    };
    void DrawCamera(Camera& cam);
    void DrawSky(Camera& cam, const Matrix4x4& viewProj);
    void DrawShadowMap(const RenderSettings& settings, Light& light);
    void DrawScreenImages();
    // Built on first use; null when it does not build.
    const MeshProgram* Program(unsigned features);
    void UseMeshProgram(const MeshProgram& prog, const Pass& pass);
    // Draws batches [from, to) whose instances start at `offset` in the uploaded buffer.
    void DrawBatches(const std::vector<Batch>& batches, size_t from, size_t to, size_t& offset, const Pass& pass);
    void UploadInstances(const std::vector<Batch>& batches);
    void BindInstances(const GpuMesh& mesh, size_t offset);
    // Binds a multisampled target for the 3D view; false where it cannot be had.
    bool BeginMultisample(int samples);
    void ResolveMultisample();
    void FreeMultisample();
    Device& device_;
    MeshProgram programs_[kFeatureSets];
    GLuint depthProgram_ = 0, skyProgram_ = 0, emptyVao_ = 0;
    GLint depthViewProjLoc_ = -1, skyInvViewProjLoc_ = -1, skyEyeLoc_ = -1, skyTopLoc_ = -1,
          skyHorizonLoc_ = -1;
    Look look_;
    GpuTexture shadowMap_;
    GLuint shadowFbo_ = 0;
    float lightViewProj_[16] = {};
    float shadowBias_ = 0;
    // What the shadow map was last drawn from: the sun's view and every caster's mesh and matrix.
    std::vector<unsigned char> shadowKey_;
    GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    int msaaWidth_ = 0, msaaHeight_ = 0, msaaSamples_ = 0;
    GLuint instanceVbo_ = 0;
    std::unique_ptr<QuadBatch> quads_;
    std::unique_ptr<TextRaster> text_;
    std::map<std::string, GpuMesh> meshes_;
    std::map<std::string, GpuTexture> textures_;
    std::set<std::string> missing_;
    std::vector<std::pair<std::string, Layer>> layers_;
    std::vector<Instance> uploads_;
    int drawCallsThisFrame_ = 0;
    bool released_ = false;
    int renderersThisFrame_ = 0;
};

// The renderer's view and projection conventions, shared with tests: column-major matrices for a
// left-handed camera looking along +Z, depth -1..1.
Matrix4x4 ViewMatrix(const Camera& cam);
Matrix4x4 ProjectionMatrix(const Camera& cam);

}  // namespace tv
