/*
 * Builds the data files of a team battle mode as JSON in memory: two soldier templates, a button
 * atlas, and a local and an online scene for each map number. Small helpers make the recurring
 * pieces (references, meshes, labels, buttons); Avatar and Lobby assemble them, and Scene copies a
 * given yard scene, changes some of its objects by name and adds the lobby. Generate collects path
 * and content pairs, and Text turns a content into the text of a file. Objects find each other by
 * name paths in "ref" entries, so a name changed in one place has to change in the paths that
 * mention it.
 */
#include "tools/team_battle/TeamBattleAssets.h"

#include <string>

using nlohmann::json;

namespace teambattle {
namespace {

// A braced list of pairs that begin with a string becomes a JSON object, here {"ref": path}. Lists
// that must stay arrays are therefore wrapped in json::array throughout.
json Ref(const std::string& path) {
    return {{"ref", path}};
}

json Mesh(const std::string& mesh, json color, bool lit = true) {
    json m = {{"type", "MeshRenderer"}, {"mesh", mesh}, {"color", std::move(color)}};
    // Written just for unlit meshes; for the others the key is left out and the component's
    // default holds.
    if (!lit) m["lit"] = false;
    return m;
}

// An object with a single mesh component. The JSON arguments are taken by value and moved in, so a
// caller that passes a variable keeps its own copy.
json Part(const std::string& name, json position, json scale, json mesh) {
    return {{"name", name}, {"position", std::move(position)}, {"scale", std::move(scale)},
            {"components", json::array({std::move(mesh)})}};
}

json Label(const std::string& name, json position, const std::string& text, int size, int width,
           json color = {1, 1, 1, 1}, const std::string& alignment = "Center") {
    // The UILabel is the first component, and Lobby appends data readers after it. The height
    // follows the font: size 26 gives 26 + 12 = 38.
    return {{"name", name},
            {"position", std::move(position)},
            {"components", json::array({{{"type", "UILabel"}, {"text", text}, {"fontSize", size}, {"width", width},
                                         {"height", size + 12}, {"alignment", alignment}, {"color", color}}})}};
}

// A button face of the lobby atlas with a caption, and the game components that make it work.
json Button(const std::string& name, json position, const std::string& caption, json games, int width = 200,
            const std::string& sprite = "ButtonNull_2") {
    json comps = json::array({{{"type", "UISprite"}, {"atlas", "lobby"}, {"spriteName", sprite},
                               {"width", width}, {"height", 64}},
                              {{"type", "UIButton"}}});
    // The game components come after the sprite and the button, in the order given.
    for (auto& g : games) comps.push_back(std::move(g));
    // The caption is 20 narrower than the face, 180 on the default 200, so it keeps clear of the
    // edges.
    return {{"name", name},
            {"position", std::move(position)},
            {"components", std::move(comps)},
            {"children", json::array({Label("Caption", {0, 0, 0}, caption, 26, width - 20)})}};
}

// ---- Remote soldiers ----------------------------------------------------------------------

// A remote soldier: the root stands 0.233 above the soldier's body centre; the body is turned
// -90 degrees against the soldier's heading, so its model and gun face +90 inside it.
json Avatar(const std::string& name, json uniform, json hat) {
    // Shared by the head and the hand, so they match.
    json skin = {0.86, 0.7, 0.56, 1};
    json dark = {0.14, 0.14, 0.15, 1};
    // LegL and LegR are empty pivots at the hip. The leg mesh hangs 0.42 below, half its height of
    // 0.84, so its top is at the pivot and turning the pivot swings the leg from the hip. The
    // walking clip turns these pivots by name.
    json model = {
        {"name", "Model"},
        {"euler", {0, 90, 0}},
        {"children",
         json::array({Part("Torso", {0, -0.05, 0}, {0.62, 0.72, 0.36}, Mesh("box", uniform)),
                      Part("Head", {0, 0.5, 0}, {0.36, 0.36, 0.36}, Mesh("sphere", skin)),
                      Part("Hat", {0, 0.66, 0}, {0.42, 0.14, 0.42}, Mesh("cylinder", hat)),
                      {{"name", "LegL"},
                       {"position", {-0.16, -0.4, 0}},
                       {"children", json::array({Part("Leg", {0, -0.42, 0}, {0.22, 0.84, 0.26}, Mesh("box", hat))})}},
                      {{"name", "LegR"},
                       {"position", {0.16, -0.4, 0}},
                       {"children", json::array({Part("Leg", {0, -0.42, 0}, {0.22, 0.84, 0.26}, Mesh("box", hat))})}}})}};
    // Slot models: pistol, grenade, assault rifle, sniper, SMG, rocket, knife, AWP.
    const double lengths[] = {0.28, 0.16, 0.7, 0.95, 0.5, 0.9, 0.3, 1.05};
    json weapons = json::array();
    json slots = json::array();
    // The index is the slot number, the object's name and the place in both lists, so the order of
    // the lengths has to stay in step with the special cases below. The bound must match the
    // number of lengths.
    for (int i = 0; i < 8; ++i) {
        // Slot 6 is light and slot 5 green; the other six are dark.
        json color = i == 6 ? json{0.75, 0.78, 0.8, 1} : i == 5 ? json{0.3, 0.38, 0.22, 1} : dark;
        double thick = i == 5 ? 0.16 : i == 1 ? 0.14 : 0.08;
        // Shifted by half its length, so the rear end stays at the holder's origin: slot 2 is 0.7
        // long, has its centre at -0.35 and reaches from 0 to -0.7.
        json model_i = Part(std::to_string(i), {0, 0, -lengths[i] / 2}, {thick, thick + 0.03, lengths[i]},
                            Mesh(i == 1 ? "sphere" : "box", color));
        // Slot 0 is the one shown at the start; the others are there but inactive.
        if (i != 0) model_i["active"] = false;
        weapons.push_back(std::move(model_i));
        // Paths inside an avatar start below its root, so they do not contain its name and serve
        // both teams alike.
        slots.push_back(Ref("Body/Gun/WeaponManager/" + std::to_string(i)));
    }
    // At -1.1 it lies just beyond the muzzle of the longest model, 1.05. It hangs beside the
    // weapons but is not in the slot list, and is unlit so that it shows bright in shade.
    weapons.push_back({{"name", "MuzzleFlash"},
                       {"position", {0, 0, -1.1}},
                       {"scale", {0.22, 0.22, 0.22}},
                       {"components", json::array({Mesh("sphere", {1, 0.85, 0.3, 1}, false)})}});
    // The weapons point along -z, half a turn from forward, so 270 brings them to 180 + 270 = 450,
    // the same heading as the model's 90.
    json gun = {{"name", "Gun"},
                {"position", {0.22, 0.08, -0.3}},
                {"euler", {0, 270, 0}},
                {"children",
                 json::array({{{"name", "WeaponManager"},
                               {"components", json::array({{{"type", "NetWeaponHolder"},
                                                            {"weapons", slots},
                                                            {"muzzleFlash", Ref("Body/Gun/WeaponManager/MuzzleFlash")}},
                                                           {{"type", "AudioSource"}, {"clip", "BotFire"},
                                                            {"playOnAwake", false}}})},
                               {"children", weapons}}})}};
    // Curve paths start at the object that has the Animation, so "HandR" is the child of Hands.
    // The stab starts and ends at x 0.25, where the hand rests. "dead" holds its last key, y -0.3,
    // and "deadtoalive" starts from that same height, so the hand does not jump between them.
    json arms = {{"name", "ArmRig"},
                 {"children",
                  json::array({{{"name", "Arms"},
                                {"children",
                                 json::array({{{"name", "Hands"},
                                               {"components",
                                                json::array({{{"type", "Animation"},
                                                              {"playAutomatically", false},
                                                              {"clips", json::parse(R"J([
        {"name": "Fire_dao_1", "length": 0.35, "curves": [{"path": "HandR", "property": "localPosition.x",
            "keys": [[0, 0.25], [0.15, 0.6], [0.35, 0.25]]}]},
        {"name": "dead", "length": 0.5, "wrapMode": "ClampForever", "curves": [{"path": "HandR",
            "property": "localPosition.y", "keys": [[0, 0], [0.5, -0.3]]}]},
        {"name": "deadtoalive", "length": 0.6, "curves": [{"path": "HandR", "property": "localPosition.y",
            "keys": [[0, -0.3], [0.6, 0]]}]}])J")}}})},
                                               {"children",
                                                json::array({Part("HandR", {0.25, 0.02, -0.25}, {0.12, 0.12, 0.12},
                                                                  Mesh("sphere", skin))})}}})}}})}};
    // These curves reach into Model, so its name and those of the leg pivots must stay as they are
    // above. The legs swing in opposition, and the first and last keys are equal, so the loop has
    // no jerk. "dead" ends at 88 degrees and y -0.95 and holds there; "pushuphand" starts from
    // exactly that pose. Gun and ArmRig are siblings of Model, so the fall does not carry them
    // along.
    json body = {{"name", "Body"},
                 {"components", json::array({{{"type", "Animation"},
                                              {"playAutomatically", false},
                                              {"clips", json::parse(R"J([
        {"name": "walkway", "length": 0.6, "wrapMode": "Loop", "curves": [
            {"path": "Model/LegL", "property": "localEulerAngles.x", "keys": [[0, -28], [0.3, 28], [0.6, -28]]},
            {"path": "Model/LegR", "property": "localEulerAngles.x", "keys": [[0, 28], [0.3, -28], [0.6, 28]]}]},
        {"name": "dead", "length": 0.5, "wrapMode": "ClampForever", "curves": [
            {"path": "Model", "property": "localEulerAngles.z", "keys": [[0, 0], [0.5, 88]]},
            {"path": "Model", "property": "localPosition.y", "keys": [[0, 0], [0.5, -0.95]]}]},
        {"name": "pushuphand", "length": 0.6, "curves": [
            {"path": "Model", "property": "localEulerAngles.z", "keys": [[0, 88], [0.6, 0]]},
            {"path": "Model", "property": "localPosition.y", "keys": [[0, -0.95], [0.6, 0]]}]}])J")}}})},
                 {"children", json::array({model, gun, arms})}};
    // Back is slightly larger than Fill (1.02 by 0.13 against 1 by 0.1) and set 0.01 behind it, so
    // it shows as a dark rim and as the empty part when Fill shrinks. Both are unlit, to read the
    // same in sun and shade. The component finds Fill and Name by path, and the name starts out
    // empty.
    json bar = {{"name", "BloodBar"},
                {"position", {0, 1.05, 0}},
                {"components", json::array({{{"type", "BloodBar"},
                                             {"mBloodTransform", Ref("BloodBar/Fill")},
                                             {"mNameTransform", Ref("BloodBar/Name")}}})},
                {"children", json::array({Part("Back", {0, 0, 0.01}, {1.02, 0.13, 0.02}, Mesh("box", {0.1, 0.1, 0.1, 1}, false)),
                                          Part("Fill", {0, 0, 0}, {1, 0.1, 0.03}, Mesh("box", {0.9, 0.15, 0.1, 1}, false)),
                                          {{"name", "Name"},
                                           {"position", {0, 0.22, 0}},
                                           {"components", json::array({{{"type", "TextMesh"}, {"text", ""},
                                                                        {"characterSize", 0.25},
                                                                        {"color", {1, 1, 1, 1}}}})}}})}};
    // The capsule reaches from -0.33 - 0.9 = -1.23 to 0.57, which puts its lower end at the feet:
    // hip -0.4 less the leg's 0.84 is -1.24. FirePoint is an empty object, there to be referenced.
    return {{"name", name},
            {"tag", "EnemyTag"},
            {"components",
             json::array({{{"type", "CapsuleCollider"}, {"center", {0, -0.33, 0}}, {"radius", 0.4}, {"height", 1.8}},
                          {{"type", "NetPlayerController"},
                           {"bodyTransform", Ref("Body")},
                           {"gunTransform", Ref("Body/Gun")},
                           {"AnimationObject", Ref("Body")},
                           {"handAnimationObject", Ref("Body/ArmRig/Arms/Hands")},
                           {"synFirePoint", Ref("FirePoint")},
                           {"myWeaponManager", Ref("Body/Gun/WeaponManager")}},
                          {{"type", "AudioSource"}, {"clip", "EnemyDieAudio"}, {"playOnAwake", false}}})},
            {"children", json::array({body, {{"name", "FirePoint"}}, bar})}};
}

// ---- Scenes -------------------------------------------------------------------------------

// Object references into the renamed HUD follow it.
void RenameRefs(json& j, const std::string& from, const std::string& to) {
    if (j.is_object()) {
        if (auto it = j.find("ref"); it != j.end() && it->is_string()) {
            std::string path = *it;
            // Matches the object itself or something below it, not a longer name that merely
            // begins the same. "InGameMenu/A" becomes the new name plus "/A". A path that already
            // has the new name, such as "InGameMenu-Local/A", does not match, so nothing is
            // renamed twice.
            if (path == from || path.rfind(from + "/", 0) == 0) *it = to + path.substr(from.size());
        }
        // Goes into each value, as references also sit inside components, lists and children.
        for (auto& [k, v] : j.items()) RenameRefs(v, from, to);
    } else if (j.is_array()) {
        for (auto& v : j) RenameRefs(v, from, to);
    }
}

json Lobby(bool online, const std::string& hud) {
    using B = const char*;
    // The button events have names of their own for online play, while the data readers on the two
    // team buttons use the same names in both modes.
    B cop = online ? "WWCopSelectButton" : "CopSelectButton";
    B robber = online ? "WWRobberSelectButton" : "RobberSelectButton";
    B start = online ? "WWStartButton" : "StartButton";
    // The team buttons refer to this label by its path, so its name and that of the panel must
    // match what they spell out.
    json tips = Label("TeamTips", {0, -150, 0}, "", 20, 600, {1, 0.55, 0.4, 1});
    json children = json::array({
        {{"name", "Sprite(Background)"},
         {"components", json::array({{{"type", "UISprite"}, {"atlas", "battle"}, {"spriteName", "white"},
                                      {"width", 820}, {"height", 520}, {"color", {0, 0, 0, 0.72}}}})}},
        Label("Title", {0, 220, 0}, online ? "TEAM BATTLE" : "LOCAL TEAM BATTLE", 40, 600),
        Button("CopButton", {-150, 150, 0}, "COPS",
               {{{"type", "LobbyButtonEvent"}, {"mButtonName", cop}, {"mTeamChangeTipsLabel", Ref(hud + "/Panel(Lobby)/TeamTips")}},
                {{"type", "LobbyDataReader"}, {"mData", "CopSelectButton"}}}),
        Button("RobberButton", {150, 150, 0}, "ROBBERS",
               {{{"type", "LobbyButtonEvent"}, {"mButtonName", robber}, {"mTeamChangeTipsLabel", Ref(hud + "/Panel(Lobby)/TeamTips")}},
                {{"type", "LobbyDataReader"}, {"mData", "RobberSelectButton"}}}),
        Button("StartButton", {0, -200, 0}, online ? "Go" : "Quick Start",
               {{{"type", "LobbyButtonEvent"}, {"mButtonName", start}},
                {{"type", "LobbyDataReader"}, {"mData", online ? "WWStartButton" : "StartButton"}}},
               240, "ButtonNullS_2"),
        tips,
    });
    // The roster: cops on the left (lines 1-10), robbers on the right (11-20).
    json lines = json::array();
    // Collected beside the labels in the same order, so that entry i - 1 is the path of line i.
    json refs = json::array();
    for (int i = 1; i <= 20; ++i) {
        bool left = i <= 10;
        int row = (i - 1) % 10;
        lines.push_back(Label("PlayerStatusLabel_" + std::to_string(i), {left ? -190 : 190, 90 - row * 24, 0}, "", 18,
                              360, left ? json{0.6, 0.8, 1, 1} : json{1, 0.75, 0.45, 1}));
        refs.push_back(Ref(hud + "/Panel(Lobby)/Roster/PlayerStatusLabel_" + std::to_string(i)));
    }
    json readerComp = {{"type", "LobbyDataReader"}, {"mData", online ? "WWPlayerList" : "PlayerListInGame"}};
    // The online reader gets the twenty labels to fill; the local one has the same labels as
    // children but no list of them.
    if (online) readerComp["mPlayersStatus"] = refs;
    children.push_back({{"name", "Roster"}, {"components", json::array({readerComp})}, {"children", lines}});
    children.push_back(Label("Status", {0, -110, 0}, "", 22, 600, {0.9, 0.9, 0.6, 1}));
    // back() is the label just added, so this has to follow its push_back directly. The reader
    // then sits on the same object as the UILabel.
    children.back()["components"].push_back({{"type", "LobbyDataReader"}, {"mData", "MyStatusLabel"}});
    if (online) {
        children.push_back(Label("Room", {0, 185, 0}, "", 20, 600, {0.75, 0.85, 1, 1}));
        children.back()["components"].push_back({{"type", "LobbyDataReader"}, {"mData", "WWServerConnectedNum"}});
    } else {
        children.push_back(Button("RefreshButton", {300, -200, 0}, "Refresh",
                                  {{{"type", "LobbyButtonEvent"}, {"mButtonName", "RefreshButton"}}}, 160));
    }
    // The nickname, as the others will see it.
    children.push_back({{"name", "NickName"},
                        {"position", {-300, -200, 0}},
                        {"components", json::array({{{"type", "UISprite"}, {"atlas", "battle"}, {"spriteName", "white"},
                                                     {"width", 200}, {"height", 48}, {"color", {0.2, 0.2, 0.24, 1}}},
                                                    {{"type", "UIInput"}, {"maxChars", 16}},
                                                    {{"type", "NickNameInputSyn"}, {"myLabel", Ref(hud + "/Panel(Lobby)/NickName/Label")}}})},
                        {"children", json::array({Label("Label", {0, 0, 0}, "", 22, 190)})}});
    // The panel's name is part of the references above and of the one Scene gives to the manager.
    return {{"name", "Panel(Lobby)"}, {"components", json::array({{{"type", "UIPanel"}, {"depth", 4}}})},
            {"children", children}};
}

// Needs a yard with an "objects" list. The yard itself is not changed, so one can serve for many
// scenes.
json Scene(const json& yard, int n, bool online) {
    const std::string hud = online ? "InGameMenu-Online" : "InGameMenu-Local";
    json out = {{"objects", json::array()}};
    const double spread = n % 2 ? 4 : 12;  // odd maps start the sides in the middle, even ones wide
    // Taken by value: each object is a copy that can be edited and then moved into the result.
    for (json o : yard["objects"]) {
        const std::string name = o.value("name", "");
        // These four are left out of the new scenes; objects not named in this chain pass through
        // unchanged.
        if (name == "Navigation" || name == "EnemyPositionBloodMap" || name == "EscapePositionBloodMap" ||
            name == "Spawn_5")
            continue;
        if (name == "Sun") {
            // The sun differs from map to map. For n = 5 it is pitched 38 + 2 * 9 = 56 and turned
            // -35 + 2 * 45 = 55.
            o["euler"] = {38 + (n % 3) * 9, -35 + (n - 3) * 45, 0};
            // Shifts the ambient light from blue to red by 0 to 0.12: n = 5 gives 0.04, so red
            // 0.44 and blue 0.42. It is written to the Sun's first component, so that order
            // matters in the yard.
            double warm = (n % 4) * 0.04;
            o["components"][0]["ambient"] = {0.4 + warm, 0.41, 0.46 - warm, 1};
        } else if (name == "Spawn_1" || name == "Spawn_2" || name == "Spawn_3" || name == "Spawn_4") {
            // The digit at the end of the name picks the place: odd numbers go to -x, even ones to
            // +x. On an odd map Spawn_3 lands at (-4, 1, 27).
            int k = name.back() - '0';
            // Cops (1, 2) at the south wall, robbers (3, 4) at the north wall.
            o["position"] = {k % 2 ? -spread : spread, 1, k <= 2 ? -27 : 27};
        } else if (name == "GameController") {
            // The Game component is replaced by a bare one, which drops the settings it had in the
            // yard; the controller's other components stay.
            for (auto& c : o["components"])
                if (c["type"] == "Game") c = {{"type", "Game"}};
        } else if (name == "InGameMenu") {
            // From here to the RenameRefs call below, references to the old name point at nothing.
            o["name"] = hud;
            for (auto& c : o["children"])
                if (c.value("name", "") == "ModeTitle") c["components"][0]["text"] = online ? "TEAM BATTLE" : "LOCAL TEAM BATTLE";
            json time = Label("RoundTime", {0, 285, 0}, "", 24, 300, {1, 0.95, 0.6, 1});
            time["components"].push_back({{"type", "LobbyDataReader"}, {"mData", "GameRoundTimeRest"}});
            o["children"].push_back(time);
            // The lobby gets the new name and builds its paths with it, so the renaming passes
            // over them.
            o["children"].push_back(Lobby(online, hud));
        }
        out["objects"].push_back(std::move(o));
    }
    // Runs after the loop, since an object earlier in the list than the HUD may refer to it too.
    RenameRefs(out, "InGameMenu", hud);
    out["objects"].push_back({{"name", "IsFireOnline"},
                              {"position", {0, -50, 0}},
                              {"components", json::array({Mesh("sphere", {1, 0.8, 0.3, 1}, false)})}});
    // The template names are those of the two avatars Generate writes. The character paths rely on
    // ExampleCharacter being in the yard, as nothing here creates it.
    out["objects"].push_back({{"name", "ZarnMultiplayerManager"},
                              {"components", json::array({{{"type", "NetworkView"}, {"viewID", 2}},
                                                          {{"type", "ZarnMultiplayerManager"},
                                                           {"multiplayerMode", online ? 1 : 0},
                                                           {"copTemplate", {{"template", "NetCop"}}},
                                                           {"robberTemplate", {{"template", "NetRobber"}}},
                                                           {"myPlayerCharacterBody", Ref("ExampleCharacter")},
                                                           {"myPlayerCharacterGun", Ref("ExampleCharacter/LookObject")},
                                                           {"mLobbyPanel", Ref(hud + "/Panel(Lobby)")}}})}});
    return out;
}

// Three faces of the lobby buttons in a small atlas of its own.
json LobbyAtlas() {
    // The keys must be the sprite names the buttons ask for: the first is Button's default, the
    // second the one on the start button.
    return json::parse(R"J({"image": "lobby.png", "sprites": {
        "ButtonNull_2": [0, 0, 32, 32], "ButtonNullS_2": [32, 0, 32, 32]}})J");
}

}  // namespace

// Returns relative paths with their contents and writes nothing to disk. The list has a fixed
// order and 3 + 8 * 2 = 19 entries: two templates, the atlas, and two scenes for each map from 3
// to 10.
std::vector<std::pair<std::string, json>> Generate(const json& freeRun) {
    std::vector<std::pair<std::string, json>> files;
    files.emplace_back("templates/NetCop.json", Avatar("NetCop", {0.16, 0.3, 0.68, 1}, {0.08, 0.12, 0.3, 1}));
    files.emplace_back("templates/NetRobber.json", Avatar("NetRobber", {0.92, 0.52, 0.12, 1}, {0.3, 0.16, 0.06, 1}));
    files.emplace_back("textures/atlases/lobby.json", LobbyAtlas());
    for (int n = 3; n <= 10; ++n) {
        files.emplace_back("scenes/FreeRun" + std::to_string(n) + ".json", Scene(freeRun, n, false));
        // The suffix _1 marks the online scene; the plain name is the local one.
        files.emplace_back("scenes/FreeRun" + std::to_string(n) + "_1.json", Scene(freeRun, n, true));
    }
    return files;
}

// Indents by one space and ends with a newline. The library keeps object keys sorted, so the same
// content gives the same text each time, whatever order the keys were added in.
std::string Text(const json& j) {
    return j.dump(1) + "\n";
}

}  // namespace teambattle
