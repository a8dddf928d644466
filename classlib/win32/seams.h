// The places where tests stand in for the user and the system: what GetKeyState answers, what
// GetTickCount answers, what GetCursorPos and WindowFromPoint answer, a hook that runs inside
// every modal loop and steps that answer modal forms one after the other, a hook that answers
// popup menus, and a sink that receives the exceptions that escape event handlers. The dialog
// service (dialogs.h), the hand-fired timers (TTimer), the lookup of forms and components by
// name (FindByPath, forms.h), a view's last frame (TGLRender::KeepFrames), contexts that fail
// (FailContextCreation, ogl2d.h) and failing file operations (fileio.h) are the others. Each
// has a default that is the real system; setting an empty function restores it. A leaf unit:
// the controls reach it without reaching up to the forms or the application.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class TForm;
class TMenuItem;
class TPopupMenu;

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

// Answers in steps: each queued step runs once, in order, when a modal loop has handled every
// message pending (so what the previous step sent has taken effect), and gets the form of that
// loop. A step that opens another modal form hands the following steps to that form's loop
// until it closes. A refused close, a "No" answer and a second try are so three steps. While
// steps are queued the loop behaves as with a hook (no waiting for messages); once they are
// used up, a loop that still has no result ends as cancelled at its next idle moment and
// reports the form through the exception sink, without waiting for the timeout. A step's
// exception goes to HandleEventException.
void QueueModalSteps(std::vector<TModalHook> steps);
// The steps not yet run; ClearModalSteps drops them (the tests' tear-down).
size_t ModalStepsLeft();
void ClearModalSteps();
// The modal loop's share: the next step, taken off the queue; empty when none is left.
TModalHook TakeModalStep();

// What GetCursorPos and WindowFromPoint answer, for the class library and the paint box: a
// test puts the pointer at a screen point (and may say which window is under it; without that
// the system's WindowFromPoint at the test's point answers), so drag-outs, releases outside,
// and focus losses are driven exactly. SetPointerProvider(nullptr) restores the system.
using TCursorPosProvider = std::function<POINT()>;
using TWindowAtProvider = std::function<HWND(POINT screen)>;
void SetPointerProvider(TCursorPosProvider position, TWindowAtProvider windowAt = nullptr);
// GetCursorPos, or the provider's point; false only when the system's call failed.
bool CursorPos(POINT& screen);
// WindowFromPoint, or the provider's answer.
HWND WindowAtPoint(POINT screen);

// Answers in the user's place each time a popup menu is shown (TPopupMenu::Popup): the test
// sees the menu and the screen point and returns the item to choose, or null to close the
// menu without a choice. While no hook is set, the real menu is shown.
using TPopupHook = std::function<TMenuItem*(TPopupMenu* menu, int x, int y)>;
void SetPopupHook(TPopupHook hook);
const TPopupHook& PopupHook();

// Receives the message of every exception that escapes an event handler or a window message,
// in place of the application's message box.
using TExceptionSink = std::function<void(const std::string& message)>;
void SetExceptionSink(TExceptionSink sink);
const TExceptionSink& ExceptionSink();

// The one route of an exception that escapes an event handler or a window message: call it
// from a catch block. The exception's message goes to the exception sink when one is set,
// else to the shower the application installs (its message box), else nowhere. A C++
// exception must never unwind through the system's frames, so every window procedure and
// timer callback ends in this. Never raises.
void HandleEventException();
using TExceptionShower = void (*)(const std::string& message);
void SetExceptionShower(TExceptionShower shower);
