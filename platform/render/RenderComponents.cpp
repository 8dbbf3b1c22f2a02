#include "platform/render/RenderComponents.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"

namespace tv {

MaterialPtr MaterialLibrary::Get(const std::string& name) {
    if (auto it = materials_.find(name); it != materials_.end()) return it->second;
    auto m = std::make_shared<Material>();
    m->name = name;
    std::filesystem::path file = device_.scenes().assetsDir() / "materials" / (name + ".json");
    if (std::ifstream in(file); in) {
        std::stringstream text;
        text << in.rdbuf();
        json j = json::parse(text.str(), nullptr, false);
        struct NoRefs : LoadContext {
            void DeferObjectRef(const json&, std::function<void(GameObject*)>) override {}
            Result<std::shared_ptr<const Template>> LoadTemplate(const std::string&) override {
                return Fail("no templates in materials");
            }
        } ctx;
        bool ok = j.is_object();
        if (ok && j.contains("color")) ok = FieldTraits<Color>::FromJson(m->color, j["color"], ctx).ok();
        if (ok && j.contains("texture"))
            ok = FieldTraits<std::string>::FromJson(m->texture, j["texture"], ctx).ok();
        if (!ok)
            device_.log().Warning("material " + file.filename().string() + ": not a valid material file");
    }
    materials_[name] = m;
    return m;
}

void MaterialLibrary::OnSceneLoaded() {
    // Materials no renderer holds any more are read again when asked for; the ones still held stay
    // shared, so a tint of a kept object's material still reaches the new scene's users of it.
    for (auto it = materials_.begin(); it != materials_.end();)
        it = it->second.use_count() == 1 ? materials_.erase(it) : std::next(it);
}

TV_DEFINE_COMPONENT(MeshRenderer)

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
    t.Field("mesh", &MeshRenderer::mesh)
        .Field("lit", &MeshRenderer::lit)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Property<std::string>(
            "material", [](const MeshRenderer& r) { return r.materialName_; },
            [](MeshRenderer& r, const std::string& v) { r.SetMaterialName(v); })
        .Property<Color>(
            "color", [](const MeshRenderer& r) { return r.drawnMaterial().color; },
            [](MeshRenderer& r, const Color& c) { r.material().color = c; })
        .Property<std::string>(
            "texture", [](const MeshRenderer& r) { return r.drawnMaterial().texture; },
            [](MeshRenderer& r, const std::string& v) { r.material().texture = v; });
}

MaterialPtr MeshRenderer::sharedMaterial() const {
    if (!shared_) shared_ = MaterialLibrary::Of(Device::Current()).Get(materialName_);
    return shared_;
}

void MeshRenderer::SetSharedMaterial(MaterialPtr m) {
    if (!m) return;
    shared_ = std::move(m);
    materialName_ = shared_->name;
    instance_.reset();
}

void MeshRenderer::SetMaterialName(const std::string& name) {
    materialName_ = name;
    shared_.reset();
    instance_.reset();
}

Material& MeshRenderer::material() {
    if (!instance_) {
        instance_ = std::make_shared<Material>(*sharedMaterial());
        instance_->name += " (Instance)";
    }
    return *instance_;
}

const Material& MeshRenderer::drawnMaterial() const {
    return instance_ ? *instance_ : *sharedMaterial();
}

TV_DEFINE_COMPONENT(Light)

void Light::Describe(TypeBuilder<Light>& t) {
    t.Field("color", &Light::color).Field("intensity", &Light::intensity).Field("ambient", &Light::ambient);
}

TV_DEFINE_COMPONENT(TextMesh)

void TextMesh::Describe(TypeBuilder<TextMesh>& t) {
    t.Field("text", &TextMesh::text)
        .Field("color", &TextMesh::color)
        .Field("characterSize", &TextMesh::characterSize)
        .Field("fontSize", &TextMesh::fontSize)
        .Field("font", &TextMesh::font);
}

TV_DEFINE_COMPONENT(ScreenImage)

void ScreenImage::Describe(TypeBuilder<ScreenImage>& t) {
    t.Field("color", &ScreenImage::color).Field("texture", &ScreenImage::texture);
}

TV_DEFINE_COMPONENT(RenderSettings)

void RenderSettings::Describe(TypeBuilder<RenderSettings>& t) {
    t.Field("sky", &RenderSettings::sky)
        .Field("skyTop", &RenderSettings::skyTop)
        .Field("skyHorizon", &RenderSettings::skyHorizon)
        .Field("fog", &RenderSettings::fog)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogStart", &RenderSettings::fogStart)
        .Field("fogEnd", &RenderSettings::fogEnd)
        .Field("shadows", &RenderSettings::shadows)
        .Field("shadowResolution", &RenderSettings::shadowResolution)
        .Field("shadowDistance", &RenderSettings::shadowDistance)
        .Field("shadowStrength", &RenderSettings::shadowStrength)
        .Field("antiAliasing", &RenderSettings::antiAliasing);
}

RenderSettings* RenderSettings::Active() {
    for (RenderSettings* s : Device::Current().world().FindObjectsOfType<RenderSettings>())
        if (s->enabled()) return s;
    return nullptr;
}

void RegisterRenderComponents() {
    RegisterComponent<MeshRenderer>();
    RegisterComponent<Light>();
    RegisterComponent<TextMesh>();
    RegisterComponent<ScreenImage>();
    RegisterComponent<RenderSettings>();
}

}  // namespace tv
