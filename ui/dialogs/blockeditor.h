// The block editor: the modal dialog in which the user keeps the project's collision blocks.
// It adds a block, edits the kind, the flags and the solid profile of an existing one, and
// deletes blocks. A new or edited block is built on a private working copy that reaches the
// list only on Accept; Delete acts on the list at once (the blocks behind move down one
// number; block numbers stored in the map are left as they are). The drawing pane shows the
// working copy's profile column by column, cell by cell, over an optional background tile;
// the pen sets one edge of one column, the four slope tools rewrite every column along a line
// through the clicked cell. The main window's command makes the form, calls Open, shows it
// modally and frees it (TDialogOwner, formbuild.h). It records no undo step and does not mark the
// project modified.
//
// Failures: rendering a block's image (the off-screen canvas's context errors, ETextError
// "Bad format!" or ECodeError) can fail in Accept; the error then passes on to the event
// handling, the list is as it was and the working copy stays open for another try or Cancel.
// Making the form raises the views' context errors.
#pragma once

#include <cstdint>

#include "XPaintBox.h"
#include "bitbtn.h"
#include "blocks.h"
#include "checklistbox.h"
#include "combobox.h"
#include "forms.h"
#include "groupbox.h"
#include "label.h"
#include "ogl2dwrapper.h"
#include "panel.h"
#include "speedbutton.h"

class TBlockList;
class TTileList;
class TTileRender;

class TfrmBlockEditor : public TForm {
public:
    explicit TfrmBlockEditor(TComponent* owner);
    ~TfrmBlockEditor() override;

    // Keeps both lists (not owned), takes the tile size from the block list, sizes the pane's
    // cells and the list (one cell wide), and shows the browsing controls.
    void Open(TBlockList* blocks, TTileList* tiles);
    // The list view's item callback: block item with its flag marks; nothing for a number
    // without an image.
    void ListDrawItem(TGLRender* render, int item, int x, int y, int width, int height);
    // Sets every control for browsing (false) or for editing the working copy (true), and
    // repaints the pane.
    void UpdateControls(bool editing);
    // The held button's tool at cell (cx, cy) of the working copy.
    void ApplyTool(int cx, int cy);
    // Every column along the line through (x, y) that drops one row every step columns
    // toward the right (fallsRight) or the left, written into the edge being edited.
    void SetSlope(int step, int x, int y, bool fallsRight);

    TPanel* Panel1;
    TLabel* lbBlocking;
    TComboBox* cbBlocking;
    TSpeedButton* sbUp;
    TSpeedButton* sbDown;
    TSpeedButton* sbAddBlock;
    TSpeedButton* sbDeleteBlock;
    TSpeedButton* sbAccept;
    TSpeedButton* sbCancel;
    TSpeedButton* sbEditBlock;
    TGroupBox* gbProperties;
    TCheckListBox* clbKinds;
    TXPaintBox* xbBlock;
    TXPaintBox* xbList;
    TPanel* Panel2;
    TSpeedButton* sbSlope1;
    TSpeedButton* sbSlope2;
    TSpeedButton* sbSlope3;
    TSpeedButton* sbSlope4;
    TSpeedButton* sbSlope5;
    TSpeedButton* sbBackground;
    TBitBtn* BitBtn1;

    TBlockList* Blocks = nullptr;
    TTileList* Tiles = nullptr;
    uint8_t TileWidth = 16;
    uint8_t TileHeight = 16;
    uint8_t CellWidth = 16;    // screen pixels per block pixel in the pane
    uint8_t CellHeight = 16;
    TBlock* Working = nullptr;   // owned; null while browsing
    uint8_t Adding = 1;
    uint8_t Editing = 0;
    uint8_t EditTop = 1;         // 1: the tools set the top edge, 0: the bottom edge
    uint8_t LeftHeld = 0;
    uint8_t RightHeld = 0;
    POINT CursorCell{-1, -1};    // (-1, -1) while the pointer is outside the pane
    TGLBitmap* Background = nullptr;   // a tile's image, not owned
    TGLRender* Render = nullptr;       // on xbBlock
    TTileRender* ListRender = nullptr; // on xbList; deleted when the form closes

private:
    void PaintPane();
    // The kind shown in cbBlocking (0 when none).
    int Kind() const;
    void cbBlockingChange();
    void sbUpClick();
    void sbDownClick();
    void sbAddBlockClick();
    void sbEditBlockClick();
    void sbAcceptClick();
    void sbCancelClick();
    void sbDeleteBlockClick();
    void sbBackgroundClick();
    void xbBlockMouseMove(int x, int y);
    void xbBlockMouseDown(TMouseButton button);
    void xbBlockMouseUp(TMouseButton button);
    void xbBlockMouseLeave();
    void xbBlockExit();
    void xbListMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void FormCloseQuery(bool& canClose);
    void FormClose(TCloseAction& action);
    // The list view's count is the block list's again.
    void ListChanged();
    void CloseWorking();

    TGLColor ProfileColor;
    TGLColor EdgeColor;
    TGLColor GridColor;
    TGLColor CursorColor;
};

extern TfrmBlockEditor* frmBlockEditor;
