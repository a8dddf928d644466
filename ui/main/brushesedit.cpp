// Brush editing: a new or an existing brush drawn on a small map of its own with the ordinary
// tools and a history of its own (sub-edit mode 1), its size typed in the brush bar, accepted
// into the brush list or cancelled. Also the window's side of every sub-edit: the real map,
// the view settings and the project's history put aside and brought back unchanged; and the
// brush palette's category filter, which the category commands run after a change.
//
// Accepting an edit of the current brush frees its old tiles: the drawing state's pattern then
// points at the new ones (in every drawing mode), never at freed memory.
#include "mainwin.h"

#include "brushlist.h"
#include "dialogs.h"
#include "drawmodes.h"
#include "mapobject.h"
#include "refresh.h"
#include "sysutils.h"
#include "toolhost.h"
#include "undoreplay.h"

namespace {

// The brush sides the size edits accept.
constexpr int BrushSideMin = 1;
constexpr int BrushSideMax = 32;

bool ValidSide(const std::string& text, int& value)
{
    if (text.empty() || text.size() > 3)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    value = StrToInt(text);
    return value >= BrushSideMin && value <= BrushSideMax;
}

}  // namespace

void TfrmMain::BindBrushEditCommands()
{
    miNewBrush->OnClick = [this](TObject*) { StartBrushEdit(nullptr); };
    pmiNewBrush->OnClick = [this](TObject*) { StartBrushEdit(nullptr); };
    pmiEditBrush->OnClick = [this](TObject*) {
        if (Brushes && BrushRender)
            if (TBrushItem* b = Brushes->GetBrush(Brushes->GlobalIndex(BrushRender->SelStart())))
                StartBrushEdit(b);
    };
    sbAcceptBrush->OnClick = [this](TObject* s) { sbAcceptBrushClick(s); };
    sbCancelBrush->OnClick = [this](TObject* s) { sbCancelBrushClick(s); };
    sbBrushResize->OnClick = [this](TObject* s) { sbBrushResizeClick(s); };
    for (TEdit* e : {edBrushW, edBrushH}) {
        e->OnKeyPress = [this, e](TObject*, char& key) { BrushSizeKeyPress(e, key); };
        e->OnExit = [this, e](TObject*) { BrushSizeExit(e); };
        e->OnChange = [this](TObject*) { BrushSizeChange(); };
    }
    cbBrushCat->OnChange = [this](TObject* s) { cbBrushCatChange(s); };
}

void TfrmMain::cbBrushCatChange(TObject*)
{
    if (!Brushes)
        return;
    Brushes->SetFilter(cbBrushCat->ItemIndex());
    RefreshBrushPalette();
    if (DrawState && IsBrushMode(DrawState->Mode))
        SelectBrushOrTile(1);
    // The keys go back to the form's commands.
    if (xbMap->CanFocus())
        xbMap->SetFocus();
    RefreshCategoryButtons();
}

// --- The sub-edit swap ---------------------------------------------------------------------
// The tools keep what a sub-edit puts aside (undoreplay.h's record); the window answers the
// view settings they save and restore.

namespace {

class TWindowSubEditView final : public TSubEditView {
public:
    explicit TWindowSubEditView(TfrmMain& f) : F(f) {}
    int GetZoom() override { return F.GetZoom(); }
    void SetZoom(int level) override { F.SetZoom(uint8_t(level)); }
    // The window leaves the sub-edit mode first, so the layer commands take effect.
    void RestoreLayer(uint8_t layer) override { F.SetLayer(layer); }
    bool IsLayerVisible(int layer) override { return F.IsLayerVisible(layer); }
    void SetLayerVisible(int layer, bool visible) override { F.SetLayerVisible(layer, visible); }
    bool AutoLayerOn() override { return F.sbLAuto->Down() && F.sbLAuto->Visible(); }
    void SetAutoLayer(bool down) override
    {
        F.sbLAuto->SetDown(down);
        if (F.sbLAuto->OnClick)
            F.sbLAuto->OnClick(F.sbLAuto);
    }
    void ShowMap(TMap* map) override
    {
        F.Map = map;
        if (F.MapRender)
            F.MapRender->SetMap(map);
    }

private:
    TfrmMain& F;
};

}  // namespace

void TfrmMain::EnterSubEdit()
{
    // Sub-edits do not nest; a held stroke ends in the history it began in.
    if (!Tools || Tools->Tools.InSubEdit())
        return;
    TWindowSubEditView view(*this);
    Tools->Synced().EnterSubEdit(view);
    MirrorToolState();
    UpdateUndoMenu();
}

void TfrmMain::LeaveSubEdit()
{
    if (!Tools || !Tools->Tools.InSubEdit())
        return;
    // A held stroke ends in the sub-edit's history, while the sub-edit is still its owner.
    EndToolStroke();
    // The layer commands refuse while a brush is edited; they take effect on the way out.
    SubEditMode = 0;
    TWindowSubEditView view(*this);
    // The real map, the project's history and the view settings come back; the tool becomes
    // the one whose button is down.
    Tools->Synced().LeaveSubEdit(view);
    MirrorToolState();
}

void TfrmMain::ResolveTool()
{
    // The tool of the tool button that is down.
    ChooseTool(0);
}

// --- Brush editing -------------------------------------------------------------------------

void TfrmMain::StartBrushEdit(TBrushItem* brush)
{
    if (!Map || !Brushes || !MapRender || SubEditMode != 0)
        return;
    // Held keys and map buttons go up as when the window loses the keyboard.
    FormDeactivate(this);
    pmiBrushCat->SetChecked(false);
    pmiBrushCatClick(pmiBrushCat);
    EnterSubEdit();
    cbEditBrushCat->SetEnabled(brush == nullptr);
    TMap* edited;
    if (!brush) {
        BrushMap = std::make_unique<TMap>(4, 4);
        edited = BrushMap.get();
        xbBrushes->Tag = 0;
    } else {
        BrushMap = std::make_unique<TMap>(brush->Width, brush->Height);
        edited = BrushMap.get();
        // Written outside any step: the brush's own tiles are where its history starts.
        for (int i = 0; i < brush->Width * brush->Height; ++i)
            edited->SetTile(0, uint16_t(i % brush->Width), uint16_t(i / brush->Width), brush->Tiles[i]);
        xbBrushes->Tag = Brushes->IndexOf(brush) + 1;
    }
    Map = edited;
    cbEditBrushCat->Items.Assign(cbBrushCat->Items.List());
    cbEditBrushCat->SetItemIndex(Brushes->Filter);
    for (TEdit* e : {edBrushW, edBrushH}) {
        const int side = e == edBrushW ? edited->Width : edited->Height;
        e->Tag = side;
        e->SetText(IntToStr(side));
    }
    udBrushW->SetPosition(edited->Width);
    udBrushH->SetPosition(edited->Height);
    sbBrushResize->SetEnabled(false);

    sbTileBlockMode->SetDown(false);
    SetZoom(1);
    if (DrawState) {
        const uint8_t m = DrawState->Mode;
        if (m == dmBlock || m == dmTileBlock)
            SetDrawMode(dmTile);
        else if (m >= dmBrush)
            SetDrawMode(dmBrush);
    }
    sbDraw->SetDown(true);
    sbDraw->Click();
    SetLayer(0);

    pBrushCreate->SetVisible(true);
    MapRender->SetMap(Map);
    SetFormMenu(this, mnuSub);
    SubEditMode = seBrush;
    RefreshAll();
}

void TfrmMain::EndBrushEdit()
{
    SetFormMenu(this, mnuMain);
    pBrushCreate->SetVisible(false);
    // The view shows the real map again before the brush's own map goes.
    LeaveSubEdit();
    BrushMap.reset();
    RefreshBrushPalette();
    RefreshAll();
}

void TfrmMain::sbAcceptBrushClick(TObject*)
{
    if (SubEditMode != seBrush)
        return;
    const std::string category = cbEditBrushCat->Text();
    if (category.empty()) {
        ShowMessage("Enter a category for the brush!");
        return;
    }
    // The brush list would file the brush under "all brushes" while both category lists
    // showed the new name: the name is refused and the edit goes on.
    if (!CanMakeBrushCategory(category))
        return;
    if (cbEditBrushCat->Items.IndexOf(category) < 0) {
        cbBrushCat->Items.Add(category);
        lbBrushCat->Items.Add(category);
    }
    // A new name enters the brush list only with the brush: the filter then stays.
    Brushes->SetFilter(cbBrushCat->Items.IndexOf(category));
    cbBrushCat->SetItemIndex(Brushes->Filter);

    const int n = xbBrushes->Tag;
    if (TBrushItem* b = n > 0 ? Brushes->GetBrush(n) : nullptr) {
        uint16_t* old = b->Tiles;
        MakeBrushFromMap(*b, 0, 0, 0, 0, 0);
        if (DrawState && DrawState->Brush == n) {
            if (IsBrushMode(DrawState->Mode)) {
                DrawState->Width = b->Width;
                DrawState->Height = b->Height;
                DrawState->HotspotX = int8_t(b->Width / 2);
                DrawState->HotspotY = int8_t(b->Height / 2);
            }
            if (IsBrushMode(DrawState->Mode) || DrawState->Pattern == old)
                DrawState->Pattern = b->Tiles;
        }
        delete[] old;
        Brushes->SetPreview(n, MakeBrushPreview(*b));
    } else {
        TBrushItem brush{};
        MakeBrushFromMap(brush, 0, 0, 0, 0, 0);
        TGLBitmap* preview = MakeBrushPreview(brush);
        Brushes->AddBrush(category, brush.Width, brush.Height, brush.Tiles, preview);
    }
    EndBrushEdit();
    // The palette now shows the brush's category: it highlights the current brush where that
    // stands in it, or nothing.
    if (BrushRender && DrawState)
        BrushRender->Select(uint16_t(Brushes->FilteredIndex(DrawState->Brush)));
}

void TfrmMain::sbCancelBrushClick(TObject*)
{
    if (SubEditMode == seBrush)
        EndBrushEdit();
}

void TfrmMain::sbBrushResizeClick(TObject*)
{
    if (SubEditMode != seBrush || !MapRender)
        return;
    int w = 0, h = 0;
    if (!ValidSide(edBrushW->Text(), w) || !ValidSide(edBrushH->Text(), h))
        return;
    int dx = 0, dy = 0;
    MapRender->ResizeMap(w, h, &dx, &dy, 0);
    sbBrushResize->SetEnabled(false);
}

void TfrmMain::BrushSizeKeyPress(TEdit* edit, char& key)
{
    const bool enter = key == 13, escape = key == 27;
    if (!((key >= '0' && key <= '9') || key == 8 || enter || escape)) {
        key = 0;
        return;
    }
    if (!enter && !escape)
        return;
    int value = 0;
    if (escape || !ValidSide(edit->Text(), value))
        edit->SetText(IntToStr(int(edit->Tag)));
    key = 0;
    xbMap->SetFocus();
}

void TfrmMain::BrushSizeExit(TEdit* edit)
{
    int value = 0;
    if (ValidSide(edit->Text(), value))
        edit->Tag = value;
    else
        edit->SetText(IntToStr(int(edit->Tag)));
    BrushSizeChange();
}

void TfrmMain::BrushSizeChange()
{
    int w = 0, h = 0;
    if (!Map || !ValidSide(edBrushW->Text(), w) || !ValidSide(edBrushH->Text(), h)) {
        sbBrushResize->SetEnabled(false);
        return;
    }
    sbBrushResize->SetEnabled(w != Map->Width || h != Map->Height);
}

bool TfrmMain::QuerySubEditClose()
{
    if (SubEditMode == seBrush) {
        if (MessageDlg("Current brush is not saved! Do you want to quit?", "Brush editing", MB_YESNO | MB_ICONQUESTION) !=
            IDYES)
            return false;
        sbCancelBrushClick(sbCancelBrush);
        return true;
    }
    if (SubEditMode >= seActionTiles) {
        if (MessageDlg("You are in action editing mode! Do you want to quit?", "Action editing",
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        // Ended as cancelled: the preview goes, the map gets back its former values.
        CancelMapSubEdit();
        return true;
    }
    return true;
}
