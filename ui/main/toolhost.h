// The main window as the map tools' host (maptools.h): the map view, the tool buttons, the
// status bar and the dialogs the tools ask for, answered by TfrmMain (tools.cpp), and the
// tools themselves, owned here. The tools keep a copy of the window's fields they read
// (TToolDocument); Synced brings it up to date before every call, and the host does so again
// after each of its own answers that changes those fields (layer, map cursor, mode, sub-edit
// buttons).
//
// Errors: none of its own; what the tools or the window raise passes through.
#pragma once

#include "maptools.h"
#include "stamping.h"

class TfrmMain;

// The tile list's facts, read from whatever list the window holds at the time (a project
// change replaces it).
class TWindowTileFacts final : public TTileSheetFacts {
public:
    explicit TWindowTileFacts(TfrmMain& f) : F(f) {}
    int TileCount() const override;
    uint8_t GetDefaultBlock(int tile) const override;
    uint8_t GetDefaultLayer(int tile) const override;
    void SetDefaultLayer(int tile, uint8_t layer) override;

private:
    TfrmMain& F;
};

class TWindowToolHost final : public TMapToolHost {
public:
    explicit TWindowToolHost(TfrmMain& f) : F(f), TileFacts(f), Tools(*this) {}
    TWindowToolHost(const TWindowToolHost&) = delete;
    TWindowToolHost& operator=(const TWindowToolHost&) = delete;

    // The tools with the window's fields copied in, the edited doorway's cells too (the
    // window's copy is stale only while the tools work).
    TMapTools& Synced()
    {
        Sync(true);
        return Tools;
    }

    TPoint PixelToTile(int32_t x, int32_t y) override;
    void PaintMap() override;
    TScrollBox Scroll() override;
    void SetScroll(int32_t h, int32_t v) override;
    void SetMapCursorShape(int cursor) override;
    TRect Selection() override;
    void SetSelection(TRect r) override;
    TRect SelectionFrame() override;
    void SetSelectionFrame(TRect r) override;
    void SetShowSelection(bool on) override;
    void SetShowAreas(bool on) override;
    void ViewMouseMove(uint16_t shift, int32_t x, int32_t y) override;
    void ViewMouseLeave() override;
    void MoveMapCursor(int32_t x, int32_t y) override;
    void UpdateStatusBar() override;
    void ShowToolButtons(uint8_t toolDown, uint8_t doorwayDown) override;
    void SelectTile(uint16_t tile) override;
    void SelectBlock(uint8_t block) override;
    void SelectAnim(uint16_t anim) override;
    void SetDrawMode(uint8_t mode) override;
    void SetLayer(uint8_t layer) override;
    void SetModified() override;
    void UpdateUndoMenu() override;
    void RefreshSelectionItems() override;
    void RefreshAreaItem() override;
    void PressSubEditButton(uint8_t subEditMode, bool accept) override;
    uint16_t EditInfoValue(uint16_t value) override;
    bool SelectAction(uint16_t& activation, uint16_t& group) override;

private:
    void Sync(bool withDoorway = false);

    TfrmMain& F;
    TWindowTileFacts TileFacts;

public:
    TMapTools Tools;
};
