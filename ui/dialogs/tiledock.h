// TRenderDockForm: the floating window the main window's brush panel is floated into. A
// tool-window dock form whose height alone can be changed: its side edges are plain border
// and its corners size it vertically only, so the palette keeps its width of whole cells.
// Nothing here raises.
#pragma once

#include "docking.h"

class TRenderDockForm : public TToolDockForm {
public:
    explicit TRenderDockForm(TComponent* owner);
    // The inherited window procedure, then a non-client hit test's answer mapped: left and
    // right edges to HTBORDER, top corners to HTTOP, bottom corners to HTBOTTOM.
    void WndProc(TMessage& msg) override;
};
