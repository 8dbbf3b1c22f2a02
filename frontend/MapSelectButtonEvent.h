#pragma once
// A button of the selection screens: the two single-player map buttons, the two-page guide, and
// the multiplayer selection's buttons, which it hands to its director.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"

class MapSelectButtonEvent : public tv::Component {
    TV_COMPONENT(MapSelectButtonEvent)
public:
    enum class ButtonName : int32_t {
        Nil = 0,
        FreeRun3 = 1,
        FreeRun4 = 2,
        Guide = 3,
        GuideBack = 4,
        GuidePre = 5,
        GuideNext = 6,
        ChoiceBack = 7,
        LocalChoice = 8,
        WorldWideChoice = 9,
        LocalBack = 10,
        WorldWideBack = 11,
        WWJoin = 12,
        WWCreate = 13,
        WWRoomListBack = 14,
        WWRoomCreateBack = 15,
        WWMapPre = 16,
        WWMapNext = 17,
        WWMaxNumAdd = 18,
        WWMaxNumSub = 19,
        WWStart = 20,
        LWFMapPre = 21,
        LWFMapNext = 22,
        LWFStart = 23,
        WWMaxTimeAdd = 24,
        WWMaxTimeSub = 25,
    };
    std::vector<std::string> mGuideTexture;  // the guide pages; page n is [n - 1]
    ButtonName buttonName = ButtonName::Nil;

    void OnClick();
    // The page number of a guide texture name: the number after its first "_"; 0 when it has none.
    static int GuidePage(const std::string& textureName);
    // The page shown after `prev` or next from `texture`; page 1 when the current one is unknown.
    static std::string TurnPage(const std::vector<std::string>& pages, const std::string& texture, bool next);

private:
    void LoadMap(const char* scene);
    void ShowGuide(bool on);
    void TurnGuide(bool next);
};
