// The main window's commands that open the editor dialogs (blocks, animations, sprites), the map resize
// dialog and the about box. Each makes its dialog, hands it what it edits, shows it modally and
// then brings the palettes and buttons in line with what the dialog changed.
//
// A resize that changes the map's size starts a fresh undo history (the old steps name cells
// that moved), marks the project modified and puts the map cursor on the new centre. In a
// project for one of the game's episodes the info values (cells packed as x * 256 + y) are
// shifted with the content and stored again in the form the game-map import gives them, so that
// a shifted value shows and exports as before.
#include "mainwin.h"

#include "about.h"
#include "anim.h"
#include "animeditor.h"
#include "blockeditor.h"
#include "bitmaplist.h"
#include "blocklist.h"
#include "formbuild.h"
#include "levelmapping.h"
#include "mapobject.h"
#include "mapresize.h"
#include "spriteeditor.h"
#include "tiles.h"
#include "toolhost.h"

void TfrmMain::BindEditorCommands()
{
    miResizeMap->OnClick = [this](TObject* s) { miResizeMapClick(s); };
    miBlockEditor->OnClick = [this](TObject* s) { miBlockEditorClick(s); };
    miAnimEditor->OnClick = [this](TObject* s) { miAnimEditorClick(s); };
    miSpriteEditor->OnClick = [this](TObject* s) { miSpriteEditorClick(s); };
    About2->OnClick = [this](TObject* s) { About2Click(s); };
}

void TfrmMain::ShiftInfoValues(int dx, int dy)
{
    if (Map && KeenProject())
        ::ShiftInfoValues(*Map, dx, dy, SpriteCount());
}

void TfrmMain::StartFreshUndoHistory()
{
    // The tools own the history's lifecycle: a held stroke ends first, and in a sub-edit the
    // project's history put aside is the one replaced. They refresh the undo items.
    if (!Tools)
        return;
    Tools->Synced().StartFreshHistory();
    MirrorToolState();
}

void TfrmMain::miResizeMapClick(TObject*)
{
    if (!Map || !MapRender || SubEditMode != 0)
        return;
    TDialogOwner<TfrmMapResize> dialog(new TfrmMapResize(this), frmMapResize);
    dialog->SetSize(Map->Width, Map->Height);
    if (dialog->ShowModal() == mrOk) {
        const int w = dialog->GetNewWidth(), h = dialog->GetNewHeight();
        const bool changes = w != Map->Width || h != Map->Height;
        int dx = 0, dy = 0;
        MapRender->ResizeMap(w, h, &dx, &dy, dialog->ResizeAnchor);
        ShiftInfoValues(dx, dy);
        if (changes) {
            StartFreshUndoHistory();
            SetModified(true);
            MapRender->MapCursor = TPoint{Map->Width / 2, Map->Height / 2};
        }
        MapRender->Paint();
        UpdateStatusBar();
    }
}

void TfrmMain::miBlockEditorClick(TObject*)
{
    if (!Blocks || !Tiles)
        return;
    TDialogOwner<TfrmBlockEditor> dialog(new TfrmBlockEditor(this), frmBlockEditor);
    dialog->Open(Blocks, Tiles);
    dialog->ShowModal();
    if (BlockRender) {
        // The palette pane's draw handler when it has bound one; the block image otherwise.
        TTileDrawItemEvent draw = BlockRender->OnDrawItem;
        if (!draw)
            draw = [this](TGLRender* r, int item, int x, int y, int, int) {
                if (Blocks && Blocks->Get(item))
                    Blocks->Draw(r, item, x, y, false);
            };
        BlockRender->SetItemCallback(BlockCount(), TileWidth(), TileHeight(), draw);
    }
    if (DrawState && DrawState->Block > BlockCount())
        DrawState->Block = 0;
    RefreshModeButtons();
    sbTileMode->SetDown(true);
    sbTileModeClick(sbTileMode);
    if (MapRender)
        MapRender->Paint();
}

void TfrmMain::miAnimEditorClick(TObject*)
{
    if (!Anims || !Tiles || !Blocks)
        return;
    TDialogOwner<TfrmAnim> dialog(new TfrmAnim(this), frmAnim);
    dialog->Setup(Anims, Tiles, Blocks, TileWidth(), TileHeight());
    SelectTile(1);   // leaves the animation mode
    dialog->ShowModal();
    for (int i = Anims->Count(); i >= 1; --i)
        if (Anims->Get(i)->FrameCount == 0)
            Anims->Delete(i);
    if (DrawState && DrawState->Anim > AnimCount())
        DrawState->Anim = 0;
    if (AnimRender) {
        TTileDrawItemEvent draw = AnimRender->OnDrawItem;
        if (!draw)
            draw = [this](TGLRender* r, int item, int x, int y, int w, int h) { AnimDrawItem(r, item, x, y, w, h); };
        AnimRender->SetItemCallback(uint16_t(AnimCount()), TileWidth(), TileHeight(), draw);
    }
    RefreshModeButtons();
    if (MapRender)
        MapRender->Paint();
}

void TfrmMain::miSpriteEditorClick(TObject*)
{
    if (!Sprites)
        return;
    {
        TDialogOwner<TfrmSpriteEditor> dialog(new TfrmSpriteEditor(this), frmSpriteEditor);
        dialog->Setup(Sprites, TileWidth(), TileHeight());
        dialog->ShowModal();
    }
    // The editor may have deleted the current sprite; the palette, made afresh, highlights the
    // current one again.
    if (DrawState && DrawState->Sprite > SpriteCount())
        DrawState->Sprite = 0;
    if (SpriteRender) {
        SpriteRender->SetBitmapList(Sprites, TileWidth(), TileHeight());
        SpriteRender->Select(CurrentSprite());
    }
    RefreshModeButtons();
    if (MapRender)
        MapRender->Paint();
}

void TfrmMain::About2Click(TObject*)
{
    TDialogOwner<TfrmAbout> about(new TfrmAbout(this));
    about->lbVer->SetCaption("0.99 b");
    about->ShowModal();
}
