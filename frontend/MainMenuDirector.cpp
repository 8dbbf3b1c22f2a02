/*
 * Decides which panel the main menu opens with. Awake settles the first-run marks, then Start
 * looks for stored consent: with it, StartToHandle picks the menu or the rating pop-up; without
 * it, the terms panel opens and GDPROkBtnPressed later leads to the same choice. isInit ties these
 * steps together, as StartToHandle does nothing while it is set. Apart from that flow, a coroutine
 * fetches a privacy version, has it checked and hands the result to a callback.
 */
#include "frontend/MainMenuDirector.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/ui/Widgets.h"
#include "platform/web/TextMap.h"
#include "platform/web/Web.h"
#include "profile/UserData.h"

namespace {
// Limits both the download and the parser, since ParsePrivacyVersion can also be called directly
// with text from elsewhere.
constexpr size_t kMaxVersionAnswer = 16 * 1024;
constexpr size_t kMaxVersionLength = 16;

// Accepts "1.0_b-2" but refuses "1.0 b" for its space. The ranges are spelled out, so the locale
// has no say in what counts as a letter.
bool IsVersionText(const std::string& v) {
    if (v.empty() || v.size() > kMaxVersionLength) return false;
    for (char c : v) {
        bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' ||
                  c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}
}  // namespace

TV_DEFINE_COMPONENT(MainMenuDirector)
void MainMenuDirector::Describe(tv::TypeBuilder<MainMenuDirector>& t) {
    t.Field("MainMenuPanel", &MainMenuDirector::MainMenuPanel)
        .Field("RatingPopPanel", &MainMenuDirector::RatingPopPanel)
        .Field("RecommendPopPanel", &MainMenuDirector::RecommendPopPanel)
        .Field("TermsPopPanel", &MainMenuDirector::TermsPopPanel)
        .Field("acceptCheckbox", &MainMenuDirector::acceptCheckbox)
        .Field("acceptBtn", &MainMenuDirector::acceptBtn)
        .Field("privacyDataPanel", &MainMenuDirector::privacyDataPanel)
        .Field("gameDataPanel", &MainMenuDirector::gameDataPanel)
        .Field("gdprVersion", &MainMenuDirector::gdprVersion)
        .Field("isInit", &MainMenuDirector::isInit)
        .Method("InitNewUserData", &MainMenuDirector::InitNewUserData)
        .Method("NeedPopGDPRCanvas", &MainMenuDirector::NeedPopGDPRCanvas)
        .Method("GDPROkBtnPressed", &MainMenuDirector::GDPROkBtnPressed)
        .Method("StartToHandle", &MainMenuDirector::StartToHandle);
}

void MainMenuDirector::Awake() {
    mInstance = this;
    InitNewUserData();
}

void MainMenuDirector::OnDisable() {
    // Clears the shared reference only while it still points here, so a director that has since
    // taken over stays registered.
    if (mInstance == this) mInstance = nullptr;
}

void MainMenuDirector::InitNewUserData() {
    // The first-use question comes before SetIsFirstUseApp at the end, so that call cannot affect
    // the answer within this run.
    if (UserDataController::IsFirstUseApp()) {
        UserDataController::SetOldUser(false);
    } else if (UserDataController::GetOldUser()) {
        // Players from before adverts keep playing without them.
        UserDataController::SetAdMob(0);
    }
    UserDataController::SetIsFirstUseApp();
}

void MainMenuDirector::NeedPopGDPRCanvas() {
    if (UserDataController::GetGDPRToggleStatus()) {
        StartToHandle();
        return;
    }
    // Set before the terms panel shows, so a call to StartToHandle cannot bring up the menu behind
    // it.
    isInit = true;
    if (acceptCheckbox) acceptCheckbox->SetValue(false);
    if (tv::UIImageButton* b = acceptBtn.get()) b->SetIsEnabled(false);
    Show(MainMenuPanel.get(), false);
    Show(TermsPopPanel.get(), true);
}

void MainMenuDirector::SyncAcceptButton() {
    if (tv::UIImageButton* b = acceptBtn.get()) b->SetIsEnabled(acceptCheckbox && acceptCheckbox->value());
}

void MainMenuDirector::GDPROkBtnPressed() {
    // Only a ticked box accepts, whoever calls.
    if (acceptCheckbox && !acceptCheckbox->value()) return;
    // Must be cleared before StartToHandle below, which would otherwise return at once and leave
    // no panel open.
    isInit = false;
    UserDataController::SetGDPRToggleStatus(1);
    // An empty version writes nothing, so whatever version was stored before stays.
    if (!gdprVersion.empty()) UserDataController::SetGDPRVersion(gdprVersion);
    Show(TermsPopPanel.get(), false);
    StartToHandle();
}

void MainMenuDirector::StartToHandle() {
    if (isInit) return;
    isInit = true;
    Show(RecommendPopPanel.get(), false);
    // One draw in four can lead to the rating pop-up, and then only from ten logins on and while
    // no rating is recorded. The draw is made whether or not the other conditions hold.
    int r = tv::GameRandom().RangeInclusive(1, 4);
    bool rate =
        r == 1 && UserDataController::GetLoginCount() >= 10 && !UserDataController::HasRatedInAppstore();
    Show(RatingPopPanel.get(), rate);
    // The pop-up takes the menu's place, so exactly one of the two is switched on.
    Show(MainMenuPanel.get(), !rate);
}

void MainMenuDirector::ShowMenuInsteadOf(tv::GameObject* panel, bool showMenu) {
    Show(MainMenuPanel.get(), showMenu);
    Show(panel, !showMenu);
}

// Size is checked before parsing, so an oversized text never reaches the reader. An unreadable
// map, a missing key and a malformed value all end in null; the last also logs an error.
std::optional<std::string> MainMenuDirector::ParsePrivacyVersion(std::string_view text) {
    if (text.empty() || text.size() > kMaxVersionAnswer) {
        tv::LogError("MainMenuDirector: privacy version answer is empty or too long");
        return std::nullopt;
    }
    auto map = tv::web::ReadTextMap(text);
    if (!map) return std::nullopt;
    auto it = map->find("Tolv1");
    if (it == map->end()) return std::nullopt;
    if (!IsVersionText(it->second)) {
        tv::LogError("MainMenuDirector: privacy version is not a version text");
        return std::nullopt;
    }
    return it->second;
}

void MainMenuDirector::GetGamePrivacyVersion(std::function<void(std::optional<std::string>)> callback) {
    GetGamePrivacyVersionFrom(std::string(tv::web::Link("PrivacyVersion")), std::move(callback));
}

// Address and callback are taken by value and moved into the coroutine, which needs them after
// this call has returned.
void MainMenuDirector::GetGamePrivacyVersionFrom(std::string url,
                                                 std::function<void(std::optional<std::string>)> callback) {
    StartCoroutine(fetchPrivacyVersion(std::move(url), std::move(callback)), "fetchPrivacyVersion");
}

tv::Routine MainMenuDirector::fetchPrivacyVersion(std::string url,
                                                  std::function<void(std::optional<std::string>)> callback) {
    tv::web::FetchOptions o;
    o.maxBytes = kMaxVersionAnswer;
    auto req = tv::web::WebService::Of(tv::Device::Current()).FetchText(std::move(url), o);
    co_await tv::web::Await(req);
    // An empty body is treated like a failed request. Each way out calls the callback at most
    // once, and an empty callback is skipped because calling one would throw.
    if (!req->text() || req->text()->empty()) {
        tv::LogError("MainMenuDirector: privacy version fetch failed: " + req->error());
        if (callback) callback(std::nullopt);
        co_return;
    }
    if (callback) callback(ParsePrivacyVersion(*req->text()));
}
