/*
 * Numbered tags for scenes, panels, modes and menu sub-scenes, each a 32-bit enum with 0 as Nil.
 */
#pragma once
// Names of scenes, panels and game modes shared by every screen.
#include <cstdint>

// The values are written out, so adding a tag need not renumber the others.
enum class SceneTag : int32_t {
    Nil = 0,
    MainMenu = 1,
    FreeRun = 2,
    FreeRun2 = 3,
    MultiplayerLocal = 4,
    SinglePlayer = 5,
    Zarn = 6,
    Store = 7,
};

enum class PanelTag : int32_t {
    Nil = 0,
    PausePanel = 1,
    GameOverPanel = 2,
    ToolBarPanel = 3,
    CtrlPanel = 4,
    VerifyPanel = 5,
    TipsPanel = 6,
    CoinsPanel = 7,
    WeaponsPanel = 8,
    AddBulletTipsPanel = 9,
    UIRootLoading = 10,
    LUIRootLoading = 11,
    CoinTipsPanel = 12,
    YouWinPanel = 13,
    YouLosePanel = 14,
    YouDiePanel = 15,
    LobbyPanel = 16,
    ChatPanel = 17,
    LeftPanel = 18,
    RightPanel = 19,
    TopPanel = 20,
    ChatBar = 21,
    LostConnection = 22,
    ChatTextPanel = 23,
};

enum class SceneModTag : int32_t {
    Nil = 0,
    SceneModTag_1 = 1,
    SceneModTag_2 = 2,
    SceneModTag_3 = 3,
    SceneModTag_4 = 4,
    SceneModTag_5 = 5,
    SceneModTag_6 = 6,
};

// The value is 1 although the name ends in 2, so the number can't be read off the name as in
// SceneModTag.
enum class MenuSubSceneTag : int32_t { Nil = 0, MenuSubSceneTag_2 = 1 };
