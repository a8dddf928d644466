// TTimer: OnTimer every Interval milliseconds while Enabled, on the user-interface thread
// through the message loop. Tests set ManualTimers and fire timers by hand with Fire. An
// exception OnTimer raises on a tick goes to HandleEventException (seams.h). A timer the
// system refuses simply does not tick.
#pragma once

#include <windows.h>

#include "control.h"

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
