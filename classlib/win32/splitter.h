// TSplitter: a thin bar aligned to one side of its parent that resizes, when dragged, the
// control aligned to the same side just beyond it. OnCanResize sees the new size first and
// may change or refuse it; OnMoved follows the end of a drag. The neighbour is resized while
// the pointer moves, whatever ResizeStyle says. Nothing here raises.
#pragma once

#include "wincontrol.h"

enum TResizeStyle : uint8_t { rsNone, rsLine, rsUpdate, rsPattern };
using TCanResizeEvent = std::function<void(TObject* sender, int& newSize, bool& accept)>;

class TSplitter : public TCustomControl {
public:
    explicit TSplitter(TComponent* owner);

    int MinSize = 30;
    bool AutoSnap = true;
    bool Beveled = false;
    TResizeStyle ResizeStyle = rsPattern;
    TCanResizeEvent OnCanResize;
    TNotifyEvent OnMoved;
    TNotifyEvent OnPaint;

    // The control the splitter resizes: the visible control of the parent with the same Align
    // that touches the splitter on its aligned side; null when there is none.
    TControl* FindControl() const;
    bool Dragging() const { return FControl != nullptr; }

protected:
    void RequestAlign() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Paint() override;

private:
    bool Horizontal() const { return FAlign == alLeft || FAlign == alRight; }
    int ParentPos(int x, int y) const { return Horizontal() ? FLeft + x : FTop + y; }
    TControl* FControl = nullptr;
    int FDownPos = 0;
    int FOldSize = 0;
    int FMaxSize = 0;
};
