/*
 * Turns a tap on a selection-screen button into its action, chosen by the button's configured
 * value. Map and guide buttons are handled here, on scene objects found by name; the others go to
 * the current MultiplayerSelectDirector and do nothing while there is none. Guide paging keeps no
 * counter: the current page is read back from the name of the texture on show, so those names must
 * carry their page number.
 */
#include "frontend/MapSelectButtonEvent.h"

#include "frontend/MultiplayerSelectDirector.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Text.h"
#include "platform/ui/Widgets.h"

TV_DEFINE_COMPONENT(MapSelectButtonEvent)
void MapSelectButtonEvent::Describe(tv::TypeBuilder<MapSelectButtonEvent>& t) {
    t.Field("mGuideTexture", &MapSelectButtonEvent::mGuideTexture)
        .Field("buttonName", &MapSelectButtonEvent::buttonName)
        .Method("OnClick", &MapSelectButtonEvent::OnClick);
}

// Everything after the first underscore goes to the parser, so "a_2" gives 2 while "a_b_2" offers
// it "b_2". The 0 for a failed parse lies outside the page range, which TurnPage takes as unknown.
int MapSelectButtonEvent::GuidePage(const std::string& textureName) {
    size_t us = textureName.find('_');
    if (us == std::string::npos) return 0;
    auto n = tv::ParseInt32(std::string_view(textureName).substr(us + 1));
    return n ? *n : 0;
}

std::string MapSelectButtonEvent::TurnPage(const std::vector<std::string>& pages, const std::string& texture,
                                           bool next) {
    if (pages.empty()) return texture;
    const int count = static_cast<int>(pages.size());
    const int g = GuidePage(texture);
    // Must come before the indexing below, which relies on g being from 1 to count.
    if (g < 1 || g > count || count < 2) return pages[0];
    // Page g sits at index g - 1, so index g is already the next page. With two pages, page 1
    // leads to pages[1] and page 2 wraps to pages[0].
    if (next) return pages[g == count ? 0 : g];
    // The page before g is at g - 2: page 2 leads to pages[0], and page 1 wraps to the last page
    // instead of reaching index -1.
    return pages[g == 1 ? count - 1 : g - 2];
}

void MapSelectButtonEvent::LoadMap(const char* scene) {
    // The label is optional; the scene is loaded even when none is found.
    if (tv::GameObject* go = tv::Find("LoadingLabel"))
        if (auto* l = go->GetComponent<tv::UILabel>()) l->SetText("LOADING...");
    tv::LoadScene(scene);
}

void MapSelectButtonEvent::ShowGuide(bool on) {
    tv::GameObject* guide = tv::Find("Panel(Guide)");
    tv::GameObject* select = tv::Find("Panel(Select)");
    // Only the panel component is switched, not the object, and z moves to -1 when shown or 1 when
    // hidden while x and y stay. A missing panel does not stop the other from being placed.
    auto place = [](tv::GameObject* go, bool shown) {
        if (!go) return;
        if (auto* p = go->GetComponent<tv::UIPanel>()) p->SetEnabled(shown);
        tv::Vector3 pos = go->transform()->position();
        pos.z = shown ? -1.0f : 1.0f;
        go->transform()->SetPosition(pos);
    };
    place(guide, on);
    place(select, !on);
}

void MapSelectButtonEvent::TurnGuide(bool next) {
    tv::GameObject* go = tv::Find("GuideTexture");
    auto* tex = go ? go->GetComponent<tv::UITexture>() : nullptr;
    if (!tex || mGuideTexture.empty()) return;
    // The name set here is what the next turn reads to find its page.
    tex->SetMainTexture(TurnPage(mGuideTexture, tex->mainTexture(), next));
    tex->MarkAsChanged();
}

void MapSelectButtonEvent::OnClick() {
    if (!enabled()) return;
    switch (buttonName) {
        case ButtonName::FreeRun3:
            return LoadMap("FreeRun3");
        case ButtonName::FreeRun4:
            return LoadMap("FreeRun4");
        case ButtonName::Guide:
            return ShowGuide(true);
        case ButtonName::GuideBack:
            return ShowGuide(false);
        case ButtonName::GuidePre:
            return TurnGuide(false);
        case ButtonName::GuideNext:
            return TurnGuide(true);
        default:
            break;
    }
    // Looked up on each tap, because the director clears this reference when it is disabled or
    // destroyed. The cases above have already returned, so they work without a director.
    MultiplayerSelectDirector* d = MultiplayerSelectDirector::mInstance.get();
    if (!d) return;
    using W = MSD_SubSceneInWorldWide;
    switch (buttonName) {
        case ButtonName::ChoiceBack:
            d->ChoiceBack();
            break;
        case ButtonName::LocalChoice:
            d->ToSubScene(static_cast<int>(MSD_SubScene::Local));
            break;
        case ButtonName::WorldWideChoice:
            d->ToSubScene(static_cast<int>(MSD_SubScene::WorldWide));
            break;
        case ButtonName::LocalBack:
            d->LocalBack();
            break;
        case ButtonName::WorldWideBack:
            d->WorldwideBack();
            break;
        case ButtonName::WWCreate:
            d->ToSubSceneInWorldWide(static_cast<int>(W::RoomCreate));
            break;
        case ButtonName::WWRoomCreateBack:
            d->ToSubSceneInWorldWide(static_cast<int>(W::RoomChoice));
            break;
        case ButtonName::WWMapPre:
            d->ToWWPreMap();
            break;
        case ButtonName::WWMapNext:
            d->ToWWNextMap();
            break;
        case ButtonName::WWMaxNumAdd:
            d->WWMaxPlayersAdd();
            break;
        case ButtonName::WWMaxNumSub:
            d->WWMaxPlayersSub();
            break;
        case ButtonName::WWStart:
            d->WWCreateRoomNStart();
            break;
        case ButtonName::LWFMapPre:
            d->ToLWFPreMap();
            break;
        case ButtonName::LWFMapNext:
            d->ToLWFNextMap();
            break;
        case ButtonName::LWFStart:
            d->LWFStart();
            break;
        case ButtonName::WWMaxTimeAdd:
            d->WWMaxTimeAdd();
            break;
        case ButtonName::WWMaxTimeSub:
            d->WWMaxTimeSub();
            break;
        default:
            break;  // Nil, WWJoin and WWRoomListBack do nothing
    }
}
