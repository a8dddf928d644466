#include "bitbtn.h"

#include "controlpaint.h"

namespace {
constexpr int GlyphSize = 16;

// The kinds' own pictures, drawn in a 16 x 16 box: a green tick, a red cross, an open door.
void DrawKindGlyph(HDC dc, TBitBtnKind kind, int x, int y, bool enabled)
{
    // The caller deletes the pen. A disabled button gets the system's grey in place of the kind's
    // colour.
    auto pen = [&](COLORREF c, int width) {
        return CreatePen(PS_SOLID, width, enabled ? c : GetSysColor(COLOR_GRAYTEXT));
    };
    HPEN p = nullptr;
    switch (kind) {
    case bkOK: {
        p = pen(RGB(0, 128, 0), 2);
        HGDIOBJ old = SelectObject(dc, p);
        POINT tick[] = {{x + 3, y + 8}, {x + 6, y + 12}, {x + 13, y + 3}};
        Polyline(dc, tick, 3);
        SelectObject(dc, old);
        break;
    }
    case bkCancel: {
        p = pen(RGB(192, 0, 0), 2);
        HGDIOBJ old = SelectObject(dc, p);
        MoveToEx(dc, x + 4, y + 4, nullptr);
        LineTo(dc, x + 12, y + 12);
        MoveToEx(dc, x + 12, y + 4, nullptr);
        LineTo(dc, x + 4, y + 12);
        SelectObject(dc, old);
        break;
    }
    case bkClose: {
        p = pen(RGB(96, 64, 0), 1);
        HGDIOBJ old = SelectObject(dc, p);
        // The null brush keeps Rectangle from filling the frame, so the button's face shows
        // through. It is a stock object and needs no deletion.
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, x + 3, y + 1, x + 12, y + 15);   // the frame
        POINT door[] = {{x + 4, y + 2}, {x + 9, y + 4}, {x + 9, y + 15}, {x + 4, y + 14}, {x + 4, y + 2}};
        Polyline(dc, door, 5);
        SetPixel(dc, x + 8, y + 9, enabled ? RGB(96, 64, 0) : GetSysColor(COLOR_GRAYTEXT));
        SelectObject(dc, oldBrush);
        SelectObject(dc, old);
        break;
    }
    case bkCustom:
        break;
    }
    if (p)
        DeleteObject(p);
}
} // namespace

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner) {}

TBitBtn::~TBitBtn()
{
    if (FGlyph)
        DeleteObject(FGlyph);
}

void TBitBtn::SetKind(TBitBtnKind kind)
{
    FKind = kind;
    if (kind != bkCustom) {
        // A kind sets the whole behaviour, whatever an earlier kind set.
        SetDefault(kind == bkOK);
        // Escape presses a Close button as it presses a Cancel button.
        Cancel = kind == bkCancel || kind == bkClose;
    }
    switch (kind) {
    case bkOK:
        SetCaption("OK");
        ModalResult = 1;
        break;
    case bkCancel:
        SetCaption("Cancel");
        ModalResult = 2;
        break;
    case bkClose:
        SetCaption("&Close");
        ModalResult = 0;
        break;
    case bkCustom:
        break;
    }
    Invalidate();
}

// A null glyph brings the kind's picture back, since DrawButton falls back to FKind.
void TBitBtn::SetGlyph(HBITMAP glyph)
{
    if (FGlyph)
        DeleteObject(FGlyph);
    FGlyph = glyph;
    Invalidate();
}

// When a closing button finds its form, ButtonClick is not reached, so neither the modal result
// nor the click handler comes into play. Without a form it behaves as a plain button.
void TBitBtn::Click()
{
    if (FKind == bkClose)
        if (TCustomForm* form = GetParentForm(this)) {
            form->Close();
            return;
        }
    ButtonClick();
}

void TBitBtn::CreateParams(TCreateParams& params)
{
    // The base call comes first because it adds a push button type chosen by FDefault, which is
    // then replaced.
    TButton::CreateParams(params);
    // The picture needs drawing of our own; the default frame is drawn here too.
    params.Style &= ~DWORD(BS_DEFPUSHBUTTON | BS_PUSHBUTTON);
    params.Style |= BS_OWNERDRAW;
}

void TBitBtn::Dispatch(TMessage& msg)
{
    if (msg.Msg == CN_DRAWITEM) {
        DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(msg.LParam));
        msg.Result = TRUE;
        return;
    }
    // An owner-drawn button sends BN_CLICKED as a push button does, and double-clicks as
    // BN_DOUBLECLICKED: a fast second click is a click too.
    if (msg.Msg == CN_COMMAND && HIWORD(msg.WParam) == BN_DOUBLECLICKED) {
        // Handled here because the base class acts on BN_CLICKED alone and would drop the second
        // click.
        Click();
        msg.Result = 0;
        return;
    }
    TButton::Dispatch(msg);
}

void TBitBtn::DrawButton(const DRAWITEMSTRUCT& d)
{
    HDC dc = d.hDC;
    RECT r = d.rcItem;
    const bool pressed = (d.itemState & ODS_SELECTED) != 0;
    const bool enabled = !(d.itemState & ODS_DISABLED);
    const bool focused = (d.itemState & ODS_FOCUS) != 0;
    // The black frame takes one pixel from each side, and the button's face is drawn inside it.
    if (FDefault || focused) {
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InflateRect(&r, -1, -1);
    }
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    const int shift = pressed ? 1 : 0;

    // Strips every '&' before measuring, so "&Close" is both measured and drawn as "Close" and the
    // centring fits what is seen.
    const std::string text = [&] {
        std::string t;
        for (char c : FCaption)
            if (c != '&')
                t += c;
        return t;
    }();
    const SIZE textSize = TextExtent(Font, text);
    int glyphW = 0, glyphH = 0;
    if (FGlyph) {
        BITMAP bm;
        // If the bitmap can't be read, glyphW stays 0 and the caption is drawn alone, without the
        // kind's picture.
        if (GetObjectA(FGlyph, sizeof(bm), &bm)) {
            glyphW = bm.bmWidth;
            glyphH = bm.bmHeight;
        }
    } else if (FKind != bkCustom) {
        glyphW = glyphH = GlyphSize;
    }
    const int spacing = glyphW && !text.empty() ? 4 : 0;
    const int total = glyphW + spacing + textSize.cx;
    // Picture, gap and caption are centred as one group. With r from 0 to 75, a 16 pixel picture
    // and a 30 pixel caption, total is 50 and x is 12, so the caption starts at 32. A pressed
    // button moves both by one pixel right and down.
    int x = (r.left + r.right - total) / 2 + shift;
    const int cy = (r.top + r.bottom) / 2 + shift;
    if (FGlyph && glyphW) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, FGlyph);
        // Read while the bitmap is selected into mem, with glyphH - 1 as its last row.
        const COLORREF transparent = GetPixel(mem, 0, glyphH - 1);
        GdiTransparentBlt(dc, x, cy - glyphH / 2, glyphW, glyphH, mem, 0, 0, glyphW, glyphH, transparent);
        // The bitmap outlives this DC, so it is taken out before the DC is deleted.
        SelectObject(mem, old);
        DeleteDC(mem);
    } else if (glyphW) {
        DrawKindGlyph(dc, FKind, x, cy - GlyphSize / 2, enabled);
    }
    x += glyphW + spacing;
    // The bottom is the top plus the full height, so an odd height loses no row: 13 gives cy - 6
    // to cy + 7.
    RECT t{x, cy - textSize.cy / 2, x + textSize.cx, cy - textSize.cy / 2 + textSize.cy};
    DrawTextLine(dc, Font, text, t, DT_LEFT | DT_TOP, enabled);
    if (focused) {
        // Starts again from the item's full rectangle, as r may have been shrunk for the black
        // frame.
        RECT f = d.rcItem;
        InflateRect(&f, -4, -4);
        DrawFocusRect(dc, &f);
    }
}
