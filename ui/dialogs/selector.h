// The tile selector: a modal grid of the whole tile sheet, nearly as large as the screen, from
// which the user picks one tile (the block editor's background tile). Reached only through
// ChooseTile, which makes the form for one choice and frees it before it returns.
// Raises nothing of its own; making the grid's surface can raise the context errors of the
// views (ETextError "Bad format!", ECodeError), and ChooseTile then passes them on with the
// form already freed.
#pragma once

#include <cstdint>

#include "XPaintBox.h"
#include "bitbtn.h"
#include "forms.h"
#include "panel.h"

class TTileList;
class TTileRender;

class TfrmTileSelector : public TForm {
public:
    explicit TfrmTileSelector(TComponent* owner);
    ~TfrmTileSelector() override;

    TXPaintBox* xbTiles;
    TPanel* pButtons;
    TBitBtn* BitBtn1;
    TBitBtn* BitBtn2;
    // The grid, on xbTiles in the master's share group.
    TTileRender* View = nullptr;
};

// The form while ChooseTile runs it; null otherwise.
extern TfrmTileSelector* frmTileSelector;

// Shows the tiles of tiles (null: none) as tileWidth x tileHeight items and returns the tile
// chosen (from 1), or 0 when the dialog was cancelled, closed, or confirmed with nothing
// selected.
uint16_t ChooseTile(TTileList* tiles, uint8_t tileWidth, uint8_t tileHeight);
