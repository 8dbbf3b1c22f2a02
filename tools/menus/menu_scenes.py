#!/usr/bin/env python3
"""Writes the menu scenes (main menu, loading, more games, the multiplayer and single-player
selections) and the room item template from the layout below. Run from the repository root:
python3 tools/menus/menu_scenes.py; with --check it only reports files that differ."""
import json
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SCENES = ROOT / "assets" / "scenes"
TEMPLATES = ROOT / "assets" / "templates"

GOLD = [1, 0.85, 0.3, 1]
DIM = [0.75, 0.8, 0.9, 1]
WHITE = [1, 1, 1, 1]


def obj(name, pos=None, comps=None, children=None, active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    if pos is not None:
        o["position"] = [pos[0], pos[1], 0]
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def ref(path):
    return {"ref": path}


def label(name, text, pos, size=26, w=400, h=40, align="Center", color=None, depth=3, multi=False, extra=None):
    c = {"type": "UILabel", "text": text, "fontSize": size, "width": w, "height": h, "alignment": align,
         "depth": depth}
    if not multi:
        c["multiLine"] = False
    if color:
        c["color"] = color
    comps = [c] + (extra or [])
    return obj(name, pos, comps)


def sprite(name, pos, w, h, sprite_name="PanelBack", atlas="store", depth=0, sliced=True, color=None):
    c = {"type": "UISprite", "atlas": atlas, "spriteName": sprite_name, "width": w, "height": h, "depth": depth}
    if sliced:
        c["spriteType"] = "Sliced"
    if color:
        c["color"] = color
    return obj(name, pos, [c])


def button(name, caption, pos, event, w=300, h=64, colour="Blue", size=28, depth=4, active=True):
    """An image button: a hit area, the event component, a sliced background and a caption."""
    spr = "Button" + colour
    comps = [{"type": "UIWidget", "width": w, "height": h, "depth": depth},
             {"type": "UIImageButton", "normalSprite": spr, "hoverSprite": spr, "pressedSprite": spr,
              "disabledSprite": "ButtonGrey"}] + (event if isinstance(event, list) else [event])
    return obj(name, pos, comps, [
        obj("Background", None, [{"type": "UISprite", "atlas": "store", "spriteName": spr, "width": w, "height": h,
                                  "depth": depth, "spriteType": "Sliced"}]),
        obj("Label", None, [{"type": "UILabel", "text": caption, "fontSize": size, "width": w - 16, "height": h - 8,
                             "alignment": "Center", "depth": depth + 1, "multiLine": False}]),
    ], active)


def arrow(name, pos, left, event, depth=4):
    s = "ArrowLeft" if left else "ArrowRight"
    return obj(name, pos, [{"type": "UISprite", "atlas": "store", "spriteName": s, "width": 64, "height": 64,
                            "depth": depth},
                           {"type": "UIImageButton", "normalSprite": s, "hoverSprite": s, "pressedSprite": s,
                            "disabledSprite": s}] + [event])


def panel(name, children, depth=0, active=True, extra=None, enabled=True):
    p = {"type": "UIPanel", "depth": depth}
    if not enabled:
        p["enabled"] = False
    return obj(name, None, [p] + (extra or []), children, active)


def text_input(name, pos, w, comps, hint="", depth=4, max_chars=16):
    return obj(name, pos, [{"type": "UISprite", "atlas": "store", "spriteName": "ProfileInfo", "width": w,
                            "height": 54, "depth": depth, "spriteType": "Sliced"},
                           {"type": "UIInput", "maxChars": max_chars, "defaultText": hint}] + comps,
               [obj("Label", None, [{"type": "UILabel", "text": "", "fontSize": 26, "width": w - 20, "height": 44,
                                     "alignment": "Left", "depth": depth + 1, "multiLine": False}])])


def camera(colour):
    return obj("Main Camera", None, [{"type": "Camera", "backgroundColor": colour}]) | {"tag": "MainCamera"}


def growth():
    return obj("GrowthManger", None, [{"type": "AudioSource", "playOnAwake": False},
                                      {"type": "GrowthManger", "coinsIn": "CoinsIn", "coinsOut": "CoinsOut"},
                                      {"type": "GrowthManagerKit"}])


def word_filter():
    return {"template": "WordFilter", "name": "WordFilter"}


def ui_root(children):
    return obj("UI Root", None, [{"type": "UIRoot", "manualWidth": 1280, "manualHeight": 720}], children)


def menu_director(scene_tag):
    return obj("UIMenuDirector", None, [{"type": "UIMenuDirector", "curSceneTag": scene_tag}])


def rating(n):
    return {"type": "RatingPopButtonEvent", "buttonName": n}


def goto(scene):
    return {"type": "MenuSceneButton", "sceneName": scene}


def popup(name, title, body, buttons, active=False, h=420):
    return panel(name, [
        sprite("Backdrop", (0, 0), 1280, 720, "White", sliced=False, depth=0, color=[0.02, 0.03, 0.06, 0.75]),
        sprite("Window", (0, 0), 760, h, depth=1),
        label("Title", title, (0, h / 2 - 50), 40, 700, 54, color=GOLD),
        label("Body", body, (0, h / 2 - 150), 25, 660, 140, multi=True, color=DIM),
    ] + buttons, depth=20, active=active)


# ---------------------------------------------------------------- main menu

def main_menu():
    mode_x, side_x = 0, 440
    menu = panel("Panel(Menu)", [
        label("Title", "TOLVAR", (0, 292), 76, 700, 90, color=GOLD),
        label("Subtitle", "Prison breaks and gun battles", (0, 232), 26, 700, 36, color=DIM),
        button("Image Button(Online)", "Play Online", (mode_x, 150), goto("MultiplayerSelect"), 420, 70, "Blue", 32),
        label("OnlineHint", "prison breaks and team battles", (mode_x, 104), 19, 420, 24, color=DIM),
        button("Image Button(Local)", "Prison Break on Wi-Fi", (mode_x, 48), goto("LocalMultiplayerSelect"), 420, 70,
               "Blue", 30),
        button("Image Button(Battle)", "Battle vs Bots", (mode_x, -44), goto("FreeRun"), 420, 70, "Orange", 30),
        button("Image Button(TeamBattle)", "Team Battle vs Bots", (mode_x, -128), goto("FreeRun2"), 420, 70,
               "Orange", 30),
        button("Image Button(LocalBattles)", "Battles on Wi-Fi", (mode_x, -212), goto("SingleplayerSelect"), 420, 70,
               "Orange", 30),
        # Right column: store, more games, follow buttons.
        # The player's purse, so the follow rewards and battle earnings show where they are spent.
        sprite("CoinIcon", (side_x - 60, 218), 34, 34, "Coin", sliced=False, depth=3),
        label("Coins", " x 0", (side_x + 40, 218), 28, 180, 40, align="Left", color=GOLD,
              extra=[{"type": "UIDataReader", "intDataRefresh": 20}]),
        button("Image Button(Store)", "Store", (side_x, 150), goto("StoreScene"), 300, 64, "Green"),
        button("Image Button(MoreGame)", "More Games", (side_x, 70), goto("MoreGame"), 300, 64, "Grey"),
        label("FollowTitle", "Follow us: +300 coins each", (side_x, -4), 22, 320, 30, color=GOLD),
        button("Image Button(Facebook)", "Facebook", (side_x, -54), {"type": "SNSReward", "buttonName": 1}, 300, 56,
               "Blue", 26),
        button("Image Button(Twitter)", "Twitter", (side_x, -122), {"type": "SNSReward", "buttonName": 2}, 300, 56,
               "Blue", 26),
        # Left column: the player's name, look speed, privacy and terms.
        label("NickTitle", "Your name", (-440, 176), 22, 320, 30, color=DIM),
        text_input("NickName", (-440, 132), 320,
                   [{"type": "NickNameInputSynInMenu", "myLabel": ref("UI Root/Panel(Menu)/NickName/Label")}],
                   "Type your name"),
        label("LookTitle", "Look speed (set in a match's pause menu)", (-440, 58), 19, 340, 28, color=DIM),
        obj("Sensitivity", (-440, 24), [
            {"type": "UISprite", "atlas": "store", "spriteName": "White", "width": 300, "height": 14, "depth": 2,
             "color": [0.3, 0.33, 0.4, 1], "raycastTarget": False},
            {"type": "UISlider", "foreground": ref("UI Root/Panel(Menu)/Sensitivity/Fill")},
            {"type": "SensitivitySliderInit"}],
            [obj("Fill", (0, 0), [{"type": "UISprite", "atlas": "store", "spriteName": "White", "width": 300,
                                   "height": 14, "depth": 3, "spriteType": "Filled",
                                   "color": [1, 0.72, 0.25, 1], "raycastTarget": False}])]),
        button("Image Button(Privacy)", "Your Data", (-440, -54), rating(7), 300, 56, "Grey", 26),
        button("Image Button(Terms)", "Terms & Privacy", (-440, -122), rating(5), 300, 56, "Grey", 26),
        label("Tip", "", (0, -310), 22, 1100, 60, multi=True, color=DIM, extra=[{"type": "RandomTipsShow"}]),
    ], depth=0)

    terms = popup("Panel(Terms)", "Welcome to Tolvar",
                  "Before you play, please read our Terms of Use and our Privacy Policy. Tick the box to agree, "
                  "then press Accept.",
                  [button("Image Button(PrivacyPolicy)", "Privacy Policy", (-170, -10), rating(13), 300, 56, "Grey",
                          26, depth=6),
                   button("Image Button(TermsOfUse)", "Terms of Use", (170, -10), rating(14), 300, 56, "Grey", 26,
                          depth=6),
                   obj("Checkbox", (0, -86), [{"type": "UIWidget", "width": 660, "height": 60, "depth": 6},
                                              {"type": "UIToggle", "activeSprite": ref(
                                                  "UI Root/Panel(Terms)/Checkbox/Box/Check")},
                                              rating(6)],
                       [obj("Box", (-300, 0), [{"type": "UISprite", "atlas": "store", "spriteName": "ProfileInfo",
                                                "width": 48, "height": 48, "depth": 6, "spriteType": "Sliced"}],
                            [obj("Check", None, [{"type": "UISprite", "atlas": "store", "spriteName": "Equipped",
                                                  "width": 44, "height": 44, "depth": 7,
                                                  "color": [1, 1, 1, 0]}])]),
                        label("Label", "I agree to the Terms of Use and the Privacy Policy", (30, 0), 24, 580, 40,
                              align="Left", depth=7)]),
                   button("Image Button(Accept)", "Accept", (0, -162), rating(4), 300, 64, "Green", 30, depth=6)],
                  active=False, h=460)
    rate = popup("Panel(Rating)", "Enjoying Tolvar?",
                 "If you like the game, a rating helps other players find it. It only takes a moment.",
                 [button("Image Button(RateNow)", "Rate Now", (-240, -120), rating(1), 220, 64, "Green", depth=6),
                  button("Image Button(Later)", "Later", (0, -120), rating(2), 220, 64, "Grey", depth=6),
                  button("Image Button(Never)", "Never", (240, -120), rating(3), 220, 64, "Red", depth=6)])
    recommend = popup("Panel(Recommend)", "Try our other game",
                      "Liked Tolvar? Our next game is waiting for you in the store.",
                      [button("Image Button(Download)", "Download", (-150, -120),
                              {"type": "RecommendPopButtonEvent", "buttonName": 1}, 260, 64, "Green", depth=6),
                       button("Image Button(Close)", "Close", (150, -120),
                              {"type": "RecommendPopButtonEvent", "buttonName": 2}, 260, 64, "Grey", depth=6)])
    privacy = popup("Panel(PrivacyData)", "Your data",
                    "See what the game engine and the game itself keep about you, or delete the game's data on this "
                    "device.",
                    [button("Image Button(EngineData)", "Engine Data", (-170, -70), rating(9), 300, 60, "Blue", 26,
                            depth=6),
                     button("Image Button(GameData)", "Game Data", (170, -70), rating(10), 300, 60, "Blue", 26,
                            depth=6),
                     button("Image Button(Close)", "Close", (0, -150), rating(8), 260, 60, "Grey", 26, depth=6)])
    gamedata = popup("Panel(GameData)", "Game data on this device",
                     "Your name, coins, skins, levels and settings are kept only on this device. Deleting them "
                     "starts the game afresh and cannot be undone.",
                     [button("Image Button(Delete)", "Delete All Game Data", (0, -70), rating(12), 420, 60, "Red", 26,
                             depth=6),
                      button("Image Button(Back)", "Back", (0, -150), rating(11), 260, 60, "Grey", 26, depth=6)])

    # The first scene of a run holds the advert controller, which then lives through every scene; its
    # offer of a rewarded video goes with it, on a root of its own.
    tip = "AdsController/Panel(RewardVideoTip)"
    notify = lambda method: {"type": "UIImageButton", "onClick": [{"target": ref("AdsController"), "method": method}]}
    ads = obj("AdsController", None, [
        {"type": "UIRoot", "manualWidth": 1280, "manualHeight": 720},
        {"type": "AdsController", "rewardVideoTipUINode": ref(tip), "rewardVideoTipLabel": ref(tip + "/Body")},
        {"type": "SpareAdManager"}], [
        popup("Panel(RewardVideoTip)", "Free video", "",
              [button("Image Button(Watch)", "Watch", (-150, -120), notify("WatchBtnPressed"), 260, 64, "Green",
                      depth=6),
               button("Image Button(Close)", "Close", (150, -120), notify("CloseBtnPressed"), 260, 64, "Grey",
                      depth=6)])])

    director = obj("MainMenuDirector", None, [
        {"type": "MainMenuDirector", "MainMenuPanel": ref("UI Root/Panel(Menu)"),
         "RatingPopPanel": ref("UI Root/Panel(Rating)"), "RecommendPopPanel": ref("UI Root/Panel(Recommend)"),
         "TermsPopPanel": ref("UI Root/Panel(Terms)"),
         "acceptCheckbox": ref("UI Root/Panel(Terms)/Checkbox"),
         "acceptBtn": ref("UI Root/Panel(Terms)/Image Button(Accept)"),
         "privacyDataPanel": ref("UI Root/Panel(PrivacyData)"), "gameDataPanel": ref("UI Root/Panel(GameData)")}])
    sounds = obj("MenuSounds", None, [{"type": "AudioSource", "playOnAwake": False, "volume": 0.6},
                                      {"type": "MenuRandomSoundEffect",
                                       "mSoundEffects": ["MenuChime1", "MenuChime2", "MenuChime3"]}])
    return {"objects": [camera([0.07, 0.09, 0.15, 1]), growth(), word_filter(), menu_director(1), director, sounds,
                        ads, ui_root([menu, terms, rate, recommend, privacy, gamedata])]}


# ---------------------------------------------------------------- loading and more games

def loading_to_menu():
    return {"objects": [camera([0.05, 0.06, 0.1, 1]),
                        obj("Loading", None, [{"type": "LoadingToMainMenu"}]),
                        ui_root([panel("Panel(Loading)", [
                            label("LoadingLabel", "LOADING...", (0, 40), 48, 600, 60, color=GOLD),
                            label("Tip", "", (0, -60), 24, 1000, 90, multi=True, color=DIM,
                                  extra=[{"type": "RandomTipsShow"}])])])]}


def more_game():
    games = [("Harbour Run", 2, "Orange"), ("Sky Convoy", 4, "Blue"), ("Block Diggers", 5, "Green"),
             ("Puzzle Port", 6, "Red"), ("Night Patrol", 7, "Grey")]
    cards = []
    for i, (title, n, colour) in enumerate(games):
        x = -480 + i * 240
        cards.append(sprite("Card(%d)" % n, (x, 40), 220, 260, depth=1))
        cards.append(label("CardTitle(%d)" % n, title, (x, 120), 26, 200, 70, multi=True, color=GOLD))
        cards.append(label("CardText(%d)" % n, "Another game from the makers of Tolvar", (x, 40), 20, 190, 80,
                           multi=True, color=DIM))
        cards.append(button("Image Button(Download%d)" % n, "Get it", (x, -50),
                            {"type": "UIMoreGameBtnEvent", "buttonName": n}, 180, 56, colour, 26))
    btn = lambda name, cap, pos, n, colour, w=260: button(name, cap, pos, {"type": "UIMoreGameBtnEvent",
                                                                            "buttonName": n}, w, 60, colour, 26)
    return {"objects": [camera([0.07, 0.09, 0.15, 1]),
                        obj("UIMoreGameDirector", None, [{"type": "UIMoreGameDirector"}]),
                        ui_root([panel("Panel(MoreGame)", [
                            label("Title", "MORE GAMES", (0, 300), 52, 700, 64, color=GOLD),
                            btn("Image Button(Back)", "Back", (-520, 300), 1, "Red", 180)] + cards + [
                            label("Contact", "Tell us what you think or follow us:", (0, -160), 24, 800, 36,
                                  color=DIM),
                            btn("Image Button(Email)", "Send Feedback", (-300, -230), 3, "Green"),
                            btn("Image Button(Twitter)", "Twitter", (0, -230), 8, "Blue"),
                            btn("Image Button(Facebook)", "Facebook", (300, -230), 9, "Blue")])])]}


# ---------------------------------------------------------------- selections

def msel(n, extra=None):
    return [{"type": "MapSelectButtonEvent", "buttonName": n}] + (extra or [])


def room_item():
    return obj("RoomItem", None, [
        {"type": "UIPanel", "depth": 8},
        {"type": "UISprite", "atlas": "store", "spriteName": "ProfileInfo", "width": 880, "height": 68, "depth": 8,
         "spriteType": "Sliced"},
        {"type": "UIDragScrollView"},
        {"type": "MenuRoomItem"},
        {"type": "ZarnRoomInfo", "mapNameLabel": ref("Map"), "roomNameLabel": ref("Name"),
         "PlayerNumberLabel": ref("Count"), "mapLogoSprite": ref("Logo")}], [
        obj("Logo", (-400, 0), [{"type": "UISprite", "atlas": "menu", "spriteName": "map_unknown", "width": 56,
                                 "height": 56, "depth": 9, "raycastTarget": False}]),
        label("Map", "", (-250, 0), 24, 220, 40, align="Left", color=GOLD, depth=9),
        label("Name", "", (60, 0), 26, 380, 40, align="Left", depth=9),
        label("Count", "", (300, 0), 26, 100, 40, depth=9),
        sprite("JoinBack", (380, 0), 100, 48, "ButtonGreen", depth=9),
        label("Join", "Join", (380, 0), 24, 90, 40, depth=10),
    ])


def selection(worldwide):
    base = "UI Root/"
    ww = base + "Root(WorldWide)/"
    create = ww + "Panel(RoomCreate)/"
    regions = [("Auto", 0), ("US", 1), ("EU", 2), ("Asia", 3), ("Japan", 4)]
    region_boxes = []
    for i, (name, tag) in enumerate(regions):
        x = -240 + i * 120
        region_boxes.append(obj("Region(%s)" % name, (x, 0), [
            {"type": "UIWidget", "width": 112, "height": 46, "depth": 5},
            {"type": "UIToggle", "activeSprite": ref(ww + "Browser/Region(%s)/On" % name)},
            {"type": "ServerSelectCheckBox", "mServertag": tag}], [
            obj("Off", None, [{"type": "UISprite", "atlas": "store", "spriteName": "ThemePageBtn", "width": 112,
                               "height": 46, "depth": 5, "spriteType": "Sliced"}]),
            obj("On", None, [{"type": "UISprite", "atlas": "store", "spriteName": "ThemePageBtn_S", "width": 112,
                              "height": 46, "depth": 6, "spriteType": "Sliced", "color": [1, 1, 1, 0]}]),
            label("Label", name, (0, 0), 22, 104, 36, depth=7)]))
    browser = obj("Browser", (150, 262), [
        {"type": "ZarnConnectMenu", "roomTemplate": {"template": "MenuRoomItem"},
         "roomObjParent": ref(ww + "Panel(RoomChoice)/RoomList/Table"),
         "searchInputLabel": ref(ww + "Panel(RoomChoice)/SearchText")}], region_boxes)
    room_choice = panel("Panel(RoomChoice)", [
        label("Heading", "Rooms", (-450, 200), 30, 200, 40, align="Left", color=GOLD),
        label("SearchTitle", "Search:", (60, 200), 24, 110, 40, align="Right", color=DIM),
        text_input("Search", (255, 200), 270, [{"type": "InputValueMirror", "target": ref(
            ww + "Panel(RoomChoice)/SearchText")}], max_chars=27),
        label("SearchText", "", (0, 0), 10, 10, 10, color=[0, 0, 0, 0]),
        sprite("ListBack", (0, -15), 920, 370, depth=1),
        obj("RoomList", (0, -15), [
            {"type": "UIWidget", "width": 900, "height": 350, "depth": 2},
            {"type": "UIScrollView", "content": ref(ww + "Panel(RoomChoice)/RoomList/Table"),
             "boundsMin": [0, 0], "boundsMax": [0, 0]},
            {"type": "UIListClip", "content": ref(ww + "Panel(RoomChoice)/RoomList/Table"),
             "scrollView": ref(ww + "Panel(RoomChoice)/RoomList"), "rowHeight": 74}],
            [obj("Table", (-440, 168), [{"type": "UITable", "columns": 1, "padding": [0, 3]}])]),
        label("Empty", "Rooms of players worldwide show here. Tap one to join, or create your own.", (0, -228), 20,
              900, 30, color=DIM),
        label("NickTitle", "Your name:", (-300, -290), 24, 160, 40, align="Right", color=DIM),
        text_input("NickName", (-90, -290), 240, [{"type": "NickNameInputSynInMenu", "myLabel": ref(
            ww + "Panel(RoomChoice)/NickName/Label")}], "Type your name"),
        button("Image Button(Create)", "Create Room", (300, -290), msel(13), 300, 64, "Green", 28),
    ], depth=2)
    room_create = panel("Panel(RoomCreate)", [
        label("Heading", "Create a room", (0, 200), 34, 500, 44, color=GOLD),
        obj("MapPicture", (-260, 20), [{"type": "UITexture", "mainTexture": "ThemeNormal", "width": 448,
                                        "height": 252, "depth": 3}]),
        arrow("Image Button(MapPre)", (-530, 20), True, msel(16)[0]),
        arrow("Image Button(MapNext)", (10, 20), False, msel(17)[0]),
        label("MapName", "West Prison", (-260, -136), 30, 440, 40, color=GOLD),
        label("RoomTitle", "Room name", (280, 150), 22, 340, 30, color=DIM),
        text_input("RoomName", (280, 106), 360, [{"type": "RoomNameInputSynInMenu", "myLabel": ref(
            create + "RoomName/Label")}], max_chars=27),
        obj("Row(Players)", (280, 20), None, [
            button("Image Button(Sub)", "-", (-150, 0), msel(19), 64, 56, "Blue", 34),
            label("Label", "Max Players : 6", (0, 0), 26, 230, 40),
            button("Image Button(Add)", "+", (150, 0), msel(18), 64, 56, "Blue", 34)]),
        obj("Row(RoundTime)", (280, -60), None, [
            button("Image Button(Sub)", "-", (-150, 0), msel(25), 64, 56, "Blue", 34),
            label("Label", "Round Time : 15", (0, 0), 26, 230, 40),
            button("Image Button(Add)", "+", (150, 0), msel(24), 64, 56, "Blue", 34)]),
        button("Image Button(Start)", "Create & Start", (280, -160), msel(20), 330, 68, "Green", 30),
        button("Image Button(Back)", "Back to Rooms", (0, -290), msel(15), 300, 60, "Grey", 26),
    ], depth=2, active=False)
    root_ww = panel("Root(WorldWide)", [
        label("Title", "PLAY ONLINE", (-250, 318), 44, 460, 56, color=GOLD),
        button("Image Button(Back)", "Back", (-550, 318), msel(11), 140, 56, "Red", 26),
        obj("Ping", (590, 318), [{"type": "UISprite", "atlas": "menu", "spriteName": "ping_0", "width": 48,
                                  "height": 48, "depth": 4, "raycastTarget": False}, {"type": "NetPingShow"}]),
        label("TeamChange", "", (0, 318), 22, 400, 30, extra=[{"type": "UIWWTeamChangeLabel"}]),
        browser, room_choice, room_create,
    ], depth=1, active=worldwide, extra=[{"type": "TweenAlpha", "from": 0, "to": 1, "duration": 0.25}])
    root_local = panel("Root(Local)", [
        label("Title", "PRISON BREAK ON WI-FI", (0, 300), 44, 800, 56, color=GOLD),
        label("Hint", "Everyone on the same network picks the same prison", (0, 250), 22, 800, 30, color=DIM),
        obj("MapPicture", (0, 20), [{"type": "UITexture", "mainTexture": "ThemeNormal", "width": 560,
                                     "height": 315, "depth": 3}]),
        arrow("Image Button(MapPre)", (-340, 20), True, msel(21)[0]),
        arrow("Image Button(MapNext)", (340, 20), False, msel(22)[0]),
        label("MapName", "West Prison", (0, -170), 32, 500, 44, color=GOLD),
        button("Image Button(Start)", "Start", (150, -260), msel(23), 260, 68, "Green", 30),
        button("Image Button(Back)", "Back", (-150, -260), msel(10), 260, 68, "Red", 30),
    ], depth=1, active=not worldwide, extra=[{"type": "TweenAlpha", "from": 0, "to": 1, "duration": 0.25}])
    root_choice = panel("Root(Choice)", [
        label("Title", "PLAY WITH OTHERS", (0, 250), 44, 800, 56, color=GOLD),
        button("Image Button(Local)", "On this Wi-Fi", (0, 80), msel(8), 420, 70, "Blue", 30),
        button("Image Button(WorldWide)", "Worldwide", (0, -10), msel(9), 420, 70, "Blue", 30),
        button("Image Button(Back)", "Back", (0, -140), msel(7), 260, 64, "Red", 28),
    ], depth=1, active=False, extra=[{"type": "TweenAlpha", "from": 0, "to": 1, "duration": 0.25}])
    root_loading = panel("Root(Loading)", [
        label("LoadingLabel", "LOADING...", (0, 40), 48, 900, 60, color=GOLD),
        label("Tip", "", (0, -70), 24, 1000, 90, multi=True, color=DIM),
    ], depth=1, active=False, extra=[{"type": "TweenAlpha", "from": 0, "to": 1, "duration": 0.25}])
    director = obj("MultiplayerSelectDirector", None, [{
        "type": "MultiplayerSelectDirector",
        "mUIRootChoice": ref(base + "Root(Choice)"), "mUIRootLocal": ref(base + "Root(Local)"),
        "mUIRootWorldWide": ref(base + "Root(WorldWide)"), "mUIRootLoading": ref(base + "Root(Loading)"),
        "mLoadingLabel": ref(base + "Root(Loading)/LoadingLabel"), "mTipsLabel": ref(base + "Root(Loading)/Tip"),
        "connectMenu": ref(ww + "Browser"), "mRoomChoicePanel": ref(ww + "Panel(RoomChoice)"),
        "mRoomCreatePanel": ref(ww + "Panel(RoomCreate)"),
        "mRoomScrollViewRoot": ref(ww + "Panel(RoomChoice)/RoomList"),
        "TweenAlphaObj": [ref(base + "Root(Choice)"), ref(base + "Root(Local)"), ref(base + "Root(WorldWide)"),
                          ref(base + "Root(Loading)")],
        "mWWMapTexture": ["ThemeNormal", "ThemeChristmas", "ThemePirate"],
        "mBattleMapTexture": "MapTeamBattle",
        "mWWMapUITexture": ref(create + "MapPicture"), "mWWMapNameLabel": ref(create + "MapName"),
        "mRoundTimeRow": ref(create + "Row(RoundTime)"),
        "mMaxNumLabel": ref(create + "Row(Players)/Label"), "mMaxTimeLabel": ref(create + "Row(RoundTime)/Label"),
        "mLWFMapUITexture": ref(base + "Root(Local)/MapPicture"), "mLWFMapNameLabel": ref(base + "Root(Local)/MapName"),
        "curSceneType": 1 if worldwide else 0}])
    return {"objects": [camera([0.07, 0.09, 0.15, 1]), word_filter(), menu_director(4), director,
                        ui_root([root_choice, root_local, root_ww, root_loading])]}


def singleplayer_select():
    cards = []
    for x, scene, n, title, tint in ((-250, "FreeRun3", 1, "The Yard", [1, 1, 1, 1]),
                                     (250, "FreeRun4", 2, "The Night Yard", [0.45, 0.5, 0.8, 1])):
        cards += [
            obj("Picture(%s)" % scene, (x, 60), [{"type": "UITexture", "mainTexture": "MapTeamBattle", "width": 420,
                                                  "height": 236, "depth": 2, "color": tint}]),
            label("Name(%s)" % scene, title, (x, -90), 30, 420, 40, color=GOLD),
            button("Image Button(%s)" % scene, "Play", (x, -150), msel(n), 240, 64, "Green", 30),
        ]
    select = obj("Panel(Select)", None, [{"type": "UIPanel", "depth": 1}], [
        label("Title", "BATTLES ON WI-FI", (0, 300), 44, 800, 56, color=GOLD),
        label("Hint", "Cops against robbers with guns, with everyone on your network", (0, 250), 22, 900, 30,
              color=DIM)] + cards + [
        button("Image Button(Back)", "Back", (-200, -270), goto("MainMenu"), 260, 64, "Red", 28),
        button("Image Button(Guide)", "How to Play", (200, -270), msel(3), 260, 64, "Blue", 28),
        label("LoadingLabel", "", (0, -205), 30, 400, 40, color=GOLD),
    ])
    pages = ["Guide_1", "Guide_2"]
    guide = obj("Panel(Guide)", None, [{"type": "UIPanel", "depth": 2, "enabled": False}], [
        sprite("Window", (0, 0), 1000, 640, depth=1),
        label("Title", "HOW TO PLAY", (0, 280), 40, 600, 50, color=GOLD),
        obj("GuideTexture", (0, 40), [{"type": "UITexture", "mainTexture": "Guide_1", "width": 640, "height": 360,
                                       "depth": 3}]),
        arrow("Image Button(Pre)", (-400, 40), True, msel(5)[0] | {"mGuideTexture": pages}),
        arrow("Image Button(Next)", (400, 40), False, msel(6)[0] | {"mGuideTexture": pages}),
        label("Text", "Move with the stick at the left (or WASD) and look by dragging on the right. Fire with the "
                      "button, F or the right mouse button; Q switches weapons, R reloads. A round lasts ten "
                      "minutes: every kill counts.", (0, -185), 23, 860, 80, multi=True, color=DIM),
        button("Image Button(Back)", "Got It", (0, -265), msel(4), 240, 60, "Green", 28),
    ])
    return {"objects": [camera([0.07, 0.09, 0.15, 1]), menu_director(5), ui_root([select, guide])]}


OUTPUTS = {
    SCENES / "MainMenu.json": main_menu,
    SCENES / "LoadingToMenu.json": loading_to_menu,
    SCENES / "MoreGame.json": more_game,
    SCENES / "MultiplayerSelect.json": lambda: selection(True),
    SCENES / "LocalMultiplayerSelect.json": lambda: selection(False),
    SCENES / "SingleplayerSelect.json": singleplayer_select,
    TEMPLATES / "MenuRoomItem.json": room_item,
}


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for path, make in OUTPUTS.items():
        text = json.dumps(make(), indent=1) + "\n"
        if check:
            if not path.exists() or path.read_text() != text:
                stale.append(path.relative_to(ROOT).as_posix())
        else:
            path.write_text(text)
    if stale:
        print("stale: " + ", ".join(stale) + " (run python3 tools/menus/menu_scenes.py)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
