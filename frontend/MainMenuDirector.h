#pragma once
// The main menu's controller: first-run marks, the terms consent that must be accepted before the
// menu is used, the occasional rating pop-up and the data-privacy panels. The consent tick is held
// on the checkbox only; "GDPRToggleStatus" is stored when Accept is pressed.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace tv {
class UIToggle;
class UIImageButton;
}  // namespace tv

class MainMenuDirector : public tv::Component {
    TV_COMPONENT(MainMenuDirector)
public:
    static inline thread_local tv::Ref<MainMenuDirector> mInstance;

    tv::Ref<tv::GameObject> MainMenuPanel;
    tv::Ref<tv::GameObject> RatingPopPanel;
    tv::Ref<tv::GameObject> RecommendPopPanel;
    tv::Ref<tv::GameObject> TermsPopPanel;
    tv::Ref<tv::UIToggle> acceptCheckbox;
    tv::Ref<tv::UIImageButton> acceptBtn;
    tv::Ref<tv::GameObject> privacyDataPanel;
    tv::Ref<tv::GameObject> gameDataPanel;
    // Stored as the consent version on acceptance when not empty.
    std::string gdprVersion;
    // The start-up decision is taken, or held back while the consent panel is open.
    bool isInit = false;

    void Awake() override;
    void Start() override { NeedPopGDPRCanvas(); }
    void OnDisable() override;

    void InitNewUserData();
    void NeedPopGDPRCanvas();
    void GDPROkBtnPressed();
    void StartToHandle();
    // Fetches the consent version named by the "PrivacyVersion" link; calls back with null on any
    // failure. No screen calls it.
    void GetGamePrivacyVersion(std::function<void(std::optional<std::string>)> callback);
    // The same from a given address (the build's link, or a test server).
    void GetGamePrivacyVersionFrom(std::string url, std::function<void(std::optional<std::string>)> callback);
    // The value under "Tolv1" of a privacy-version answer: at most 16 KB of a JSON object of texts,
    // the value at most 16 characters of [0-9A-Za-z._-]; otherwise null.
    static std::optional<std::string> ParsePrivacyVersion(std::string_view text);

    // Shows the menu itself and hides `panel` (or the reverse).
    void ShowMenuInsteadOf(tv::GameObject* panel, bool showMenu = true);
    // The accept button follows the checkbox.
    void SyncAcceptButton();
    static void Show(tv::GameObject* go, bool on) {
        if (go) go->SetActive(on);
    }

private:
    tv::Routine fetchPrivacyVersion(std::string url,
                                    std::function<void(std::optional<std::string>)> callback);
};
