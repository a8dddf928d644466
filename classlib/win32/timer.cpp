/*
 * Keeps at most one system timer per TTimer: a change of interval or state goes through
 * UpdateTimer, which kills the old timer before it starts another, and a shared map leads
 * TimerProc from the system's id back to the object.
 */
#include "timer.h"

#include <map>

#include "seams.h"

// --- TTimer ------------------------------------------------------------------------------

bool TTimer::ManualTimers = false;

namespace {
std::map<UINT_PTR, TTimer*>& Timers()
{
    static std::map<UINT_PTR, TTimer*> timers;
    return timers;
}
} // namespace

TTimer::TTimer(TComponent* owner) : TComponent(owner)
{
    UpdateTimer();
}

TTimer::~TTimer()
{
    FEnabled = false;
    UpdateTimer();
}

void TTimer::SetInterval(UINT interval)
{
    if (interval == FInterval)
        return;
    FInterval = interval;
    UpdateTimer();
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled == FEnabled)
        return;
    FEnabled = enabled;
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    if (FId) {
        KillTimer(nullptr, FId);
        Timers().erase(FId);
        FId = 0;
    }
    if (FEnabled && FInterval > 0 && !ManualTimers) {
        FId = SetTimer(nullptr, 0, FInterval, TimerProc);
        if (FId)
            Timers()[FId] = this;
    }
}

void CALLBACK TTimer::TimerProc(HWND, UINT, UINT_PTR id, DWORD)
{
    // A tick already queued when its timer was killed can still arrive; its id is no longer in the
    // map, so it is dropped.
    auto it = Timers().find(id);
    if (it == Timers().end())
        return;
    try {
        it->second->Fire();
    } catch (...) {
        HandleEventException();
    }
}

void TTimer::Fire()
{
    if (FEnabled && OnTimer)
        OnTimer(this);
}
