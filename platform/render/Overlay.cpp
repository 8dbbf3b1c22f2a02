#include "platform/render/Overlay.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include "platform/core/Console.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/render/RenderService.h"
#include "platform/render/Window.h"
#include "platform/ui/Gui.h"

namespace tv {

namespace {

ImU32 ToImColor(const Color& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// The text placed in a rectangle by a GUI style's alignment.
ImVec2 Aligned(const Rect& r, ImVec2 size, TextAnchor a) {
    int i = static_cast<int>(a);
    float fx = (i % 3) * 0.5f, fy = (i / 3) * 0.5f;
    return {r.x + (r.width - size.x) * fx, r.y + (r.height - size.y) * fy};
}

bool EditFloats(const char* label, json& j, size_t n) {
    float f[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < n && i < j.size(); ++i) f[i] = j[i].is_number() ? j[i].get<float>() : 0;
    bool changed = n == 2   ? ImGui::DragFloat2(label, f, 0.05f)
                   : n == 3 ? ImGui::DragFloat3(label, f, 0.05f)
                            : ImGui::DragFloat4(label, f, 0.01f);
    if (changed) {
        j = json::array();
        for (size_t i = 0; i < n; ++i) j.push_back(f[i]);
    }
    return changed;
}

// One field through the registry: shown by its type, written back when edited.
bool EditField(const FieldInfo& f, json& j) {
    const char* label = f.name.c_str();
    const std::string& t = f.typeName;
    if (t == "bool" && j.is_boolean()) {
        bool v = j.get<bool>();
        if (ImGui::Checkbox(label, &v)) return j = v, true;
    } else if ((t == "int" || t == "enum") && j.is_number_integer()) {
        int v = j.get<int>();
        if (ImGui::InputInt(label, &v)) return j = v, true;
    } else if (t == "float" && j.is_number()) {
        float v = j.get<float>();
        if (ImGui::DragFloat(label, &v, 0.05f)) return j = v, true;
    } else if (t == "string" && j.is_string()) {
        std::string v = j.get<std::string>();
        if (ImGui::InputText(label, &v, ImGuiInputTextFlags_EnterReturnsTrue)) return j = v, true;
    } else if (t == "Vector2" && j.is_array()) {
        return EditFloats(label, j, 2);
    } else if ((t == "Vector3") && j.is_array()) {
        return EditFloats(label, j, 3);
    } else if (t == "Quaternion" && j.is_array()) {
        return EditFloats(label, j, 4);
    } else if (t == "Color" && j.is_array() && j.size() == 4) {
        float c[4];
        for (int i = 0; i < 4; ++i) c[i] = j[i].is_number() ? j[i].get<float>() : 0;
        if (ImGui::ColorEdit4(label, c)) return j = json::array({c[0], c[1], c[2], c[3]}), true;
    } else {
        // References, lists and records: their JSON, as scene files hold them.
        std::string text = j.dump();
        if (ImGui::InputText(label, &text, ImGuiInputTextFlags_EnterReturnsTrue)) {
            json parsed = json::parse(text, nullptr, false);
            if (!parsed.is_discarded()) return j = parsed, true;
        }
    }
    return false;
}

}  // namespace

DevOverlay::DevOverlay(Device& device, Window& window, RenderService& render)
    : device_(device), window_(window), render_(render) {
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini wherever the game was started
    ImGui::StyleColorsDark();
    ready_ = ImGui_ImplSDL2_InitForOpenGL(window.sdl(), window.glContext()) &&
             ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!ready_) device_.log().Warning("overlay: Dear ImGui could not start; the developer overlay is off");
    console_ = std::make_unique<Console>(device_, consoleOut_);
}

DevOverlay::~DevOverlay() {
    ImGui::SetCurrentContext(context_);
    if (ready_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext(context_);
}

bool DevOverlay::Handle(const SDL_Event& e) {
    if (!ready_) return false;
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && !e.key.repeat) {
        visible_ = !visible_;
        return true;
    }
    ImGui::SetCurrentContext(context_);
    ImGui_ImplSDL2_ProcessEvent(&e);
    if (!visible_) return false;
    const ImGuiIO& io = ImGui::GetIO();
    bool mouse = e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
                 e.type == SDL_MOUSEWHEEL;
    bool keys = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT;
    return (mouse && io.WantCaptureMouse) || (keys && io.WantCaptureKeyboard);
}

Result<void> DevOverlay::WriteField(Component& c, const FieldInfo& f, const json& value) {
    LiveLoadContext ctx(device_);
    auto r = f.set(c, value, ctx);
    if (!r) device_.log().Warning("inspector: " + c.Type().name + "." + f.name + ": " + r.error());
    return r;
}

void DevOverlay::Select(GameObject* go) {
    selected_ = Ref<GameObject>(go);
}

void DevOverlay::RunCommand(const std::string& line) {
    history_.push_back("> " + line);
    consoleOut_.str({});
    auto r = console_->Execute(line);
    std::istringstream out(consoleOut_.str());
    for (std::string l; std::getline(out, l);) history_.push_back(l);
    if (!r) history_.push_back("error: " + r.error());
    if (history_.size() > 500) history_.erase(history_.begin(), history_.begin() + 100);
}

void DevOverlay::Draw() {
    if (!ready_) return;
    ImGui::SetCurrentContext(context_);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    DrawGuiRecord();
    if (visible_) {
        DrawStats();
        DrawTree();
        DrawInspector();
        DrawConsole();
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    render_.AddDrawCalls(ImGui::GetDrawData()->CmdListsCount);
}

void DevOverlay::DrawGuiRecord() {
    auto* rec = device_.FindService<GUIRecorder>();
    if (!rec) return;
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    ImFont* font = ImGui::GetFont();
    // The GUI record and ImGui both count from the top left in window units.
    float scale = static_cast<float>(window_.width()) / std::max(1.0f, ImGui::GetIO().DisplaySize.x);
    for (const GUICommand& c : rec->commands()) {
        Rect r{c.rect.x / scale, c.rect.y / scale, c.rect.width / scale, c.rect.height / scale};
        ImVec2 a(r.x, r.y), b(r.x + r.width, r.y + r.height);
        float size = c.style.fontSize > 0 ? static_cast<float>(c.style.fontSize) : ImGui::GetFontSize();
        ImU32 col = ToImColor(c.color);
        if (c.kind == GUICommand::Texture) {
            if (const GpuTexture* t = render_.Texture(c.text))
                dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(t->id)), a, b, ImVec2(0, 0),
                             ImVec2(1, 1), col);
            continue;
        }
        TextAnchor anchor = c.style.alignment;
        if (c.kind == GUICommand::Box || c.kind == GUICommand::Button) {
            // A style's background texture replaces the plain box.
            if (const GpuTexture* bg = render_.Texture(c.style.background))
                dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(bg->id)), a, b);
            else
                dl->AddRectFilled(
                    a, b,
                    c.kind == GUICommand::Button ? IM_COL32(70, 80, 100, 230) : IM_COL32(30, 30, 30, 160), 4);
            if (anchor == TextAnchor::UpperLeft) anchor = TextAnchor::MiddleCenter;
        }
        if (!c.text.empty()) {
            ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0, c.text.c_str());
            dl->AddText(font, size, Aligned(r, ts, anchor), col, c.text.c_str());
        }
    }
}

void DevOverlay::DrawStats() {
    const FrameStats& s = render_.stats;
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::Begin("Frame");
    ImGui::Text("frame %.2f ms of %.2f ms", s.frameMs, 1000.0 / device_.options().fps);
    ImGui::Text("draw calls %d", s.drawCalls);
    ImGui::Text("renderers %d", s.renderers);
    ImGui::Text("objects %zu, components %zu", s.objects, s.components);
    ImGui::Text("scene '%s', frame %lld", device_.scenes().currentName().c_str(),
                static_cast<long long>(device_.time().frameCount()));
    ImGui::End();
}

void DevOverlay::DrawTreeNode(GameObject* go) {
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (go->transform()->childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected_.get() == go) flags |= ImGuiTreeNodeFlags_Selected;
    if (!go->activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(140, 140, 140, 255));
    bool open = ImGui::TreeNodeEx(go, flags, "%s", go->name().c_str());
    if (!go->activeInHierarchy()) ImGui::PopStyleColor();
    if (ImGui::IsItemClicked()) Select(go);
    if (open) {
        for (Transform* ch : go->transform()->children()) DrawTreeNode(ch->gameObject());
        ImGui::TreePop();
    }
}

void DevOverlay::DrawTree() {
    ImGui::SetNextWindowPos(ImVec2(10, 130), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(260, 360), ImGuiCond_FirstUseEver);
    ImGui::Begin("Scene");
    for (GameObject* root : device_.world().Roots()) DrawTreeNode(root);
    ImGui::End();
}

void DevOverlay::DrawInspector() {
    ImGui::SetNextWindowPos(ImVec2(280, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(360, 480), ImGuiCond_FirstUseEver);
    ImGui::Begin("Inspector");
    GameObject* go = selected_.get();
    if (!go) {
        ImGui::TextUnformatted("Select an object in the scene tree.");
        ImGui::End();
        return;
    }
    bool active = go->activeSelf();
    if (ImGui::Checkbox("active", &active)) go->SetActive(active);
    ImGui::SameLine();
    ImGui::Text("%s  tag %s  layer %d", go->name().c_str(), go->tag().c_str(), go->layer());
    Transform* t = go->transform();
    Vector3 p = t->localPosition(), e = t->localEulerAngles(), s = t->localScale();
    if (ImGui::DragFloat3("position", &p.x, 0.05f)) t->SetLocalPosition(p);
    if (ImGui::DragFloat3("rotation", &e.x, 0.5f)) t->SetLocalEulerAngles(e);
    if (ImGui::DragFloat3("scale", &s.x, 0.02f)) t->SetLocalScale(s);
    int index = 0;
    for (const auto& c : go->components()) {
        if (c->destroyRequested()) continue;
        ImGui::PushID(index++);
        const TypeInfo& type = c->Type();
        if (ImGui::CollapsingHeader(type.name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            bool enabled = c->enabled();
            if (ImGui::Checkbox("enabled", &enabled)) c->SetEnabled(enabled);
            for (const FieldInfo* f : type.AllFields()) {
                json j = f->get(*c);
                if (EditField(*f, j)) WriteField(*c, *f, j);
            }
        }
        ImGui::PopID();
    }
    ImGui::End();
}

void DevOverlay::DrawConsole() {
    ImGui::SetNextWindowPos(ImVec2(10, 500), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(630, 200), ImGuiCond_FirstUseEver);
    ImGui::Begin("Console");
    ImGui::BeginChild("history", ImVec2(0, -ImGui::GetFrameHeightWithSpacing()));
    for (const std::string& l : history_) ImGui::TextUnformatted(l.c_str());
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
    if (ImGui::InputText("##line", &input_, ImGuiInputTextFlags_EnterReturnsTrue)) {
        if (!input_.empty()) RunCommand(input_);
        input_.clear();
        ImGui::SetKeyboardFocusHere(-1);
    }
    ImGui::End();
}

}  // namespace tv
