// The timer and the splitter.
// TTimer: OnTimer every Interval milliseconds while Enabled, on the user-interface thread
// through the message loop. Tests set ManualTimers and fire timers by hand with Fire.
// TSplitter: a thin bar aligned to one side of its parent that resizes, when dragged, the
// control aligned to the same side just beyond it. OnCanResize sees the new size first and
// may change or refuse it; OnMoved follows the end of a drag. The neighbour is resized while
// the pointer moves, whatever ResizeStyle says.
#pragma once

#include "controls.h"

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    UINT Interval() const { return FInterval; }
    void SetInterval(UINT interval);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    TNotifyEvent OnTimer;

    // Runs OnTimer now, as a tick would (nothing while disabled).
    void Fire();
    // While true, timers start no system timer; they tick only when fired by hand.
    static bool ManualTimers;

private:
    void UpdateTimer();
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR id, DWORD);
    UINT_PTR FId = 0;
    UINT FInterval = 1000;
    bool FEnabled = true;
};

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
