// Main and popup menus built from code. A TMenuItem has a caption ("-" makes a separator), a
// check mark (a radio item's check clears the others of its GroupIndex among its siblings;
// AutoCheck makes a click toggle it), Enabled and Visible (its own flags), a shortcut, a Tag
// and OnClick; items nest through Add. A TMainMenu is attached to a form with SetFormMenu and
// can be swapped at any time: the window gets the new bar and its client area is laid out
// again. A TPopupMenu shows at a screen point and returns when it closed (the popup hook of
// seams.h answers in its place in tests).
//
// Shortcuts: only the menu attached to the form that has the key fires, through the key step
// of the message loop (before dialog keys and before the focused control, so a shortcut wins
// over an edit's own use of the key). An item fires only when it and all its parents are
// enabled; as in the library this one stands in for, a hidden item's shortcut still fires.
// The native menus follow every change of an item at once.
//
// Errors: only Insert raises (below); a handler's exception passes to the caller (from the
// message loop it reaches HandleEventException). A menu the system cannot make stays empty.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "wincontrol.h"

// A key with its modifiers, as the library this one stands in for stores it: the virtual key
// in the low byte, scShift, scCtrl and scAlt above it; 0 is none.
using TShortCut = uint16_t;
enum : TShortCut { scNone = 0, scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000 };

TShortCut ShortCut(WORD key, TShiftState shift);
// "Del", "Ctrl+N", "Shift+Ctrl+C", "Alt+F4", "Num +", "Num -", ... without regard to case;
// 0 for a text that names no key.
TShortCut TextToShortCut(const std::string& text);
// The text TextToShortCut reads ("Shift+Ctrl+C"); empty for 0.
std::string ShortCutToText(TShortCut shortCut);

class TMenu;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;   // leaves its parent and deletes its items

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& caption);
    bool Checked() const { return FChecked; }
    void SetChecked(bool checked);
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool radio);
    uint8_t GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(uint8_t index);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut shortCut);
    // A click toggles the check mark before OnClick runs (a radio item is checked instead).
    bool AutoCheck = false;
    std::string Hint;
    TNotifyEvent OnClick;

    int Count() const { return int(FItems.size()); }
    TMenuItem* Items(int i) const { return FItems.at(size_t(i)); }
    int IndexOf(const TMenuItem* item) const;
    // Adds the item (taken from its former parent) last, or before index. An index outside
    // 0..Count raises EListError "List index out of bounds (%d)"; the item itself or one of
    // its parents raises Exception. Nothing changes then.
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    TMenuItem* Parent() const { return FParent; }
    // The menu the item belongs to, through its parents; null for a loose item.
    TMenu* GetParentMenu() const;
    // It and every parent are enabled: the item can be chosen and its shortcut fires.
    bool EnabledWithParents() const;
    // The identifier of its WM_COMMAND.
    UINT Command() const { return FCommand; }
    // The item's submenu, made when it has items; null otherwise.
    HMENU Handle() const { return FHandle; }

    // AutoCheck, then OnClick.
    virtual void Click();

private:
    friend class TMenu;
    void Changed();
    void Rebuild();
    void ForgetHandles();

    std::string FCaption;
    bool FChecked = false;
    bool FRadioItem = false;
    uint8_t FGroupIndex = 0;
    bool FEnabled = true;
    bool FVisible = true;
    TShortCut FShortCut = 0;
    UINT FCommand = 0;
    HMENU FHandle = nullptr;
    TMenuItem* FParent = nullptr;
    TMenu* FMenu = nullptr;   // set on the root item only
    std::vector<TMenuItem*> FItems;
};

class TMenu : public TComponent {
public:
    ~TMenu() override;
    // The root item, whose items are the menu's (the bar's titles or the popup's lines).
    TMenuItem* Items() const { return FItems; }
    // The native menu, made (again, if its window destroyed it) on demand.
    HMENU Handle();
    // The item of the menu (at any depth) with that command; null when none has it.
    TMenuItem* FindItem(UINT command) const;
    // The first item (at any depth) whose shortcut is key + shift and that is enabled with
    // its parents; null when none is.
    TMenuItem* FindShortCut(WORD key, TShiftState shift) const;
    // Runs the item of FindShortCut; true when one ran.
    bool IsShortCut(WORD key, TShiftState shift);

protected:
    TMenu(TComponent* owner, bool bar);
    // Called after the native menu changed: a main menu redraws the bars that show it.
    virtual void MenuChanged() {}

private:
    friend class TMenuItem;
    TMenuItem* FItems;
    bool FBar;
};

class TMainMenu : public TMenu {
public:
    explicit TMainMenu(TComponent* owner);
    ~TMainMenu() override;   // detaches itself from every form that shows it

protected:
    void MenuChanged() override;
};

class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* owner);
    // Runs OnPopup, shows the menu with its top-left corner at the screen point and returns
    // when it closed, after running the chosen item (if any). In tests the popup hook
    // (seams.h) chooses instead; a disabled or hidden choice runs nothing, as on screen.
    void Popup(int x, int y);
    POINT PopupPoint() const { return FPopupPoint; }
    TNotifyEvent OnPopup;

private:
    POINT FPopupPoint{0, 0};
};

// Attaches the main menu to the form (null: no menu), replacing the one it had; the window's
// client area shrinks or grows by the bar and its controls are aligned again.
void SetFormMenu(TCustomForm* form, TMainMenu* menu);
// The form's attached main menu, or null.
TMainMenu* FormMenu(const TCustomForm* form);
