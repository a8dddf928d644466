// TDockPanel: a panel the user drags to float it into a tool window and to dock it back
// (docking.h). It starts with DragKind dkDock and DragMode dmAutomatic, and keeps a grabber
// strip along its top as its own area above its children, so that a press there starts the
// drag however fully its children cover the rest. Nothing here raises beyond what making its
// window raises (ECodeError).
#pragma once

#include "panel.h"

class TDockPanel : public TPanel {
public:
    explicit TDockPanel(TComponent* owner);

    // The grabber's height in pixels.
    static constexpr int GrabberSize = 8;

    void AlignControls(RECT& rect) override;

protected:
    void Paint() override;
};
