/*
 * Routes questions to the system through replaceable functions; while one is empty, its reader
 * makes the Win32 call or hands back the empty function. Readers look at the stored function on
 * each call, so a change counts from the next call on. The state is shared and has no locks, so
 * setting and reading belong on one thread.
 */
#include "seams.h"

#include "sysutils.h"

#include <deque>

namespace {
TKeyStateProvider KeyStateProvider;
TClock Clock;
TModalHook Hook;
std::deque<TModalHook> Steps;
TCursorPosProvider PointerPosition;
TWindowAtProvider PointerWindow;
TPopupHook Popup;
TExceptionSink Sink;
// A plain pointer, constant-initialised, so that the application object may set it while the
// program's statics are still being made.
TExceptionShower Shower = nullptr;
} // namespace

void SetKeyStateProvider(TKeyStateProvider provider) { KeyStateProvider = std::move(provider); }
SHORT KeyState(int virtualKey) { return KeyStateProvider ? KeyStateProvider(virtualKey) : GetKeyState(virtualKey); }

void SetClock(TClock clock) { Clock = std::move(clock); }
DWORD TickCount() { return Clock ? Clock() : GetTickCount(); }

void SetModalHook(TModalHook hook) { Hook = std::move(hook); }
const TModalHook& ModalHook() { return Hook; }

void QueueModalSteps(std::vector<TModalHook> steps)
{
    // Empty steps are dropped: {a, empty, b} queues two, so an empty result from TakeModalStep can
    // only mean that the queue is used up.
    for (TModalHook& step : steps)
        if (step)
            Steps.push_back(std::move(step));
}
size_t ModalStepsLeft() { return Steps.size(); }
void ClearModalSteps() { Steps.clear(); }
TModalHook TakeModalStep()
{
    if (Steps.empty())
        return nullptr;
    // Off the queue before the caller runs it, so a modal loop opened inside the step takes the
    // next one, not this one again.
    TModalHook step = std::move(Steps.front());
    Steps.pop_front();
    return step;
}

void SetPointerProvider(TCursorPosProvider position, TWindowAtProvider windowAt)
{
    PointerPosition = std::move(position);
    PointerWindow = std::move(windowAt);
}

bool CursorPos(POINT& screen)
{
    if (PointerPosition) {
        screen = PointerPosition();
        return true;
    }
    return GetCursorPos(&screen) != 0;
}

HWND WindowAtPoint(POINT screen)
{
    return PointerWindow ? PointerWindow(screen) : WindowFromPoint(screen);
}

void SetPopupHook(TPopupHook hook) { Popup = std::move(hook); }
const TPopupHook& PopupHook() { return Popup; }

void SetExceptionSink(TExceptionSink sink) { Sink = std::move(sink); }
const TExceptionSink& ExceptionSink() { return Sink; }

void SetExceptionShower(TExceptionShower shower) { Shower = shower; }

void HandleEventException()
{
    std::string message;
    try {
        // Rethrows the exception the caller is handling, to sort it by type; outside a catch block
        // this would end the program through std::terminate.
        throw;
    } catch (const Exception& e) {
        message = e.Message;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown error";
    }
    try {
        if (Sink)
            Sink(message);
        else if (Shower)
            Shower(message);
    } catch (...) {
        // A sink or a box that fails has nowhere further to report to.
    }
}
