// The sprite editor: the modal dialog in which the user keeps the project's sprite images: adds
// images cut from an image file, renames, reorders and deletes them. It works on a private deep
// copy of the sprite list (SpriteCopy) and copies it back into the project's list only on OK;
// Cancel, Escape and the close box leave the project's list as it was. The caller makes the
// form, calls Setup, shows it modally and deletes it.
//
// The list box's lines and SpriteCopy's items stay index-parallel (line i is item i). Moving or
// deleting a sprite renumbers the sprites after it in the list only: the numbers the map's item
// plane stores are left alone, and the views skip a number that names no image.
//
// Failures: an image file that cannot be read shows "Cannot open image!" and adds nothing. A
// texture that cannot be made (the master context's errors, ECodeError) passes on from Setup,
// OK and Add; Add then leaves the copy as it was before it.
#pragma once

#include <cstdint>

#include "XPaintBox.h"
#include "bitbtn.h"
#include "bitmaplist.h"
#include "filedialogs.h"
#include "forms.h"
#include "listbox.h"
#include "ogl2dwrapper.h"
#include "speedbutton.h"

class TfrmSpriteEditor : public TForm {
public:
    // Makes the controls, the empty copy and the preview's surface (in the master's share
    // group; the OpenGL layer must be prepared).
    explicit TfrmSpriteEditor(TComponent* owner);
    ~TfrmSpriteEditor() override;

    // Keeps the project's list and the sprite cell size; SpriteCopy becomes a deep copy of the
    // list and the list box gets one line per sprite with its name.
    void Setup(TGLBitmapStringList* sprites, uint8_t tileWidth, uint8_t tileHeight);
    // Rename and Delete need a selected line, Up one that is not the first, Down one that is not
    // the last.
    void UpdateButtons();

    TListBox* lbSprites;
    TXPaintBox* xbSprite;
    TSpeedButton* sbUp;
    TSpeedButton* sbDown;
    TSpeedButton* sbRename;
    TSpeedButton* sbAdd;
    TSpeedButton* sbDel;
    TBitBtn* BitBtn1;
    TBitBtn* BitBtn2;
    TOpenDialog* dlgOpenImage;

    TGLBitmapStringList* SpriteCopy;
    TGLBitmapStringList* ProjectSprites = nullptr;
    uint8_t TileWidth = 16;
    uint8_t TileHeight = 16;
    TGLRender* Render;

private:
    void xbSpritePaint(TObject* sender);
    void lbSpritesClick(TObject* sender);
    void lbSpritesKeyDown(TObject* sender, WORD& key, TShiftState shift);
    void sbAddClick(TObject* sender);
    void sbRenameClick(TObject* sender);
    void sbUpClick(TObject* sender);
    void sbDownClick(TObject* sender);
    void sbDelClick(TObject* sender);
    void BitBtn1Click(TObject* sender);
    // Lines i and j (neighbours) change places in the list box and the copy; the selection goes
    // to j.
    void SwapLines(int i, int j);
};

extern TfrmSpriteEditor* frmSpriteEditor;
