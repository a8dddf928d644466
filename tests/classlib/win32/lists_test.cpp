// Combo boxes, list boxes (plain and owner-drawn on a canvas), check boxes and the check-list
// box, driven by real messages: keys and clicks through the queue, paints read back as pixels.
#include "guitest.h"

#include <string>
#include <vector>

#include "checkbox.h"
#include "checklistbox.h"
#include "combobox.h"
#include "errorof.h"
#include "listbox.h"

namespace {

// The parent is also the owner, so the tests do not delete what they make here.
template <class T>
T* Make(TWinControl* parent, int left, int top, int width, int height)
{
    auto* c = new T(parent);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

// Posting sends the key through the message loop, as a real key press would go. The top two bits
// of the key-up's parameter say that the key was down and is now released. The queue is emptied
// before returning, so callers can check results at once.
void Key(HWND wnd, WORD key)
{
    PostMessageA(wnd, WM_KEYDOWN, key, 1);
    PostMessageA(wnd, WM_KEYUP, key, 0xC0000001);
    Application->ProcessMessages();
}

// Posts characters without key-down messages. The cast to uint8_t keeps a character above 127 from
// being sign-extended into a wrong WPARAM.
void Type(HWND wnd, const std::string& text)
{
    for (char c : text)
        PostMessageA(wnd, WM_CHAR, WPARAM(uint8_t(c)), 1);
    Application->ProcessMessages();
}

// Sends the button messages straight to the window in its client coordinates, so the real mouse
// position plays no part. Anything the click posted is handled before returning.
void ClickAt(TWinControl* c, int x, int y)
{
    SendMessageA(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(c->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    Application->ProcessMessages();
}

// One list serves all the tests. It is filled on the first call only, as the count check keeps
// later calls from adding the three names again. Tests assign it to a control and then edit the
// control's items, not this list.
TStringList& Names()
{
    static TStringList names;
    if (names.Count() == 0) {
        names.AddObject("alpha", intptr_t(10));
        names.AddObject("beta", intptr_t(20));
        names.AddObject("gamma", intptr_t(30));
    }
    return names;
}

} // namespace

using ComboBox = GuiTest;
using ListBox = GuiTest;
using CheckBox = GuiTest;

TEST_F(ComboBox, DropDownListItemsAndSelectionInCodeAndByKeys)
{
    auto* cb = Make<TComboBox>(Form, 10, 10, 150, 21);
    cb->SetStyle(csDropDownList);
    std::vector<int> changes;
    cb->OnChange = [&](TObject*) { changes.push_back(cb->ItemIndex()); };
    cb->Items.Assign(Names());
    // Asks the native control, to show that the items reached the window and not just the Items
    // object.
    ASSERT_EQ(SendMessageA(cb->Handle(), CB_GETCOUNT, 0, 0), 3);
    EXPECT_LT(cb->Height(), 40) << "the box's own height, without the dropped list";

    cb->SetItemIndex(1);
    EXPECT_EQ(cb->Text(), "beta");
    cb->SetText("GAMMA");
    EXPECT_EQ(cb->ItemIndex(), 2) << "the item of that text, without regard to case";
    cb->SetItemIndex(3);
    EXPECT_EQ(cb->ItemIndex(), -1) << "an index past the items selects nothing";
    EXPECT_TRUE(changes.empty()) << "set in code";

    cb->SetItemIndex(0);
    cb->SetFocus();
    // From item 0 the key moves to item 1, which gives the single entry expected in the log.
    Key(cb->Handle(), VK_DOWN);
    EXPECT_EQ(changes, std::vector<int>{1}) << "the user's change";

    // Rename keeps object and selection; exchange moves both; delete and index errors.
    cb->Items.SetString(1, "BETA");
    EXPECT_EQ(cb->ItemIndex(), 1);
    EXPECT_EQ(cb->Text(), "BETA");
    EXPECT_EQ(cb->Items.ObjectInt(1), 20);
    // The order goes from alpha, BETA, gamma to gamma, BETA, alpha. The lookup of "Alpha" then
    // finds index 2 without regard to case.
    cb->Items.Exchange(0, 2);
    EXPECT_EQ(cb->Items.Strings(0), "gamma");
    EXPECT_EQ(cb->Items.ObjectInt(0), 30);
    EXPECT_EQ(cb->Items.IndexOf("Alpha"), 2);
    cb->Items.Delete(0);
    EXPECT_EQ(SendMessageA(cb->Handle(), CB_GETCOUNT, 0, 0), 2);
    // Two items are left, so index 5 must throw and leave the count as it was.
    EXPECT_EQ(ErrorOf<EListError>([&] { cb->Items.Delete(5); }), "List index out of bounds (5)");
    EXPECT_EQ(cb->Items.Count(), 2);
    // Still just the key press: renaming, exchanging and deleting items run no OnChange.
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(ComboBox, EditableKeepsTextAndCaretWhenItsSelectionIsSetInCode)
{
    auto* cb = Make<TComboBox>(Form, 10, 10, 150, 21);
    cb->SetMaxLength(6);
    cb->Items.Assign(Names());
    std::vector<std::string> changes;
    cb->OnChange = [&](TObject*) { changes.push_back(cb->Text()); };
    // An editable combo box holds its edit as a child window, and typing has to go to that child.
    HWND edit = GetWindow(cb->Handle(), GW_CHILD);
    ASSERT_NE(edit, nullptr);
    SetFocus(edit);
    // Seven characters against a limit of six: the final x is dropped.
    Type(edit, "betamax");
    EXPECT_EQ(cb->Text(), "betama") << "at most MaxLength characters";
    EXPECT_EQ(changes.back(), "betama");
    const size_t typed = changes.size();

    DWORD start = 0, end = 0;
    // Puts the caret after "be" with nothing selected. The native box clears its edit when the
    // selection is set to -1, so both text and caret have to be kept on purpose.
    SendMessageA(edit, EM_SETSEL, 2, 2);
    cb->SetItemIndex(-1);
    EXPECT_EQ(cb->Text(), "betama") << "the typed text stays";
    SendMessageA(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 2u);
    cb->SetItemIndex(1);
    EXPECT_EQ(cb->Text(), "beta");
    SendMessageA(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(start, 2u) << "the caret stays";
    // Eight characters, past the limit of six, which holds for typing only.
    cb->SetText("new name");
    EXPECT_EQ(cb->Text(), "new name") << "text set in code is not cut";
    EXPECT_EQ(changes.size(), typed) << "set in code";

    // The box's own edit takes its colours from the box.
    cb->SetColor(0x3C3C3C);
    cb->Font.SetColor(clWhite);
    HDC dc = GetDC(edit);
    // An edit sends this message to its parent to ask for colours. Sending it by hand lets the
    // test read back what the box put into the device context; the result is the background brush,
    // so it must not be zero.
    EXPECT_NE(SendMessageA(cb->Handle(), WM_CTLCOLOREDIT, WPARAM(dc), LPARAM(edit)), 0);
    EXPECT_EQ(GetTextColor(dc), COLORREF(0xFFFFFF));
    EXPECT_EQ(GetBkColor(dc), COLORREF(0x3C3C3C));
    ReleaseDC(edit, dc);

    // Picking an item by key: the handler already sees the item's text.
    cb->SetItemIndex(0);
    // The native selection notice arrives before the edit shows the new text, so a handler that
    // read the edit directly would still see "alpha".
    Key(edit, VK_DOWN);
    EXPECT_EQ(cb->ItemIndex(), 1);
    EXPECT_EQ(changes.back(), "beta");
}

TEST_F(ListBox, ClickRunsOnEveryChangeOfSelectionByMouseOrKeysButNotInCode)
{
    auto* lb = Make<TListBox>(Form, 10, 10, 150, 100);
    lb->Items.Assign(Names());
    std::vector<int> clicks;
    std::vector<WORD> keys;
    lb->OnClick = [&](TObject*) { clicks.push_back(lb->ItemIndex()); };
    lb->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { keys.push_back(key); };
    lb->SetItemIndex(0);
    EXPECT_TRUE(clicks.empty());
    lb->SetFocus();
    Key(lb->Handle(), VK_DOWN);
    // The row's position comes from the control, since row height depends on the font. Two pixels
    // below its top is inside the row.
    const RECT r = lb->ItemRect(2);
    ClickAt(lb, 5, r.top + 2);
    // The key press gave 1 and the mouse click gave 2; selecting item 0 in code added nothing.
    EXPECT_EQ(clicks, (std::vector<int>{1, 2}));
    EXPECT_EQ(keys, std::vector<WORD>{VK_DOWN});
    EXPECT_EQ(lb->ItemAtPos(POINT{5, r.top + 2}), 2);
    EXPECT_EQ(lb->Items.ObjectInt(lb->ItemIndex()), 30);
    // Item 2 is the one just clicked. No neighbour is selected in its place.
    lb->Items.Delete(2);
    EXPECT_EQ(lb->ItemIndex(), -1) << "the selected item went";
}

TEST_F(ListBox, OwnerDrawnItemsArePaintedOnTheCanvas)
{
    auto* lb = Make<TListBox>(Form, 10, 10, 150, 100);
    lb->SetStyle(lbOwnerDrawFixed);
    lb->SetItemHeight(13);
    lb->SetColor(0x3C3C3C);
    lb->Items.Assign(Names());
    std::vector<std::pair<int, TOwnerDrawState>> drawn;
    lb->OnDrawItem = [&](TObject*, int index, RECT rect, TOwnerDrawState state) {
        drawn.push_back({index, state});
        EXPECT_EQ(rect.bottom - rect.top, 13);
        // The canvas holds the state's brush: the highlight for the selected item.
        EXPECT_EQ(lb->Canvas.Brush.Color, (state & odSelected) ? clHighlight : TColor(0x3C3C3C));
        // Colours unlike the ones handed in, so the pixels read later can only come from this
        // handler.
        lb->Canvas.Brush.Color = (state & odSelected) ? clBlue : clRed;
        const int split = rect.left + 40;
        // A long text clipped to the left part must leave the right part as filled.
        lb->Canvas.TextRect(RECT{rect.left, rect.top, split, rect.bottom}, rect.left + 2, rect.top,
                            "a very long text that runs far past the split");
        lb->Canvas.Brush.Color = clYellow;
        lb->Canvas.FillRect(RECT{split, rect.top, rect.right, rect.bottom});
        lb->Canvas.Pen.Color = clLime;
        lb->Canvas.MoveTo(split + 2, rect.top);
        // LineTo leaves out its end point, so ending at the bottom edge still draws the last row
        // of the item.
        lb->Canvas.LineTo(split + 2, rect.bottom);
    };
    EXPECT_EQ(SendMessageA(lb->Handle(), LB_GETITEMHEIGHT, 0, 0), 13);
    lb->SetItemIndex(1);
    // Drops whatever was drawn during setup, so the log holds the repaint alone. An item may be
    // drawn more than once, hence the check for at least three.
    drawn.clear();
    lb->Repaint();
    ASSERT_GE(drawn.size(), 3u);
    bool selectedSeen = false;
    for (auto [i, s] : drawn)
        selectedSeen |= (i == 1 && (s & odSelected));
    EXPECT_TRUE(selectedSeen);

    HDC dc = GetDC(lb->Handle());
    const RECT r0 = lb->ItemRect(0), r1 = lb->ItemRect(1);
    // COLORREF keeps red in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue. Column 39 is
    // the last one left of the split at 40, and the bottom row shows that the fill reaches the
    // edge of the cell.
    EXPECT_EQ(GetPixel(dc, r0.left + 39, r0.bottom - 1), COLORREF(0x0000FF)) << "the text's cell is filled";
    EXPECT_EQ(GetPixel(dc, r1.left + 39, r1.bottom - 1), COLORREF(0xFF0000));
    EXPECT_EQ(GetPixel(dc, r0.left + 41, r0.top + 1), COLORREF(0x00FFFF)) << "the text is clipped";
    // The line is drawn at the split plus 2, which is column 42.
    EXPECT_EQ(GetPixel(dc, r0.left + 42, r0.top + 5), COLORREF(0x00FF00)) << "the pen line";
    ReleaseDC(lb->Handle(), dc);
}

TEST_F(CheckBox, UserClicksToggleAndRunOnClickButCheckedSetInCodeDoesNot)
{
    auto* box = Make<TCheckBox>(Form, 10, 10, 120, 17);
    box->SetCaption("Keen project");
    std::vector<bool> clicks;
    box->OnClick = [&](TObject*) { clicks.push_back(box->Checked()); };
    box->SetChecked(true);
    // Going back to false tests both directions and leaves the box unchecked, so the click gives
    // true and the space bar then gives false.
    box->SetChecked(false);
    EXPECT_TRUE(clicks.empty());
    Send(box, BM_CLICK);
    Application->ProcessMessages();
    box->SetFocus();
    Key(box->Handle(), VK_SPACE);
    EXPECT_EQ(clicks, (std::vector<bool>{true, false}));
}

TEST_F(CheckBox, CheckListTogglesByItsBoxOrTheSpaceBar)
{
    auto* clb = Make<TCheckListBox>(Form, 10, 10, 150, 60);
    clb->Items.Add("Pole block");
    clb->Items.Add("goPlat blocker");
    int checks = 0;
    clb->OnClickCheck = [&](TObject*) { ++checks; };
    clb->SetChecked(1, true);
    EXPECT_TRUE(clb->Checked(1));
    EXPECT_EQ(checks, 0) << "set in code";

    const RECT r0 = clb->ItemRect(0);
    // Both clicks hit the same row and differ only in x: 60 lies on the text, 4 on the check box
    // at the left edge.
    ClickAt(clb, r0.left + 60, r0.top + 3);   // on the text: selects only
    EXPECT_EQ(clb->ItemIndex(), 0);
    EXPECT_FALSE(clb->Checked(0));
    ClickAt(clb, r0.left + 4, r0.top + 3);   // on the box
    EXPECT_TRUE(clb->Checked(0));
    clb->SetFocus();
    // Only a character message is posted, so the toggle has to come from the typed space and not
    // from a key-down.
    Type(clb->Handle(), " ");
    EXPECT_FALSE(clb->Checked(0));
    // One for the click on the box and one for the space bar. The click on the text and the check
    // set in code add none.
    EXPECT_EQ(checks, 2);
    // With two items the valid indexes are 0 and 1, so even reading the state of item 2 throws.
    EXPECT_EQ(ErrorOf<EListError>([&] { clb->Checked(2); }), "List index out of bounds (2)");
    clb->SetItemIndex(-1);
    EXPECT_EQ(clb->ItemIndex(), -1);
}
