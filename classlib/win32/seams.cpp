#include "seams.h"

#include "sysutils.h"

namespace {
TKeyStateProvider KeyStateProvider;
TClock Clock;
TModalHook Hook;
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

void SetPopupHook(TPopupHook hook) { Popup = std::move(hook); }
const TPopupHook& PopupHook() { return Popup; }

void SetExceptionSink(TExceptionSink sink) { Sink = std::move(sink); }
const TExceptionSink& ExceptionSink() { return Sink; }

void SetExceptionShower(TExceptionShower shower) { Shower = shower; }

void HandleEventException()
{
    std::string message;
    try {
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
