// What the GUI tests share: a visible form at a fixed place on the screen, an exception sink
// and scripted dialogs that fail the test when something unexpected reaches them.
#pragma once

#include <gtest/gtest.h>

#include "dialogs.h"
#include "forms.h"
#include "seams.h"

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Errors.clear();
        GetCurrentDirectoryA(MAX_PATH, StartFolder);
        SetExceptionSink([this](const std::string& m) { Errors.push_back(m); });
        Form = new TForm(nullptr);
        Form->Name = "frmTest";
        Form->BorderStyle = bsNone;
        Form->FormStyle = fsStayOnTop;
        Form->SetBounds(100, 100, 400, 300);
        Form->Show();
        Application->ProcessMessages();
    }
    void TearDown() override
    {
        delete Form;
        Application->ProcessMessages();
        SetExceptionSink(nullptr);
        SetModalHook(nullptr);
        SetKeyStateProvider(nullptr);
        SetPointerProvider(nullptr);
        ClearModalSteps();
        // A file dialog (scripted ones too) leaves the chosen file's folder current.
        SetCurrentDirectoryA(StartFolder);
        if (GetCapture())
            ReleaseCapture();
        EXPECT_TRUE(Dialogs.Dialogs.Unexpected.empty()) << "unexpected dialog: " << Dialogs.Dialogs.Unexpected[0].Text;
        EXPECT_TRUE(Errors.empty()) << "exception reached the sink: " << Errors[0];
    }
    // Moves the real pointer to a client point of the control (WindowFromPoint and
    // GetCursorPos must agree with the messages sent).
    static void PointerAt(TWinControl* c, int x, int y)
    {
        POINT p{x, y};
        ClientToScreen(c->Handle(), &p);
        SetCursorPos(p.x, p.y);
    }
    static LRESULT Send(TWinControl* c, UINT msg, WPARAM w = 0, LPARAM l = 0)
    {
        return SendMessageA(c->Handle(), msg, w, l);
    }
    static LPARAM Point(int x, int y) { return MAKELPARAM(WORD(int16_t(x)), WORD(int16_t(y))); }

    TForm* Form = nullptr;
    char StartFolder[MAX_PATH] = {};
    std::vector<std::string> Errors;
    TScriptedDialogsScope Dialogs;
};
