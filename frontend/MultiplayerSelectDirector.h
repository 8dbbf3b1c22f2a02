#pragma once
// The multiplayer selection ("LocalMultiplayerSelect" and "MultiplayerSelect"): the choice of local
// or worldwide play, the local map choice, the worldwide room browser with room creation, and a
// loading screen. Room answers count only while a request is pending: a late one after the time-out
// does nothing. Only maps of our allow-list are joined or created.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/net/protocol/Protocol.h"

namespace tv {
class UILabel;
class UITexture;
class TweenAlpha;
namespace net {
struct ClientEvent;
}
}  // namespace tv
class ZarnConnectMenu;

enum class MSD_SubScene : int32_t { Choice = 0, Local = 1, WorldWide = 2, Loading = 3 };
enum class MSD_SubSceneInWorldWide : int32_t { RoomChoice = 0, RoomCreate = 1 };
enum class MultiplayerSelectSceneType : int32_t { Local = 0, Worldwide = 1 };

class MultiplayerSelectDirector : public tv::Component {
    TV_COMPONENT(MultiplayerSelectDirector)
public:
    static inline thread_local tv::Ref<MultiplayerSelectDirector> mInstance;
    static constexpr float kRequestTimeout = 15;
    static constexpr int kMinPlayers = 3, kMaxPlayers = 8;
    static constexpr int kMinRoundTime = 15, kMaxRoundTime = 60;

    tv::Ref<tv::GameObject> mUIRootChoice, mUIRootLocal, mUIRootWorldWide, mUIRootLoading;
    tv::Ref<tv::UILabel> mLoadingLabel;
    tv::Ref<tv::UILabel> mTipsLabel;
    tv::Ref<ZarnConnectMenu> connectMenu;
    tv::Ref<tv::GameObject> mRoomChoicePanel, mRoomCreatePanel;
    tv::Ref<tv::GameObject> mRoomScrollViewRoot;
    std::vector<tv::Ref<tv::TweenAlpha>> TweenAlphaObj;
    // Map pictures: index 0 map 1, index 2 map 3 (index 1, map 2, is never chosen).
    std::vector<std::string> mWWMapTexture;
    // Picture of the online team battles in the creation panel.
    std::string mBattleMapTexture;
    tv::Ref<tv::UITexture> mWWMapUITexture;
    // The creation panel's map name and the round-time row (hidden for team battles).
    tv::Ref<tv::UILabel> mWWMapNameLabel;
    tv::Ref<tv::GameObject> mRoundTimeRow;
    std::string mCurWWMapSelect = "CRScene1_1";
    int32_t mWWMaxPlayersNum = 6;
    tv::Ref<tv::UILabel> mMaxNumLabel;
    int32_t mWWMaxRoundTime = 15;  // minutes
    tv::Ref<tv::UILabel> mMaxTimeLabel;
    std::string newRoomName;
    int32_t mCurWWSubScene = 0;  // MSD_SubSceneInWorldWide
    tv::Ref<tv::UITexture> mLWFMapUITexture;
    tv::Ref<tv::UILabel> mLWFMapNameLabel;
    std::string mCurLWFMapSelect = "CRScene1";
    int32_t curSceneType = 0;  // MultiplayerSelectSceneType

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    // Room answers and the browser's taps reach the director only while it is enabled.
    void OnDisable() override;
    void OnDestroy() override;

    void ToSubScene(int subS);
    void ToSubSceneInWorldWide(int subS);
    void ChoiceBack();
    void LocalBack();
    void WorldwideBack();
    void ToWWPreMap();
    void ToWWNextMap();
    void ToLWFPreMap();
    void ToLWFNextMap();
    void WWMaxPlayersAdd();
    void WWMaxPlayersSub();
    void WWMaxTimeAdd();
    void WWMaxTimeSub();
    void WWCreateRoomNStart();
    void WWJoinRoomNStart(const tv::net::RoomEntry& room);
    void LWFStart();
    void ResetAllTween();
    // Tells the player that a room's map is not one of ours, then goes back to the list.
    void RefuseRoom();

    // The worldwide prison maps and the two online team battles.
    static bool IsJoinableMap(const std::string& scene);
    static bool IsTeamBattleMap(const std::string& scene);
    // A room's "roundtime": whole minutes clamped to 15..60; none when absent or not a number.
    static std::optional<int> RoomRoundTime(const tv::net::RoomEntry& room);
    // The name a player reads for a map scene.
    static std::string MapTitle(const std::string& scene);

    // What the pending request is; answers to anything else are ignored.
    enum class Pending { None, Create, Join };
    Pending pending() const { return pending_; }

private:
    void OnClientEvent(const tv::net::ClientEvent& e);
    // Escape goes back one screen, as the Back buttons do.
    void OnEscape();
    void Follow(bool on);
    void ShowWWMap();
    void ShowLWFMap();
    void LeaveService();
    void SetLoadingLabel(const std::string& text);
    tv::Routine requestTimeout();
    tv::Routine backToRooms(std::string message, float seconds, bool leave);
    tv::Routine loadAfter(std::string scene, float seconds);
    Pending pending_ = Pending::None;
    int listener_ = 0;
    MSD_SubScene shown_ = MSD_SubScene::Choice;
};
