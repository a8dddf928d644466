// The undo replay: a step of the history is taken back by writing its records' old values in
// reverse order, or done again by writing their new values in recorded order, through the same
// setters that recorded them (the history records nothing while it replays). Also what a
// sub-edit puts aside while it works on its own history, and the view settings it restores.
// The tools (maptools.h) call these and then restore the tool that the step remembers.
//
// Nothing here raises for a record of the history it came from. An area record naming an area
// that does not exist (a history that does not belong to this area list) is skipped rather
// than raising halfway through a step.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "classes.h"

class TAreaList;
class TMap;
class TUndoList;
class TUndoStep;

// What the records are written to. Without a map the tile and place records are skipped,
// without an area list the area records, without a selection setter the selection records.
struct TReplayTarget {
    TMap* Map = nullptr;
    TAreaList* Areas = nullptr;
    std::function<void(TRect)> SetSelection;   // the map view's SetSelection
};

// Writes one record of a step of that kind: its old values (undo) or its new values (redo).
void UndoRecord(const TReplayTarget& t, uint8_t kind, const uint8_t* record);
void RedoRecord(const TReplayTarget& t, uint8_t kind, const uint8_t* record);

// Every record of the step: from the last to the first (undo), from the first to the last (redo).
void ReplayUndo(const TReplayTarget& t, const TUndoStep& step);
void ReplayRedo(const TReplayTarget& t, const TUndoStep& step);

// What EnterSubEdit puts aside; all zero outside sub-edits.
struct TSubEditSave {
    TMap* Map = nullptr;
    int Zoom = 0;
    uint8_t Layer = 0;
    bool Visible[5] = {false, false, false, false, false};   // layers 0..4 (not the info layer)
    bool AutoLayer = false;    // sbLAuto down and visible
    std::unique_ptr<TUndoList> Undo;   // the project's history, put aside (owned)
};

// The view settings a sub-edit saves and restores; the main window implements it.
class TSubEditView {
public:
    virtual ~TSubEditView() = default;
    virtual int GetZoom() = 0;
    virtual void SetZoom(int level) = 0;
    // The current tile layer, set also while a brush is edited (which refuses the layer keys
    // and buttons): leaving brush editing brings the layer back.
    virtual void RestoreLayer(uint8_t layer) = 0;
    virtual bool IsLayerVisible(int layer) = 0;
    virtual void SetLayerVisible(int layer, bool visible) = 0;
    virtual bool AutoLayerOn() = 0;
    // Puts sbLAuto down or up and runs its click handling.
    virtual void SetAutoLayer(bool down) = 0;
    // The map view shows this map.
    virtual void ShowMap(TMap* map) = 0;
};
