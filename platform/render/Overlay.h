#pragma once
// Dear ImGui in the windowed client: it draws the immediate-mode GUI phase's record every frame,
// and, toggled with F1, the developer overlay: the console, the scene tree, an inspector that
// shows and edits every registered field of the selected object, and frame statistics.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Device.h"
#include "platform/core/Object.h"
#include "platform/core/Result.h"

union SDL_Event;
struct ImGuiContext;

namespace tv {

class Component;
class Console;
struct FieldInfo;
class GameObject;
class RenderService;
class Window;

class DevOverlay {
public:
    DevOverlay(Device& device, Window& window, RenderService& render);
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    // F1 toggles the overlay; while it shows, ImGui takes the mouse and keys it wants.
    bool Handle(const SDL_Event& e);
    // The render layer: the GUI record, then the overlay when shown.
    void Draw();

    bool visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }
    void Select(GameObject* go);
    GameObject* selected() const { return selected_.get(); }
    // Runs a console line as the overlay's console does; its output joins the console's history.
    void RunCommand(const std::string& line);
    const std::vector<std::string>& history() const { return history_; }
    // What the inspector does with an edited value: a write through the field registry, with
    // object references resolved by path. A failed write is logged and changes nothing.
    Result<void> WriteField(Component& c, const FieldInfo& f, const nlohmann::json& value);

private:
    void DrawGuiRecord();
    void DrawConsole();
    void DrawTree();
    void DrawTreeNode(GameObject* go);
    void DrawInspector();
    void DrawStats();

    Device& device_;
    Window& window_;
    RenderService& render_;
    ImGuiContext* context_ = nullptr;
    std::ostringstream consoleOut_;
    std::unique_ptr<Console> console_;
    std::vector<std::string> history_;
    std::string input_;
    Ref<GameObject> selected_;
    bool visible_ = false;
    bool ready_ = false;
};

}  // namespace tv
