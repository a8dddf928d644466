// The main window's life: construction (form, OpenGL layer, cursors), the creation handler that
// makes the lists, views and drawing state in their fixed order and reads tesmar.ini, the
// closing handler that writes it back, the destruction in its fixed order, the message map, the
// fade switch and the exit command.
#include "mainwin.h"

#include "actiongroups.h"
#include "anim.h"
#include "arealist.h"
#include "bitmap.h"
#include "bitmaplist.h"
#include "blocklist.h"
#include "brushlist.h"
#include "brushpreviews.h"
#include "dialogs.h"
#include "folders.h"
#include "inifiles.h"
#include "mapobject.h"
#include "ogl2d.h"
#include "project.h"
#include "tiles.h"
#include "toolhost.h"
#include "undolist.h"
#include "viewcolors.h"

TfrmMain* frmMain = nullptr;
const char* const SettingsFileName = "tesmar.ini";

namespace {

// Text of the dark edits and lists.
constexpr TColor ColorText = 0xFFFFFF;

struct TCursorResource {
    TCursor Number;
    const char* Name;
};
// The tool states choose their cursors by these numbers.
const TCursorResource CursorResources[] = {
    {1, "DRAWCURSOR"}, {2, "DRAGCURSOR"},   {3, "HANDCURSOR"},   {4, "PICKCURSOR"},
    {5, "FILLCURSOR"}, {6, "SELECTCURSOR"}, {7, "ACTIONCURSOR"},
};

template <class T>
void DeleteAndClear(T*& p)
{
    delete p;
    p = nullptr;
}

}  // namespace

TfrmMain::TfrmMain(TComponent* owner) : TForm(owner)
{
    BuildLayout();
    BuildMenus();
    // The field defaults are the members' initialisers.
    InitOGL();
    for (const TCursorResource& c : CursorResources)
        LoadCursorResource(c.Number, c.Name);
    BindHandlers();
}

TfrmMain::~TfrmMain()
{
    FormDestroy(this);
    FreeTools();
}

void TfrmMain::BindHandlers()
{
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    miExit->OnClick = [this](TObject* s) { miExitClick(s); };
    BindFileCommands();

    // Modes.
    sbTileMode->OnClick = [this](TObject* s) { sbTileModeClick(s); };
    sbBlockMode->OnClick = [this](TObject*) { SetDrawMode(dmBlock); };
    sbAnimMode->OnClick = [this](TObject*) { SetDrawMode(dmAnim); };
    sbSpriteMode->OnClick = [this](TObject*) { SetDrawMode(dmSprite); };
    sbBrushMode->OnClick = [this](TObject* s) { sbBrushModeClick(s); };
    sbTileBlockMode->OnClick = [this](TObject* s) { sbTileBlockModeClick(s); };

    // Layers and zoom.
    for (TSpeedButton* b : {sbL1, sbL2, sbL3})
        b->OnClick = [this, b](TObject*) { SetLayer(uint8_t(b->Tag)); };
    sbLAuto->OnClick = [this](TObject*) {
        if (sbLAuto->Down() && CurrentTile() > 0 && Tiles) {
            const uint8_t layer = Tiles->GetDefaultLayer(CurrentTile());
            if (layer != 255)
                SetLayer(layer);
        }
    };
    for (int i = 0; i < 6; ++i) {
        TMenuItem* item = LayerItem(i);
        item->OnClick = [this, item](TObject*) { SetLayerVisible(item->Tag, item->Checked()); };
        TSpeedButton* b = LayerButton(i);
        b->OnClick = [this, b](TObject*) { SetLayerVisible(b->Tag, !IsLayerVisible(b->Tag)); };
    }
    miFadeLayer->OnClick = [this](TObject*) { SetFadeLayers(miFadeLayer->Checked()); };
    bmiFadeLayer->OnClick = [this](TObject*) { SetFadeLayers(bmiFadeLayer->Checked()); };
    for (TMenuItem* m : {mi200, bmi200})
        m->OnClick = [this](TObject*) { SetZoom(2); };
    for (TMenuItem* m : {mi100, bmi100})
        m->OnClick = [this](TObject*) { SetZoom(1); };
    for (TMenuItem* m : {mi50, bmi50})
        m->OnClick = [this](TObject*) { SetZoom(0); };
    for (TMenuItem* m : {miZoomIn, bmiZoomIn})
        m->OnClick = [this](TObject*) {
            if (GetZoom() < 2)
                SetZoom(uint8_t(GetZoom() + 1));
        };
    for (TMenuItem* m : {miZoomOut, bmiZoomOut})
        m->OnClick = [this](TObject*) {
            if (GetZoom() > 0)
                SetZoom(uint8_t(GetZoom() - 1));
        };
    miShowMapcursor->OnClick = [this](TObject* s) { miShowMapcursorClick(s); };

    // Brushes, selection commands, editor dialogs.
    BindEditorCommands();
    BindSelectionCommands();
    BindBrushCommands();
    BindBrushEditCommands();
    BindActionCommands();

    // Map tools, map view input, timer, keys, palettes.
    BindToolCommands();
    BindPaletteCommands();

    // The views draw on their paint boxes' paint messages and follow their sizes. Events that
    // come while a view does not exist (before FormCreate, after FormDestroy) are ignored.
    struct PaletteBox {
        TXPaintBox* Box;
        std::unique_ptr<TTileRender> TfrmMain::*View;
    };
    const PaletteBox palettes[] = {{xbTiles, &TfrmMain::TileRender},
                                   {xbBlocks, &TfrmMain::BlockRender},
                                   {xbBrushes, &TfrmMain::BrushRender},
                                   {xbAnim, &TfrmMain::AnimRender},
                                   {xbSprite, &TfrmMain::SpriteRender}};
    for (const PaletteBox& p : palettes) {
        std::unique_ptr<TTileRender> TfrmMain::*view = p.View;
        p.Box->OnPaint = [this, view](TObject*) {
            if (this->*view)
                (this->*view)->Paint();
        };
        p.Box->OnResize = [this, view](TObject*) {
            if (this->*view)
                (this->*view)->UpdateLayout();
        };
    }
    xbMap->OnPaint = [this](TObject*) {
        if (MapRender)
            MapRender->Paint();
    };
    xbMap->OnResize = [this](TObject*) {
        if (MapRender)
            MapRender->Resize();
    };
}

TSpeedButton* TfrmMain::LayerButton(int layer) const
{
    TSpeedButton* const buttons[6] = {sbL1V, sbL2V, sbL3V, sbLBV, sbLSV, sbLIV};
    return layer >= 0 && layer < 6 ? buttons[layer] : nullptr;
}

TMenuItem* TfrmMain::LayerItem(int layer) const
{
    TMenuItem* const items[6] = {miL1V, miL2V, miL3V, miL4V, miL5V, miL6V};
    return layer >= 0 && layer < 6 ? items[layer] : nullptr;
}

TActionImages TfrmMain::ActionImages()
{
    TActionImages icons;
    icons.Width = il_actions->Width();
    icons.Height = il_actions->Height();
    icons.BkColor = il_actions->BkColor;
    TBitmap image;
    for (int i = 0; i < il_actions->Count(); ++i) {
        il_actions->GetBitmap(i, image);
        std::vector<TColor> pixels(size_t(icons.Width) * size_t(icons.Height));
        for (int y = 0; y < icons.Height; ++y)
            for (int x = 0; x < icons.Width; ++x)
                pixels[size_t(y * icons.Width + x)] = image.Pixel(x, y);
        icons.Images.push_back(std::move(pixels));
    }
    return icons;
}

bool TfrmMain::KeenProject() const
{
    return Project && Project->KeenProject;
}

uint8_t TfrmMain::TileWidth() const
{
    return Project ? Project->TileWidth : uint8_t(32);
}

uint8_t TfrmMain::TileHeight() const
{
    return Project ? Project->TileHeight : uint8_t(32);
}

void TfrmMain::FormCreate(TObject*)
{
    for (TStdControl* c : std::initializer_list<TStdControl*>{edBrushW, edBrushH, cbBrushCat, cbEditBrushCat}) {
        c->SetColor(ColorBackground);
        c->Font.SetColor(ColorText);
    }
    Project = std::make_unique<TProject>();
    Project->TileWidth = Project->TileHeight = 32;
    Project->Sprites = std::make_unique<TGLBitmapStringList>();
    Sprites = Project->Sprites.get();
    Project->Anims = std::make_unique<TAnimList>();
    Anims = Project->Anims.get();
    Project->Areas = std::make_unique<TAreaList>();
    Areas = Project->Areas.get();
    DrawState = std::make_unique<TDrawState>();   // tile mode, 1 x 1, nothing current, draw tool on
    // The first shared context made: it becomes the master whose textures every view sees.
    TileRender = std::make_unique<TTileRender>(xbTiles, true);
    Project->Blocks = std::make_unique<TBlockList>(TileWidth(), TileHeight());
    Blocks = Project->Blocks.get();
    // The undo history: the tools make and own it, UndoList names it.
    StartFreshUndoHistory();
    Project->Tiles = std::make_unique<TTileList>();
    Tiles = Project->Tiles.get();
    const TActionImages icons = ActionImages();
    MapRender = std::make_unique<TMapRender>(xbMap, DrawState.get(), &icons);
    BindMapDrawCell();
    MapRender->SetEnabled(false);
    TileRender->SetBitmapList(Tiles->Images, TileWidth(), TileHeight());
    TileRender->SetEnabled(false);
    BlockRender = std::make_unique<TTileRender>(xbBlocks, true);
    BlockRender->SetVertical(false);
    BlockRender->SetShowSelection(false);
    BlockRender->SetEnabled(false);
    BlockRender->RightClickDeselects = 1;
    Project->Brushes = std::make_unique<TBrushList>();
    Brushes = Project->Brushes.get();
    // Previews are textures of the brush palette's own context; the list deletes them there.
    Brushes->PreviewOwner = GLBrushPreviews();
    // The one view with a context of its own.
    BrushRender = std::make_unique<TTileRender>(xbBrushes, false);
    BrushRender->SetBitmapList(nullptr, 64, 64);
    BrushRender->SetEnabled(false);
    AnimRender = std::make_unique<TTileRender>(xbAnim, true);
    AnimRender->SetBitmapList(nullptr, TileWidth(), TileHeight());
    AnimRender->SetEnabled(false);
    SpriteRender = std::make_unique<TTileRender>(xbSprite, true);
    SpriteRender->SetBitmapList(nullptr, TileWidth(), TileHeight());
    SpriteRender->SetEnabled(false);
    BindPaletteDrawing();
    pBrushes->SetWidth(xbBrushes->Width());
    ApplySettings();
    FCreated = true;
}

void TfrmMain::ApplySettings()
{
    const TIniFile ini(ProgramFolder + SettingsFileName);
    // The view's flag and both check marks take the setting, whatever the view held before.
    MapRender->SetFadeLayers(ini.ReadBool("Global", "Fade layers", true));
    miFadeLayer->SetChecked(MapRender->Fade != 0);
    bmiFadeLayer->SetChecked(MapRender->Fade != 0);
    MapRender->SetMapCursorMode(ini.ReadBool("Global", "Map cursor", false));
    miShowMapcursor->SetChecked(MapRender->MapCursorMode != 0);
    // A width the screen cannot show (a damaged or foreign file) would hide the map view.
    int width = ini.ReadInteger("Window", "Tilelist size", DefaultTilePanelWidth);
    if (width < 1 || width > Screen->Width())
        width = DefaultTilePanelWidth;
    pTiles->SetWidth(width);
}

void TfrmMain::FormClose(TObject*, TCloseAction&)
{
    // A window whose creation failed has nothing to write (and must not spoil the file).
    if (FCreated)
        WriteSettings();
}

void TfrmMain::WriteSettings()
{
    TIniFile ini(ProgramFolder + SettingsFileName);
    // The first refused write ends the writing: one message, and the window still closes.
    try {
        ini.WriteBool("Global", "Fade layers", GetFadeLayers());
        ini.WriteBool("Global", "Map cursor", MapRender && MapRender->MapCursorMode);
        ini.WriteInteger("Window", "Tilelist size", pTiles->Width());
    } catch (const Exception& e) {
        ShowMessage("The settings could not be saved: " + e.Message);
    }
}

void TfrmMain::FormDestroy(TObject*)
{
    FCreated = false;
    Map = nullptr;
    Tiles = nullptr;
    Sprites = nullptr;
    Blocks = nullptr;
    Anims = nullptr;
    Brushes = nullptr;
    ActionGroups = nullptr;
    Areas = nullptr;
    BrushMap.reset();
    Project.reset();
    DrawState.reset();
    AnimRender.reset();
    SpriteRender.reset();
    BrushRender.reset();
    TileRender.reset();
    BlockRender.reset();
    MapRender.reset();
}

void TfrmMain::Dispatch(TMessage& msg)
{
    if (msg.Msg == WM_ERASEBKGND) {
        msg.Result = 1;
        return;
    }
    TForm::Dispatch(msg);
}

void TfrmMain::SetFadeLayers(bool fade)
{
    if (!MapRender || fade == (MapRender->Fade != 0))
        return;
    MapRender->SetFadeLayers(fade);
    miFadeLayer->SetChecked(MapRender->Fade != 0);
    bmiFadeLayer->SetChecked(MapRender->Fade != 0);
}

bool TfrmMain::GetFadeLayers() const
{
    return MapRender && MapRender->Fade != 0;
}

void TfrmMain::miExitClick(TObject*)
{
    Close();
}
