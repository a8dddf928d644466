/*
 * Keeps the panels, the simple text and the mode in its own fields and copies them to the system's
 * status bar. The setters work with or without a window: the Update methods do nothing until there
 * is one, and CreateWindowHandle then sends the whole stored state. A change of width sends all
 * the parts and their texts again, while a change of text sends only that text.
 */
#include "statusbar.h"

#include <commctrl.h>

TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner)
{
    FHeight = 19;
    FAlign = alBottom;
}

const TStatusBar::Panel& TStatusBar::At(int index) const
{
    if (index < 0 || index >= PanelCount())
        throw EListError(Format("List index out of bounds (%d)", index));
    return FPanels[size_t(index)];
}

int TStatusBar::AddPanel(int width, const std::string& text)
{
    FPanels.push_back(Panel{width, text});
    UpdateParts();
    return PanelCount() - 1;
}

const std::string& TStatusBar::PanelText(int index) const
{
    return At(index).Text;
}

void TStatusBar::SetPanelText(int index, const std::string& text)
{
    // Called only for its range check, which raises before anything is changed.
    At(index);
    FPanels[size_t(index)].Text = text;
    UpdateText(index);
}

int TStatusBar::PanelWidth(int index) const
{
    return At(index).Width;
}

void TStatusBar::SetPanelWidth(int index, int width)
{
    At(index);
    FPanels[size_t(index)].Width = width;
    UpdateParts();
}

void TStatusBar::SetSimplePanel(bool simple)
{
    if (simple == FSimplePanel)
        return;
    FSimplePanel = simple;
    // Without a window the flag is only stored, and CreateWindowHandle applies it later.
    if (HandleAllocated()) {
        SendMessageA(FHandle, SB_SIMPLE, simple, 0);
        UpdateText(SB_SIMPLEID);
    }
}

void TStatusBar::SetSimpleText(const std::string& text)
{
    FSimpleText = text;
    UpdateText(SB_SIMPLEID);
}

void TStatusBar::CreateParams(TCreateParams& params)
{
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    TWinControl::CreateParams(params);
    params.BaseClassName = STATUSCLASSNAMEA;
    // The library's alignment places the bar, not the control itself.
    params.Style |= CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER;
    if (SizeGrip)
        params.Style |= SBARS_SIZEGRIP;
}

void TStatusBar::CreateWindowHandle(const TCreateParams& params)
{
    TWinControl::CreateWindowHandle(params);
    if (!FHandle)
        return;
    // A new window knows nothing of the stored state, so the panels are sent first and then the
    // simple mode, if it is on.
    UpdateParts();
    if (FSimplePanel) {
        SendMessageA(FHandle, SB_SIMPLE, TRUE, 0);
        UpdateText(SB_SIMPLEID);
    }
}

void TStatusBar::UpdateParts()
{
    if (!FHandle)
        return;
    // Right edges; the last panel reaches the end of the bar. A bar without panels is one
    // empty part.
    std::vector<int> edges;
    int right = 0;
    for (const Panel& p : FPanels) {
        // Widths are summed into right edges: 50, 80 and 100 give 50, 130 and 230, and the last is
        // then replaced by -1, which means the bar's end. The last panel's own width therefore has
        // no effect until another panel follows it.
        right += p.Width;
        edges.push_back(right);
    }
    if (edges.empty())
        edges.push_back(-1);
    edges.back() = -1;
    SendMessageA(FHandle, SB_SETPARTS, edges.size(), LPARAM(edges.data()));
    for (int i = 0; i < PanelCount(); ++i)
        UpdateText(i);
}

void TStatusBar::UpdateText(int index)
{
    if (!FHandle)
        return;
    // The index is not checked here: callers pass SB_SIMPLEID or an index already known to be in
    // range.
    const std::string& text = index == SB_SIMPLEID ? FSimpleText : FPanels[size_t(index)].Text;
    SendMessageA(FHandle, SB_SETTEXTA, WPARAM(index), LPARAM(text.c_str()));
}
