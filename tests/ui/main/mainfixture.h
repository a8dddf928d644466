// What the main window's tests share: the editor's three forms made in-process as the program
// makes them, over a program folder of the test's own (where tesmar.ini is read and written), and
// a small project handed to the window the way the project commands leave it.
#pragma once

#include "guitest.h"

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "anim.h"
#include "arealist.h"
#include "bitmaplist.h"
#include "blocklist.h"
#include "brushlist.h"
#include "mainwin.h"
#include "mapobject.h"
#include "ogl2d.h"
#include "project.h"
#include "tiles.h"

class MainWindowTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        Folder = TestFolder();
        DeleteFileA(IniPath().c_str());
        RemoveDirectoryA(IniPath().c_str());
    }
    void TearDown() override
    {
        FreeEditorForms();
        FailContextCreation(0);
        Application->Restart();
        Application->ProcessMessages();
        GuiTest::TearDown();
    }

    // The program folder of the tests: a folder beside the test program, with its separator.
    static std::string TestFolder()
    {
        CreateDirectoryA("mainwin_home", nullptr);
        char full[MAX_PATH];
        GetFullPathNameA("mainwin_home", MAX_PATH, full, nullptr);
        return std::string(full) + "\\";
    }
    std::string IniPath() const { return Folder + "tesmar.ini"; }
    void WriteIni(const std::string& text) const { std::ofstream(IniPath(), std::ios::binary) << text; }
    std::string ReadIni() const
    {
        std::ifstream in(IniPath(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string IniValue(const char* section, const char* key) const
    {
        char buffer[256] = {};
        GetPrivateProfileStringA(section, key, "(missing)", buffer, sizeof buffer, IniPath().c_str());
        return buffer;
    }

    // The program's start; the main window shown.
    TfrmMain* Start()
    {
        EXPECT_TRUE(CreateEditorForms(Folder));
        if (frmMain) {
            frmMain->Show();
            Application->ProcessMessages();
        }
        return frmMain;
    }
    // Closes the main window as the close box does.
    void CloseByMessage()
    {
        SendMessageA(frmMain->Handle(), WM_CLOSE, 0, 0);
        Application->ProcessMessages();
    }

    // A project of `tiles` solid tiles of the size, on a 20 x 15 map, refreshed as a project
    // command leaves the window.
    void GiveProject(bool keen, uint8_t tileSize, int tiles = 4)
    {
        TfrmMain* f = frmMain;
        f->Project->TileWidth = f->Project->TileHeight = tileSize;
        std::vector<uint8_t> px(size_t(tileSize) * tileSize * 4, 200);
        for (int i = 0; i < tiles; ++i) {
            f->Tiles->TList::Add(new TTileInfo{0, 255});
            f->Tiles->Images->Add(new TGLBitmap(tileSize, tileSize, px.data(), true, true));
        }
        f->Project->Map = std::make_unique<TMap>(20, 15);
        f->Map = f->Project->Map.get();
        f->Project->ActionGroups = std::make_unique<TActionGroupList>();
        f->ActionGroups = f->Project->ActionGroups.get();
        f->Project->KeenProject = keen;
        f->MapRender->SetProject(f->Map, tileSize, tileSize, f->Tiles, f->Anims, f->Blocks, f->Sprites, f->Areas);
        f->TileRender->SetBitmapList(f->Tiles->Images, tileSize, tileSize);
        f->SelectTile(1);
        f->RefreshAll();
        Application->ProcessMessages();
    }

    // A left click inside a control, as the mouse makes it.
    void Click(TWinControl* c)
    {
        Send(c, WM_LBUTTONDOWN, MK_LBUTTON, Point(3, 3));
        Send(c, WM_LBUTTONUP, 0, Point(3, 3));
        Application->ProcessMessages();
    }
    // A key with Ctrl (and Shift) held, through the message loop's key step.
    void CtrlKey(WORD key, bool shift = false)
    {
        SetKeyStateProvider([shift](int vk) -> SHORT {
            return (vk == VK_CONTROL || (shift && vk == VK_SHIFT)) ? SHORT(0x8000) : SHORT(0);
        });
        PostMessageA(frmMain->Handle(), WM_KEYDOWN, key, 1);
        Application->ProcessMessages();
        PostMessageA(frmMain->Handle(), WM_KEYUP, key, 0xC0000001);
        Application->ProcessMessages();
        SetKeyStateProvider(nullptr);
    }

    std::string Folder;
};
