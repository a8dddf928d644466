// Building a dialog's controls in code, as a form resource would: Make creates a control owned
// by the form its parent sits on (so FindByPath finds it by name under that form), names it,
// puts it on the parent and places it. The order of the calls on one parent is its tab order
// (TWinControl::TabOrder), so a dialog makes its controls in the order Tab visits them.
//
// Errors: a parent that sits on no form raises Exception before anything is made; making the
// control's window raises what the class library raises (ECodeError).
#pragma once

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
