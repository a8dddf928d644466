/*
 * Runs the inherited window procedure first, then rewrites its hit-test answer so that dragging an
 * edge or corner can change only the height.
 */
#include "tiledock.h"

TRenderDockForm::TRenderDockForm(TComponent* owner) : TToolDockForm(owner) {}

void TRenderDockForm::WndProc(TMessage& msg)
{
    TToolDockForm::WndProc(msg);
    if (msg.Msg != WM_NCHITTEST)
        return;
    switch (msg.Result) {
    case HTLEFT:
    case HTRIGHT:
        msg.Result = HTBORDER;
        break;
    case HTTOPLEFT:
    case HTTOPRIGHT:
        msg.Result = HTTOP;
        break;
    case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT:
        msg.Result = HTBOTTOM;
        break;
    // HTTOP, HTBOTTOM and HTCAPTION pass through unchanged, keeping their usual sizing and moving.
    default:
        break;
    }
}
