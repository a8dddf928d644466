// What the drawing state holds in its current mode: each getter answers only in the modes that
// use its item and gives 0 in every other, so the stamping, the fill and the refresh ask "is
// there a current tile?" without testing the mode themselves.
#pragma once

#include <cstdint>

#include "drawstate.h"

inline uint16_t CurrentTile(const TDrawState& s)
{
    return s.Mode == dmTile || s.Mode == dmTileBlock ? s.Tile : 0;
}

inline uint8_t CurrentBlock(const TDrawState& s)
{
    return s.Mode == dmBlock || s.Mode == dmTileBlock ? s.Block : 0;
}

inline uint16_t CurrentBrush(const TDrawState& s)
{
    return s.Mode == dmBrush || s.Mode == dmBrushBlock ? s.Brush : 0;
}

inline uint16_t CurrentAnim(const TDrawState& s)
{
    return s.Mode == dmAnim ? s.Anim : 0;
}

inline uint16_t CurrentSprite(const TDrawState& s)
{
    return s.Mode == dmSprite ? s.Sprite : 0;
}

inline bool IsBrushMode(uint8_t mode)
{
    return mode == dmBrush || mode == dmBrushBlock;
}
