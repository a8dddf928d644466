// The animation editor: the modal dialog in which the user builds the project's tile
// animations: creates and deletes animations, adds, deletes, reorders and edits their frames (a
// tile and a block each), and sets each frame's delay and each animation's loop mode and block
// use. It works directly on the project's TAnimList; only the edit of one frame's tile and block
// goes through a private copy (EditedFrame) that OK writes back. The caller makes the form, calls
// Setup, shows it modally and frees it (TDialogOwner, formbuild.h); it deletes the animations
// left without frames. Nothing is recorded for undo.
//
// Four grid views: the animation strip (AnimView, the selected animation plays there with the
// main window's timer), the selected animation's frames (FramesView), and the tile and block
// palettes. A frame, a tile or a block number that names no image (deleting keeps the numbers
// stored elsewhere) draws nothing.
//
// Handlers that write to the selected animation do nothing while none is selected (a check box
// or list set in code runs no handler, and these guard it as well). While one frame is being
// edited the strip, the frames, New and Delete are locked, so OK writes into the frame the edit
// began on. The delay edit writes its number when the focus moves to another control of the
// form; closing the dialog (Escape answers the Close button) commits nothing half-typed.
//
// Failures: the surfaces' context errors (ETextError, ECodeError) pass on from the constructor
// and from painting. Closing while a frame is edited asks first; nothing else is reported.
#pragma once

#include <cstdint>
#include <string>

#include "XPaintBox.h"
#include "anim.h"
#include "bitbtn.h"
#include "blocklist.h"
#include "checkbox.h"
#include "combobox.h"
#include "edit.h"
#include "forms.h"
#include "groupbox.h"
#include "label.h"
#include "ogl2dwrapper.h"
#include "panel.h"
#include "speedbutton.h"
#include "tilerender.h"
#include "tiles.h"
#include "timer.h"

class TfrmAnim : public TForm {
public:
    // Makes the controls, the four views and the two previews (in the master's share group; the
    // OpenGL layer must be prepared).
    explicit TfrmAnim(TComponent* owner);
    ~TfrmAnim() override;

    // Binds the lists (not owned) and the tile size, gives the views their items, and fits the
    // frames strip's width, the block palette's height and the tile palette's width to whole
    // cells (changing the form's size by what the two strips change).
    void Setup(TAnimList* anims, TTileList* tiles, TBlockList* blocks, uint8_t tileWidth, uint8_t tileHeight);

    // Item callbacks of AnimView, FramesView and BlocksView.
    void AnimDrawItem(TGLRender* render, int item, int x, int y, int width, int height);
    void FrameDrawItem(TGLRender* render, int item, int x, int y, int width, int height);
    void BlockDrawItem(TGLRender* render, int item, int x, int y, int width, int height);
    // A white double outline with both diagonals three pixels thick: an animation or a frame
    // that shows nothing.
    static void DrawEmptyMark(TGLRender* render, int x, int y, int width, int height);

    // Selects an animation (or none) and sets every control from it; nothing when it is the
    // selected one already.
    void SelectAnimation(TAnimation* animation);
    void SetAnimControls(bool on);
    void UpdateFrameControls();
    void SetFrameEditing(bool on);
    // EditedFrame while a frame is edited, else the first selected frame; null for none.
    TAnimFrame* CurrentFrame() const;
    // "15" without a selected frame; the current frame's delay; "" when several frames are
    // selected whose delays differ.
    std::string DelayText() const;
    // Writes the delay (bounded to the 8 bits a frame stores) into every selected frame.
    void SetDelay(const std::string& text);
    // Frames selected in FramesView: 0 without a selection.
    int SelectedFrames() const;

    TLabel* Label2;
    TSpeedButton* sbNewAnim;
    TSpeedButton* sbDeleteAnim;
    TXPaintBox* xbAnim;
    TXPaintBox* xbFrames;
    TPanel* pControls;
    TGroupBox* GroupBox1;
    TComboBox* cbLoop;
    TCheckBox* cbBlock;
    TGroupBox* GroupBox2;
    TLabel* Label1;
    TEdit* edDelay;
    TLabel* Label3;
    TLabel* Label4;
    TXPaintBox* xbTile;
    TXPaintBox* xbBlock;
    TSpeedButton* sbUp;
    TSpeedButton* sbDown;
    TSpeedButton* sbAddFrame;
    TSpeedButton* sbDeleteFrame;
    TSpeedButton* sbEditFrame;
    TSpeedButton* sbOk;
    TSpeedButton* sbCancel;
    TXPaintBox* xbTiles;
    TXPaintBox* xbBlocks;
    TBitBtn* BitBtn1;
    TTimer* tAnim;

    TAnimList* Anims = nullptr;
    TTileList* Tiles = nullptr;
    TBlockList* Blocks = nullptr;
    uint8_t TileWidth = 16;
    uint8_t TileHeight = 16;
    TTileRender* AnimView;
    TTileRender* TilesView;
    TTileRender* BlocksView;
    TTileRender* FramesView;
    TGLRender* TilePreview;
    TGLRender* BlockPreview;
    TAnimation* SelectedAnim = nullptr;
    TAnimFrame* EditedFrame = nullptr;
    uint8_t AnimControlsOn = 0;
    uint8_t EditingFrame = 0;

private:
    void sbNewAnimClick(TObject* sender);
    void sbDeleteAnimClick(TObject* sender);
    void xbAnimMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void xbFramesMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void xbTilesMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void xbBlocksMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void sbAddFrameClick(TObject* sender);
    void sbDeleteFrameClick(TObject* sender);
    void sbUpClick(TObject* sender);
    void sbDownClick(TObject* sender);
    void sbEditFrameClick(TObject* sender);
    void sbOkClick(TObject* sender);
    void sbCancelClick(TObject* sender);
    void cbLoopChange(TObject* sender);
    void cbBlockClick(TObject* sender);
    void edDelayKeyPress(TObject* sender, char& key);
    void edDelayEnter(TObject* sender);
    void edDelayExit(TObject* sender);
    void xbTilePaint(TObject* sender);
    void xbBlockPaint(TObject* sender);
    void FormCloseQuery(TObject* sender, bool& canClose);
    // SelectAnimation's work, also for the animation that is selected already.
    void ShowAnimation(TAnimation* animation);
    // The selected animation's number in the list; 0 for none.
    int SelectedIndex() const;
    // Selects the run of count frames from first (none for first 0) and repaints the strip.
    void SelectFrames(int first, int count);
    // The frames strip's items: the selected animation's frames (none without one).
    void ResetFrames();
    // Moves the focus off the delay edit, so that its number goes to the frames it was typed for
    // before a press changes the selection.
    void LeaveDelayEdit();
    void RepaintPreviews();
};

extern TfrmAnim* frmAnim;
