#pragma once
// What the game sees of drawing: materials, mesh renderers, the directional light, 3D text and
// full-screen images. These are plain data in headless runs; the windowed client draws them.
#include <map>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Device.h"
#include "platform/core/Math.h"

namespace tv {

struct Material {
    std::string name;
    Color color = Color::White();
    std::string texture;  // PNG under assets/textures/ by name, without ".png"; empty for none
};
using MaterialPtr = std::shared_ptr<Material>;

// The device's shared materials by name, from assets/materials/NAME.json
// ({"color": [r, g, b, a], "texture": "name"}); an unknown name is a white material of that name.
class MaterialLibrary : public DeviceService {
public:
    explicit MaterialLibrary(Device& device) : device_(device) {}
    static MaterialLibrary& Of(Device& device) { return device.Service<MaterialLibrary>(); }
    MaterialPtr Get(const std::string& name);
    void OnSceneLoaded() override;
    size_t cachedCount() const { return materials_.size(); }

private:
    Device& device_;
    std::map<std::string, MaterialPtr> materials_;
};

class MeshRenderer : public Component {
    TV_COMPONENT(MeshRenderer)
public:
    std::string mesh = "box";  // a primitive shape or a mesh under assets/meshes/ (NAME.obj)
    bool lit = true;
    bool castShadows = true;  // into the sun's shadow map, where the scene's settings turn it on

    // The shared material, which other renderers may use too.
    MaterialPtr sharedMaterial() const;
    void SetSharedMaterial(MaterialPtr m);
    void SetMaterialName(const std::string& name);
    const std::string& materialName() const { return materialName_; }
    // This renderer's own copy, made from the shared material on first use, so that tinting one
    // object leaves its siblings alone.
    Material& material();
    bool hasMaterialInstance() const { return instance_ != nullptr; }
    // What is drawn: the instance once there is one, else the shared material.
    const Material& drawnMaterial() const;

private:
    std::string materialName_ = "Default";
    mutable MaterialPtr shared_;
    MaterialPtr instance_;
};

// The scene's directional light. It shines along its object's forward axis; `ambient` lights
// every lit surface from all sides. Without a light, surfaces show their plain colour.
class Light : public Component {
    TV_COMPONENT(Light)
public:
    Color color = Color::White();
    float intensity = 1;
    Color ambient{0.25f, 0.25f, 0.25f, 1};
};

// Text in the world, readable from a camera looking along the object's forward axis, centred on
// its object. `characterSize` is the height of one line in world units.
class TextMesh : public Component {
    TV_COMPONENT(TextMesh)
public:
    std::string text;
    Color color = Color::White();
    float characterSize = 0.5f;
    int fontSize = 48;  // pixels of the rasterised text
    std::string font;   // a font name as UILabel.font takes it; empty: DejaVu Sans
};

// A full-screen image over the 3D view (a red flash when hit); drawn while enabled.
class ScreenImage : public Component {
    TV_COMPONENT(ScreenImage)
public:
    Color color = Color::White();
    std::string texture;  // empty: a plain colour
};

// How a scene's frame looks beyond its objects: a sky behind them, distance fog, the sun's shadows
// and smoothed edges. One per scene (the first enabled one counts); a scene without one draws
// plain background colours without fog, shadows or multisampling. Headless runs keep it as data.
class RenderSettings : public Component {
    TV_COMPONENT(RenderSettings)
public:
    // A gradient from the horizon up to the zenith behind every perspective camera whose
    // background is opaque; below the horizon it stays at the horizon colour.
    bool sky = true;
    Color skyTop{0.20f, 0.40f, 0.78f, 1};
    Color skyHorizon{0.72f, 0.82f, 0.92f, 1};
    // Surfaces fade linearly into the fog colour between these distances from the camera; a fog
    // colour equal to the horizon's makes far walls melt into the sky.
    bool fog = false;
    Color fogColor{0.72f, 0.82f, 0.92f, 1};
    float fogStart = 30;
    float fogEnd = 150;
    // The scene's light casts shadows within shadowDistance of the main camera.
    bool shadows = true;
    int shadowResolution = 1024;   // texels per side of the shadow map, 256 to 4096
    float shadowDistance = 40;     // world units
    float shadowStrength = 0.8f;   // 1: shadowed surfaces keep only ambient light
    // Samples per pixel of the 3D view (1: none; 2, 4 or 8 smooth the edges); the UI above it is
    // drawn without. Off by default: Mesa's software renderer takes about three times as long
    // for a multisampled frame, which phones without a GPU budget cannot afford.
    int antiAliasing = 1;

    // The first enabled one among active objects of the current device, or null.
    static RenderSettings* Active();
};

void RegisterRenderComponents();

}  // namespace tv
