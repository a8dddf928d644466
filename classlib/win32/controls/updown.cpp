#include "updown.h"

#include <algorithm>
#include <commctrl.h>

#include "edit.h"
#include "sysutils.h"

TUpDown::TUpDown(TComponent* owner) : TWinControl(owner)
{
    FWidth = 17;
    FHeight = 21;
}

void TUpDown::CreateParams(TCreateParams& params)
{
    static bool registered = false;
    if (!registered) {
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_UPDOWN_CLASS};
        InitCommonControlsEx(&icc);
        registered = true;
    }
    TWinControl::CreateParams(params);
    params.BaseClassName = UPDOWN_CLASSA;
    // The buddy's text is written here, not by the system, so that a position set in code
    // can be told from the user's click (UDS_SETBUDDYINT would write both alike).
    params.Style |= UDS_ARROWKEYS;
}

void TUpDown::CreateWindowHandle(const TCreateParams& params)
{
    TWinControl::CreateWindowHandle(params);
    if (!FHandle)
        return;
    SendMessageA(FHandle, UDM_SETRANGE32, WPARAM(FMin), LPARAM(FMax));
    SendMessageA(FHandle, UDM_SETPOS32, 0, LPARAM(FPosition));
    if (FAssociate)
        SendMessageA(FHandle, UDM_SETBUDDY, WPARAM(FAssociate->Handle()), 0);
}

void TUpDown::PlaceBesideAssociate()
{
    if (FAssociate)
        SetBounds(FAssociate->Left() + FAssociate->Width(), FAssociate->Top(), FWidth, FAssociate->Height());
}

void TUpDown::SetAssociate(TEdit* edit)
{
    FAssociate = edit;
    if (FHandle)
        SendMessageA(FHandle, UDM_SETBUDDY, WPARAM(edit ? edit->Handle() : nullptr), 0);
    PlaceBesideAssociate();
    if (edit)
        edit->SetText(IntToStr(FPosition));
}

void TUpDown::SetRange(int min, int max)
{
    FMin = min;
    FMax = std::max(min, max);
    if (FHandle)
        SendMessageA(FHandle, UDM_SETRANGE32, WPARAM(FMin), LPARAM(FMax));
    SetPosition(FPosition);
}

void TUpDown::SetPosition(int position)
{
    FPosition = std::clamp(position, FMin, FMax);
    if (FHandle)
        SendMessageA(FHandle, UDM_SETPOS32, 0, LPARAM(FPosition));
    if (FAssociate)
        FAssociate->SetText(IntToStr(FPosition));
}

void TUpDown::Dispatch(TMessage& msg)
{
    if (msg.Msg == CN_NOTIFY && reinterpret_cast<NMHDR*>(msg.LParam)->code == UDN_DELTAPOS) {
        const auto* n = reinterpret_cast<NMUPDOWN*>(msg.LParam);
        // Step from what the edit shows now: the user may have typed a number.
        int from = FPosition;
        if (FAssociate)
            from = std::clamp(StrToIntDef(FAssociate->Text(), FPosition), FMin, FMax);
        const int to = std::clamp(from + (n->iDelta > 0 ? 1 : n->iDelta < 0 ? -1 : 0), FMin, FMax);
        FPosition = to;
        SendMessageA(FHandle, UDM_SETPOS32, 0, LPARAM(to));
        if (FAssociate && FAssociate->HandleAllocated() && FAssociate->Text() != IntToStr(to))
            SetWindowTextA(FAssociate->Handle(), IntToStr(to).c_str());   // the user's change
        msg.Result = 1;   // the system's own step is not wanted
        return;
    }
    TWinControl::Dispatch(msg);
}
