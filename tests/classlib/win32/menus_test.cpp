// Main and popup menus: shortcut texts, the attached menu's shortcuts (and no other menu's)
// through the message loop's key step, before a focused edit; disabled parents; clicks by
// WM_COMMAND with radio and self-toggling items; the native menu following the items;
// swapping the form's menu with re-layout and the menus' lifetimes; popups through the hook
// and on screen.
#include "guitest.h"

#include "errorof.h"
#include "menus.h"

#include <string>
#include <vector>

namespace {

// An edit over the system class, enough to see whether a key reached it.
class SysEdit : public TWinControl {
public:
    explicit SysEdit(TWinControl* parent) : TWinControl(parent)
    {
        TabStop = true;
        SetParent(parent);
        SetBounds(10, 10, 150, 24);
    }
    std::string Text()
    {
        char buf[256] = {};
        GetWindowTextA(Handle(), buf, sizeof buf);
        return buf;
    }

protected:
    void CreateParams(TCreateParams& params) override
    {
        TWinControl::CreateParams(params);
        params.BaseClassName = "EDIT";
        params.Style |= ES_AUTOHSCROLL | WS_BORDER;
    }
};

class Fill : public TCustomControl {
public:
    explicit Fill(TWinControl* parent) : TCustomControl(parent)
    {
        SetParent(parent);
        SetAlign(alClient);
    }
};

TMenuItem* Item(TComponent* owner, TMenuItem* parent, const std::string& name, const std::string& caption,
                std::vector<std::string>* log = nullptr)
{
    auto* item = new TMenuItem(owner);
    item->Name = name;
    item->SetCaption(caption);
    if (log)
        item->OnClick = [log, name](TObject*) { log->push_back(name); };
    parent->Add(item);
    return item;
}

void HoldKeys(TShiftState shift)
{
    SetKeyStateProvider([shift](int vk) -> SHORT {
        const bool down = (vk == VK_SHIFT && (shift & ssShift)) || (vk == VK_CONTROL && (shift & ssCtrl)) ||
                          (vk == VK_MENU && (shift & ssAlt));
        return down ? SHORT(0x8000) : 0;
    });
}

std::string MenuText(HMENU menu, UINT command)
{
    char buf[128] = {};
    GetMenuStringA(menu, command, buf, sizeof buf, MF_BYCOMMAND);
    return buf;
}

UINT MenuState(HMENU menu, UINT command) { return GetMenuState(menu, command, MF_BYCOMMAND); }

} // namespace

using Menus = GuiTest;
using Popup = GuiTest;

TEST(ShortCuts, TextsAndKeys)
{
    struct Case {
        const char* Text;
        TShortCut Key;
        const char* Back;   // ShortCutToText of the key
    } cases[] = {
        {"Del", VK_DELETE, "Del"},
        {"Ctrl+N", scCtrl | 'N', "Ctrl+N"},
        {"ctrl+b", scCtrl | 'B', "Ctrl+B"},
        {"Shift+Ctrl+C", scShift | scCtrl | 'C', "Shift+Ctrl+C"},
        {"Ctrl+Shift+E", scShift | scCtrl | 'E', "Shift+Ctrl+E"},
        {"Ctrl+1", scCtrl | '1', "Ctrl+1"},
        {"Alt+F4", scAlt | VK_F4, "Alt+F4"},
        {"Num +", VK_ADD, "Num +"},
        {"Num -", VK_SUBTRACT, "Num -"},
        {"Ctrl+Num +", scCtrl | VK_ADD, "Ctrl+Num +"},
        {"", 0, ""},
        {"Ctrl+", 0, ""},
        {"Delete", 0, ""},
        {"Ctrl+NN", 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextToShortCut(c.Text), c.Key) << c.Text;
        EXPECT_EQ(ShortCutToText(c.Key), c.Back) << c.Text;
    }
    EXPECT_EQ(ShortCut('Z', ssCtrl), scCtrl | 'Z');
    EXPECT_EQ(ShortCut(VK_SUBTRACT, ssLeft), VK_SUBTRACT) << "mouse buttons are no modifiers";
}

TEST_F(Menus, OnlyTheAttachedMenusEnabledShortcutsFireAndBeforeTheFocusedEdit)
{
    std::vector<std::string> log;
    auto* main = new TMainMenu(Form);
    TMenuItem* file = Item(Form, main->Items(), "mmiFile", "&File");
    TMenuItem* miNew = Item(Form, file, "miNew", "&New...", &log);
    miNew->SetShortCut(TextToShortCut("Ctrl+N"));
    TMenuItem* miMerged = Item(Form, file, "miSelToMulti", "Create Merged Brush", &log);
    miMerged->SetShortCut(TextToShortCut("Shift+Ctrl+C"));
    TMenuItem* miZoomIn = Item(Form, file, "miZoomIn", "Zoom in", &log);
    miZoomIn->SetShortCut(VK_ADD);
    TMenuItem* sub = Item(Form, file, "mmiLayers", "Layers");
    TMenuItem* miL1V = Item(Form, sub, "miL1V", "Layer 1 visible", &log);
    miL1V->SetShortCut(TextToShortCut("Ctrl+1"));
    TMenuItem* miHidden = Item(Form, file, "miHidden", "Hidden", &log);
    miHidden->SetShortCut(TextToShortCut("Ctrl+H"));
    miHidden->SetVisible(false);
    TMenuItem* miDel = Item(Form, file, "miDeleteSel", "Delete tiles", &log);
    // A second menu of the form, not attached: its shortcuts never fire.
    auto* other = new TMainMenu(Form);
    TMenuItem* otherNew = Item(Form, other->Items(), "otherNew", "New", &log);
    otherNew->SetShortCut(TextToShortCut("Ctrl+N"));
    Item(Form, other->Items(), "otherDel", "Del", &log)->SetShortCut(VK_DELETE);
    SetFormMenu(Form, main);

    auto* edit = new SysEdit(Form);
    edit->SetFocus();
    Application->ProcessMessages();
    ASSERT_TRUE(edit->Focused());

    auto press = [&](WORD key, TShiftState shift) {
        log.clear();
        HoldKeys(shift);
        PostMessageA(edit->Handle(), WM_KEYDOWN, key, 0);
        Application->ProcessMessages();
        SetKeyStateProvider(nullptr);
        return log;
    };
    using L = std::vector<std::string>;
    struct Case {
        WORD Key;
        TShiftState Shift;
        L Expected;
    } cases[] = {
        {'N', ssCtrl, {"miNew"}},                 // not the unattached menu's Ctrl+N
        {'N', 0, {}},                             // the plain key is no shortcut
        {'N', ssCtrl | ssShift, {}},
        {'C', ssCtrl | ssShift, {"miSelToMulti"}},
        {VK_ADD, 0, {"miZoomIn"}},
        {'1', ssCtrl, {"miL1V"}},                 // in a submenu
        {'H', ssCtrl, {"miHidden"}},              // a hidden item's shortcut still fires
        {VK_DELETE, 0, {}},                       // only the other menu has Del
    };
    for (const Case& c : cases)
        EXPECT_EQ(press(c.Key, c.Shift), c.Expected) << "key " << c.Key << " shift " << c.Shift;
    // With Alt held the key arrives as a system key.
    TMenuItem* miExit = Item(Form, file, "miExit", "E&xit", &log);
    miExit->SetShortCut(TextToShortCut("Alt+F4"));
    log.clear();
    HoldKeys(ssAlt);
    PostMessageA(edit->Handle(), WM_SYSKEYDOWN, VK_F4, 1 << 29);
    Application->ProcessMessages();
    SetKeyStateProvider(nullptr);
    EXPECT_EQ(log, L{"miExit"});

    // Del set at run time comes before the edit's own use of the key; taken away, the edit
    // deletes again.
    SetWindowTextA(edit->Handle(), "abc");
    SendMessageA(edit->Handle(), EM_SETSEL, 0, 0);
    miDel->SetShortCut(TextToShortCut("Del"));
    EXPECT_EQ(press(VK_DELETE, 0), L{"miDeleteSel"});
    EXPECT_EQ(edit->Text(), "abc");
    miDel->SetShortCut(0);
    EXPECT_EQ(press(VK_DELETE, 0), L{});
    EXPECT_EQ(edit->Text(), "bc");

    // A disabled item, or one under a disabled parent, lets the key go on.
    miL1V->SetEnabled(false);
    EXPECT_EQ(press('1', ssCtrl), L{});
    miL1V->SetEnabled(true);
    sub->SetEnabled(false);
    EXPECT_EQ(press('1', ssCtrl), L{});
    file->SetEnabled(false);
    EXPECT_EQ(press('N', ssCtrl), L{});
    file->SetEnabled(true);
    sub->SetEnabled(true);
    EXPECT_EQ(press('1', ssCtrl), L{"miL1V"});

    // Two items with one key: the enabled one fires.
    otherNew->SetShortCut(0);
    miDel->SetShortCut(VK_DELETE);
    miDel->SetEnabled(false);
    TMenuItem* miRemoveArea = Item(Form, file, "miRemoveArea", "Remove Area", &log);
    miRemoveArea->SetShortCut(VK_DELETE);
    EXPECT_EQ(press(VK_DELETE, 0), L{"miRemoveArea"});

    // Swapped, only the new menu's shortcuts fire.
    SetFormMenu(Form, other);
    EXPECT_EQ(press('N', ssCtrl), L{});
    EXPECT_EQ(press(VK_DELETE, 0), L{"otherDel"});
    // A form without a menu fires none, though a menu of the other form has the key.
    TForm second(nullptr);
    second.BorderStyle = bsNone;
    second.SetBounds(600, 100, 200, 100);
    auto* edit2 = new SysEdit(&second);
    second.Show();
    edit2->SetFocus();
    Application->ProcessMessages();
    log.clear();
    PostMessageA(edit2->Handle(), WM_KEYDOWN, VK_DELETE, 0);
    Application->ProcessMessages();
    EXPECT_EQ(log, L{});
}

TEST_F(Menus, ClicksRadioAndSelfTogglingItemsAndTheNativeMenu)
{
    std::vector<std::string> log;
    auto* menu = new TMainMenu(Form);
    TMenuItem* view = Item(Form, menu->Items(), "mmiView", "&View");
    TMenuItem* zoom[3];
    const char* names[] = {"mi200", "mi100", "mi50"};
    for (int i = 0; i < 3; ++i) {
        zoom[i] = Item(Form, view, names[i], std::string(names[i] + 2) + "%", &log);
        zoom[i]->SetRadioItem(true);
        zoom[i]->SetGroupIndex(1);
    }
    zoom[1]->SetChecked(true);
    Item(Form, view, "sep", "-");
    TMenuItem* fade = Item(Form, view, "miFadeLayer", "Fade unused layers", &log);
    fade->SetRadioItem(true);   // another group: unaffected by the zoom items
    fade->SetChecked(true);
    TMenuItem* l1 = Item(Form, view, "miL1V", "Layer 1 visible");
    l1->AutoCheck = true;
    l1->SetChecked(true);
    l1->SetShortCut(TextToShortCut("Ctrl+1"));
    bool seen = true;
    l1->OnClick = [&](TObject*) { seen = l1->Checked(); };
    SetFormMenu(Form, menu);
    HMENU sub = view->Handle();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(GetSubMenu(menu->Handle(), 0), sub);

    // Checking a radio item clears its group; the handler sets the check, as the zoom does.
    zoom[0]->OnClick = [&](TObject*) { zoom[0]->SetChecked(true); };
    PostMessageA(Form->Handle(), WM_COMMAND, zoom[0]->Command(), 0);
    Application->ProcessMessages();
    EXPECT_TRUE(zoom[0]->Checked());
    EXPECT_FALSE(zoom[1]->Checked());
    EXPECT_TRUE(fade->Checked());
    EXPECT_TRUE(MenuState(sub, zoom[0]->Command()) & MF_CHECKED);
    EXPECT_FALSE(MenuState(sub, zoom[1]->Command()) & MF_CHECKED);
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    ASSERT_TRUE(GetMenuItemInfoA(sub, zoom[2]->Command(), FALSE, &info));
    EXPECT_TRUE(info.fType & MFT_RADIOCHECK);

    // A self-toggling item changes its check before its handler runs, by a click or a shortcut.
    PostMessageA(Form->Handle(), WM_COMMAND, l1->Command(), 0);
    Application->ProcessMessages();
    EXPECT_FALSE(l1->Checked());
    EXPECT_FALSE(seen);
    EXPECT_FALSE(MenuState(sub, l1->Command()) & MF_CHECKED);
    HoldKeys(ssCtrl);
    PostMessageA(Form->Handle(), WM_KEYDOWN, '1', 0);
    Application->ProcessMessages();
    SetKeyStateProvider(nullptr);
    EXPECT_TRUE(seen);

    // Captions carry the shortcut's text; a disabled item is grey and its command does nothing;
    // a hidden one leaves the native menu until it is shown again, in its place.
    EXPECT_EQ(MenuText(sub, l1->Command()), "Layer 1 visible\tCtrl+1");
    zoom[2]->SetEnabled(false);
    EXPECT_TRUE(MenuState(sub, zoom[2]->Command()) & MF_GRAYED);
    log.clear();
    PostMessageA(Form->Handle(), WM_COMMAND, zoom[2]->Command(), 0);
    Application->ProcessMessages();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(GetMenuItemCount(sub), 6);
    zoom[1]->SetVisible(false);
    EXPECT_EQ(GetMenuItemCount(sub), 5);
    EXPECT_EQ(MenuState(sub, zoom[1]->Command()), UINT(-1));
    zoom[1]->SetVisible(true);
    EXPECT_EQ(GetMenuItemID(sub, 1), zoom[1]->Command());
    ASSERT_TRUE(GetMenuItemInfoA(sub, 3, TRUE, &info));
    EXPECT_TRUE(info.fType & MFT_SEPARATOR);

    // A submenu made after the bar was shown appears in it; a deleted item leaves it.
    TMenuItem* layers = Item(Form, view, "mmiLayers", "Layers");
    TMenuItem* inner = Item(Form, layers, "miInner", "Inner", &log);
    ASSERT_NE(layers->Handle(), nullptr);
    EXPECT_EQ(GetSubMenu(sub, GetMenuItemCount(sub) - 1), layers->Handle());
    log.clear();
    PostMessageA(Form->Handle(), WM_COMMAND, inner->Command(), 0);
    Application->ProcessMessages();
    EXPECT_EQ(log, std::vector<std::string>{"miInner"});
    delete inner;
    EXPECT_EQ(layers->Count(), 0);
    EXPECT_EQ(GetSubMenu(sub, GetMenuItemCount(sub) - 1), nullptr);

    // Moved to the end of its own parent; refused into itself or past the end, changing nothing.
    view->Insert(view->Count(), zoom[0]);
    EXPECT_EQ(view->IndexOf(zoom[0]), view->Count() - 1);
    EXPECT_EQ(GetMenuItemID(sub, GetMenuItemCount(sub) - 1), zoom[0]->Command());
    EXPECT_EQ(ErrorOf<Exception>([&] { layers->Add(view); }), "A menu item cannot hold itself");
    EXPECT_EQ(ErrorOf<EListError>([&] { view->Insert(99, fade); }), "List index out of bounds (99)");
    EXPECT_EQ(fade->Parent(), view);
    EXPECT_EQ(layers->Parent(), view);
}

TEST_F(Menus, SwappingTheFormsMenuLaysTheClientOutAgainAndLifetimesHold)
{
    TForm form(nullptr);
    form.BorderStyle = bsSizeable;
    form.SetBounds(50, 50, 400, 300);
    auto* fill = new Fill(&form);
    auto* a = new TMainMenu(&form);
    Item(&form, a->Items(), "mmiFile", "&File");
    auto* b = new TMainMenu(&form);
    Item(&form, b->Items(), "bmiFile", "&File");
    Item(&form, b->Items(), "bmiEdit", "&Edit");
    form.Show();
    Application->ProcessMessages();
    const int bare = form.ClientHeight();
    EXPECT_EQ(fill->Height(), bare);

    SetFormMenu(&form, a);
    Application->ProcessMessages();
    EXPECT_EQ(GetMenu(form.Handle()), a->Handle());
    EXPECT_EQ(FormMenu(&form), a);
    const int withBar = form.ClientHeight();
    EXPECT_LT(withBar, bare);
    EXPECT_EQ(fill->Height(), withBar);
    SetFormMenu(&form, b);
    Application->ProcessMessages();
    EXPECT_EQ(GetMenu(form.Handle()), b->Handle());
    EXPECT_EQ(fill->Height(), form.ClientHeight());
    SetFormMenu(&form, nullptr);
    Application->ProcessMessages();
    EXPECT_EQ(GetMenu(form.Handle()), nullptr);
    EXPECT_EQ(form.ClientHeight(), bare);
    EXPECT_EQ(fill->Height(), bare);

    // Set before the window exists, and kept across a new window.
    TForm late(nullptr);
    late.SetBounds(60, 60, 300, 200);
    SetFormMenu(&late, a);
    late.Show();
    Application->ProcessMessages();
    EXPECT_EQ(GetMenu(late.Handle()), a->Handle());
    late.RecreateWnd();
    Application->ProcessMessages();
    EXPECT_EQ(GetMenu(late.Handle()), a->Handle());
    // A menu deleted while shown leaves the window without one.
    SetFormMenu(&form, b);
    delete b;
    EXPECT_EQ(GetMenu(form.Handle()), nullptr);
    EXPECT_EQ(FormMenu(&form), nullptr);

    // A form deleted while it shows a menu (the system destroys that native menu with the
    // window): the menu is made again for the next form and still works.
    auto* gone = new TForm(nullptr);
    auto* c = new TMainMenu(nullptr);
    std::vector<std::string> log;
    TMenuItem* item = Item(nullptr, c->Items(), "miC", "C", &log);
    gone->Show();
    SetFormMenu(gone, c);
    delete gone;
    item->SetCaption("C again");
    SetFormMenu(&late, c);
    EXPECT_EQ(GetMenu(late.Handle()), c->Handle());
    EXPECT_TRUE(IsMenu(c->Handle()));
    EXPECT_EQ(MenuText(c->Handle(), item->Command()), "C again");
    PostMessageA(late.Handle(), WM_COMMAND, item->Command(), 0);
    Application->ProcessMessages();
    EXPECT_EQ(log, std::vector<std::string>{"miC"});
    delete c;
    EXPECT_EQ(GetMenu(late.Handle()), nullptr);
}

TEST_F(Popup, TheHookSeesEachPopupAndChoosesAnItemOrNone)
{
    std::vector<std::string> log;
    auto* pm = new TPopupMenu(Form);
    pm->Name = "pmBrushes";
    TMenuItem* edit = Item(Form, pm->Items(), "pmiEditBrush", "Edit...", &log);
    TMenuItem* del = Item(Form, pm->Items(), "pmiDeleteBrush", "Delete", &log);
    TMenuItem* dock = Item(Form, pm->Items(), "pmiDockBrush", "Dock", &log);
    dock->SetVisible(false);
    TMenuItem* cat = Item(Form, pm->Items(), "pmiBrushCat", "Categories", &log);
    cat->AutoCheck = true;
    pm->OnPopup = [&](TObject*) { log.push_back("popup"); };

    struct Shown {
        std::string Menu;
        int X, Y;
    };
    std::vector<Shown> shown;
    TMenuItem* choice = nullptr;
    SetPopupHook([&](TPopupMenu* menu, int x, int y) {
        shown.push_back({menu->Name, x, y});
        return choice;
    });
    using L = std::vector<std::string>;
    struct Case {
        TMenuItem* Choice;
        L Expected;
    } cases[] = {
        {edit, {"popup", "pmiEditBrush"}},
        {nullptr, {"popup"}},   // closed without a choice
        {dock, {"popup"}},      // a hidden item cannot be chosen
        {cat, {"popup", "pmiBrushCat"}},
    };
    for (const Case& c : cases) {
        log.clear();
        choice = c.Choice;
        pm->Popup(120, 130);   // the choice has run when Popup returns
        EXPECT_EQ(log, c.Expected);
    }
    EXPECT_TRUE(cat->Checked());
    del->SetEnabled(false);
    log.clear();
    choice = del;
    pm->Popup(5, 6);
    EXPECT_EQ(log, L{"popup"}) << "a disabled item cannot be chosen";
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].Menu, "pmBrushes");
    EXPECT_EQ(shown[0].X, 120);
    EXPECT_EQ(shown[4].Y, 6);
    EXPECT_EQ(pm->PopupPoint().x, 5);
    SetPopupHook(nullptr);
}

TEST_F(Popup, OnScreenItReturnsWithTheChoiceMadeByKeys)
{
    std::vector<std::string> log;
    auto* pm = new TPopupMenu(Form);
    Item(Form, pm->Items(), "first", "First", &log);
    Item(Form, pm->Items(), "second", "Second", &log);
    SetForegroundWindow(Form->Handle());
    Application->ProcessMessages();
    // The menu's own loop reads these keys: down twice to the second line, Enter chooses it.
    for (WORD key : {VK_DOWN, VK_DOWN, VK_RETURN})
        PostMessageA(Form->Handle(), WM_KEYDOWN, key, 0);
    pm->Popup(150, 150);
    EXPECT_EQ(log, std::vector<std::string>{"second"});
    PostMessageA(Form->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    log.clear();
    pm->Popup(150, 150);
    EXPECT_TRUE(log.empty());
}
