/*
 * Runs the multiplayer selection: it switches between sub-scenes, keeps the chosen map, player
 * limit and round time, and turns them into a room request or a local map load. A create or join
 * shows the loading screen, sends the request, records it in pending_ and starts a timeout. The
 * client's answer then clears pending_ and starts either the map load or the return to the room
 * list. Delayed steps are coroutines, and a new flow stops the running ones before starting its
 * own, so two never compete for the screen.
 */
#include "frontend/MultiplayerSelectDirector.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Text.h"
#include "platform/input/Input.h"
#include "platform/net/NetService.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Tween.h"
#include "platform/ui/Widgets.h"
#include "profile/Growth.h"
#include "profile/UserData.h"
#include "team_net/ZarnConnectMenu.h"
#include "team_net/ZarnRoomInfo.h"

namespace {
constexpr const char* kLoading = "LOADING...";

// These and the two battles are the maps a room may have to be joined. CRScene2_1 counts as
// joinable although the map toggle never steps onto it.
const char* const kWWMaps[] = {"CRScene1_1", "CRScene2_1", "CRScene3_1"};
const char* const kBattleMaps[] = {"FreeRun3_1", "FreeRun4_1"};

// The result points into the room entry itself, so it must not be kept longer than the entry. Null
// means the key is absent.
const std::string* Property(const tv::net::RoomEntry& room, const char* key) {
    for (const auto& [k, v] : room.lobbyProps)
        if (k == key) return &v;
    return nullptr;
}

// An unassigned or vanished object is skipped, so callers can switch panels without checking each
// one.
void SetActive(const tv::Ref<tv::GameObject>& go, bool on) {
    if (tv::GameObject* g = go.get()) g->SetActive(on);
}

// The previous and next map of the two-map toggle: map 1 and map 3 swap, map 2 steps to its side.
std::string Step(const std::string& cur, const std::string& m1, const std::string& m2, const std::string& m3,
                 bool next) {
    if (cur == m1) return m3;
    if (cur == m2) return next ? m3 : m1;
    if (cur == m3) return m1;
    // An unknown name comes back unchanged, so the toggle stays where it is.
    return cur;
}
}  // namespace

TV_DEFINE_COMPONENT(MultiplayerSelectDirector)
void MultiplayerSelectDirector::Describe(tv::TypeBuilder<MultiplayerSelectDirector>& t) {
    t.Field("mUIRootChoice", &MultiplayerSelectDirector::mUIRootChoice)
        .Field("mUIRootLocal", &MultiplayerSelectDirector::mUIRootLocal)
        .Field("mUIRootWorldWide", &MultiplayerSelectDirector::mUIRootWorldWide)
        .Field("mUIRootLoading", &MultiplayerSelectDirector::mUIRootLoading)
        .Field("mLoadingLabel", &MultiplayerSelectDirector::mLoadingLabel)
        .Field("mTipsLabel", &MultiplayerSelectDirector::mTipsLabel)
        .Field("connectMenu", &MultiplayerSelectDirector::connectMenu)
        .Field("mRoomChoicePanel", &MultiplayerSelectDirector::mRoomChoicePanel)
        .Field("mRoomCreatePanel", &MultiplayerSelectDirector::mRoomCreatePanel)
        .Field("mRoomScrollViewRoot", &MultiplayerSelectDirector::mRoomScrollViewRoot)
        .Field("TweenAlphaObj", &MultiplayerSelectDirector::TweenAlphaObj)
        .Field("mWWMapTexture", &MultiplayerSelectDirector::mWWMapTexture)
        .Field("mBattleMapTexture", &MultiplayerSelectDirector::mBattleMapTexture)
        .Field("mWWMapUITexture", &MultiplayerSelectDirector::mWWMapUITexture)
        .Field("mWWMapNameLabel", &MultiplayerSelectDirector::mWWMapNameLabel)
        .Field("mRoundTimeRow", &MultiplayerSelectDirector::mRoundTimeRow)
        .Field("mCurWWMapSelect", &MultiplayerSelectDirector::mCurWWMapSelect)
        .Field("mWWMaxPlayersNum", &MultiplayerSelectDirector::mWWMaxPlayersNum)
        .Field("mMaxNumLabel", &MultiplayerSelectDirector::mMaxNumLabel)
        .Field("mWWMaxRoundTime", &MultiplayerSelectDirector::mWWMaxRoundTime)
        .Field("mMaxTimeLabel", &MultiplayerSelectDirector::mMaxTimeLabel)
        .Field("newRoomName", &MultiplayerSelectDirector::newRoomName)
        .Field("mCurWWSubScene", &MultiplayerSelectDirector::mCurWWSubScene)
        .Field("mLWFMapUITexture", &MultiplayerSelectDirector::mLWFMapUITexture)
        .Field("mLWFMapNameLabel", &MultiplayerSelectDirector::mLWFMapNameLabel)
        .Field("mCurLWFMapSelect", &MultiplayerSelectDirector::mCurLWFMapSelect)
        .Field("curSceneType", &MultiplayerSelectDirector::curSceneType)
        .Method("ToSubScene", &MultiplayerSelectDirector::ToSubScene)
        .Method("ToSubSceneInWorldWide", &MultiplayerSelectDirector::ToSubSceneInWorldWide)
        .Method("ChoiceBack", &MultiplayerSelectDirector::ChoiceBack)
        .Method("LocalBack", &MultiplayerSelectDirector::LocalBack)
        .Method("WorldwideBack", &MultiplayerSelectDirector::WorldwideBack)
        .Method("ToWWPreMap", &MultiplayerSelectDirector::ToWWPreMap)
        .Method("ToWWNextMap", &MultiplayerSelectDirector::ToWWNextMap)
        .Method("ToLWFPreMap", &MultiplayerSelectDirector::ToLWFPreMap)
        .Method("ToLWFNextMap", &MultiplayerSelectDirector::ToLWFNextMap)
        .Method("WWMaxPlayersAdd", &MultiplayerSelectDirector::WWMaxPlayersAdd)
        .Method("WWMaxPlayersSub", &MultiplayerSelectDirector::WWMaxPlayersSub)
        .Method("WWMaxTimeAdd", &MultiplayerSelectDirector::WWMaxTimeAdd)
        .Method("WWMaxTimeSub", &MultiplayerSelectDirector::WWMaxTimeSub)
        .Method("WWCreateRoomNStart", &MultiplayerSelectDirector::WWCreateRoomNStart)
        .Method("LWFStart", &MultiplayerSelectDirector::LWFStart)
        .Method("ResetAllTween", &MultiplayerSelectDirector::ResetAllTween);
}

bool MultiplayerSelectDirector::IsJoinableMap(const std::string& scene) {
    for (const char* m : kWWMaps)
        if (scene == m) return true;
    return IsTeamBattleMap(scene);
}

bool MultiplayerSelectDirector::IsTeamBattleMap(const std::string& scene) {
    for (const char* m : kBattleMaps)
        if (scene == m) return true;
    return false;
}

// A missing or unreadable value gives nothing, which lets the joining player keep the stored
// setting. A readable number is clamped, so another player's room cannot push the setting past the
// limits.
std::optional<int> MultiplayerSelectDirector::RoomRoundTime(const tv::net::RoomEntry& room) {
    const std::string* v = Property(room, "roundtime");
    if (!v) return std::nullopt;
    auto n = tv::ParseInt32(*v);
    if (!n) return std::nullopt;
    return std::clamp<int>(*n, kMinRoundTime, kMaxRoundTime);
}

// The battles are titled here under their online names, the other three under their local names
// without "_1". An online name such as "CRScene1_1" falls through to ZarnRoomInfo.
std::string MultiplayerSelectDirector::MapTitle(const std::string& scene) {
    if (scene == "FreeRun3_1") return "Team Battle: Yard";
    if (scene == "FreeRun4_1") return "Team Battle: Night";
    if (scene == "CRScene1") return "West Prison";
    if (scene == "CRScene2") return "Christmas Prison";
    if (scene == "CRScene3") return "Pirate Ship";
    return ZarnRoomInfo::GetRealmapName(scene);
}

void MultiplayerSelectDirector::Awake() {
    mInstance = this;
    // The add and subtract buttons only stop at the limits, so a stored value outside them has to
    // be pulled in here first.
    mWWMaxRoundTime = std::clamp(UserDataController::GetRoundTimeSetting(), kMinRoundTime, kMaxRoundTime);
}

void MultiplayerSelectDirector::OnEnable() {
    // Set again because OnDisable clears it.
    mInstance = this;
    Follow(true);
}

// listener_ also serves as the flag for being subscribed: a second call in the same direction does
// nothing, so OnDisable followed by OnDestroy unsubscribes once.
void MultiplayerSelectDirector::Follow(bool on) {
    auto& client = tv::net::NetClient();
    if (on && !listener_) {
        // The callback holds `this`, so the subscription must end before the object does.
        listener_ = client.Subscribe([this](const tv::net::ClientEvent& e) { OnClientEvent(e); });
        // The two menu handlers hold no object. They look up the current director when called and
        // do nothing if there is none.
        ZarnConnectMenu::joinRoomHandler = [](const tv::net::RoomEntry& room) {
            if (MultiplayerSelectDirector* d = mInstance.get()) d->WWJoinRoomNStart(room);
        };
        ZarnConnectMenu::newRoomNameHandler = [](const std::string& name) {
            if (MultiplayerSelectDirector* d = mInstance.get()) d->newRoomName = name;
        };
    } else if (!on && listener_) {
        client.Unsubscribe(listener_);
        listener_ = 0;
        ZarnConnectMenu::joinRoomHandler = nullptr;
        ZarnConnectMenu::newRoomNameHandler = nullptr;
    }
}

void MultiplayerSelectDirector::OnDisable() {
    Follow(false);
    // Clears only its own registration; if another director has taken the place since, that one
    // stays reachable.
    if (mInstance == this) mInstance = nullptr;
}

void MultiplayerSelectDirector::OnDestroy() {
    Follow(false);
    if (mInstance == this) mInstance = nullptr;
}

void MultiplayerSelectDirector::Start() {
    if (curSceneType != static_cast<int32_t>(MultiplayerSelectSceneType::Worldwide)) {
        ToSubScene(static_cast<int>(MSD_SubScene::Local));
    } else {
        // The inner panel comes first because ToSubScene reads mCurWWSubScene to decide whether
        // the room list is shown.
        ToSubSceneInWorldWide(static_cast<int>(MSD_SubSceneInWorldWide::RoomChoice));
        ToSubScene(static_cast<int>(MSD_SubScene::WorldWide));
    }
    // WWCreateRoomNStart reads this name back, so a player who never chose one gets a default such
    // as "Room Name 437".
    if (UserDataController::GetMyRoomName().empty())
        UserDataController::SetMyRoomName("Room Name " +
                                          std::to_string(tv::GameRandom().RangeInclusive(111, 998)));
    SetLoadingLabel(kLoading);
    ShowWWMap();
    ShowLWFMap();
}

void MultiplayerSelectDirector::Update() {
    if (tv::Input::Current().GetKeyDown("escape")) OnEscape();
    // Both labels are rewritten each frame while visible, which is why the add and subtract
    // methods change only the number.
    if (tv::UILabel* l = mMaxNumLabel.get(); l && l->isActiveAndEnabled())
        l->SetText("Max Players : " + std::to_string(mWWMaxPlayersNum));
    if (tv::UILabel* l = mMaxTimeLabel.get(); l && l->isActiveAndEnabled())
        l->SetText("Round Time : " + std::to_string(mWWMaxRoundTime));
}

void MultiplayerSelectDirector::OnEscape() {
    // Goes by the screen last shown. The create panel steps back to the room list; the other
    // screens leave for the main menu.
    switch (shown_) {
        case MSD_SubScene::Choice:
            return ChoiceBack();
        case MSD_SubScene::Local:
            return LocalBack();
        case MSD_SubScene::WorldWide:
            if (mCurWWSubScene == static_cast<int>(MSD_SubSceneInWorldWide::RoomCreate))
                return ToSubSceneInWorldWide(static_cast<int>(MSD_SubSceneInWorldWide::RoomChoice));
            return WorldwideBack();
        case MSD_SubScene::Loading:
            return;  // a request or a load is under way
    }
}

void MultiplayerSelectDirector::SetLoadingLabel(const std::string& text) {
    if (tv::UILabel* l = mLoadingLabel.get()) l->SetText(text);
}

void MultiplayerSelectDirector::ResetAllTween() {
    for (auto& t : TweenAlphaObj)
        if (tv::TweenAlpha* tw = t.get()) {
            // Rewinding before playing makes the fade start over on each screen change, even if it
            // was still running.
            tw->ResetToBeginning();
            tw->PlayForward();
        }
}

void MultiplayerSelectDirector::LeaveService() {
    auto& client = tv::net::NetClient();
    // The check lets callers use this without knowing whether a connection exists.
    if (client.IsConnected()) client.Disconnect();
}

void MultiplayerSelectDirector::ToSubScene(int subS) {
    ResetAllTween();
    // A number outside the range is not recorded and then reaches the default case, so the panels
    // and the escape key's idea of the screen stay in step.
    if (subS >= 0 && subS <= static_cast<int>(MSD_SubScene::Loading))
        shown_ = static_cast<MSD_SubScene>(subS);
    switch (static_cast<MSD_SubScene>(subS)) {
        case MSD_SubScene::Choice:
            // Only this screen drops the connection and the listed rooms. The other three leave
            // both alone, so the loading screen can be shown during a request.
            LeaveService();
            if (ZarnConnectMenu* c = connectMenu.get()) {
                c->RemoveAllRoomObjs();
                c->ResetViewCameraPos();
            }
            SetActive(mUIRootChoice, true);
            SetActive(mUIRootLocal, false);
            SetActive(mUIRootWorldWide, false);
            SetActive(mUIRootLoading, false);
            SetActive(mRoomScrollViewRoot, false);
            break;
        case MSD_SubScene::Local:
            SetActive(mUIRootLocal, true);
            SetActive(mUIRootChoice, false);
            SetActive(mUIRootWorldWide, false);
            SetActive(mUIRootLoading, false);
            SetActive(mRoomScrollViewRoot, false);
            break;
        case MSD_SubScene::WorldWide:
            SetActive(mUIRootWorldWide, true);
            // The room list has a root of its own beside the worldwide one, so it needs its own
            // switch: visible with the choice panel, hidden with the create panel.
            SetActive(mRoomScrollViewRoot,
                      mCurWWSubScene == static_cast<int>(MSD_SubSceneInWorldWide::RoomChoice));
            SetActive(mUIRootChoice, false);
            SetActive(mUIRootLocal, false);
            SetActive(mUIRootLoading, false);
            break;
        case MSD_SubScene::Loading:
            // A new tip is drawn each time the loading screen is opened.
            if (tv::UILabel* l = mTipsLabel.get()) l->SetText(UserDataController::GetRandomTips());
            SetActive(mUIRootLoading, true);
            SetActive(mUIRootChoice, false);
            SetActive(mUIRootLocal, false);
            SetActive(mUIRootWorldWide, false);
            SetActive(mRoomScrollViewRoot, false);
            break;
        default:
            break;
    }
}

void MultiplayerSelectDirector::ToSubSceneInWorldWide(int subS) {
    ResetAllTween();
    switch (static_cast<MSD_SubSceneInWorldWide>(subS)) {
        case MSD_SubSceneInWorldWide::RoomCreate:
            if (ZarnConnectMenu* c = connectMenu.get()) {
                c->RemoveAllRoomObjs();
                c->ResetViewCameraPos();
            }
            // Without a connection the create panel does not open, and mCurWWSubScene keeps its
            // value, so OnEscape still acts for the panel that is on show.
            if (!tv::net::NetClient().IsConnected()) return;
            SetActive(mRoomChoicePanel, false);
            SetActive(mRoomScrollViewRoot, false);
            SetActive(mRoomCreatePanel, true);
            // Has to change together with the panels, since OnEscape and ToSubScene both decide by
            // it.
            mCurWWSubScene = subS;
            ShowWWMap();
            break;
        case MSD_SubSceneInWorldWide::RoomChoice:
            SetActive(mRoomChoicePanel, true);
            SetActive(mRoomScrollViewRoot, true);
            SetActive(mRoomCreatePanel, false);
            mCurWWSubScene = subS;
            break;
        default:
            break;
    }
}

void MultiplayerSelectDirector::ShowWWMap() {
    // Stays empty when the map has no picture, as with "CRScene2_1", or when the list is too
    // short. The texture then keeps its previous picture while the title below still changes.
    std::string picture;
    if (mCurWWMapSelect == "CRScene1_1" && !mWWMapTexture.empty()) picture = mWWMapTexture[0];
    if (mCurWWMapSelect == "CRScene3_1" && mWWMapTexture.size() > 2) picture = mWWMapTexture[2];
    const bool battle = IsTeamBattleMap(mCurWWMapSelect);
    if (battle) picture = mBattleMapTexture;
    if (tv::UITexture* t = mWWMapUITexture.get(); t && !picture.empty()) {
        t->SetMainTexture(picture);
        // The two battles share one picture; the night yard shows it darkened, as its card does.
        t->color = mCurWWMapSelect == "FreeRun4_1" ? tv::Color{0.45f, 0.5f, 0.8f, 1} : tv::Color::White();
        t->MarkAsChanged();
    }
    if (tv::UILabel* l = mWWMapNameLabel.get()) l->SetText(MapTitle(mCurWWMapSelect));
    // A team battle lasts its own ten minutes.
    SetActive(mRoundTimeRow, !battle);
}

void MultiplayerSelectDirector::ShowLWFMap() {
    std::string picture;
    // The local maps borrow the worldwide pictures: "CRScene1" uses the same index 0 as
    // "CRScene1_1", and "CRScene3" the same index 2 as "CRScene3_1".
    if (mCurLWFMapSelect == "CRScene1" && !mWWMapTexture.empty()) picture = mWWMapTexture[0];
    if (mCurLWFMapSelect == "CRScene3" && mWWMapTexture.size() > 2) picture = mWWMapTexture[2];
    if (tv::UITexture* t = mLWFMapUITexture.get(); t && !picture.empty()) t->SetMainTexture(picture);
    if (tv::UILabel* l = mLWFMapNameLabel.get()) l->SetText(MapTitle(mCurLWFMapSelect));
}

// The worldwide toggle also passes through the two team battles: map 1, map 3, battle 1, battle 2.
void MultiplayerSelectDirector::ToWWPreMap() {
    // Walks the order of ToWWNextMap backwards: from CRScene1_1 to FreeRun4_1, FreeRun3_1,
    // CRScene3_1 and round again. Step supplies the last move, from CRScene3_1 to CRScene1_1.
    if (mCurWWMapSelect == "FreeRun4_1")
        mCurWWMapSelect = "FreeRun3_1";
    else if (mCurWWMapSelect == "FreeRun3_1")
        mCurWWMapSelect = "CRScene3_1";
    else if (mCurWWMapSelect == "CRScene1_1")
        mCurWWMapSelect = "FreeRun4_1";
    else
        mCurWWMapSelect = Step(mCurWWMapSelect, "CRScene1_1", "CRScene2_1", "CRScene3_1", false);
    ShowWWMap();
}

void MultiplayerSelectDirector::ToWWNextMap() {
    // CRScene3_1 must be caught before Step, which would send it straight back to CRScene1_1 and
    // leave out the battles. Step still moves CRScene1_1 and CRScene2_1 on to CRScene3_1.
    if (mCurWWMapSelect == "CRScene3_1")
        mCurWWMapSelect = "FreeRun3_1";
    else if (mCurWWMapSelect == "FreeRun3_1")
        mCurWWMapSelect = "FreeRun4_1";
    else if (mCurWWMapSelect == "FreeRun4_1")
        mCurWWMapSelect = "CRScene1_1";
    else
        mCurWWMapSelect = Step(mCurWWMapSelect, "CRScene1_1", "CRScene2_1", "CRScene3_1", true);
    ShowWWMap();
}

void MultiplayerSelectDirector::ToLWFPreMap() {
    // With no battles in the local list, previous and next both just swap CRScene1 and CRScene3.
    mCurLWFMapSelect = Step(mCurLWFMapSelect, "CRScene1", "CRScene2", "CRScene3", false);
    ShowLWFMap();
}

void MultiplayerSelectDirector::ToLWFNextMap() {
    mCurLWFMapSelect = Step(mCurLWFMapSelect, "CRScene1", "CRScene2", "CRScene3", true);
    ShowLWFMap();
}

void MultiplayerSelectDirector::WWMaxPlayersAdd() {
    // The last step allowed is from kMaxPlayers - 1, so the count ends exactly on the limit.
    if (mWWMaxPlayersNum <= kMaxPlayers - 1) ++mWWMaxPlayersNum;
}

void MultiplayerSelectDirector::WWMaxPlayersSub() {
    if (mWWMaxPlayersNum >= kMinPlayers + 1) --mWWMaxPlayersNum;
}

void MultiplayerSelectDirector::WWMaxTimeAdd() {
    if (mWWMaxRoundTime < kMaxRoundTime) ++mWWMaxRoundTime;
    // Unlike the player limit, the round time goes to the user settings on each press; at the
    // limit the same value is written again.
    UserDataController::SetRoundTimeSetting(mWWMaxRoundTime);
}

void MultiplayerSelectDirector::WWMaxTimeSub() {
    if (mWWMaxRoundTime > kMinRoundTime) --mWWMaxRoundTime;
    UserDataController::SetRoundTimeSetting(mWWMaxRoundTime);
}

void MultiplayerSelectDirector::WWCreateRoomNStart() {
    ToSubScene(static_cast<int>(MSD_SubScene::Loading));
    // Stops an earlier return or timeout that would otherwise switch the screen in the middle of
    // this request.
    StopAllCoroutines();
    auto& client = tv::net::NetClient();
    client.SetNickname(GrowthManagerKit::GetMyNickName());
    tv::net::RoomOptions o;
    o.maxPlayers = static_cast<uint16_t>(mWWMaxPlayersNum);
    o.visible = o.open = true;
    o.props = {{"map", mCurWWMapSelect},
               {"version", UserDataController::GetStrVersion()},
               {"roundtime", std::to_string(mWWMaxRoundTime)}};
    // The joining side looks for "map" and "roundtime" among a room's lobby properties, so these
    // keys must match the strings used there.
    o.lobbyKeys = {"map", "version", "roundtime"};
    auto r = client.CreateRoom(UserDataController::GetMyRoomName(), o);
    // A request that fails at once leaves pending_ alone, as no answer is to be awaited. The
    // message stays for 3 seconds, then the room list returns with the connection kept.
    if (!r) {
        tv::LogWarning("MultiplayerSelectDirector: cannot create the room: " + r.error());
        StartCoroutine(backToRooms("CANNOT CREATE THE ROOM!", 3, false), "backToRooms");
        return;
    }
    // From here OnClientEvent takes notice of the answer, and further join taps are dropped.
    pending_ = Pending::Create;
    StartCoroutine(requestTimeout(), "requestTimeout");
}

void MultiplayerSelectDirector::WWJoinRoomNStart(const tv::net::RoomEntry& room) {
    const std::string* map = Property(room, "map");
    // Returns before the routines are stopped; otherwise a second tap would kill the timeout of
    // the request under way.
    if (pending_ != Pending::None) return;
    StopAllCoroutines();
    ToSubScene(static_cast<int>(MSD_SubScene::Loading));
    // pending_ is still None at this point, so RefuseRoom passes its own check and shows the
    // message.
    if (!map || !IsJoinableMap(*map)) return RefuseRoom();
    auto& client = tv::net::NetClient();
    client.SetNickname(GrowthManagerKit::GetMyNickName());
    auto r = client.JoinRoom(room.name);
    if (!r) {
        tv::LogWarning("MultiplayerSelectDirector: cannot join: " + r.error());
        StartCoroutine(backToRooms("SELECTED ROOM IS FULL!", 3, false), "backToRooms");
        return;
    }
    // OnClientEvent loads mCurWWMapSelect once the room is joined, so the room's map has to
    // replace the player's own choice. A request that failed at once leaves that choice as it was.
    mCurWWMapSelect = *map;
    // The room's round length is the session's; without one the stored setting stays.
    if (auto minutes = RoomRoundTime(room)) UserDataController::SetRoundTimeSetting(*minutes);
    pending_ = Pending::Join;
    StartCoroutine(requestTimeout(), "requestTimeout");
}

void MultiplayerSelectDirector::RefuseRoom() {
    // A room item calls this directly on a tap, so it has to protect a running request itself.
    if (pending_ != Pending::None) return;
    tv::LogWarning("MultiplayerSelectDirector: not joining a room whose map is not one of ours");
    StopAllCoroutines();
    ToSubScene(static_cast<int>(MSD_SubScene::Loading));
    StartCoroutine(backToRooms("THIS ROOM'S MAP IS NOT AVAILABLE!", 3, false), "backToRooms");
}

void MultiplayerSelectDirector::OnClientEvent(const tv::net::ClientEvent& e) {
    using Kind = tv::net::ClientEvent::Kind;
    // Client events that answer no request of this screen are ignored.
    if (pending_ == Pending::None) return;
    // Accepted for both kinds of request, so a created room and a joined one load their map the
    // same way.
    if (e.kind == Kind::JoinedRoom) {
        pending_ = Pending::None;
        // Ends the timeout, which would otherwise disconnect the player from the room just
        // entered.
        StopAllCoroutines();
        StartCoroutine(loadAfter(mCurWWMapSelect, 0), "loadAfter");
    } else if (e.kind == Kind::CreateFailed && pending_ == Pending::Create) {
        pending_ = Pending::None;
        StopAllCoroutines();
        // A failed create also leaves the service and shows its message for 4 seconds; a failed
        // join does neither and shows its own for 3.
        StartCoroutine(backToRooms("ROOM NAME ALREADY EXIST!", 4, true), "backToRooms");
    } else if (e.kind == Kind::JoinFailed && pending_ == Pending::Join) {
        pending_ = Pending::None;
        StopAllCoroutines();
        // The device stays connected to the service.
        StartCoroutine(backToRooms("SELECTED ROOM IS FULL!", 3, false), "backToRooms");
    }
}

tv::Routine MultiplayerSelectDirector::requestTimeout() {
    co_await tv::WaitSeconds{kRequestTimeout};
    // Cleared first, so a late answer is ignored and a new request can be made.
    pending_ = Pending::None;
    SetLoadingLabel("CONNECTION TIMEOUT...");
    LeaveService();
    co_await tv::WaitSeconds{3};
    SetLoadingLabel(kLoading);
    // After a create, mCurWWSubScene still names the create panel, so this call leaves the room
    // list hidden; the next one shows it and switches the panels.
    ToSubScene(static_cast<int>(MSD_SubScene::WorldWide));
    ToSubSceneInWorldWide(static_cast<int>(MSD_SubSceneInWorldWide::RoomChoice));
}

tv::Routine MultiplayerSelectDirector::backToRooms(std::string message, float seconds, bool leave) {
    SetLoadingLabel(message);
    // Leaves before the wait, so the connection is closing while the player reads the message.
    if (leave) LeaveService();
    co_await tv::WaitSeconds{seconds};
    SetLoadingLabel(kLoading);
    ToSubScene(static_cast<int>(MSD_SubScene::WorldWide));
    ToSubSceneInWorldWide(static_cast<int>(MSD_SubSceneInWorldWide::RoomChoice));
}

// The scene name is held by value because it is used again after the waits, when the caller's
// string may have changed or gone.
tv::Routine MultiplayerSelectDirector::loadAfter(std::string scene, float seconds) {
    // With 0 seconds there is no pause at all, as after joining a room; the back buttons pass 0.2
    // and a local start 0.5.
    if (seconds > 0) co_await tv::WaitSeconds{seconds};
    tv::LoadScene(scene);
    // A load ends this routine; one still running a second later found no such scene.
    co_await tv::WaitSeconds{1};
    tv::LogWarning("MultiplayerSelectDirector: the map " + scene + " could not be loaded");
    SetLoadingLabel("THIS MAP IS NOT AVAILABLE YET!");
    co_await tv::WaitSeconds{3};
    SetLoadingLabel(kLoading);
    // A worldwide load that fails may leave the player inside a joined room, so the service is
    // left before the list returns. A local one just goes back to its own screen.
    if (curSceneType == static_cast<int32_t>(MultiplayerSelectSceneType::Worldwide)) {
        LeaveService();
        ToSubScene(static_cast<int>(MSD_SubScene::WorldWide));
        ToSubSceneInWorldWide(static_cast<int>(MSD_SubSceneInWorldWide::RoomChoice));
    } else {
        ToSubScene(static_cast<int>(MSD_SubScene::Local));
    }
}

void MultiplayerSelectDirector::ChoiceBack() {
    LeaveService();
    StopAllCoroutines();
    // With the loading screen recorded as shown, the escape key does nothing until the main menu
    // loads or the load is given up.
    ToSubScene(static_cast<int>(MSD_SubScene::Loading));
    StartCoroutine(loadAfter("MainMenu", 0.2f), "loadAfter");
}

void MultiplayerSelectDirector::WorldwideBack() {
    ChoiceBack();
}

void MultiplayerSelectDirector::LocalBack() {
    // Leaves for the main menu as ChoiceBack does, but without touching the connection.
    StopAllCoroutines();
    ToSubScene(static_cast<int>(MSD_SubScene::Loading));
    StartCoroutine(loadAfter("MainMenu", 0.2f), "loadAfter");
}

void MultiplayerSelectDirector::LWFStart() {
    StopAllCoroutines();
    ToSubScene(static_cast<int>(MSD_SubScene::Loading));
    // No room is requested here: the chosen local scene loads after half a second, and if it
    // cannot be loaded, loadAfter shows the message and brings a screen back.
    StartCoroutine(loadAfter(mCurLWFMapSelect, 0.5f), "loadAfter");
}
