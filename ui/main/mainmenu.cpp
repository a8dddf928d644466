// The main window's menus: the main menu mnuMain (File, Edit, View, Selection, Editors, Info),
// the reduced menu mnuSub shown while a brush, an action or a doorway is edited, and the brush
// palette's popup pmBrushes. Captions and shortcuts are the form's; the handlers are bound in
// mainwin.cpp.
#include "mainwin.h"

namespace {

// Creates an item and appends it to `parent`, so the order of the calls is the order in the menu.
// The result is kept in a field for binding handlers and changing its state.
TMenuItem* Item(TComponent* owner, TMenuItem* parent, const char* name, const char* caption,
                const char* shortCut = nullptr)
{
    auto* item = new TMenuItem(owner);
    item->Name = name;
    item->SetCaption(caption);
    // Null, the default, leaves the item without a shortcut, and TextToShortCut is not called.
    if (shortCut)
        item->SetShortCut(TextToShortCut(shortCut));
    parent->Add(item);
    return item;
}

// A caption of "-" makes the menu draw a line. The item gets no name and is not returned, as
// nothing refers to it later.
void Separator(TComponent* owner, TMenuItem* parent)
{
    auto* item = new TMenuItem(owner);
    item->SetCaption("-");
    parent->Add(item);
}

// An item that flips its own check mark. This happens before OnClick runs, so handlers such as
// those of the layer items read the new state from Checked().
TMenuItem* CheckItem(TComponent* owner, TMenuItem* parent, const char* name, const char* caption,
                     const char* shortCut, bool checked)
{
    TMenuItem* item = Item(owner, parent, name, caption, shortCut);
    item->AutoCheck = true;
    item->SetChecked(checked);
    return item;
}

// The zoom levels' radio items, 100 % checked.
void ZoomItems(TComponent* owner, TMenuItem* parent, const char* prefix, TMenuItem*& z200, TMenuItem*& z100,
               TMenuItem*& z50)
{
    // The prefix keeps the names of the two menus' items apart: "mi" gives mi200 and "bmi" gives
    // bmi200. The fields come in by reference and are filled here.
    const std::string p = prefix;
    z200 = Item(owner, parent, (p + "200").c_str(), "200%");
    z100 = Item(owner, parent, (p + "100").c_str(), "100%");
    z50 = Item(owner, parent, (p + "50").c_str(), "50%");
    for (TMenuItem* z : {z200, z100, z50}) {
        z->SetRadioItem(true);
        // Radio items with the same group in one menu exclude each other, so checking one level
        // clears the other two.
        z->SetGroupIndex(1);
    }
    // Stands for zoom level 1; the handlers use 2 for 200% and 0 for 50%.
    z100->SetChecked(true);
}

}  // namespace

// Must run before BindHandlers, which sets OnClick on these items. Items found in both window
// menus, such as the zoom levels, are bound there to the same action.
void TfrmMain::BuildMenus()
{
    mnuMain = new TMainMenu(this);
    mnuMain->Name = "mnuMain";
    // The invisible root item; what is added to it becomes a heading on the menu bar.
    TMenuItem* bar = mnuMain->Items();

    mmiFile = Item(this, bar, "mmiFile", "&File");
    miNew = Item(this, mmiFile, "miNew", "New...", "Ctrl+N");
    miOpen = Item(this, mmiFile, "miOpen", "Open...", "Ctrl+O");
    miSave = Item(this, mmiFile, "miSave", "Save", "Ctrl+S");
    miSaveAs = Item(this, mmiFile, "miSaveAs", "Save as...");
    Separator(this, mmiFile);
    miImportMap = Item(this, mmiFile, "miImportMap", "Import from game");
    miExportMap = Item(this, mmiFile, "miExportMap", "Export to game");
    Separator(this, mmiFile);
    miImport = Item(this, mmiFile, "miImport", "Import Keen map");
    miExport = Item(this, mmiFile, "miExport", "Export Keen map");
    miCreateKeenFiles = Item(this, mmiFile, "miCreateKeenFiles", "Create Keen files...");
    Separator(this, mmiFile);
    // Its handler calls Close, so leaving this way also passes through FormClose, where the
    // settings are written.
    miExit = Item(this, mmiFile, "miExit", "E&xit", "Alt+F4");

    mmiEdit = Item(this, bar, "mmiEdit", "&Edit");
    miUndo = Item(this, mmiEdit, "miUndo", "Undo", "Ctrl+Z");
    miRedo = Item(this, mmiEdit, "miRedo", "Redo", "Ctrl+Y");
    Separator(this, mmiEdit);
    miNewBrush = Item(this, mmiEdit, "miNewBrush", "New brush", "Ctrl+B");
    miEditAction = Item(this, mmiEdit, "miEditAction", "Actions...", "Shift+Ctrl+E");
    miRemoveArea = Item(this, mmiEdit, "miRemoveArea", "Remove Area");
    miResizeMap = Item(this, mmiEdit, "miResizeMap", "Resize map...", "Ctrl+R");

    mmiView = Item(this, bar, "mmiView", "&View");
    miL1V = CheckItem(this, mmiView, "miL1V", "Layer 1 visible", "Ctrl+1", true);
    miL2V = CheckItem(this, mmiView, "miL2V", "Layer 2 visible", "Ctrl+2", true);
    miL3V = CheckItem(this, mmiView, "miL3V", "Layer 3 visible", "Ctrl+3", true);
    miL4V = CheckItem(this, mmiView, "miL4V", "Show blocks", "Ctrl+4", true);
    miL5V = CheckItem(this, mmiView, "miL5V", "Show Items", "Ctrl+5", true);
    miL6V = CheckItem(this, mmiView, "miL6V", "Show Info", "Ctrl+6", true);
    // Same order as LayerItem and the status bar's layer buttons. The Tag counts from 0 and the
    // names from 1: miL4V gets 3, the index of the blocks layer.
    TMenuItem* layerItems[6] = {miL1V, miL2V, miL3V, miL4V, miL5V, miL6V};
    for (int i = 0; i < 6; ++i)
        layerItems[i]->Tag = i;
    Separator(this, mmiView);
    // This check mark and that of the map cursor are provisional. ApplySettings sets both from the
    // settings file, with the same defaults: fading on, cursor off.
    miFadeLayer = CheckItem(this, mmiView, "miFadeLayer", "Fade unused layers", "Ctrl+F", true);
    miShowMapcursor = CheckItem(this, mmiView, "miShowMapcursor", "Show mapcursor", nullptr, false);
    Separator(this, mmiView);
    // The handlers stop at levels 2 and 0, so zooming further at either end does nothing.
    miZoomIn = Item(this, mmiView, "miZoomIn", "Zoom in", "Num +");
    miZoomOut = Item(this, mmiView, "miZoomOut", "Zoom out", "Num -");
    ZoomItems(this, mmiView, "mi", mi200, mi100, mi50);

    mmiSelection = Item(this, bar, "mmiSelection", "&Selection");
    miDeleteSel = Item(this, mmiSelection, "miDeleteSel", "Delete tiles");
    miSelToBrush = Item(this, mmiSelection, "miSelToBrush", "Create Brush", "Ctrl+C");
    miSelToMulti = Item(this, mmiSelection, "miSelToMulti", "Create Merged Brush", "Shift+Ctrl+C");

    mmiEditors = Item(this, bar, "mmiEditors", "Edi&tors");
    miBlockEditor = Item(this, mmiEditors, "miBlockEditor", "Blocks...", "Ctrl+K");
    miAnimEditor = Item(this, mmiEditors, "miAnimEditor", "Animations...", "Ctrl+M");
    miSpriteEditor = Item(this, mmiEditors, "miSpriteEditor", "Sprites...", "Ctrl+E");

    mmiInfo = Item(this, bar, "mmiInfo", "&Info");
    About2 = Item(this, mmiInfo, "About2", "About");

    // Nothing to edit, view or select before a project exists.
    for (TMenuItem* m : {mmiEdit, mmiView, mmiSelection, mmiEditors})
        m->SetEnabled(false);
    // "Import from game" is always offered: it makes a project of its own where none is open.
    for (TMenuItem* m : {miSave, miSaveAs, miExportMap, miImport, miExport, miUndo, miRedo,
                         miDeleteSel, miSelToBrush, miSelToMulti, miRemoveArea})
        m->SetEnabled(false);

    // Repeats shortcuts of the main menu, such as Ctrl+Z. The two do not clash as long as one of
    // the menus at a time is the form's.
    mnuSub = new TMainMenu(this);
    mnuSub->Name = "mnuSub";
    TMenuItem* sub = mnuSub->Items();
    bmmiEdit = Item(this, sub, "bmmiEdit", "&Edit");
    bmiUndo = Item(this, bmmiEdit, "bmiUndo", "Undo", "Ctrl+Z");
    bmiRedo = Item(this, bmmiEdit, "bmiRedo", "Redo", "Ctrl+Y");
    // Here the command has the Del key, while its counterpart miDeleteSel in the main menu has no
    // shortcut.
    bmiDeleteSel = Item(this, bmmiEdit, "bmiDeleteSel", "Delete tiles", "Del");
    bmmiView = Item(this, sub, "bmmiView", "&View");
    // A click on this or on miFadeLayer goes through SetFadeLayers, which updates both check
    // marks, so the menus agree whichever is shown.
    bmiFadeLayer = CheckItem(this, bmmiView, "bmiFadeLayer", "Fade unused layer", nullptr, true);
    Separator(this, bmmiView);
    bmiZoomIn = Item(this, bmmiView, "bmiZoomIn", "Zoom in", "Num +");
    bmiZoomOut = Item(this, bmmiView, "bmiZoomOut", "Zoom out", "Num -");
    ZoomItems(this, bmmiView, "bmi", bmi200, bmi100, bmi50);

    pmBrushes = new TPopupMenu(this);
    pmBrushes->Name = "pmBrushes";
    TMenuItem* pop = pmBrushes->Items();
    // Starts unchecked because BuildLayout leaves the category panel hidden.
    pmiBrushCat = CheckItem(this, pop, "pmiBrushCat", "Categories", nullptr, false);
    pmiEditBrush = Item(this, pop, "pmiEditBrush", "Edit...");
    pmiDeleteBrush = Item(this, pop, "pmiDeleteBrush", "Delete");
    pmiNewBrush = Item(this, pop, "pmiNewBrush", "New...");
    pmiFloatBrush = Item(this, pop, "pmiFloatBrush", "Float");
    pmiDockBrush = Item(this, pop, "pmiDockBrush", "Dock");
    // The brush panel starts docked on the left, so Float is offered and Dock is not.
    pmiDockBrush->SetVisible(false);

    // Attached last, when the menu is complete. mnuSub is built but stays unattached here.
    SetFormMenu(this, mnuMain);
}
