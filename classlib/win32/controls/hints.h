// Hints shown as tooltips. The program has one tooltip window; a control puts its window in it
// as a tool when the window exists (RegisterHint) and takes it out when it goes (UnregisterHint).
// The tooltip asks the control for the text each time it is about to show (AnswerHint, called
// from the control's Dispatch): the control's Hint while the control or one it sits on has
// ShowHint set, else nothing, so a hint set or changed at any time shows as it stands.
// A tooltip window the system refuses leaves the controls without hints; nothing raises.
#pragma once

#include "wincontrol.h"

// The tooltip window (made on first use); null if the system refused it.
HWND HintWindow();
void RegisterHint(TWinControl* control);
void UnregisterHint(TWinControl* control);
// True when msg is the tooltip's request for the control's text; then it is answered.
bool AnswerHint(TWinControl* control, TMessage& msg);
// The hints' share of a control's messages, for the top of its Dispatch: answers the tooltip's
// request (AnswerHint), puts the window in the tooltip once it is made and takes it out before
// it goes (each around the default handling). True when the message was handled here.
bool DispatchHint(TWinControl* control, TMessage& msg);
// The text the control's tooltip shows now (empty: none).
std::string ShownHint(const TControl* control);
