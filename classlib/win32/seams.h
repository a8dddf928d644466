// The places where tests stand in for the user and the system: what GetKeyState answers, what
// GetTickCount answers, a hook that runs inside every modal loop, a sink that receives the
// exceptions that escape event handlers, and lookup of forms and components by name. The
// dialog service (dialogs.h) and the hand-fired timers (TTimer) are the other two. Each has a
// default that is the real system; setting an empty function restores it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

class TComponent;
class TForm;

using TKeyStateProvider = std::function<SHORT(int virtualKey)>;
void SetKeyStateProvider(TKeyStateProvider provider);
// GetKeyState, or the provider's answer. Negative (high bit set) when the key is down.
SHORT KeyState(int virtualKey);
inline bool IsKeyDown(int virtualKey) { return KeyState(virtualKey) < 0; }

using TClock = std::function<DWORD()>;
void SetClock(TClock clock);
// GetTickCount, or the clock's answer.
DWORD TickCount();

// Runs once inside each modal loop, after the form is shown and before the loop waits: a test
// fills the form's controls and sets its ModalResult. While a hook is set, a modal loop that
// gets no result within ModalHookTimeoutMs ends as cancelled and reports the form through the
// exception sink, so that a test never blocks on a dialog nobody answers.
using TModalHook = std::function<void(TForm* form)>;
void SetModalHook(TModalHook hook);
const TModalHook& ModalHook();
constexpr DWORD ModalHookTimeoutMs = 10000;

// Receives the message of every exception that escapes an event handler or a window message,
// in place of the application's message box.
using TExceptionSink = std::function<void(const std::string& message)>;
void SetExceptionSink(TExceptionSink sink);
const TExceptionSink& ExceptionSink();

// "frmMain" finds a form by its Name; "frmMain.xbMap" a component owned (at any depth) by it.
// Null when nothing has that name. Names compare without regard to case.
TComponent* FindByPath(const std::string& path);
