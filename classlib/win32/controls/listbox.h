// TListBox: a single-selection list over the system's LISTBOX class. Items with objects
// (itemstrings.h), ItemIndex (-1: none). OnClick runs on every change of the selection by the
// user, by mouse or keyboard; setting ItemIndex in code runs no OnClick. The key and exit
// events are those of every windowed control.
//
// Owner-drawn fixed (Style lbOwnerDrawFixed): every item is ItemHeight pixels high and is
// painted by OnDrawItem on Canvas, which for the time of the call holds the item's device
// context, the list's font, and the brush and font colours of the item's state (the highlight
// colours when it is selected, else the list's Color and font colour). Without a handler the
// item's text is drawn on the brush. Nothing here raises beyond the item list's index errors
// and what creating a window raises (ECodeError).
#pragma once

#include <functional>

#include "canvas.h"
#include "itemstrings.h"
#include "stdcontrol.h"

enum TListBoxStyle : uint8_t { lbStandard, lbOwnerDrawFixed };

enum TOwnerDrawStateFlag : uint8_t { odSelected = 1, odFocused = 2, odDisabled = 4 };
using TOwnerDrawState = uint8_t;

using TDrawItemEvent = std::function<void(TObject* sender, int index, RECT rect, TOwnerDrawState state)>;

class TListBox : public TStdControl {
public:
    explicit TListBox(TComponent* owner);

    // Set before the window is made (a change makes the window again).
    TListBoxStyle Style() const { return FStyle; }
    void SetStyle(TListBoxStyle style);
    // The height of every item of an owner-drawn list.
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int height);
    TItemStrings Items;
    int ItemIndex() const;
    void SetItemIndex(int index);   // an index outside the items selects nothing
    // The item at a client point, or -1.
    int ItemAtPos(POINT p) const;
    RECT ItemRect(int index) const;

    TCanvas Canvas;
    TDrawItemEvent OnDrawItem;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWindowHandle(const TCreateParams& params) override;
    void Dispatch(TMessage& msg) override;
    // Paints one item on the prepared canvas: OnDrawItem, or the item's text.
    virtual void DrawItem(int index, RECT rect, TOwnerDrawState state);

private:
    TListBoxStyle FStyle = lbStandard;
    int FItemHeight = 13;
    int FItemIndex = -1;
};
