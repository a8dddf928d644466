// The drawing state: what the user draws with. The main window owns one record and hands the
// same pointer to the map view, which draws the brush preview from it; the stamping and the
// tools read it. The operations that change it belong to the main window.
#pragma once

#include <cstdint>

// Drawing modes (TDrawState::Mode).
enum : uint8_t {
    dmTile = 0,          // the current tile on the current layer
    dmBlock = 1,         // the current block on the block plane
    dmTileBlock = 2,     // the tile on a layer and the tile's default block
    dmBrush = 3,         // the brush's tiles
    dmBrushBlock = 4,    // the brush's tiles and their default blocks
    dmAnim = 5,          // tile count + the current animation
    dmSprite = 6,        // the current sprite on the item plane
};

struct TDrawState {
    uint8_t Mode = dmTile;
    uint8_t Width = 1;           // stamp size in cells
    uint8_t Height = 1;
    int8_t HotspotX = 0;         // the stamp's cell under the pointer; stamping starts at
    int8_t HotspotY = 0;         // pointer cell - hotspot
    uint16_t* Pattern = nullptr; // the current brush's tiles, Width x Height, top row first;
                                 // owned by the brush list, null when no brush is current
    uint16_t Tile = 0;           // current tile, sprite, animation and brush, 1-based, 0 none
    uint16_t Brush = 0;          // (the brush numbered in the whole brush list)
    uint16_t Anim = 0;
    uint16_t Sprite = 0;
    uint8_t Block = 0;           // current block, 1-based, 0 none
    uint8_t DrawToolActive = 1;  // 1 while a drawing tool state is on; stamping needs it
};
