// The map view's planned frame: order of the passes and fade alphas, values without an image
// and their markers, animated tiles, zoom, margins and the empty clip, the cell overlay, the
// brush preview and cursor box, the selection's marching ants, areas, and single icons.
#include "mapframe.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* KindName(TBitmapKind k)
{
    switch (k) {
    case TBitmapKind::Tile: return "tile";
    case TBitmapKind::Block: return "block";
    case TBitmapKind::Sprite: return "sprite";
    case TBitmapKind::Icon: return "icon";
    case TBitmapKind::Source: return "source";
    default: return "none";
    }
}

// One line per operation, compact enough to compare whole frames of small fixtures.
std::string Line(const TDrawOp& op)
{
    char b[128];
    const TDrawColor& c = op.Color;
    switch (op.Kind) {
    case TDrawOpKind::Clear: return "clear";
    case TDrawOpKind::Flush: return "flush";
    case TDrawOpKind::SetClip: snprintf(b, sizeof b, "clip %d,%d,%d,%d", op.X1, op.Y1, op.X2, op.Y2); break;
    case TDrawOpKind::ResetClip: return "unclip";
    case TDrawOpKind::SetColor: snprintf(b, sizeof b, "c %g,%g,%g", c.R, c.G, c.B); break;
    case TDrawOpKind::SetColorAlpha: snprintf(b, sizeof b, "a %g,%g,%g,%g", c.R, c.G, c.B, c.A); break;
    case TDrawOpKind::SetModulate: snprintf(b, sizeof b, "mod %d", op.Index); break;
    case TDrawOpKind::SetBitmapFlags: snprintf(b, sizeof b, "flags %d", op.Index); break;
    case TDrawOpKind::BeginTexturing: return "begin";
    case TDrawOpKind::EndTexturing: return "end";
    case TDrawOpKind::DrawLine: snprintf(b, sizeof b, "line %d,%d,%d,%d", op.X1, op.Y1, op.X2, op.Y2); break;
    case TDrawOpKind::FillRect: snprintf(b, sizeof b, "fill %d,%d,%d,%d", op.X1, op.Y1, op.X2, op.Y2); break;
    case TDrawOpKind::DrawRect: snprintf(b, sizeof b, "rect %d,%d,%d,%d", op.X1, op.Y1, op.X2, op.Y2); break;
    case TDrawOpKind::DrawBitmap: snprintf(b, sizeof b, "%s %d @%d,%d", KindName(op.Bitmap), op.Index, op.X1, op.Y1); break;
    case TDrawOpKind::DrawBitmapStretched:
        snprintf(b, sizeof b, "%s %d @%d,%d %dx%d", KindName(op.Bitmap), op.Index, op.X1, op.Y1, op.X2, op.Y2);
        break;
    case TDrawOpKind::EnableStipple: snprintf(b, sizeof b, "stipple %04X", unsigned(op.Index)); break;
    case TDrawOpKind::DisableStipple: return "nostipple";
    case TDrawOpKind::DrawItem: snprintf(b, sizeof b, "item %d", op.Index); break;
    case TDrawOpKind::DrawCell:
        snprintf(b, sizeof b, "cell %d,%d @%d,%d %dx%d", op.CellX, op.CellY, op.X1, op.Y1, op.X2, op.Y2);
        break;
    }
    return b;
}

std::vector<std::string> Trace(const TMapFrameState& s)
{
    TDrawList list;
    PlanMapFrame(s, list);
    std::vector<std::string> out;
    for (const TDrawOp& op : list.Ops)
        out.push_back(Line(op));
    return out;
}

// The lines that start with one of the prefixes, in order.
std::vector<std::string> Only(const std::vector<std::string>& trace, std::initializer_list<const char*> prefixes)
{
    std::vector<std::string> out;
    for (const std::string& l : trace)
        for (const char* p : prefixes)
            if (l.rfind(p, 0) == 0) {
                out.push_back(l);
                break;
            }
    return out;
}

// The lines strictly between the first line equal to from and the next equal to to.
std::vector<std::string> Between(const std::vector<std::string>& trace, const std::string& from, const std::string& to)
{
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& l : trace) {
        if (in && l == to)
            break;
        if (in)
            out.push_back(l);
        if (!in && l == from)
            in = true;
    }
    return out;
}

using Lines = std::vector<std::string>;

// The contents of each texturing block (between "begin" and "end"), in order.
std::vector<Lines> TexturingBlocks(const Lines& trace)
{
    std::vector<Lines> out;
    bool in = false;
    for (const std::string& l : trace) {
        if (l == "begin") {
            out.emplace_back();
            in = true;
        } else if (l == "end") {
            in = false;
        } else if (in) {
            out.back().push_back(l);
        }
    }
    return out;
}

// 16-pixel tiles at 100 % (margin 128), scrolled so that the map's corner is the client's.
struct Fixture {
    TMap Map;
    TAnimList Anims;
    TAreaList Areas;
    TDrawState Draw;
    TMapFrameState S;

    Fixture(uint16_t w, uint16_t h) : Map(w, h)
    {
        S.Map = &Map;
        S.Geometry.TileWidth = S.Geometry.TileHeight = 16;
        S.View = TViewport{128, 128, 16 * w, 16 * h};
        S.TileCount = 3;
        S.BlockCount = 3;
        S.SpriteCount = 2;
        S.IconCount = 20;
        S.Anims = &Anims;
    }
};

}  // namespace

TEST(MapFrame, WithoutMapOnlyClearsAndPresents)
{
    TMapFrameState s;
    EXPECT_EQ(Trace(s), (Lines{"clear", "flush"}));
}

TEST(MapFrame, PassesInOrderWithFadeAlphasAndOneTexturingBlockEach)
{
    Fixture f(1, 1);
    f.Map.SetTile(0, 0, 0, 1);
    f.Map.SetTile(1, 0, 0, 2);
    f.Map.SetTile(2, 0, 0, 3);
    f.Map.SetBlock(0, 0, 1);
    f.Map.SetItem(0, 0, 1);
    f.Map.SetActionPlace(0, 0, 2, 1);
    f.S.Fade = 1;
    f.S.ActiveLayer = 1;
    EXPECT_EQ(Trace(f.S), (Lines{
        "clear", "c 0.8,0.8,0.8", "clip 0,0,16,16",
        "flags 0", "begin",
        "a 1,1,1,0.15", "mod 1", "tile 1 @0,0",
        "a 1,1,1,0.3", "mod 0", "tile 2 @0,0",
        "a 1,1,1,0.5", "mod 1", "tile 3 @0,0",
        "mod 0", "block 1 @0,0", "sprite 0 @0,0",
        "end", "flags 3",
        "flags 0", "begin", "icon 7 @0,0", "end", "flags 3",
        "unclip", "flush"}));

    // Which tile layers are modulated (faded), by fading and the active layer; hidden layers
    // have no pass but keep their colour step.
    struct Case { uint8_t fade, active, visible1; Lines mods; };
    const Case cases[] = {
        {1, 0, 1, {"mod 0", "mod 1", "mod 1", "mod 0"}},
        {1, 2, 1, {"mod 1", "mod 1", "mod 0", "mod 0"}},
        {0, 1, 1, {"mod 0", "mod 0", "mod 0", "mod 0"}},
        {1, 0, 0, {"mod 0", "mod 1", "mod 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fade " << int(c.fade) << " active " << int(c.active));
        f.S.Fade = c.fade;
        f.S.ActiveLayer = c.active;
        f.S.LayerVisible[1] = c.visible1;
        Lines t = Trace(f.S);
        EXPECT_EQ(Only(t, {"mod"}), c.mods);
        EXPECT_EQ(Only(t, {"a 1,1,1"}), (Lines{"a 1,1,1,0.15", "a 1,1,1,0.3", "a 1,1,1,0.5"}));
    }
}

TEST(MapFrame, ValuesWithoutAnImageDrawNothingAndMarkAsThePartsSay)
{
    // Tiles 1..3, animations 1 (frames naming tiles 2 then 5000) and 2 (no frames): values 4
    // and 5 name them, 6 names no animation. Blocks 1..3, sprites 1..2.
    Fixture f(8, 1);
    f.Anims.NewAnimation();
    f.Anims.AddFrame(1, 2, 0, 0);
    f.Anims.AddFrame(1, 5000, 0, 0);
    f.Anims.NewAnimation();
    const uint16_t tiles[8] = {0, 3, 4, 5, 6, 0, 0, 0};
    for (uint16_t x = 0; x < 8; ++x)
        f.Map.SetTile(0, x, 0, tiles[x]);
    f.Map.SetBlock(5, 0, 9);     // block 9 in a list of 3
    f.Map.SetItem(6, 0, 3);      // above the sprite count (an episode's raw info value)
    f.Map.SetItem(7, 0, 2);
    const Lines images = {"tile 3 @16,0", "tile 2 @32,0", "icon 0 @64,0 16x16",
                          "icon 0 @80,0 16x16", "icon 0 @96,0 16x16", "sprite 1 @112,0"};
    EXPECT_EQ(Only(Trace(f.S), {"tile", "block", "sprite", "icon"}), images);

    // Playing (the pointer over the view), animation 1 shows its current frame: tile 5000,
    // which the sheet does not hold, draws nothing and is not marked.
    f.Anims.Tick();
    f.S.PointerOver = true;
    Lines playing = Only(Trace(f.S), {"tile", "icon"});
    EXPECT_EQ(playing, (Lines{"tile 3 @16,0", "icon 0 @64,0 16x16", "icon 0 @80,0 16x16", "icon 0 @96,0 16x16"}));

    // The markers need the info layer; a list without icons draws none either.
    f.S.LayerVisible[mlInfo] = 0;
    EXPECT_EQ(Only(Trace(f.S), {"icon"}), Lines{});
    f.S.LayerVisible[mlInfo] = 1;
    f.S.IconCount = 0;
    EXPECT_EQ(Only(Trace(f.S), {"icon"}), Lines{});
    // An activation whose icon the list does not hold draws nothing.
    f.S.IconCount = 6;
    f.Map.SetActionPlace(1, 0, 14, 1);
    f.Map.SetActionPlace(2, 0, 1, 1);
    EXPECT_EQ(Only(Between(Trace(f.S), "flags 3", "flags 3"), {"icon"}).size(), 0u);
}

TEST(MapFrame, ZoomStretchesImagesToTheCellAndIconsToTheirSizeTimesTheZoom)
{
    struct Case { float zoom; Lines images; };
    const Case cases[] = {
        {1.0f, {"tile 1 @0,0", "block 2 @0,0", "icon 8 @0,0"}},
        {2.0f, {"tile 1 @0,0 32x32", "block 2 @0,0 32x32", "icon 8 @0,0 32x32"}},
        {0.5f, {"tile 1 @0,0 8x8", "block 2 @0,0 8x8", "icon 8 @0,0 8x8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        Fixture f(1, 1);
        f.Map.SetTile(0, 0, 0, 1);
        f.Map.SetBlock(0, 0, 2);
        f.Map.SetActionPlace(0, 0, 3, 1);
        f.S.Geometry.Zoom = c.zoom;
        const int margin = int(128 * c.zoom);
        f.S.View = TViewport{margin, margin, 64, 64};
        EXPECT_EQ(Only(Trace(f.S), {"tile", "block", "icon"}), c.images);
    }
}

TEST(MapFrame, BorderBandsAndTheEmptyClipOfAViewScrolledIntoAMargin)
{
    // A 2 x 2 map (32 pixels) in a 300 x 300 client at position 0: the map at 128..160, bands
    // above, left, right and below it.
    Fixture f(2, 2);
    f.S.View = TViewport{0, 0, 300, 300};
    f.S.HasDrawCell = true;
    Lines t = Trace(f.S);
    EXPECT_EQ(Only(t, {"fill", "clip"}),
              (Lines{"fill 0,0,300,128", "fill 0,128,128,300", "fill 160,128,300,300", "fill 128,160,160,300",
                     "clip 128,128,32,32"}));
    EXPECT_EQ(Only(t, {"cell"}).size(), 4u);

    // Scrolled entirely into the right margin (client narrower than the margin, 256 - 100 =
    // 156 past the map's right edge): the border covers the client, no clip of negative width
    // is set and no pass runs, so nothing reaches the border.
    f.S.View = TViewport{32 + 256 - 100, 128, 100, 32};
    f.S.Map = &f.Map;
    f.Map.SetTile(0, 1, 0, 1);
    f.S.DrawState = &f.Draw;
    f.S.MouseTile = TPoint{1, 0};
    f.Draw.Tile = 1;
    f.S.ShowSelection = 1;
    f.S.Selection = Rect(0, 0, 2, 2);
    EXPECT_EQ(Trace(f.S), (Lines{"clear", "c 0.8,0.8,0.8", "fill 0,0,100,32", "unclip", "flush"}));
    // The same into the bottom margin.
    f.S.View = TViewport{128, 32 + 256 - 100, 32, 100};
    EXPECT_EQ(Only(Trace(f.S), {"clip", "cell", "tile", "rect"}), Lines{});
}

TEST(MapFrame, OverlayCallbackGetsEachVisibleCellWithoutTexturing)
{
    // A 3 x 2 map scrolled by 20 and 4 pixels into it, client 40 x 30: columns 1 and 2 (x -4,
    // 12, and 28 is past the map), rows 0 and 1.
    Fixture f(3, 2);
    f.S.HasDrawCell = true;
    f.S.View = TViewport{128 + 20, 128 + 4, 40, 30};
    Lines t = Trace(f.S);
    Lines cells = Between(t, "flags 3", "flags 0");
    EXPECT_EQ(cells, (Lines{"cell 1,0 @-4,-4 16x16", "cell 2,0 @12,-4 16x16", "cell 1,1 @-4,12 16x16",
                            "cell 2,1 @12,12 16x16"}));
}

TEST(MapFrame, BrushPreviewAndCursorBox)
{
    Fixture f(6, 6);
    f.S.DrawState = &f.Draw;
    f.S.DefaultBlock = [](int tile) { return uint8_t(tile == 2 ? 3 : 0); };
    f.Anims.NewAnimation();
    f.Anims.AddFrame(1, 1, 0, 0);
    f.Anims.AddFrame(1, 3, 0, 0);
    f.Anims.Tick();                            // animation 1 now shows tile 3
    uint16_t pattern[4] = {1, 2, 3 + 1, 0};    // the third entry names animation 1
    f.Draw.Mode = dmBrushBlock;
    f.Draw.Width = f.Draw.Height = 2;
    f.Draw.HotspotX = f.Draw.HotspotY = 1;
    f.Draw.Pattern = pattern;
    f.Draw.Brush = 1;
    f.S.MouseTile = TPoint{3, 3};
    Lines t = Trace(f.S);
    // The hotspot (1, 1) puts the brush one cell left of and above the mouse tile; animations
    // show their current frame; the brush-and-block mode adds each tile's default block. The
    // preview is the third texturing block, after the layers and the info layer.
    std::vector<Lines> blocks = TexturingBlocks(t);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[2], (Lines{"tile 1 @32,32 16x16", "tile 2 @48,32 16x16", "block 3 @48,32 16x16",
                                "tile 3 @32,48 16x16"}));
    // The cursor box has the brush's size in cells: shadow then two cursor-coloured frames.
    EXPECT_EQ(Only(t, {"rect", "a 0,0,0"}),
              (Lines{"a 0,0,0,0.4", "rect 32,32,67,67", "a 0,0,0,0.2", "rect 33,33,68,68", "a 0,0,0,0.1",
                     "rect 34,34,69,69", "rect 31,31,65,65", "rect 30,30,66,66"}));

    struct Case { const char* what; uint8_t mode; TPoint mouse; uint8_t active; Lines images; bool cursor; };
    const Case cases[] = {
        {"tile and block", dmTileBlock, {0, 0}, 1, {"tile 2 @0,0 16x16", "block 3 @0,0 16x16"}, true},
        {"block mode", dmBlock, {0, 0}, 1, {"block 2 @0,0 16x16"}, true},
        {"sprite mode alone has no cursor box", dmSprite, {0, 0}, 1, {"sprite 1 @0,0 16x16"}, false},
        {"animation mode", dmAnim, {0, 0}, 1, {"tile 3 @0,0 16x16"}, true},
        {"no mouse tile", dmTile, {-999, 0}, 1, {}, false},
        {"draw tool off", dmTile, {0, 0}, 0, {}, false},
        {"outside the visible map", dmTile, {-5, -5}, 1, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDrawState d;
        d.Mode = c.mode;
        d.DrawToolActive = c.active;
        d.Tile = c.mode == dmSprite ? 0 : 2;
        d.Block = c.mode == dmBlock ? 2 : 0;
        d.Anim = c.mode == dmAnim ? 1 : 0;
        if (c.mode == dmBlock || c.mode == dmSprite || c.mode == dmAnim)
            d.Tile = 0;
        d.Sprite = 2;
        if (c.mode == dmSprite)
            d.Block = 0;
        f.S.DrawState = &d;
        f.S.MouseTile = c.mouse;
        Lines tt = Trace(f.S);
        EXPECT_EQ(Only(tt, {"tile", "block", "sprite"}), c.images);
        EXPECT_EQ(Only(tt, {"rect"}).size(), c.cursor ? 5u : 0u);
    }

    // A brush mode without a pattern previews nothing; in map-cursor mode the cursor rules.
    TDrawState d;
    d.Mode = dmBrush;
    d.Brush = 1;
    f.S.DrawState = &d;
    f.S.MouseTile = TPoint{0, 0};
    EXPECT_EQ(Only(Trace(f.S), {"tile"}), Lines{});
    d.Mode = dmTile;
    d.Tile = 1;
    f.S.MapCursorMode = 1;
    f.S.MapCursor = TPoint{2, 1};
    EXPECT_EQ(Only(Trace(f.S), {"tile"}), (Lines{"tile 1 @32,16 16x16"}));
}

TEST(MapFrame, SelectionMarchesWithTheStippleAndAreasComeLast)
{
    Fixture f(6, 6);
    f.S.ShowSelection = 1;
    f.S.Selection = Rect(1, 1, 3, 2);
    f.S.Stipple = 0xE1E1;
    const Lines ants = {"c 0,0,0", "stipple E1E1", "rect 16,16,48,32", "c 1,1,1", "stipple 1E1E",
                        "rect 16,16,48,32", "nostipple"};
    EXPECT_EQ(Only(Trace(f.S), {"c 0,0,0", "c 1,1,1", "stipple", "rect", "nostipple"}), ants);
    // A non-empty frame is drawn instead of the selection.
    f.S.SelectionFrame = Rect(0, 0, 1, 1);
    EXPECT_EQ(Only(Trace(f.S), {"rect"}), (Lines{"rect 0,0,16,16", "rect 0,0,16,16"}));
    // Scrolled entirely out of view (above and left of the client): nothing.
    f.S.SelectionFrame = Rect(-1, -1, -1, -1);
    f.S.View = TViewport{128 + 64, 128 + 64, 32, 32};
    EXPECT_EQ(Only(Trace(f.S), {"stipple"}), Lines{});
    // Hidden selection: nothing.
    f.S.View = TViewport{128, 128, 96, 96};
    f.S.ShowSelection = 0;
    EXPECT_EQ(Only(Trace(f.S), {"stipple"}), Lines{});

    // Areas after the selection: the current one at 0.5, the others at 0.3, filled and framed.
    f.S.ShowSelection = 1;
    f.Areas.Add(Rect(0, 0, 2, 2));
    f.Areas.Add(Rect(4, 4, 5, 6));
    f.Areas.Add(Rect(20, 20, 22, 22));   // off the client area: skipped
    f.Areas.SetCurrent(1);
    f.S.Areas = &f.Areas;
    EXPECT_EQ(Only(Trace(f.S), {"fill"}), Lines{});   // ShowAreas is off
    f.S.ShowAreas = 1;
    Lines t = Trace(f.S);
    EXPECT_EQ(Only(t, {"a 0.8", "fill", "rect", "nostipple"}),
              (Lines{"rect 16,16,48,32", "rect 16,16,48,32", "nostipple", "a 0.8,0.6,0.2,0.3", "fill 0,0,32,32",
                     "rect 0,0,32,32", "a 0.8,0.6,0.2,0.5", "fill 64,64,80,96", "rect 64,64,80,96"}));
}

TEST(MapFrame, SingleIconsCentredAndScaled)
{
    struct Case { float zoom; bool centred; int icon; Lines out; };
    const Case cases[] = {
        {1.0f, false, 1, {"icon 1 @10,20"}},
        {1.0f, true, 1, {"icon 1 @18,28"}},           // (32 - 16) / 2 in a 32-pixel cell
        {2.0f, true, 2, {"icon 2 @26,36 32x32"}},     // (64 - 32) / 2
        {0.5f, true, 3, {"icon 3 @14,24 8x8"}},       // (16 - 8) / 2
        {1.0f, false, 20, {}},                        // beyond the list
        {1.0f, false, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoom << " icon " << c.icon);
        TMapGeometry g;
        g.Zoom = c.zoom;
        TDrawList list;
        PlanMapIcon(g, 20, 16, 16, 10, 20, c.icon, c.centred, list);
        Lines out;
        for (const TDrawOp& op : list.Ops)
            out.push_back(Line(op));
        EXPECT_EQ(out, c.out);
    }
}
