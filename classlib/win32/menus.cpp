#include "menus.h"

#include <algorithm>
#include <map>

#include "application.h"
#include "seams.h"
#include "sysutils.h"

namespace {

// --- Shortcut texts ------------------------------------------------------------------------

struct KeyName {
    WORD Key;
    const char* Name;
};
// Keys whose name is not their character. Letters, digits and F1..F24 are built below.
const KeyName KeyNames[] = {
    {VK_BACK, "BkSp"},     {VK_TAB, "Tab"},     {VK_ESCAPE, "Esc"},      {VK_RETURN, "Enter"},
    {VK_SPACE, "Space"},   {VK_PRIOR, "PgUp"},  {VK_NEXT, "PgDn"},       {VK_END, "End"},
    {VK_HOME, "Home"},     {VK_LEFT, "Left"},   {VK_UP, "Up"},           {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},     {VK_INSERT, "Ins"},  {VK_DELETE, "Del"},      {VK_ADD, "Num +"},
    {VK_SUBTRACT, "Num -"}, {VK_MULTIPLY, "Num *"}, {VK_DIVIDE, "Num /"},
};

std::string KeyToText(WORD key)
{
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return std::string(1, char(key));
    if (key >= VK_F1 && key <= VK_F24)
        return "F" + std::to_string(key - VK_F1 + 1);
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        return "Num " + std::to_string(key - VK_NUMPAD0);
    for (const KeyName& k : KeyNames)
        if (k.Key == key)
            return k.Name;
    return "";
}

WORD TextToKey(const std::string& text)
{
    if (text.size() == 1) {
        const char c = UpperCase(text)[0];
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return WORD(c);
    }
    for (WORD key = VK_F1; key <= VK_F24; ++key)
        if (SameText(text, KeyToText(key)))
            return key;
    for (WORD key = VK_NUMPAD0; key <= VK_NUMPAD9; ++key)
        if (SameText(text, KeyToText(key)))
            return key;
    for (const KeyName& k : KeyNames)
        if (SameText(text, k.Name))
            return k.Key;
    return 0;
}

// --- Commands and the forms' menus ---------------------------------------------------------

// Every item's WM_COMMAND identifier. 16 bits, as the message carries it; 0 is never used.
std::map<UINT, TMenuItem*>& Commands()
{
    static std::map<UINT, TMenuItem*> commands;
    return commands;
}

UINT NewCommand(TMenuItem* item)
{
    static UINT next = 0;
    auto& commands = Commands();
    do
        next = next % 0xFFFF + 1;
    while (commands.count(next));
    commands[next] = item;
    return next;
}

// The tie between a form and its main menu: owned by the form, so that it goes when the form
// goes, and with it the form's entry below. It keeps the window that shows the bar (not the
// form), so that a menu changed while the form is being destroyed touches only a window.
class TMenuLink : public TComponent {
public:
    explicit TMenuLink(TCustomForm* form);
    ~TMenuLink() override;
    TCustomForm* Form;
    TMainMenu* Menu = nullptr;
    HWND Wnd = nullptr;
};

std::map<const TCustomForm*, TMenuLink*>& Links()
{
    static std::map<const TCustomForm*, TMenuLink*> links;
    return links;
}

TMenuLink::TMenuLink(TCustomForm* form) : TComponent(form), Form(form)
{
    Links()[form] = this;
}

TMenuLink::~TMenuLink()
{
    Links().erase(Form);
}

bool MenuShortCut(TCustomForm* form, WORD key, TShiftState shift)
{
    TMainMenu* menu = FormMenu(form);
    return menu && menu->IsShortCut(key, shift);
}

bool MenuMessage(TCustomForm* form, TMessage& msg)
{
    switch (msg.Msg) {
    case WM_CREATE:
        // A form whose window is made (again) after its menu was set shows it from the start.
        if (auto it = Links().find(form); it != Links().end() && it->second->Menu) {
            it->second->Wnd = form->Handle();
            ::SetMenu(it->second->Wnd, it->second->Menu->Handle());
        }
        return false;
    case WM_DESTROY:
        // The system destroys the menu of a window it destroys: take ours off first, so that
        // a recreated window can show it again.
        if (auto it = Links().find(form); it != Links().end() && it->second->Wnd) {
            ::SetMenu(it->second->Wnd, nullptr);
            it->second->Wnd = nullptr;
        }
        return false;
    case WM_COMMAND:
        // A menu's command has no control window; an accelerator's notification code is 1.
        if (msg.LParam == 0 && HIWORD(msg.WParam) <= 1) {
            auto it = Commands().find(LOWORD(msg.WParam));
            if (it != Commands().end() && it->second->EnabledWithParents()) {
                msg.Result = 0;
                it->second->Click();
                return true;
            }
        }
        return false;
    default:
        return false;
    }
}

void InstallHooks()
{
    TCustomForm::ShortCutHook = MenuShortCut;
    TCustomForm::MenuMessageHook = MenuMessage;
}

bool VisibleWithParents(const TMenuItem* item)
{
    for (; item; item = item->Parent())
        if (!item->Visible())
            return false;
    return true;
}

} // namespace

TShortCut ShortCut(WORD key, TShiftState shift)
{
    TShortCut s = TShortCut(key & 0xFF);
    if (shift & ssShift)
        s |= scShift;
    if (shift & ssCtrl)
        s |= scCtrl;
    if (shift & ssAlt)
        s |= scAlt;
    return s;
}

TShortCut TextToShortCut(const std::string& text)
{
    static const struct {
        const char* Prefix;
        TShortCut Flag;
    } modifiers[] = {{"Shift+", scShift}, {"Ctrl+", scCtrl}, {"Alt+", scAlt}};
    TShortCut flags = 0;
    std::string rest = text;
    for (bool found = true; found;) {
        found = false;
        for (const auto& m : modifiers) {
            const size_t n = std::string(m.Prefix).size();
            // "Num +" ends in a plus of its own: a prefix needs a key after it.
            if (rest.size() > n && SameText(rest.substr(0, n), m.Prefix)) {
                flags |= m.Flag;
                rest = rest.substr(n);
                found = true;
            }
        }
    }
    const WORD key = TextToKey(rest);
    return key ? TShortCut(flags | key) : 0;
}

std::string ShortCutToText(TShortCut shortCut)
{
    const std::string key = KeyToText(WORD(shortCut & 0xFF));
    if (key.empty())
        return "";
    std::string text;
    if (shortCut & scShift)
        text += "Shift+";
    if (shortCut & scCtrl)
        text += "Ctrl+";
    if (shortCut & scAlt)
        text += "Alt+";
    return text + key;
}

// --- TMenuItem ----------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner)
{
    FCommand = NewCommand(this);
}

TMenuItem::~TMenuItem()
{
    while (!FItems.empty())
        delete FItems.back();   // its destructor takes it out of the list
    if (FParent)
        FParent->Remove(this);
    Commands().erase(FCommand);
    if (FHandle && IsMenu(FHandle))
        DestroyMenu(FHandle);
}

void TMenuItem::SetCaption(const std::string& caption)
{
    if (caption == FCaption)
        return;
    FCaption = caption;
    Changed();
}

void TMenuItem::SetChecked(bool checked)
{
    if (checked == FChecked)
        return;
    FChecked = checked;
    if (checked && FRadioItem && FParent)
        for (TMenuItem* sibling : FParent->FItems)
            if (sibling != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex)
                sibling->FChecked = false;
    Changed();
}

void TMenuItem::SetRadioItem(bool radio)
{
    if (radio == FRadioItem)
        return;
    FRadioItem = radio;
    Changed();
}

void TMenuItem::SetGroupIndex(uint8_t index)
{
    FGroupIndex = index;
}

void TMenuItem::SetEnabled(bool enabled)
{
    if (enabled == FEnabled)
        return;
    FEnabled = enabled;
    Changed();
}

void TMenuItem::SetVisible(bool visible)
{
    if (visible == FVisible)
        return;
    FVisible = visible;
    Changed();
}

void TMenuItem::SetShortCut(TShortCut shortCut)
{
    if (shortCut == FShortCut)
        return;
    FShortCut = shortCut;
    Changed();
}

int TMenuItem::IndexOf(const TMenuItem* item) const
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

void TMenuItem::Add(TMenuItem* item)
{
    Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item)
{
    if (index < 0 || index > Count())
        throw EListError(Format("List index out of bounds (%d)", index));
    for (const TMenuItem* p = this; p; p = p->FParent)
        if (p == item)
            throw Exception("A menu item cannot hold itself");
    if (item->FParent)
        item->FParent->Remove(item);
    // Taken out of this item, it left a place; the index counts without it.
    index = std::min(index, Count());
    item->FParent = this;
    FItems.insert(FItems.begin() + index, item);
    Rebuild();
    Changed();   // the entry in this item's parent may gain its submenu
}

void TMenuItem::Remove(TMenuItem* item)
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    if (it == FItems.end())
        return;
    FItems.erase(it);
    item->FParent = nullptr;
    Rebuild();
    Changed();
}

TMenu* TMenuItem::GetParentMenu() const
{
    const TMenuItem* root = this;
    while (root->FParent)
        root = root->FParent;
    return root->FMenu;
}

bool TMenuItem::EnabledWithParents() const
{
    for (const TMenuItem* item = this; item; item = item->FParent)
        if (!item->FEnabled)
            return false;
    return true;
}

void TMenuItem::Click()
{
    if (AutoCheck)
        SetChecked(FRadioItem ? true : !FChecked);
    if (OnClick)
        OnClick(this);
}

void TMenuItem::Changed()
{
    TMenu* menu = GetParentMenu();
    if (menu && menu->FItems->FHandle && !IsMenu(menu->FItems->FHandle)) {
        // The window that showed the menu destroyed it; it is made again when next needed.
        menu->FItems->ForgetHandles();
        return;
    }
    if (FParent)
        FParent->Rebuild();
    if (menu)
        menu->MenuChanged();
}

void TMenuItem::ForgetHandles()
{
    if (FHandle && !IsMenu(FHandle))
        FHandle = nullptr;
    for (TMenuItem* item : FItems)
        item->ForgetHandles();
}

// Fills the native menu again from the visible items, in order. Submenus are made on demand
// and kept; RemoveMenu leaves them alive.
void TMenuItem::Rebuild()
{
    if (!FHandle)
        return;
    while (GetMenuItemCount(FHandle) > 0)
        RemoveMenu(FHandle, 0, MF_BYPOSITION);
    UINT pos = 0;
    for (TMenuItem* item : FItems) {
        if (!item->FVisible)
            continue;
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        std::string text;
        if (item->FCaption == "-") {
            info.fMask = MIIM_FTYPE | MIIM_ID;
            info.fType = MFT_SEPARATOR;
        } else {
            text = item->FCaption;
            if (item->FShortCut)
                text += "\t" + ShortCutToText(item->FShortCut);
            info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING | MIIM_SUBMENU;
            info.fType = MFT_STRING | (item->FRadioItem ? MFT_RADIOCHECK : 0);
            info.fState = (item->FChecked ? MFS_CHECKED : 0) | (item->FEnabled ? 0 : MFS_GRAYED);
            info.dwTypeData = const_cast<char*>(text.c_str());
            if (!item->FItems.empty()) {
                if (!item->FHandle) {
                    item->FHandle = CreatePopupMenu();
                    item->Rebuild();
                }
                info.hSubMenu = item->FHandle;
            }
        }
        info.wID = item->FCommand;
        InsertMenuItemA(FHandle, pos++, TRUE, &info);
    }
}

// --- TMenu, TMainMenu, TPopupMenu ---------------------------------------------------------

TMenu::TMenu(TComponent* owner, bool bar) : TComponent(owner), FItems(new TMenuItem(nullptr)), FBar(bar)
{
    FItems->FMenu = this;
}

TMenu::~TMenu()
{
    delete FItems;
}

HMENU TMenu::Handle()
{
    if (FItems->FHandle && !IsMenu(FItems->FHandle))
        FItems->ForgetHandles();
    if (!FItems->FHandle) {
        FItems->FHandle = FBar ? CreateMenu() : CreatePopupMenu();
        FItems->Rebuild();
    }
    return FItems->FHandle;
}

namespace {
TMenuItem* FindIn(TMenuItem* parent, const std::function<bool(const TMenuItem*)>& match)
{
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (match(item))
            return item;
        if (TMenuItem* found = FindIn(item, match))
            return found;
    }
    return nullptr;
}
} // namespace

TMenuItem* TMenu::FindItem(UINT command) const
{
    return FindIn(FItems, [command](const TMenuItem* item) { return item->Command() == command; });
}

TMenuItem* TMenu::FindShortCut(WORD key, TShiftState shift) const
{
    const TShortCut wanted = ShortCut(key, shift);
    if ((wanted & 0xFF) == 0)
        return nullptr;
    return FindIn(FItems, [wanted](const TMenuItem* item) {
        return item->ShortCut() == wanted && item->EnabledWithParents();
    });
}

bool TMenu::IsShortCut(WORD key, TShiftState shift)
{
    TMenuItem* item = FindShortCut(key, shift);
    if (!item)
        return false;
    item->Click();
    return true;
}

TMainMenu::TMainMenu(TComponent* owner) : TMenu(owner, true)
{
    InstallHooks();
}

TMainMenu::~TMainMenu()
{
    for (auto& [form, link] : Links())
        if (link->Menu == this) {
            if (link->Wnd && IsWindow(link->Wnd))
                ::SetMenu(link->Wnd, nullptr);
            link->Menu = nullptr;
        }
}

void TMainMenu::MenuChanged()
{
    for (auto& [form, link] : Links())
        if (link->Menu == this && link->Wnd && IsWindow(link->Wnd))
            DrawMenuBar(link->Wnd);
}

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner, false) {}

void TPopupMenu::Popup(int x, int y)
{
    FPopupPoint = POINT{x, y};
    if (OnPopup)
        OnPopup(this);
    TMenuItem* chosen = nullptr;
    if (const TPopupHook& hook = PopupHook()) {
        chosen = hook(this, x, y);
    } else {
        // The menu belongs to the active window of the program when there is one, so that a
        // click elsewhere closes it; the posted message lets the system finish closing it.
        HWND owner = GetActiveWindow();
        if (!TWinControl::FromHandle(owner))
            owner = Application->Handle();
        const UINT command = UINT(TrackPopupMenu(Handle(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD,
                                                 x, y, 0, owner, nullptr));
        PostMessageA(owner, WM_NULL, 0, 0);
        if (command)
            chosen = FindItem(command);
    }
    if (chosen && chosen->GetParentMenu() == this && VisibleWithParents(chosen) && chosen->EnabledWithParents())
        chosen->Click();
}

// --- Forms ---------------------------------------------------------------------------------

void SetFormMenu(TCustomForm* form, TMainMenu* menu)
{
    InstallHooks();
    auto it = Links().find(form);
    TMenuLink* link = it != Links().end() ? it->second : new TMenuLink(form);
    link->Menu = menu;
    if (!form->HandleAllocated())
        return;   // shown when the window is made (WM_CREATE)
    link->Wnd = form->Handle();
    ::SetMenu(link->Wnd, menu ? menu->Handle() : nullptr);
    // The bar takes its height from the client area, or gives it back.
    form->Realign();
}

TMainMenu* FormMenu(const TCustomForm* form)
{
    auto it = Links().find(form);
    return it != Links().end() ? it->second->Menu : nullptr;
}
