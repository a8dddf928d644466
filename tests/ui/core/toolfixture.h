// The map tools on a small map with a recording main window: the window's answers (scroll,
// selection, dialogs, drawing-mode changes) are plain fields, its calls are counted or logged,
// and the map view's cells are 10 pixels square behind a 10-pixel margin, so that the pixel
// P(c) lies in the middle of column or row c. The dialogs behave as modal ones do: the window
// loses the keyboard and the pointer leaves the view while they are shown.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "arealist.h"
#include "drawmodes.h"
#include "messagesink.h"
#include "drawstate.h"
#include "mapobject.h"
#include "maptools.h"
#include "undolist.h"

// The middle pixel of cell c (unscrolled).
inline int32_t P(int32_t c)
{
    return 10 + c * 10 + 5;
}

// Tiles 1 to Count have default block 2 and any other number has 0. The default layer is 255
// throughout and setting it is ignored, so a tool's write to it leaves no trace.
class TToolTiles : public TTileSheetFacts {
public:
    int TileCount() const override { return Count; }
    uint8_t GetDefaultBlock(int tile) const override { return tile >= 1 && tile <= Count ? 2 : 0; }
    uint8_t GetDefaultLayer(int) const override { return 255; }
    void SetDefaultLayer(int, uint8_t) override {}
    int Count = 10;
};

// Everything of the document that undo must bring back.
struct TMapShot {
    std::vector<uint16_t> Tiles;
    std::vector<uint8_t> Blocks;
    std::vector<uint16_t> Items;
    std::vector<std::tuple<int, int, int, int>> Places;
    std::vector<std::tuple<int, int, int, int>> Areas;
    int CurrentArea;
    TRect Selection;
    bool operator==(const TMapShot& o) const
    {
        return Tiles == o.Tiles && Blocks == o.Blocks && Items == o.Items && Places == o.Places &&
               Areas == o.Areas && CurrentArea == o.CurrentArea && Selection == o.Selection;
    }
};

// Plays both interfaces the tools call back into and owns the map, areas and drawing state they
// work on. A test drives it through Down, Move, Up and Key, then reads the fields and the log.
class TToolHost : public TMapToolHost, public TSubEditView {
public:
    explicit TToolHost(int w = 16, int h = 12) : Map(std::make_unique<TMap>(uint16_t(w), uint16_t(h)))
    {
        Tools.StartFreshHistory();
        // Zeroed after the history starts, so that menu updates made by that step do not count in
        // a test.
        UndoMenus = 0;
        Tools.Doc.Map = Map.get();
        Tools.Doc.DrawState = &State;
        Tools.Doc.Tiles = &Tiles;
        Tools.Doc.Areas = &Areas;
        Tools.Doc.SpriteCount = 3;
        Tools.Doc.TileWidth = Tools.Doc.TileHeight = 16;
        State.Tile = 7;
        Brush = {4, 0, 5, 6};
    }
    // Tools and its Doc point into this very object, so a copy would go on working on the
    // original's map and state.
    TToolHost(const TToolHost&) = delete;
    TToolHost& operator=(const TToolHost&) = delete;

    // --- Driving ---
    void Down(uint8_t b, int cx, int cy, uint16_t shift = 0) { Tools.MouseDown(b, shift, P(cx) - Box.H, P(cy) - Box.V); }
    // Cells are map cells whatever the scroll: the position is taken off here and added back by
    // PixelToTile. At H = 100, cell 12 is pixel 135 - 100 = 35, which comes back as (135 - 10) /
    // 10 = 12.
    void Move(int cx, int cy, uint16_t shift = 0) { Tools.MouseMove(shift, P(cx) - Box.H, P(cy) - Box.V); }
    void Up(uint8_t b, int cx, int cy, uint16_t shift = 0) { Tools.MouseUp(b, shift, P(cx) - Box.H, P(cy) - Box.V); }
    void Click(uint8_t b, int cx, int cy) { Down(b, cx, cy); Up(b, cx, cy); }
    void Key(uint16_t ch) { Tools.KeyPress(ch, Window); }

    TMapShot Shot() const
    {
        TMapShot s;
        const size_t n = size_t(Map->Width) * Map->Height;
        for (int l = 0; l < 3; ++l)
            s.Tiles.insert(s.Tiles.end(), Map->Layers[l], Map->Layers[l] + n);
        s.Blocks.assign(Map->Blocks, Map->Blocks + n);
        s.Items.assign(Map->Items, Map->Items + n);
        for (int i = 0; i < Map->Places->Count(); ++i) {
            const TActionPlace* p = Map->Places->Get(i);
            s.Places.emplace_back(p->CellX, p->CellY, int(p->Activation), p->Group);
        }
        // Sorting makes the order of the place list irrelevant, so an undo that puts a place back
        // elsewhere in the list still compares equal. The areas stay unsorted, since CurrentArea
        // is an index into them.
        std::sort(s.Places.begin(), s.Places.end());
        for (int i = 0; i < Areas.Count(); ++i) {
            const TRect r = Areas.Get(i);
            s.Areas.emplace_back(r.Left, r.Top, r.Right, r.Bottom);
        }
        s.CurrentArea = Areas.Current;
        s.Selection = Sel;
        return s;
    }

    // --- TMapToolHost ---
    TPoint PixelToTile(int32_t x, int32_t y) override
    {
        // Integer division rounds towards zero, so pixels before the end of the margin take a
        // separate formula: 10 gives 0, 9 and 0 give -1, -1 gives -2. A single (p - 10) / 10 would
        // turn 1 to 9 into cell 0.
        auto cell = [](int32_t p) { return p >= 10 ? (p - 10) / 10 : -1 - (9 - p) / 10; };
        return TPoint{cell(x + Box.H), cell(y + Box.V)};
    }
    void PaintMap() override { ++Paints; }
    TScrollBox Scroll() override { return Box; }
    void SetScroll(int32_t h, int32_t v) override
    {
        // The inner max keeps the upper bound from falling below 0 when the client is larger than
        // the range; std::clamp is undefined with crossed bounds.
        Box.H = std::clamp(h, 0, std::max(0, Box.HMax - Box.ClientWidth));
        Box.V = std::clamp(v, 0, std::max(0, Box.VMax - Box.ClientHeight));
    }
    void SetMapCursorShape(int cursor) override { Cursor = cursor; }
    TRect Selection() override { return Sel; }
    void SetSelection(TRect r) override
    {
        // Left and Right both negative mean no selection, which passes unclipped; clipping would
        // turn its -1 corner into 0. Others are cut to the map: -2,-1 to 20,5 on 16 x 12 cells
        // becomes 0,0 to 16,5.
        if (r.Left >= 0 || r.Right >= 0) {
            r.Left = std::max(0, r.Left);
            r.Top = std::max(0, r.Top);
            r.Right = std::min<int32_t>(r.Right, Map->Width);
            r.Bottom = std::min<int32_t>(r.Bottom, Map->Height);
        }
        // Recorded after clipping and before Sel is overwritten, so that the step holds the old
        // and the final rectangle.
        if (UndoList)
            UndoList->AddSelectionChange(Sel, r);
        Sel = r;
        Frame = TRect{-1, -1, -1, -1};
    }
    TRect SelectionFrame() override { return Frame; }
    void SetSelectionFrame(TRect r) override { Frame = r; }
    void SetShowSelection(bool on) override { ShowSelection = on; }
    void SetShowAreas(bool on) override { ShowAreas = on; }
    void ViewMouseMove(uint16_t, int32_t, int32_t) override {}
    void ViewMouseLeave() override { Log.push_back("leave"); }
    void MoveMapCursor(int32_t x, int32_t y) override
    {
        if (!Tools.Doc.MapCursorMode)
            return;
        Tools.Doc.MapCursor = TPoint{std::clamp<int32_t>(x, 0, Map->Width - 1), std::clamp<int32_t>(y, 0, Map->Height - 1)};
    }
    void UpdateStatusBar() override {}
    void ShowToolButtons(uint8_t toolDown, uint8_t doorwayDown) override
    {
        ToolDown = toolDown;
        DoorwayDown = doorwayDown;
    }
    void SelectTile(uint16_t t) override
    {
        if (t < 1 || t > Tiles.Count)
            return;
        State.Tile = t;
        // Picking a tile keeps a mode that already draws tiles, so dmTileBlock survives; from a
        // brush, block, animation or sprite mode it falls back to dmTile.
        if (State.Mode != dmTile && State.Mode != dmTileBlock)
            SetDrawMode(dmTile);
    }
    void SelectBlock(uint8_t b) override
    {
        if (b < 1 || b > BlockCount)
            return;
        State.Block = b;
        if (State.Mode != dmBlock && State.Mode != dmTileBlock)
            SetDrawMode(dmBlock);
    }
    void SelectAnim(uint16_t a) override
    {
        State.Anim = a;
        SetDrawMode(dmAnim);
    }
    void SetDrawMode(uint8_t mode) override
    {
        const bool brush = mode == dmBrush || mode == dmBrushBlock;
        if (brush) {
            State.Brush = 1;
            State.Pattern = Brush.data();
            State.Width = State.Height = 2;
            State.HotspotX = State.HotspotY = 0;
        } else if (State.Pattern) {
            // A set Pattern tells that a brush was active. Leaving it resets size and hotspot to a
            // single cell; a change between two other modes leaves them as they are.
            State.Brush = 0;
            State.Pattern = nullptr;
            State.Width = State.Height = 1;
            State.HotspotX = State.HotspotY = 0;
        }
        State.Mode = mode;
    }
    void SetLayer(uint8_t layer) override { Tools.Doc.CurrentLayer = layer; }
    void SetModified() override { ++Modified; }
    void UpdateUndoMenu() override { ++UndoMenus; }
    void RefreshSelectionItems() override {}
    void RefreshAreaItem() override {}
    void PressSubEditButton(uint8_t mode, bool accept) override
    {
        Log.push_back(std::string(accept ? "accept " : "cancel ") + std::to_string(mode));
    }
    uint16_t EditInfoValue(uint16_t value) override
    {
        if (InfoRaises)
            throw Exception("no dialog");
        LoseFocus();
        Log.push_back("info " + std::to_string(value));
        return InfoAnswer < 0 ? value : uint16_t(InfoAnswer);
    }
    bool SelectAction(uint16_t& activation, uint16_t& group) override
    {
        LoseFocus();
        // The log holds the values offered to the dialog, not the answer. On Cancel both
        // references stay untouched.
        Log.push_back("action " + std::to_string(activation) + " " + std::to_string(group));
        if (!ActionOk)
            return false;
        activation = ActionAnswer[0];
        group = ActionAnswer[1];
        return true;
    }

    // --- TSubEditView ---
    int GetZoom() override { return Zoom; }
    void SetZoom(int level) override { Zoom = level; }
    void RestoreLayer(uint8_t layer) override { Tools.Doc.CurrentLayer = layer; }
    bool IsLayerVisible(int l) override { return Visible[l]; }
    void SetLayerVisible(int l, bool v) override { Visible[l] = v; }
    bool AutoLayerOn() override { return Tools.Doc.AutoLayer; }
    void SetAutoLayer(bool down) override { Tools.Doc.AutoLayer = down; }
    void ShowMap(TMap* map) override { Shown = map; }

    // A modal dialog takes the keyboard and the pointer away from the main window.
    void LoseFocus()
    {
        // Runs inside a tool call when the tools ask for a dialog: they get the deactivation and
        // the leave before the answer returns, and must cope with both midway.
        Tools.Deactivate(false, false, false);
        Tools.MouseLeave();
    }

    std::unique_ptr<TMap> Map;
    TAreaList Areas;
    TDrawState State;
    TToolTiles Tiles;
    std::vector<uint16_t> Brush;
    int BlockCount = 5;
    // Declared after the map, areas, state and tiles it points to, so it is destroyed before them.
    // The members further down are not yet built when its constructor runs.
    TMapTools Tools{*this};
    // The tools' history in use.
    TUndoList& History() { return *Tools.History; }
    TKeyWindowState Window;

    TScrollBox Box{0, 0, 400, 300, 200, 150};
    TRect Sel{-1, -1, -1, -1};
    TRect Frame{-1, -1, -1, -1};
    bool ShowSelection = false, ShowAreas = false;
    int Cursor = 0;
    uint8_t ToolDown = 3, DoorwayDown = 13;
    int Paints = 0, Modified = 0, UndoMenus = 0;
    std::vector<std::string> Log;
    int InfoAnswer = -1;          // -1: Cancel
    bool InfoRaises = false;
    bool ActionOk = true;
    // The activation and the group, in that order, that SelectAction writes back when ActionOk is
    // set.
    uint16_t ActionAnswer[2] = {2, 1};
    int Zoom = 1;
    bool Visible[5] = {true, true, true, true, true};
    TMap* Shown = nullptr;
};
