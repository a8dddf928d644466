// The editor's dialogs used from the keyboard alone, opened by the main window's own commands:
// "New..." filled in and confirmed by Tab, typing and Enter with the sample tile image, the
// resize dialog with its anchor chosen by the arrow keys, and Escape and Enter in every dialog
// and small window that has a Cancel, Close or default button.
#include "mainfixture.h"

#include <functional>

#include "about.h"
#include "keentileinfo.h"
#include "projectproperties.h"
#include "selector.h"

namespace {

// The folder of the program under test, where the build puts the sample files.
std::string SampleTiles()
{
    const std::string exe = TESMAR_EXE;
    return exe.substr(0, exe.find_last_of("/\\") + 1) + "samples\\tiles.png";
}

// A key pressed where the keyboard is now, through the message loop; Shift as the key-state
// provider reports it.
void PressKey(WORD key, bool shift = false)
{
    SetKeyStateProvider([shift](int vk) -> SHORT { return shift && vk == VK_SHIFT ? SHORT(0x8000) : SHORT(0); });
    const HWND focus = GetFocus();
    PostMessageA(focus, WM_KEYDOWN, key, 1);
    PostMessageA(focus, WM_KEYUP, key, LPARAM(0xC0000001));
    Application->ProcessMessages();
    SetKeyStateProvider(nullptr);
}

// Characters typed where the keyboard is now.
void TypeText(const std::string& text)
{
    for (char c : text)
        PostMessageA(GetFocus(), WM_CHAR, WPARAM(uint8_t(c)), 1);
    Application->ProcessMessages();
}

std::string FocusedName()
{
    TWinControl* c = TWinControl::FindControl(GetFocus());
    return c ? c->Name : "(none)";
}

} // namespace

using MainDialogKeys = MainWindowTest;

TEST_F(MainDialogKeys, NewProjectIsFilledInAndConfirmedByKeysAlone)
{
    TfrmMain* f = Start();
    ASSERT_NE(f, nullptr);
    std::vector<std::string> visited;
    QueueModalSteps({[&](TForm*) {
        // The title edit has the focus first; Shift+Tab goes back through the map group.
        visited.push_back(FocusedName());
        TypeText("Cave");
        PressKey(VK_TAB, true);
        visited.push_back(FocusedName());
        TypeText("40");   // replaces the selected "64"
        PressKey(VK_TAB, true);
        visited.push_back(FocusedName());
        TypeText("30");
        // Forward through the title to the tile group: "16x16" by the Up key, then the image.
        PressKey(VK_TAB);
        PressKey(VK_TAB);
        PressKey(VK_TAB);
        visited.push_back(FocusedName());
        PressKey(VK_UP);
        PressKey(VK_TAB);
        visited.push_back(FocusedName());
        TypeText(SampleTiles());
        PressKey(VK_RETURN);   // the default button, from the edit
    }});
    f->miNew->Click();
    Application->ProcessMessages();
    EXPECT_EQ(visited, (std::vector<std::string>{"edMapTitle", "edMapH", "edMapW", "cbTileSize", "edTileImage"}));
    ASSERT_NE(f->Map, nullptr);
    EXPECT_EQ(f->Map->Width, 30);
    EXPECT_EQ(f->Map->Height, 40);
    EXPECT_EQ(f->TileWidth(), 16);
    EXPECT_EQ(f->GetMapTitle(), "Cave");
    EXPECT_GT(f->Tiles->Count(), 1);
}

TEST_F(MainDialogKeys, ResizeIsFilledInAndConfirmedByKeysAlone)
{
    TfrmMain* f = Start();
    ASSERT_NE(f, nullptr);
    GiveProject(false, 16);
    f->Map->SetTile(0, 3, 4, 2);
    std::vector<std::string> visited;
    QueueModalSteps({[&](TForm*) {
        visited.push_back(FocusedName());
        TypeText("50");
        PressKey(VK_TAB);
        TypeText("40");
        // Back to the anchor grid, which Tab enters at its down button (top left); right,
        // then down to the bottom row's centre.
        PressKey(VK_TAB, true);
        PressKey(VK_TAB, true);
        visited.push_back(FocusedName());
        PressKey(VK_RIGHT);
        PressKey(VK_DOWN);
        PressKey(VK_DOWN);
        visited.push_back(FocusedName());
        // On to OK, pressed by Enter as the focused button.
        PressKey(VK_TAB);
        PressKey(VK_TAB);
        PressKey(VK_TAB);
        visited.push_back(FocusedName());
        PressKey(VK_RETURN);
    }});
    f->miResizeMap->Click();
    Application->ProcessMessages();
    EXPECT_EQ(visited, (std::vector<std::string>{"edW", "SpeedButton1", "SpeedButton9", "btnOk"}));
    ASSERT_EQ(f->Map->Width, 50);
    ASSERT_EQ(f->Map->Height, 40);
    // Anchored at the bottom centre: 15 columns added on each side, 25 rows above.
    EXPECT_EQ(f->Map->GetTile(0, 3 + 15, 4 + 25), 2);
}

// Escape in every dialog that has a Cancel or Close button ends it as cancelled, wherever the
// focus is; Enter presses the default button. Each route is the editor's own.
TEST_F(MainDialogKeys, EscapeCancelsAndEnterPressesTheDefaultButtonInEveryDialog)
{
    TfrmMain* f = Start();
    ASSERT_NE(f, nullptr);
    GiveProject(false, 16);
    f->Map->SetTile(0, 3, 4, 2);
    const std::vector<uint16_t> before = [&] {
        std::vector<uint16_t> cells;
        for (int y = 0; y < f->Map->Height; ++y)
            for (int x = 0; x < f->Map->Width; ++x)
                cells.push_back(f->Map->GetTile(0, x, y));
        return cells;
    }();
    struct Case {
        const char* Form;
        WORD Key;
        std::function<void()> Open;
        std::function<void()> Check;
    };
    uint16_t result = 0;
    const Case cases[] = {
        {"frmProjectProperties", VK_ESCAPE, [&] { f->miNew->Click(); }, [&] { EXPECT_EQ(f->Map->Width, 20); }},
        {"frmMapResize", VK_ESCAPE, [&] { f->miResizeMap->Click(); }, [&] { EXPECT_EQ(f->Map->Width, 20); }},
        {"frmBlockEditor", VK_ESCAPE, [&] { f->miBlockEditor->Click(); }, nullptr},
        {"frmAnim", VK_ESCAPE, [&] { f->miAnimEditor->Click(); }, nullptr},
        {"frmSpriteEditor", VK_ESCAPE, [&] { f->miSpriteEditor->Click(); }, nullptr},
        {"frmAbout", VK_ESCAPE, [&] { f->About2->Click(); }, nullptr},
        {"frmAbout", VK_RETURN, [&] { f->About2->Click(); }, nullptr},
        {"frmInfo", VK_ESCAPE, [&] { result = EditInfoValue(0x1234); }, [&] { EXPECT_EQ(result, 0x1234); }},
        {"frmInfo", VK_RETURN,
         [&] {
             result = 0;
             result = EditInfoValue(0x0102);
         },
         [&] { EXPECT_EQ(result, 0x0102); }},
        {"frmTileSelector", VK_ESCAPE, [&] { result = ChooseTile(f->Tiles, 16, 16); }, [&] { EXPECT_EQ(result, 0); }},
        {"frmTileSelector", VK_RETURN, [&] { result = ChooseTile(f->Tiles, 16, 16); }, nullptr},
    };
    for (const Case& c : cases) {
        std::string shown;
        QueueModalSteps({[&](TForm* form) {
            shown = form->Name;
            PressKey(c.Key);
        }});
        c.Open();
        Application->ProcessMessages();
        EXPECT_EQ(shown, c.Form) << c.Form << " " << c.Key;
        EXPECT_EQ(ModalStepsLeft(), 0) << c.Form;
        if (c.Check)
            c.Check();
        Application->ProcessMessages();
    }
    // Nothing of it reached the map.
    std::vector<uint16_t> after;
    for (int y = 0; y < f->Map->Height; ++y)
        for (int x = 0; x < f->Map->Width; ++x)
            after.push_back(f->Map->GetTile(0, x, y));
    EXPECT_EQ(after, before);
}
