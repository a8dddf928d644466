// TItemStrings: the items of a list box or a combo box: strings, each with an object slot (a
// pointer or an integer), kept by the control and shown by its window. The list is held here,
// so it can be filled before the window exists and survives the window being made again; each
// change goes to the window at once. Index errors raise EListError "List index out of bounds
// (%d)" before anything changes, as the string list does.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "classes.h"

class TWinControl;

class TItemStrings {
public:
    // The messages of the control's class (LB_ or CB_ family).
    struct Messages {
        UINT AddString, InsertString, DeleteString, ResetContent, GetCurSel, SetCurSel;
    };
    static const Messages ListBoxMessages;
    static const Messages ComboBoxMessages;

    TItemStrings(TWinControl* control, const Messages& messages) : FControl(control), FMsg(messages) {}
    TItemStrings(const TItemStrings&) = delete;
    TItemStrings& operator=(const TItemStrings&) = delete;

    int Count() const { return FList.Count(); }
    int Add(const std::string& s) { return AddObject(s, nullptr); }
    int AddObject(const std::string& s, void* object);
    int AddObject(const std::string& s, intptr_t value) { return AddObject(s, reinterpret_cast<void*>(value)); }
    void Insert(int index, const std::string& s) { InsertObject(index, s, nullptr); }
    void InsertObject(int index, const std::string& s, void* object);
    // The selection, when it was on the deleted item, becomes none.
    void Delete(int index);
    void Clear();
    // Strings and objects change places; the selected position stays.
    void Exchange(int a, int b);
    int IndexOf(const std::string& s) const { return FList.IndexOf(s); }   // without regard to case
    // Replaces the items by a copy of another list's strings and objects.
    void Assign(const TStringList& source);

    const std::string& Strings(int index) const { return FList.Strings(index); }
    // Renames an item; its object and the selection stay.
    void SetString(int index, const std::string& s);
    void* Objects(int index) const { return FList.Objects(index); }
    void SetObject(int index, void* object) { FList.SetObject(index, object); }
    intptr_t ObjectInt(int index) const { return FList.ObjectInt(index); }
    const TStringList& List() const { return FList; }

    // Puts every item into the control's new window.
    void FillWindow();

private:
    LRESULT Send(UINT msg, WPARAM w, LPARAM l) const;
    TWinControl* FControl;
    Messages FMsg;
    TStringList FList;
};
