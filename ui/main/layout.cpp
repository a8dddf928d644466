// The main window's components, built in code as the form lays them out: the tool bar along the
// top, the status panel and the block strip along the bottom, the brush panel on the left, the
// tile panel with its splitter on the right and the map view filling the rest. Positions follow
// the designed form, so that the alignment keeps each side's controls in that order.
#include "mainwin.h"

#include "brushlist.h"
#include "dockpanel.h"

namespace {

// Creates a control, names it, places it and hands it to its parent. Calls in this file pass the
// form as `owner` and the enclosing panel as `parent`, so `left` and `top` count from that panel's
// corner, not from the window's.
template <class T>
T* Make(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width, int height)
{
    auto* c = new T(owner);
    c->Name = name;
    c->SetBounds(left, top, width, height);
    // The parent comes after the bounds, so the control already has its designed position when it
    // joins its siblings and alignment can order it by that.
    c->SetParent(parent);
    return c;
}

// A borderless strip for the tool bar. `left` decides the order among bars with the same
// alignment: 0, 130 and 242 put the drawing tools, the modes and the layers side by side.
TPanel* Bar(TComponent* owner, TWinControl* parent, const char* name, int left, int width, TAlign align)
{
    TPanel* p = Make<TPanel>(owner, parent, name, left, 0, width, 18);
    p->SetBevelOuter(bvNone);
    p->SetAlign(align);
    return p;
}

// Serves as width, height and column pitch. The height of 18 is also written out in Bar and for
// pToolbar, so a new size has to be changed there as well.
constexpr int ButtonSize = 18;

// A flat tool-bar button at column `column` of its bar.
TSpeedButton* Button(TComponent* owner, TWinControl* parent, const char* name, int column, const char* caption,
                     const char* hint, int group)
{
    // The column gives the position: column 3 starts at 3 * 18 = 54, directly after the button in
    // column 2.
    TSpeedButton* b = Make<TSpeedButton>(owner, parent, name, column * ButtonSize, 0, ButtonSize, ButtonSize);
    b->SetFlat(true);
    b->SetCaption(caption);
    b->Hint = hint;
    b->ShowHint = true;
    // Buttons with the same non-zero group under one parent release each other when pressed. Zero
    // would make a plain push button that cannot stay down.
    b->SetGroupIndex(group);
    return b;
}

// Groups of the tool bar's buttons (the toggles are groups of one that allow all up).
enum { gTools = 1, gModes = 2, gTileBlock = 3, gLayers = 4, gAutoLayer = 5, gDoorway = 6 };

}  // namespace

// Runs first in the constructor. BuildMenus and BindHandlers follow, and BindHandlers dereferences
// the buttons and paint boxes made here, so a control it uses must exist by the end of this
// method.
void TfrmMain::BuildLayout()
{
    Name = "frmMain";
    SetCaption("K: Drav - The Editor ");
    SetBounds(0, 0, 631, 462);
    Position = poScreenCenter;
    // Lets the form see key presses before the focused control does, for instance while an edit or
    // a list has the focus.
    KeyPreview = true;
    ShowHint = true;

    // --- Tool bar ---
    pToolbar = Make<TPanel>(this, this, "pToolbar", 0, 0, 623, 18);
    pToolbar->SetBevelOuter(bvNone);
    pToolbar->SetAlign(alTop);

    // Seven buttons of 18 and a gap of 4 make 130, which is also where the next bar starts.
    pDrawTools = Bar(this, pToolbar, "pDrawTools", 0, 7 * ButtonSize + 4, alLeft);
    sbDraw = Button(this, pDrawTools, "sbDraw", 0, "D", "Draw", gTools);
    sbPick = Button(this, pDrawTools, "sbPick", 1, "P", "Pick tile", gTools);
    sbFill = Button(this, pDrawTools, "sbFill", 2, "F", "Fill", gTools);
    sbSelect = Button(this, pDrawTools, "sbSelect", 3, "S", "Select", gTools);
    sbDrag = Button(this, pDrawTools, "sbDrag", 4, "H", "Move the view", gTools);
    sbAction = Button(this, pDrawTools, "sbAction", 5, "A", "Place actions", gTools);
    sbArea = Button(this, pDrawTools, "sbArea", 6, "R", "Areas", gTools);
    // One button of the group has to start pressed, and it must agree with the tool that the
    // drawing state created in FormCreate begins with. The same holds for sbTileMode and the tile
    // mode.
    sbDraw->SetDown(true);

    pTileBlock = Bar(this, pToolbar, "pTileBlock", 7 * ButtonSize + 4, 6 * ButtonSize + 4, alLeft);
    sbAnimMode = Button(this, pTileBlock, "sbAnimMode", 0, "An", "Animations", gModes);
    sbTileMode = Button(this, pTileBlock, "sbTileMode", 1, "T", "Tiles", gModes);
    sbBlockMode = Button(this, pTileBlock, "sbBlockMode", 2, "B", "Blocks", gModes);
    sbSpriteMode = Button(this, pTileBlock, "sbSpriteMode", 3, "Sp", "Sprites", gModes);
    sbBrushMode = Button(this, pTileBlock, "sbBrushMode", 4, "Br", "Brushes", gModes);
    sbTileMode->SetDown(true);
    // Shares the bar with the five mode buttons but has a group of its own, so pressing it leaves
    // the chosen mode down.
    sbTileBlockMode = Button(this, pTileBlock, "sbTileBlockMode", 5, "+B", "Draw the tiles' blocks too", gTileBlock);
    // Without this a click could press the button but never release it, since a group normally
    // keeps one button down.
    sbTileBlockMode->SetAllowAllUp(true);

    // Thirteen buttons and two gaps come before this bar: 13 * 18 + 8 = 242, the sum of the widths
    // 130 and 112.
    pLayers = Bar(this, pToolbar, "pLayers", 13 * ButtonSize + 8, 4 * ButtonSize + 4, alLeft);
    sbL1 = Button(this, pLayers, "sbL1", 0, "1", "Lower layer", gLayers);
    // The click handler passes the Tag to SetLayer, so layers count from 0 while the captions
    // count from 1.
    sbL1->Tag = 0;
    sbL2 = Button(this, pLayers, "sbL2", 1, "2", "Middle layer", gLayers);
    sbL2->Tag = 1;
    sbL3 = Button(this, pLayers, "sbL3", 2, "3", "Upper layer", gLayers);
    sbL3->Tag = 2;
    sbL1->SetDown(true);
    sbLAuto = Button(this, pLayers, "sbLAuto", 3, "A", "Automatic layer selection", gAutoLayer);
    sbLAuto->SetAllowAllUp(true);

    // The sub-edit bars fill the rest of the tool bar, each only in its own mode.
    pBrushCreate = Bar(this, pToolbar, "pBrushCreate", 17 * ButtonSize + 12, 300, alClient);
    // The brush, action and doorway bars all take the space from 318 onwards and start hidden.
    // Showing two at once would make them compete for the same area.
    pBrushCreate->SetVisible(false);
    edBrushW = Make<TEdit>(this, pBrushCreate, "edBrushW", 0, 0, 28, 18);
    edBrushW->SetText("4");
    // The starting size 4 stands in the text, the Tag and the up-down position. A different
    // default has to go into all three, for the width and for the height.
    edBrushW->Tag = 4;
    udBrushW = Make<TUpDown>(this, pBrushCreate, "udBrushW", 28, 0, 15, 18);
    udBrushW->SetRange(1, 32);
    udBrushW->SetPosition(4);
    // Associated last, once range and position are set, so the edit is tied to an up-down that
    // already stands at 4.
    udBrushW->SetAssociate(edBrushW);
    edBrushH = Make<TEdit>(this, pBrushCreate, "edBrushH", 46, 0, 28, 18);
    edBrushH->SetText("4");
    edBrushH->Tag = 4;
    udBrushH = Make<TUpDown>(this, pBrushCreate, "udBrushH", 74, 0, 15, 18);
    udBrushH->SetRange(1, 32);
    udBrushH->SetPosition(4);
    udBrushH->SetAssociate(edBrushH);
    sbBrushResize = Make<TSpeedButton>(this, pBrushCreate, "sbBrushResize", 92, 0, 48, 18);
    sbBrushResize->SetCaption("Resize");
    sbBrushResize->SetEnabled(false);
    cbEditBrushCat = Make<TComboBox>(this, pBrushCreate, "cbEditBrushCat", 144, 0, 100, 18);
    cbEditBrushCat->SetMaxLength(15);
    cbEditBrushCat->Items.Add("no category");
    // The same words as the list entry above. Their 11 characters fit the limit of 15 set for
    // typed names.
    cbEditBrushCat->SetText("no category");
    sbAcceptBrush = Make<TSpeedButton>(this, pBrushCreate, "sbAcceptBrush", 248, 0, 48, 18);
    sbAcceptBrush->SetCaption("Accept");
    sbCancelBrush = Make<TSpeedButton>(this, pBrushCreate, "sbCancelBrush", 298, 0, 48, 18);
    sbCancelBrush->SetCaption("Cancel");

    pActionChange = Bar(this, pToolbar, "pActionChange", 17 * ButtonSize + 12, 300, alClient);
    pActionChange->SetVisible(false);
    sbAcceptAction = Make<TSpeedButton>(this, pActionChange, "sbAcceptAction", 0, 0, 48, 18);
    sbAcceptAction->SetCaption("Accept");
    sbCancelAction = Make<TSpeedButton>(this, pActionChange, "sbCancelAction", 50, 0, 48, 18);
    sbCancelAction->SetCaption("Cancel");

    pDoorway = Bar(this, pToolbar, "pDoorway", 17 * ButtonSize + 12, 300, alClient);
    pDoorway->SetVisible(false);
    sbDoorwayEnter = Make<TSpeedButton>(this, pDoorway, "sbDoorwayEnter", 0, 0, 60, 18);
    sbDoorwayEnter->SetCaption("Entrance");
    sbDoorwayEnter->SetGroupIndex(gDoorway);
    // Entrance and Exit form a pair of which one is always down, so a doorway edit starts with a
    // definite choice.
    sbDoorwayEnter->SetDown(true);
    sbDoorwayLeave = Make<TSpeedButton>(this, pDoorway, "sbDoorwayLeave", 62, 0, 60, 18);
    sbDoorwayLeave->SetCaption("Exit");
    sbDoorwayLeave->SetGroupIndex(gDoorway);
    sbAcceptDoorway = Make<TSpeedButton>(this, pDoorway, "sbAcceptDoorway", 126, 0, 48, 18);
    sbAcceptDoorway->SetCaption("Accept");
    sbCancelDoorway = Make<TSpeedButton>(this, pDoorway, "sbCancelDoorway", 176, 0, 48, 18);
    sbCancelDoorway->SetCaption("Cancel");

    // The command that makes or opens a project enables them.
    for (TSpeedButton* b : {sbDraw, sbPick, sbFill, sbSelect, sbDrag, sbAction, sbArea, sbAnimMode, sbTileMode,
                            sbBlockMode, sbSpriteMode, sbBrushMode, sbTileBlockMode, sbL1, sbL2, sbL3, sbLAuto})
        b->SetEnabled(false);

    // --- Status panel (bottom-most) and block strip above it ---
    Panel1 = Make<TPanel>(this, this, "Panel1", 0, 389, 623, 19);
    Panel1->SetBevelOuter(bvNone);
    // Of the two bottom-aligned controls the one with the larger top lies lower. Panel1 at 389
    // therefore stays under xbBlocks, which spans 334 to 389.
    Panel1->SetAlign(alBottom);
    sbStatus = Make<TStatusBar>(this, Panel1, "sbStatus", 0, 0, 623, 19);
    sbStatus->SetAlign(alClient);
    // The bar shows no panels of its own; the labels and layer buttons placed on it carry the
    // information.
    sbStatus->SetSimplePanel(true);
    lbX = Make<TLabel>(this, sbStatus, "lbX", 4, 3, 24, 13);
    lbY = Make<TLabel>(this, sbStatus, "lbY", 32, 3, 24, 13);
    lbTileBlockCaption = Make<TLabel>(this, sbStatus, "lbTileBlockCaption", 64, 3, 24, 13);
    lbTileBlockCaption->SetCaption("T/B:");
    lbTile = Make<TLabel>(this, sbStatus, "lbTile", 92, 3, 30, 13);
    lbBlock = Make<TLabel>(this, sbStatus, "lbBlock", 126, 3, 24, 13);
    lbInfoCaption = Make<TLabel>(this, sbStatus, "lbInfoCaption", 156, 3, 24, 13);
    lbInfoCaption->SetCaption("Info:");
    lbInfo = Make<TLabel>(this, sbStatus, "lbInfo", 184, 3, 120, 13);
    // The four arrays run in parallel, and their order must match LayerButton and the layer items
    // of the View menu. Index 3, for example, is sbLBV with caption "B" and the hint "Show
    // blocks".
    const char* const layerNames[6] = {"sbL1V", "sbL2V", "sbL3V", "sbLBV", "sbLSV", "sbLIV"};
    const char* const layerCaptions[6] = {"1", "2", "3", "B", "D", "I"};
    const char* const layerHints[6] = {"Layer 1 visible", "Layer 2 visible", "Layer 3 visible", "Show blocks",
                                       "Show Items", "Show Info"};
    // Holds the addresses of the form's fields, so the loop can store each new button in its own
    // field.
    TSpeedButton** layerButtons[6] = {&sbL1V, &sbL2V, &sbL3V, &sbLBV, &sbLSV, &sbLIV};
    for (int i = 0; i < 6; ++i) {
        // The buttons stand 16 apart from 310: the last starts at 390 and ends at 406, just before
        // lbHint at 410.
        TSpeedButton* b = Make<TSpeedButton>(this, sbStatus, layerNames[i], 310 + i * 16, 1, 16, 17);
        b->SetFlat(true);
        b->SetCaption(layerCaptions[i]);
        b->Hint = layerHints[i];
        b->ShowHint = true;
        // The click handler hands this number to IsLayerVisible and SetLayerVisible, so it must be
        // the layer's index.
        b->Tag = i;
        // Every layer starts shown: bold in the button-text colour.
        b->Font.SetStyle(fsBold);
        b->Font.SetColor(clBtnText);
        *layerButtons[i] = b;
    }
    lbHint = Make<TLabel>(this, sbStatus, "lbHint", 410, 3, 200, 13);

    xbBlocks = Make<TXPaintBox>(this, this, "xbBlocks", 0, 334, 623, 55);
    xbBlocks->SetAlign(alBottom);

    // --- Brush panel on the left ---
    // Dragged by the grabber along its top to float it (and back to dock it).
    pBrushes = Make<TDockPanel>(this, this, "pBrushes", 0, 18, 87, 316);
    pBrushes->SetBevelOuter(bvNone);
    pBrushes->SetAlign(alLeft);
    cbBrushCat = Make<TComboBox>(this, pBrushes, "cbBrushCat", 0, 0, 87, 21);
    // The user can pick a category but not type one.
    cbBrushCat->SetStyle(csDropDownList);
    cbBrushCat->SetAlign(alTop);
    cbBrushCat->Items.Add(AllBrushesName);
    // Needs the entry added just before; an index set on an empty list would select nothing.
    cbBrushCat->SetItemIndex(0);
    // The category panel sits right of the palette; showing it widens the brush panel.
    pBrushCat = Make<TPanel>(this, pBrushes, "pBrushCat", 87, 21, 87, 295);
    pBrushCat->SetBevelOuter(bvNone);
    pBrushCat->SetAlign(alRight);
    pBrushCat->SetVisible(false);
    lbBrushCat = Make<TListBox>(this, pBrushCat, "lbBrushCat", 0, 0, 87, 100);
    lbBrushCat->SetAlign(alTop);
    // Same first entry as cbBrushCat, so both category lists begin alike.
    lbBrushCat->Items.Add(AllBrushesName);
    // Five buttons of 17 stand at 0, 17, 34, 51 and 68 and end at 85, inside the panel's 87.
    sbCatMove = Make<TSpeedButton>(this, pBrushCat, "sbCatMove", 0, 100, 17, 18);
    sbCatMove->Hint = "Move selected brush to category";
    sbCatRename = Make<TSpeedButton>(this, pBrushCat, "sbCatRename", 17, 100, 17, 18);
    sbCatRename->Hint = "Rename category";
    sbCatDelete = Make<TSpeedButton>(this, pBrushCat, "sbCatDelete", 34, 100, 17, 18);
    sbCatDelete->Hint = "Delete category";
    sbCatUp = Make<TSpeedButton>(this, pBrushCat, "sbCatUp", 51, 100, 17, 18);
    sbCatUp->Hint = "Reposition category";
    sbCatDown = Make<TSpeedButton>(this, pBrushCat, "sbCatDown", 68, 100, 17, 18);
    sbCatDown->Hint = "Reposition category";
    // All five start disabled: the list holds nothing but the AllBrushesName entry so far, so
    // there is no category to change.
    for (TSpeedButton* b : {sbCatMove, sbCatRename, sbCatDelete, sbCatUp, sbCatDown}) {
        b->ShowHint = true;
        b->SetFlat(true);
        b->SetEnabled(false);
    }
    sbCatMove->SetCaption(">");
    sbCatRename->SetCaption("R");
    sbCatDelete->SetCaption("X");
    sbCatUp->SetCaption("^");
    sbCatDown->SetCaption("v");
    xbBrushes = Make<TXPaintBox>(this, pBrushes, "xbBrushes", 0, 21, 87, 175);
    // Takes what the combo box and the category panel leave. FormCreate later sets the width of
    // pBrushes from this box.
    xbBrushes->SetAlign(alClient);

    // --- Tile panel and its splitter on the right ---
    pTiles = Make<TPanel>(this, this, "pTiles", 466, 18, DefaultTilePanelWidth, 316);
    pTiles->SetBevelOuter(bvNone);
    // The width is provisional: ApplySettings replaces it with the stored one and falls back to
    // the same constant if that is out of range.
    pTiles->SetAlign(alRight);
    xbTiles = Make<TXPaintBox>(this, pTiles, "xbTiles", 0, 0, DefaultTilePanelWidth, 316);
    xbTiles->SetAlign(alClient);
    xbAnim = Make<TXPaintBox>(this, pTiles, "xbAnim", 0, 0, DefaultTilePanelWidth, 316);
    xbAnim->SetAlign(alClient);
    // The three boxes fill the same panel, so just one may be visible. It starts with xbTiles, to
    // match the pressed sbTileMode.
    xbAnim->SetVisible(false);
    xbSprite = Make<TXPaintBox>(this, pTiles, "xbSprite", 0, 0, DefaultTilePanelWidth, 316);
    xbSprite->SetAlign(alClient);
    xbSprite->SetVisible(false);
    xsResize = Make<TXSplitter>(this, this, "xsResize", 463, 18, 3, 316);
    // Its right edge, 463 + 3 = 466, is where pTiles begins. That keeps the splitter on the
    // panel's left side, between it and the map.
    xsResize->SetAlign(alRight);

    // --- The map view fills the rest ---
    xbMap = Make<TXPaintBox>(this, this, "xbMap", 87, 18, 376, 316);
    // Between the brush panel and the splitter this is 463 - 87 = 376 wide. Moving the splitter
    // resizes it, and its OnResize passes that on to MapRender.
    xbMap->SetAlign(alClient);

    // --- Non-visual ---
    Timer1 = new TTimer(this);
    Timer1->Name = "Timer1";
    // In milliseconds, so at most about 55 ticks a second.
    Timer1->SetInterval(18);
    il_actions = new TImageList(this);
    il_actions->Name = "il_actions";
    // Set before loading, because the icons are cut to this size and changing it on a filled image
    // list would empty it.
    il_actions->SetSize(16, 16);
    // The same colour as the mask below. ActionImages passes it on with the pixels, so the map
    // view can tell background from icon.
    il_actions->BkColor = clFuchsia;
    il_actions->ResourceLoad("ACTIONICONS", clFuchsia);
}
