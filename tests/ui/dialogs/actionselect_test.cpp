// The activation select dialog: its lists, the selections Setup makes from a place, and the
// choices read after OK or Cancel, made by keys and button presses sent as real messages.
#include "guitest.h"

#include "actionselect.h"
#include "actiongroups.h"
#include "tilechangelist.h"

namespace {

void Key(TWinControl* c, WORD key)
{
    PostMessageA(c->Handle(), WM_KEYDOWN, key, 1);
    PostMessageA(c->Handle(), WM_KEYUP, key, 0xC0000001);
}

} // namespace

class ActionSelect : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        for (const char* name : {"doors", "bridge", "boss"})
            Groups.AddGroup(name);
        frmActionSelect = new TfrmActionSelect(nullptr);
    }
    void TearDown() override
    {
        delete frmActionSelect;
        frmActionSelect = nullptr;
        GuiTest::TearDown();
    }
    TActionGroupList Groups;
};

TEST_F(ActionSelect, ListsActivationsAndGroupsAndSelectsThePlacesValues)
{
    TfrmActionSelect* f = frmActionSelect;
    EXPECT_EQ(f->Caption(), "frmActionSelect");
    EXPECT_EQ(f->Width(), 316);
    EXPECT_EQ(f->Height(), 120);
    ASSERT_EQ(f->cbActivate->Items.Count(), 15);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(f->cbActivate->Items.Strings(i), ActivationCaptions[i]);
    EXPECT_EQ(f->cbActivate->Items.Strings(0), "-No action-");
    EXPECT_EQ(f->cbActivate->Items.Strings(14), "Shot by bullet");

    const TActionGroupList none;
    struct Case {
        const TStringList* names;
        uint16_t activation, group;
        int shownActivation, shownGroup;
    } cases[] = {
        {&Groups, 0, 0, 0, 0},        // a cell without a place
        {&none, 0, 0, 0, -1},         // no groups: none selected
        {&Groups, 6, 2, 6, 2},
        {&Groups, 5, 3, 5, -1},       // a group number past the groups
        {&Groups, 1, 65535, 1, -1},
        {nullptr, 14, 0, 14, -1},
    };
    for (const Case& c : cases) {
        f->Setup(c.names, c.activation, c.group);
        EXPECT_EQ(f->cbActivate->ItemIndex(), c.shownActivation) << c.activation << " " << c.group;
        EXPECT_EQ(f->cbAction->ItemIndex(), c.shownGroup) << c.activation << " " << c.group;
        EXPECT_EQ(f->cbAction->Items.Count(), c.names ? c.names->Count() : 0);
    }
    // The items are a copy: the groups may change while the dialog lives.
    f->Setup(&Groups, 0, 0);
    Groups.SetString(0, "renamed");
    EXPECT_EQ(f->cbAction->Items.Strings(0), "doors");
}

TEST_F(ActionSelect, ChoicesAreReadAfterOkAndCancelLeavesThemAlone)
{
    TfrmActionSelect* f = frmActionSelect;
    f->Setup(&Groups, 3, 0);
    QueueModalSteps({[&](TForm*) {
                         f->cbActivate->SetFocus();
                         Key(f->cbActivate, VK_DOWN);   // "Step on"
                         f->cbAction->SetFocus();
                         Key(f->cbAction, VK_DOWN);
                         Key(f->cbAction, VK_DOWN);   // "boss"
                     },
                     [&](TForm*) { PostMessageA(f->BitBtn1->Handle(), BM_CLICK, 0, 0); }});
    EXPECT_EQ(f->ShowModal(), mrOk);
    EXPECT_EQ(f->cbActivate->ItemIndex(), 4);
    EXPECT_EQ(f->cbAction->ItemIndex(), 2);

    f->Setup(&Groups, 2, 1);
    QueueModalSteps({[&](TForm*) { Key(f->cbActivate, VK_ESCAPE); }});
    EXPECT_EQ(f->ShowModal(), mrCancel);
    QueueModalSteps({[&](TForm*) { PostMessageA(f->BitBtn2->Handle(), BM_CLICK, 0, 0); }});
    EXPECT_EQ(f->ShowModal(), mrCancel);
    EXPECT_EQ(ModalStepsLeft(), 0u);
}
