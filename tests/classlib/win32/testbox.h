// A plain child control of a given size and alignment, for the layout and docking tests.
#pragma once

#include "wincontrol.h"

class Box : public TCustomControl {
public:
    Box(TWinControl* parent, const char* name, TAlign align, int size) : TCustomControl(parent)
    {
        Name = name;
        SetBounds(0, 0, size, size);
        SetAlign(align);
        SetParent(parent);
    }
};
