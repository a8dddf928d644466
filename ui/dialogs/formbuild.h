// Building a dialog's controls in code, as a form resource would: Make creates a control owned
// by the form its parent sits on (so FindByPath finds it by name under that form), names it,
// puts it on the parent and places it. The order of the calls on one parent is its tab order
// (TWinControl::TabOrder), so a dialog makes its controls in the order Tab visits them.
//
// TDialogOwner below is the one rule for who frees a dialog.
//
// Errors: a parent that sits on no form raises Exception before anything is made; making the
// control's window raises what the class library raises (ECodeError).
#pragma once

#include <memory>

#include "forms.h"
#include "sysutils.h"

template <class T>
T* Make(TWinControl* parent, const char* name, int left, int top, int width, int height)
{
    TCustomForm* form = GetParentForm(parent);
    if (!form)
        throw Exception(std::string("The control ") + name + " has no form to sit on");
    auto* c = new T(form);
    c->Name = name;
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

// Who frees a dialog: the command that makes it. The command holds the dialog in a
// TDialogOwner for as long as it runs; the owner publishes the dialog in its form object
// (frmMapResize and the like) meanwhile, and when the command ends, by an exception too, clears
// that and deletes the dialog. No dialog frees itself when it closes, so what a caller reads
// after ShowModal is always there. The long-lived forms made at start (the info-plane dialog,
// the notice window) are the program's own and go when it ends.
template <class T>
class TDialogOwner {
public:
    TDialogOwner(T* dialog, T*& formObject) : FDialog(dialog), FFormObject(&formObject) { formObject = dialog; }
    explicit TDialogOwner(T* dialog) : FDialog(dialog) {}
    TDialogOwner(const TDialogOwner&) = delete;
    TDialogOwner& operator=(const TDialogOwner&) = delete;
    ~TDialogOwner()
    {
        if (FFormObject && *FFormObject == FDialog.get())
            *FFormObject = nullptr;
    }
    T* operator->() const { return FDialog.get(); }
    T* Get() const { return FDialog.get(); }

private:
    std::unique_ptr<T> FDialog;
    T** FFormObject = nullptr;
};
