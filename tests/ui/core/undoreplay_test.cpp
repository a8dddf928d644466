// Undo and redo through the tools: records written back in the right order, the tool that the
// last done step remembers, areas taken back and put again at their index, the sub-edit's own
// history, and the fresh history after a project is replaced.
#include <gtest/gtest.h>

#include "refresh.h"
#include "toolfixture.h"
#include "undoreplay.h"

namespace {

TEST(UndoReplay, RecordsGoBackInReverseAndForwardInOrder)
{
    // A 2 x 1 brush [5 6] dragged one cell right writes cell 2 twice in one step: 0 -> 6 -> 5.
    TToolHost h;
    h.Brush = {5, 6, 0, 0};
    h.SetDrawMode(dmBrush);
    h.State.Width = 2;
    h.State.Height = 1;
    h.Down(TToolButton::mbLeft, 1, 1);
    h.Move(2, 1);
    h.Up(TToolButton::mbLeft, 2, 1);
    ASSERT_EQ(h.History().StepCount, 1);
    const TMapShot drawn = h.Shot();
    EXPECT_EQ(h.Map->GetTile(0, 2, 1), 5);

    h.Modified = 0;
    h.Tools.Undo();
    EXPECT_EQ(h.Map->GetTile(0, 1, 1), 0);
    EXPECT_EQ(h.Map->GetTile(0, 2, 1), 0) << "the first old value is written last";
    EXPECT_EQ(h.Map->GetTile(0, 3, 1), 0);
    h.Tools.Redo();
    EXPECT_TRUE(h.Shot() == drawn) << "the last new value is written last";
    EXPECT_EQ(h.Modified, 0) << "undo and redo leave the modified mark alone";
}

TEST(UndoReplay, TheToolFollowsTheLastDoneStep)
{
    TToolHost h;
    h.Tools.Undo();   // nothing done: nothing happens
    EXPECT_EQ(h.Tools.ToolState, tsDraw);

    h.Click(TToolButton::mbLeft, 1, 1);                 // a stroke of the draw tool
    h.Tools.SetTool(tsFill);
    h.Click(TToolButton::mbLeft, 5, 5);                 // a fill
    h.Tools.SetTool(tsSelect);
    h.Tools.Undo();                        // the fill: back to the tool of the stroke before it
    EXPECT_EQ(h.Tools.ToolState, tsDraw);
    EXPECT_EQ(h.Map->GetTile(0, 5, 5), 0);
    h.Tools.SetTool(tsHand);
    h.Tools.Undo();                        // the first step: the tool stays
    EXPECT_EQ(h.Tools.ToolState, tsHand);
    EXPECT_EQ(h.Map->GetTile(0, 1, 1), 0);
    h.Tools.Redo();                        // the tool of the step done again
    EXPECT_EQ(h.Tools.ToolState, tsDraw);
    h.Tools.Redo();
    EXPECT_EQ(h.Tools.ToolState, tsFill);
    EXPECT_EQ(h.ToolDown, tsFill);

    // While a step is open neither acts.
    h.History().StartRecording(ukTileChange, 3);
    h.Tools.Undo();
    EXPECT_EQ(h.History().Position, 1);
    h.History().EndRecording();
}

TEST(UndoReplay, Areas)
{
    using Areas = std::vector<std::tuple<int, int, int, int>>;
    TToolHost h;
    h.Tools.SetTool(tsArea);
    h.Areas.Add(TRect{0, 0, 3, 3});
    h.Areas.Add(TRect{8, 8, 10, 10});
    h.Areas.SetCurrent(1);
    const TMapShot start = h.Shot();

    // A new area, then a right click on empty map (none current), then undo of both.
    h.Down(TToolButton::mbLeft, 5, 1);
    h.Move(6, 2);
    h.Up(TToolButton::mbLeft, 6, 2);
    EXPECT_EQ(h.Areas.Current, 2);
    h.Click(TToolButton::mbRight, 12, 1);
    EXPECT_EQ(h.Areas.Current, -1);
    h.Tools.Undo();
    EXPECT_EQ(h.Areas.Current, 2) << "the new area is current again";
    EXPECT_EQ(h.Areas.Count(), 3);
    h.Tools.Undo();
    EXPECT_TRUE(h.Shot() == start) << "drawing it is taken back: the previous area is current again";
    h.Tools.Redo();
    EXPECT_EQ(h.Shot().Areas, (Areas{{0, 0, 3, 3}, {8, 8, 10, 10}, {5, 1, 7, 3}}));
    EXPECT_EQ(h.Areas.Current, 2);

    // Removing area 0, as the "Remove Area" command records it, and taking that back.
    h.History().StartRecording(ukArea, tsArea);
    h.Areas.SetCurrent(0);
    h.History().AddAreaChange(h.Areas.Get(0), TRect{-1, -1, -1, -1}, 0, 0);
    h.Areas.Delete(0);
    h.History().EndRecording();
    h.Tools.Undo();
    EXPECT_EQ(h.Shot().Areas, (Areas{{0, 0, 3, 3}, {8, 8, 10, 10}, {5, 1, 7, 3}}));
    EXPECT_EQ(h.Areas.Current, 0);
    h.Tools.Redo();
    EXPECT_EQ(h.Shot().Areas, (Areas{{8, 8, 10, 10}, {5, 1, 7, 3}}));

    // A record that names an area the list does not hold is skipped, not raised.
    TUndoAreaRecord bad{TRect{1, 1, 2, 2}, TRect{2, 2, 3, 3}, 0, 9};
    EXPECT_NO_THROW(UndoRecord(TReplayTarget{h.Map.get(), &h.Areas, nullptr}, ukArea,
                               reinterpret_cast<const uint8_t*>(&bad)));
}

TEST(UndoReplay, PlacesAndSelection)
{
    TToolHost h;
    h.Tools.SetTool(tsAction);
    h.Click(TToolButton::mbLeft, 4, 4);
    h.Tools.SetTool(tsSelect);
    h.Down(TToolButton::mbLeft, 1, 1);
    h.Up(TToolButton::mbLeft, 2, 3);
    h.Tools.Undo();
    EXPECT_EQ(h.Sel, (TRect{-1, -1, -1, -1}));
    EXPECT_EQ(h.Tools.ToolState, tsAction);
    h.Tools.Undo();
    EXPECT_TRUE(h.Shot().Places.empty());
    h.Tools.Redo();
    h.Tools.Redo();
    EXPECT_EQ(h.Shot().Places.size(), 1u);
    EXPECT_EQ(h.Sel, (TRect{1, 1, 3, 4}));
    EXPECT_EQ(h.Tools.ToolState, tsSelect);
}

TEST(UndoReplay, ASubEditHasItsOwnHistory)
{
    TToolHost h;
    h.Click(TToolButton::mbLeft, 1, 1);
    h.Tools.SetTool(tsFill);
    h.Zoom = 2;
    h.Tools.Doc.CurrentLayer = 1;
    h.Visible[3] = false;
    h.Tools.Doc.AutoLayer = true;
    TUndoList* project = UndoList;

    TMap brushMap(4, 4);
    h.Tools.EnterSubEdit(h);
    h.Tools.EnterSubEdit(h);   // does not nest
    EXPECT_EQ(h.Tools.SubEditSave.Undo.get(), project);
    h.Tools.Doc.Map = &brushMap;
    h.Tools.Doc.SubEditMode = seBrush;
    ASSERT_NE(UndoList, project);
    EXPECT_EQ(UndoList->StepCount, 0);
    h.Tools.SetTool(tsDraw);   // puts sbDraw down
    h.Modified = 0;
    h.Down(TToolButton::mbLeft, 2, 2);
    h.Tools.KeyDown(vkEscape, 0, h.Window);   // the stroke ends before the bar's button acts
    EXPECT_EQ(UndoList->StepCount, 1);
    EXPECT_EQ(h.Modified, 0) << "a brush's map is not the project";
    h.Zoom = 0;
    h.Tools.Doc.CurrentLayer = 2;
    h.Visible[3] = true;
    h.Tools.Doc.AutoLayer = false;

    h.Tools.LeaveSubEdit(h);
    EXPECT_EQ(UndoList, project);
    EXPECT_EQ(project->StepCount, 1);
    EXPECT_EQ(project->Position, 0);
    EXPECT_EQ(h.Shown, h.Map.get());
    EXPECT_EQ(h.Tools.Doc.Map, h.Map.get());
    EXPECT_EQ(h.Zoom, 2);
    EXPECT_EQ(h.Tools.Doc.CurrentLayer, 1);
    EXPECT_FALSE(h.Visible[3]);
    EXPECT_TRUE(h.Tools.Doc.AutoLayer);
    EXPECT_EQ(h.Tools.Doc.SubEditMode, seNone);
    EXPECT_EQ(h.Tools.ToolState, tsDraw) << "the tool whose button is down";
    EXPECT_FALSE(h.Tools.InSubEdit());
    h.Tools.LeaveSubEdit(h);   // outside a sub-edit: nothing
    EXPECT_EQ(UndoList, project);
}

TEST(UndoReplay, AFreshHistoryAfterTheProjectIsReplaced)
{
    TToolHost h;
    h.Click(TToolButton::mbLeft, 1, 1);
    h.Tools.StartFreshHistory();
    ASSERT_NE(UndoList, nullptr);
    EXPECT_EQ(UndoList->StepCount, 0);
    EXPECT_EQ(UndoList->Position, -1);
    h.Tools.Undo();
    EXPECT_EQ(h.Map->GetTile(0, 1, 1), 7) << "the replaced map's history is gone";

    // In a sub-edit the project's history put aside is the one replaced.
    h.Click(TToolButton::mbLeft, 2, 2);
    h.Tools.EnterSubEdit(h);
    TUndoList* sub = UndoList;
    h.Click(TToolButton::mbLeft, 3, 3);
    h.Tools.StartFreshHistory();
    EXPECT_EQ(UndoList, sub);
    EXPECT_EQ(sub->StepCount, 1);
    h.Tools.LeaveSubEdit(h);
    EXPECT_EQ(UndoList->StepCount, 0);
}

}  // namespace
