#pragma once
// Scenes and templates: JSON files under the assets folder. assets/scenes/index.json lists the
// scenes in build order (the index a reload uses) and names aliases; assets/templates/NAME.json
// holds one object tree each.
//
// An object:   {"name": "Door", "tag": "Door", "layer": 15, "active": true,
//               "position": [0, 1, 0], "euler": [0, 90, 0] | "rotation": [x, y, z, w], "scale": [1, 1, 1],
//               "components": [{"type": "CRDoor", "enabled": true, "m_DoorID": 3, "target": {"ref": "A/B"}}],
//               "children": [ ... ]}
// An instance: {"template": "Robber", "name": "...", "position": ..., "set": {"Child/Path:CRRobber.field": value}}
// References are paths from the scene's roots (or, inside a template, from the template's root,
// "." being the root itself).
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace tv {

class Device;
class GameObject;
class Transform;

class Template {
public:
    std::string name;
    std::filesystem::path file;
    nlohmann::json root;
};
using TemplateRef = std::shared_ptr<const Template>;

// "A/B/C" among active objects, else from a root through inactive children too.
GameObject* FindObjectIncludingInactive(Device& device, std::string_view path);

class SceneManager {
public:
    explicit SceneManager(Device& device);
    ~SceneManager();

    const std::filesystem::path& assetsDir() const { return assetsDir_; }
    // Reads assets/scenes/index.json; called on first need.
    Result<void> LoadIndex();
    const std::vector<std::string>& sceneNames();
    int IndexOf(std::string_view name);
    // Follows aliases ("a name that loads another scene").
    std::string Resolve(std::string_view name);

    // Requests take effect at the end of the frame; the last request of a frame wins.
    // An unknown or empty name loads nothing.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    // Loads at once (outside a frame: start-up, the console). On error the running scene stays.
    Result<void> LoadSceneNow(std::string_view name);
    // Builds a scene from JSON text; `origin` names it in errors.
    Result<void> LoadSceneFromJson(const std::string& sceneName, const nlohmann::json& scene,
                                   const std::string& origin);
    bool hasPendingLoad() const { return pending_.has_value(); }
    void ProcessPendingLoad();

    const std::string& currentName() const { return currentName_; }
    int currentIndex() const { return currentIndex_; }
    // Loads performed so far.
    int loadCount() const { return loadCount_; }

    Result<TemplateRef> LoadTemplate(const std::string& name);
    // Templates parsed from text in code (tests, tools).
    TemplateRef AddTemplate(const std::string& name, nlohmann::json root);

    // Creation from a template. The clone is named after the template with "(Clone)"; its creation
    // and enable hooks run inside the call, its first-frame hook after the caller has returned.
    GameObject* Instantiate(const TemplateRef& t, Transform* parent = nullptr);
    GameObject* Instantiate(const TemplateRef& t, Vector3 position, const Quaternion& rotation,
                            Transform* parent = nullptr);
    // A copy of a live object and its children, through the field registry.
    GameObject* Instantiate(GameObject* original, Vector3 position, const Quaternion& rotation,
                            Transform* parent = nullptr);
    GameObject* Instantiate(GameObject* original);

private:
    class Builder;
    Result<nlohmann::json> ReadJson(const std::filesystem::path& file);
    GameObject* Spawn(const nlohmann::json& root, const std::string& name, const std::string& origin,
                      Transform* parent, const std::optional<Vector3>& pos, const std::optional<Quaternion>& rot,
                      const std::string& templateName);

    Device& device_;
    std::filesystem::path assetsDir_;
    bool indexLoaded_ = false;
    std::vector<std::string> scenes_;
    std::map<std::string, std::string, std::less<>> aliases_;
    std::map<std::string, TemplateRef, std::less<>> templates_;
    std::optional<std::string> pending_;
    std::string currentName_;
    int currentIndex_ = -1;
    int loadCount_ = 0;
};

}  // namespace tv
