/*
 * Checks where layout components put their children and how far drags may move content. Grid and
 * table positions are read after a step, since that is when repositioning runs. The drag test
 * injects a finger on a list item and then on a card, and follows the scroll view's content and
 * the camera to their bounds. Local y runs upward, so lower rows have negative y.
 */
#include "tests/ui/UiFixture.h"

using namespace uitest;

TEST_F(UiTest, GridsAndTablesRepositionTheirChildren) {
    LoadUi(
        R"([{"name": "Grid", "components": [{"type": "UIGrid", "cellWidth": 100, "cellHeight": 50, "maxPerLine": 2}],
                "children": [{"name": "c"}, {"name": "a"}, {"name": "hidden", "active": false}, {"name": "b"}]},
               {"name": "Table", "components": [{"type": "UITable", "columns": 2, "padding": [10, 5]}],
                "children": [
                  {"name": "t1", "components": [{"type": "UIWidget", "width": 100, "height": 40, "pivot": "TopLeft"}]},
                  {"name": "t2", "components": [{"type": "UIWidget", "width": 60, "height": 20}]},
                  {"name": "t3", "components": [{"type": "UIWidget", "width": 80, "height": 30, "pivot": "TopLeft"}]}]}])");
    dev.Step();
    auto pos = [&](const char* path) { return Obj(path)->transform()->localPosition(); };
    EXPECT_EQ(pos("UIRoot/Grid/c"), tv::Vector3(0, 0, 0));
    EXPECT_EQ(pos("UIRoot/Grid/a"), tv::Vector3(100, 0, 0));
    // The inactive child takes no cell, so b is third: with two per line it starts the second row
    // at x 0, one 50-high cell down.
    EXPECT_EQ(pos("UIRoot/Grid/b"), tv::Vector3(0, -50, 0));
    auto* grid = Get<tv::UIGrid>("UIRoot/Grid");
    grid->sorted = true;
    grid->arrangement = tv::UIGridArrangement::Vertical;
    // Field changes alone are picked up through this flag at the next step. Sorted by name and
    // filled downward two at a time, a and b share the first column and c opens the second at x
    // 100.
    grid->repositionNow = true;
    dev.Step();
    EXPECT_EQ(pos("UIRoot/Grid/a"), tv::Vector3(0, 0, 0));
    EXPECT_EQ(pos("UIRoot/Grid/b"), tv::Vector3(0, -50, 0));
    EXPECT_EQ(pos("UIRoot/Grid/c"), tv::Vector3(100, 0, 0));

    // Cells are as wide as their column and as tall as their row; each item's top left at its cell's.
    EXPECT_EQ(pos("UIRoot/Table/t1"), tv::Vector3(0, 0, 0));
    // The first column is as wide as t1, 100, plus 10 padding, so the second starts at 110. This
    // item has no TopLeft pivot and is placed by its centre, hence half its 60 by 20 size is
    // added: 30 right and 10 down.
    EXPECT_EQ(pos("UIRoot/Table/t2"), tv::Vector3(110 + 30, -10, 0));
    // The first row is 40 high plus 5 padding, which puts the second at -45.
    EXPECT_EQ(pos("UIRoot/Table/t3"), tv::Vector3(0, -45, 0));
}

TEST_F(UiTest, DragsMoveTheScrollViewAndTheDraggableCameraWithinBoundsAndResetPutsThemBack) {
    // The scene is written out whole because the camera must stand beside UIRoot, while LoadUi
    // puts its objects under it.
    std::string scene = R"({"objects": [
        {"name": "View Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographic": true,
            "orthographicSize": 360}, {"type": "UIDraggableCamera", "boundsMin": [0, -300], "boundsMax": [0, 0]}]},
        {"name": "UIRoot", "components": [{"type": "UIRoot", "manualHeight": 720}], "children": [
          {"name": "List", "components": [{"type": "UIPanel"}, {"type": "UIScrollView", "boundsMin": [0, 0], "boundsMax": [0, 200]}],
           "children": [{"name": "Content", "children": [
              {"name": "Item", "components": [{"type": "UISprite", "width": 300, "height": 60}, {"type": "UIDragScrollView"},
                                              {"type": "UiProbe"}]}]}]},
          {"name": "Card", "position": [400, 0, 0], "components": [{"type": "UISprite", "width": 100, "height": 100},
              {"type": "UIDragCamera", "draggableCamera": {"ref": "View Camera"}}]}]}]})";
    ASSERT_TRUE(dev.scenes().LoadSceneFromJson("Scroll", nlohmann::json::parse(scene), "scroll").ok());
    dev.Step();
    auto y = [&](const char* path) { return Obj(path)->transform()->localPosition().y; };
    // The screen's centre, where the item lies. The root's height of 720 equals the screen's, so
    // one pixel of drag is one unit: 60 + 60 gives 120.
    Down(640, 360);
    MoveTo(640, 420);
    MoveTo(640, 480);
    EXPECT_FLOAT_EQ(y("UIRoot/List/Content"), 120) << "the move that crosses the threshold counts whole";
    // The finger is now 440 above its start, but boundsMax stops the content at 200; the 60 pixels
    // sideways are dropped.
    MoveTo(700, 800);
    Up(700, 800);
    EXPECT_FLOAT_EQ(y("UIRoot/List/Content"), 200) << "clamped";
    EXPECT_FLOAT_EQ(Obj("UIRoot/List/Content")->transform()->localPosition().x, 0) << "vertical only";
    EXPECT_EQ(CountHeard("Item:OnClick"), 0) << "a drag is no click";
    Get<tv::UIScrollView>("UIRoot/List")->ResetPosition();
    EXPECT_FLOAT_EQ(y("UIRoot/List/Content"), 0);

    // The card moves the camera against the finger: dragging up scrolls the view down.
    Down(1040, 360);
    MoveTo(1040, 380);
    MoveTo(1040, 480);
    Up(1040, 480);
    EXPECT_FLOAT_EQ(y("View Camera"), -120);
    tv::Console console(dev, std::cout);
    // The inner quotes keep the object's name, which has a space, as one argument.
    ASSERT_TRUE(console.Execute("call \"View Camera\" ResetPosition").ok());
    EXPECT_FLOAT_EQ(y("View Camera"), 0);
}
