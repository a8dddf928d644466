/*
 * Turns a snapshot of the editor's state into small structs of flags and texts for the window to
 * apply. Results depend on the arguments alone and come back by value, except that CentreHotspot
 * changes the draw state it is given. The drawing mode links several functions: when ModeButtons
 * sets ReleaseTileBlockMode, ModeAfterTileBlockToggle with down false gives the fallback mode,
 * which ModeDown turns into button and pane states.
 */
#include "refresh.h"

#include "mapobject.h"

// A const at namespace scope is local to its file by default; the extern declaration in the header
// is what lets other files link to it.
const char* const MainCaption = "K: Drav - The Editor";

std::string CaptionText(const std::string& fileName, const std::string& mapTitle, bool modified)
{
    std::string caption = MainCaption;
    // Without a title the file name is left out too, so a modified untitled map reads "K: Drav -
    // The Editor*".
    if (!mapTitle.empty())
        caption += " - " + fileName + " [" + mapTitle + "]";
    if (modified)
        caption += "*";
    return caption;
}

TMenusAndTools MenusAndTools(const TProjectShape& p)
{
    const bool m = p.HasMap, k = p.KeenProject;
    const uint8_t s = p.SubEditMode;
    TMenusAndTools r{};
    r.EditMenu = r.ViewMenu = r.SelectionMenu = m;
    // Half-size cells of 16 pixels or less are too small to draw.
    r.Zoom50 = p.TileWidth > 16 && p.TileHeight > 16;
    r.EditorsMenu = m && !k;
    r.DragSelect = m && s != seDoorway;
    r.DrawPickFill = m && s != seActionPlaces && s != seDoorway;
    r.Area = m && s == seNone;
    r.LayerButtons = m;
    r.PutAutoLayerDown = k;
    r.ThirdLayerAndBlockVisibility = !k;
    // An action's tile list shows the layers panel even in an episode project; outside sub-edits
    // only an own-game project does.
    r.LayersPanel = (!k && s == seNone) || s == seActionTiles;
    r.ModePanel = s == seNone || s == seActionTiles;
    r.MapView = m;
    r.Import = m;
    r.Export = m && k;
    return r;
}

TModeButtons ModeButtons(const TProjectCounts& n, bool keenProject, uint8_t s, bool tileBlockModeDown)
{
    const bool mainOrTiles = s == seNone || s == seActionTiles;
    TModeButtons r{};
    r.TileMode = n.Tiles > 0;
    r.BlockMode = n.Blocks > 0 && mainOrTiles;
    r.AnimMode = n.Anims > 0 && mainOrTiles;
    r.SpriteMode = n.Sprites > 0 && s == seNone;
    r.BrushMode = n.Brushes > 0 && (s == seNone || s == seBrush || s == seActionTiles);
    r.BrushCategory = n.Brushes > 0;
    r.TileBlockMode = n.Tiles > 0 && n.Blocks > 0 && mainOrTiles;
    // In an episode project the tool edits info values, which no sub-edit's preview holds:
    // there it serves only outside sub-edits and, placing actions, in a place list.
    r.Action = (n.ActionGroups > 0 || keenProject) && (s == seNone || s == seActionPlaces);
    r.TilePalette = n.Tiles > 0;
    r.BrushPalette = n.Brushes > 0;
    r.BlockPalette = n.Blocks > 0 && mainOrTiles;
    r.AnimPalette = n.Anims > 0;
    r.SpritePalette = n.Sprites > 0;
    // Must follow the TileBlockMode assignment, which it reads. With 5 tiles, 0 blocks and the
    // button down, TileBlockMode is false and this becomes true.
    r.ReleaseTileBlockMode = tileBlockModeDown && !r.TileBlockMode;
    return r;
}

TModeDown ModeDown(uint8_t m)
{
    TModeDown r{};
    r.TileMode = m == dmTile || m == dmTileBlock;
    r.BlockMode = m == dmBlock;
    r.BrushMode = m == dmBrush || m == dmBrushBlock;
    r.AnimMode = m == dmAnim;
    r.SpriteMode = m == dmSprite;
    r.PutTileBlockModeDown = m == dmTileBlock || m == dmBrushBlock;
    // Tested by exclusion, so block mode also shows the tiles pane and one pane is visible for
    // every mode value.
    r.TilesPane = m != dmAnim && m != dmSprite;
    r.SpritePane = m == dmSprite;
    r.AnimPane = m == dmAnim;
    return r;
}

uint8_t ModeAfterTileBlockToggle(uint8_t mode, bool down)
{
    switch (mode) {
    case dmTile:
    case dmTileBlock:
        return down ? dmTileBlock : dmTile;
    case dmBrush:
    case dmBrushBlock:
        return down ? dmBrushBlock : dmBrush;
    default:
        return mode;
    }
}

TFileItems FileItems(bool hasMap, bool keenProject)
{
    return TFileItems{hasMap, hasMap, hasMap && !keenProject};
}

TUndoItems UndoItems(int32_t position, int32_t stepCount)
{
    // Position is the index of the last step done. With 3 steps, position 2 allows only undo, 0
    // allows both, and -1 only redo; an empty list (-1, 0) allows neither.
    return TUndoItems{position >= 0, position != stepCount - 1};
}

TSelectionItems SelectionItems(bool s)
{
    return TSelectionItems{s, s, s, s, s};
}

TAreaItem AreaItem(int32_t currentArea, uint8_t toolState)
{
    // 15 is the area tool, 16 and 17 its temporary move and resize states.
    return TAreaItem{currentArea >= 0 && toolState >= 15 && toolState <= 17};
}

TCategoryButtons CategoryButtons(int i, int itemCount, int currentBrush, int brushCategory)
{
    TCategoryButtons r{};
    // Unlike renaming, moving accepts entry 0; an index of -1 turns all five buttons off.
    r.Move = i >= 0 && currentBrush != 0 && brushCategory != i;
    r.Rename = r.Delete = i > 0;   // "all brushes" is never renamed nor deleted
    r.Up = i > 1;                  // and nothing moves above it
    r.Down = i > 0 && i < itemCount - 1;
    return r;
}

int TilePanelWidth(int tileWidth, int paneClientWidth, int paneWidth)
{
    const int c = tileWidth + 2;
    // Division must come before multiplication to round up. Tile width 32 gives cells of 34: a
    // client width of 100 becomes 133 / 34 * 34 = 102, and a pane width of 120 adds 20, giving
    // 122.
    return (paneClientWidth + c - 1) / c * c + (paneWidth - paneClientWidth);
}

TStatusTexts StatusTexts(const TMap* map, int x, int y, bool keenProject, int spriteCount)
{
    TStatusTexts r;
    // Checked before the casts below, since -1 as uint16_t would become 65535.
    if (!map || x < 0 || y < 0 || x >= map->Width || y >= map->Height)
        return r;
    const uint16_t cx = uint16_t(x), cy = uint16_t(y);
    r.X = std::to_string(x);
    r.Y = std::to_string(y);
    r.Info = std::to_string(map->GetTile(0, cx, cy)) + " : " + std::to_string(map->GetTile(1, cx, cy));
    if (!keenProject)
        r.Info += " : " + std::to_string(map->GetTile(2, cx, cy)) + " : " + std::to_string(map->GetBlock(cx, cy));
    const uint16_t item = map->GetItem(cx, cy);
    // With 200 sprites, item 1283 (0x0503) shows as "5 3", while item 200 still shows as "200".
    if (keenProject && item > spriteCount)   // an info-plane value: its two coordinate bytes
        r.Info += " : " + std::to_string(item >> 8) + " " + std::to_string(item & 0xFF);
    else
        r.Info += " : " + std::to_string(item);
    return r;
}

void CentreHotspot(TDrawState& s)
{
    if (s.Width == 0)
        return;
    // Halves round down: a stamp 5 wide gets hotspot 2 and, stamped at column 10, covers columns 8
    // to 12; one 4 wide covers 8 to 11.
    s.HotspotX = int8_t(s.Width / 2);
    s.HotspotY = int8_t(s.Height / 2);
}
