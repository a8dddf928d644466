// The about box: its layout facts, the program icon from the resources, the version the about
// command sets, and its Close button ending the modal loop.
#include "guitest.h"

#include "about.h"

using About = GuiTest;

TEST_F(About, ShowsTheIconAndVersionAndClosesByItsButton)
{
    auto* about = new TfrmAbout(nullptr);
    about->lbVer->SetCaption("0.99 b");
    bool checked = false;
    SetModalHook([&](TForm* f) {
        checked = true;
        EXPECT_EQ(f, about);
        EXPECT_EQ(about->Caption(), "frmAbout");
        EXPECT_EQ(about->ClientWidth(), 328);
        EXPECT_EQ(about->ClientHeight(), 239);
        EXPECT_EQ(static_cast<TLabel*>(FindByPath("frmAbout.lbVer"))->Caption(), "0.99 b");
        EXPECT_EQ(about->Image1->PictureSize().cx, 32);
        EXPECT_EQ(about->Image1->PictureSize().cy, 32);
        EXPECT_TRUE(about->Label1->Font.Style() & fsItalic);
        // Every text fits inside the box.
        for (TLabel* l : {about->Label1, about->Label2, about->Label3, about->Label4, about->Label5, about->lbVer})
            EXPECT_LE(l->Left() + l->Width(), 328) << l->Caption();
        EXPECT_EQ(about->BitBtn1->Kind(), bkClose);
        PostMessageA(about->BitBtn1->Handle(), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(about->ShowModal(), mrCancel);
    SetModalHook(nullptr);
    EXPECT_TRUE(checked);
    delete about;
}
