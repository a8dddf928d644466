/*
 * Edits a list of sprite images on a private copy, so nothing reaches the caller's list until OK
 * is pressed. Setup fills the copy and the list box; each button or key then changes both by the
 * same index, redraws the preview and refreshes which buttons are enabled. The list box's selected
 * index is the only record of the current sprite, and the handlers read it afresh instead of
 * storing it. Setup must run before the dialog is shown, since it supplies both the target list
 * and the cell size by which Add cuts images.
 */
#include "spriteeditor.h"

#include "formbuild.h"
#include "dialogs.h"
#include "glyphs.h"
#include "labelform.h"
#include "projectchunks.h"
#include "tiles.h"
#include "viewcolors.h"

TfrmSpriteEditor* frmSpriteEditor = nullptr;

namespace {

constexpr TColor ColorText = 0xFFFFFF;
constexpr size_t MaxNameLength = 15;
const char* const UnnamedSprite = "<unnamed>";
const char* const ImageFileFilter =
    "All image files (*.png;*.jpg;*.bmp;*.pcx;*.tga;*.gif)|*.png;*.jpg;*.bmp;*.pcx;*.tga;*.gif|"
    "PNG images (*.png)|*.png|JPEG images (*.jpg)|*.jpg|Windows bitmap (*.bmp)|*.bmp|"
    "PCX images (*.pcx)|*.pcx|TGA images (*.tga)|*.tga|GIF images (*.gif)|*.gif";

// Halves toward minus infinity: a sprite wider than the pane starts left of it.
int FloorHalf(int v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }

// A caret over a line of text: a name being typed.
HBITMAP RenameGlyph()
{
    return Glyph([](HDC dc) {
        Rectangle(dc, 2, 11, 9, 13);
        MoveToEx(dc, 12, 2, nullptr);
        LineTo(dc, 12, 14);
        MoveToEx(dc, 10, 2, nullptr);
        LineTo(dc, 15, 2);
        MoveToEx(dc, 10, 14, nullptr);
        LineTo(dc, 15, 14);
    });
}

} // namespace

TfrmSpriteEditor::TfrmSpriteEditor(TComponent* owner) : TForm(owner)
{
    Name = "frmSpriteEditor";
    SetCaption("Sprite editor");
    BorderStyle = bsToolWindow;
    Position = poMainFormCenter;
    SetClientSize(212, 213);

    lbSprites = Make<TListBox>(this, "lbSprites", 4, 4, 129, 205);
    lbSprites->SetStyle(lbOwnerDrawFixed);
    lbSprites->SetItemHeight(12);
    lbSprites->Font.SetName("Verdana");
    lbSprites->Font.SetHeight(9);
    lbSprites->Font.SetColor(ColorText);
    lbSprites->SetColor(ColorBackground);
    lbSprites->TabStop = true;
    lbSprites->OnClick = [this](TObject* s) { lbSpritesClick(s); };
    lbSprites->OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { lbSpritesKeyDown(s, key, shift); };

    xbSprite = Make<TXPaintBox>(this, "xbSprite", 139, 4, 68, 68);
    xbSprite->HorzScrollBar->SetVisible(false);
    xbSprite->VertScrollBar->SetVisible(false);

    sbUp = Make<TSpeedButton>(this, "sbUp", 139, 78, 33, 25);
    sbUp->SetGlyph(ArrowGlyph(true));
    sbDown = Make<TSpeedButton>(this, "sbDown", 174, 78, 33, 25);
    sbDown->SetGlyph(ArrowGlyph(false));
    sbAdd = Make<TSpeedButton>(this, "sbAdd", 139, 106, 33, 25);
    sbAdd->SetGlyph(PlusGlyph());
    sbDel = Make<TSpeedButton>(this, "sbDel", 174, 106, 33, 25);
    sbDel->SetGlyph(CrossGlyph());
    sbRename = Make<TSpeedButton>(this, "sbRename", 139, 134, 68, 25);
    sbRename->SetGlyph(RenameGlyph());
    // Nothing is selected yet, and these four act on a selected line. Add stays enabled because it
    // needs none.
    for (TSpeedButton* b : {sbUp, sbDown, sbRename, sbDel})
        b->SetEnabled(false);
    sbUp->OnClick = [this](TObject* s) { sbUpClick(s); };
    sbDown->OnClick = [this](TObject* s) { sbDownClick(s); };
    sbAdd->OnClick = [this](TObject* s) { sbAddClick(s); };
    sbDel->OnClick = [this](TObject* s) { sbDelClick(s); };
    sbRename->OnClick = [this](TObject* s) { sbRenameClick(s); };

    // Not the default button: Enter in the list renames.
    BitBtn1 = Make<TBitBtn>(this, "BitBtn1", 139, 163, 68, 22);
    BitBtn1->SetCaption("OK");
    BitBtn1->OnClick = [this](TObject* s) { BitBtn1Click(s); };
    BitBtn2 = Make<TBitBtn>(this, "BitBtn2", 139, 188, 68, 22);
    BitBtn2->SetKind(bkCancel);

    dlgOpenImage = new TOpenDialog(this);
    dlgOpenImage->Name = "dlgOpenImage";
    dlgOpenImage->DefaultExt = "png";
    dlgOpenImage->Options = ofPathMustExist | ofFileMustExist | ofEnableSizing;
    dlgOpenImage->Filter = ImageFileFilter;
    SetActiveControl(lbSprites);

    // The form holds this list and Render through plain pointers and deletes both in its
    // destructor.
    SpriteCopy = new TGLBitmapStringList;
    Render = new TGLRender(xbSprite, true);
    Render->SetClearColor(ColorToGL(ColorBackground));
    // Both handlers use Render, so they are bound only once it exists.
    xbSprite->OnPaint = [this](TObject* s) { xbSpritePaint(s); };
    xbSprite->OnResize = [this](TObject*) { Render->Resize(); };
}

TfrmSpriteEditor::~TfrmSpriteEditor()
{
    // The paint box's events must not reach the surface while the windows go.
    xbSprite->OnPaint = nullptr;
    xbSprite->OnResize = nullptr;
    // ProjectSprites is not deleted here: it belongs to the caller.
    delete Render;
    delete SpriteCopy;
}

void TfrmSpriteEditor::Setup(TGLBitmapStringList* sprites, uint8_t tileWidth, uint8_t tileHeight)
{
    // Only the pointer is kept, so the caller's list must outlive the dialog: OK writes through
    // it.
    ProjectSprites = sprites;
    SpriteCopy->Assign(sprites);
    lbSprites->Items.Clear();
    for (int i = 0; i < SpriteCopy->Count(); ++i)
        lbSprites->Items.Add(SpriteCopy->GetName(i));
    TileWidth = tileWidth;
    TileHeight = tileHeight;
    UpdateButtons();
}

void TfrmSpriteEditor::UpdateButtons()
{
    // With three lines, index 0 allows Down but not Up, and index 2 allows Up but not Down. A
    // single line allows neither, and an index of -1 turns all four buttons off.
    const int i = lbSprites->ItemIndex();
    const int count = lbSprites->Items.Count();
    const bool selected = i >= 0 && i < count;
    sbRename->SetEnabled(selected);
    sbDel->SetEnabled(selected);
    sbUp->SetEnabled(selected && i > 0);
    sbDown->SetEnabled(selected && i < count - 1);
}

void TfrmSpriteEditor::xbSpritePaint(TObject*)
{
    // The image is centred and may overhang the pane. In a pane 68 wide, a sprite 32 wide starts
    // at 18; one 101 wide gives FloorHalf(-33) = -(34 / 2) = -17, where plain division would give
    // -16.
    Render->Clear();
    // A line without an image (none should exist) shows nothing.
    if (TGLBitmap* b = SpriteCopy->Get(lbSprites->ItemIndex()))
        Render->DrawBitmap(b, FloorHalf(xbSprite->Width() - b->Width), FloorHalf(xbSprite->Height() - b->Height));
    Render->Flush();
}

void TfrmSpriteEditor::lbSpritesClick(TObject*)
{
    xbSpritePaint(xbSprite);
    UpdateButtons();
}

void TfrmSpriteEditor::lbSpritesKeyDown(TObject*, WORD& key, TShiftState)
{
    // The keys go by the buttons' enabled state, so they do nothing without a selected line.
    if (key == VK_RETURN && sbRename->Enabled())
        sbRenameClick(sbRename);
    else if ((key == VK_BACK || key == VK_DELETE) && sbDel->Enabled())
        sbDelClick(sbDel);
}

void TfrmSpriteEditor::sbAddClick(TObject*)
{
    if (!dlgOpenImage->Execute()) {
        xbSpritePaint(xbSprite);
        return;
    }
    ShowNotice("Please wait...");
    // Marks where the new images begin, both for the rollback and for the naming. With 5 sprites
    // before and 3 cut from the file, items 5 to 7 are the new ones.
    const int before = SpriteCopy->Count();
    bool read = false, tooMany = false;
    try {
        read = LoadTileSheet(SpriteCopy, dlgOpenImage->FileName, TileWidth, TileHeight, &tooMany);
    } catch (...) {
        // A texture that could not be made: the images cut so far (and the empty entries made
        // for the rest) go, so the lines and the items stay parallel.
        while (SpriteCopy->Count() > before)
            SpriteCopy->Delete(SpriteCopy->Count() - 1);
        HideNotice();
        throw;
    }
    if (read) {
        // Lines are added only after the whole file has been read, so the rollback above has no
        // list box lines to take back.
        for (int i = before; i < SpriteCopy->Count(); ++i) {
            SpriteCopy->SetName(i, UnnamedSprite);
            lbSprites->Items.Add(UnnamedSprite);
        }
    }
    // The notice goes first, so that it does not stand over the message.
    HideNotice();
    if (!read)
        ShowMessage(tooMany ? "Too many sprites! A project holds at most " +
                                  std::to_string(MaxSavedImages(TileWidth, TileHeight)) + " sprites of this size."
                            : std::string("Cannot open image!"));
    xbSpritePaint(xbSprite);
    // The selection does not move, but a line that was last may now have others below it, which
    // makes Down available.
    UpdateButtons();
}

void TfrmSpriteEditor::sbRenameClick(TObject*)
{
    const int i = lbSprites->ItemIndex();
    if (i < 0 || i >= SpriteCopy->Count())
        return;
    const std::string old = SpriteCopy->GetName(i);
    std::string name =
        InputBox("Rename sprite", "Enter new name for this sprite! (the name won't appear in the game)", old);
    // The limit counts the string's char units; a longer name is cut without a message.
    if (name.size() > MaxNameLength)
        name.resize(MaxNameLength);
    // An empty answer keeps the old name, and an unchanged one needs no work.
    if (!name.empty() && name != old) {
        SpriteCopy->SetName(i, name);
        lbSprites->Items.SetString(i, name);
        // Selects the line again, so that it stays current whatever replacing its text did to the
        // selection.
        lbSprites->SetItemIndex(i);
    }
    UpdateButtons();
}

void TfrmSpriteEditor::SwapLines(int i, int j)
{
    lbSprites->Items.Exchange(i, j);
    // The qualified call runs TList's own Exchange even if the list's class declares another. It
    // must stay paired with the exchange of lines above, or names and images would no longer
    // match.
    SpriteCopy->TList::Exchange(i, j);
    lbSprites->SetItemIndex(j);
    xbSpritePaint(xbSprite);
    UpdateButtons();
}

void TfrmSpriteEditor::sbUpClick(TObject*)
{
    const int i = lbSprites->ItemIndex();
    if (i > 0 && i < SpriteCopy->Count())
        SwapLines(i, i - 1);
}

void TfrmSpriteEditor::sbDownClick(TObject*)
{
    const int i = lbSprites->ItemIndex();
    if (i >= 0 && i + 1 < SpriteCopy->Count())
        SwapLines(i, i + 1);
}

void TfrmSpriteEditor::sbDelClick(TObject*)
{
    const int i = lbSprites->ItemIndex();
    if (i < 0 || i >= SpriteCopy->Count())
        return;
    lbSprites->Items.Delete(i);
    const int count = lbSprites->Items.Count();
    // The line that moves up into the gap is selected, or the new last one. Of three lines,
    // deleting 0 selects 0 and deleting 2 selects 1; deleting the only line gives -1, no
    // selection.
    lbSprites->SetItemIndex(i < count ? i : count - 1);
    // Must come before the repaint, which looks the image up in the copy by the new selection.
    SpriteCopy->Delete(i);
    xbSpritePaint(xbSprite);
    UpdateButtons();
}

void TfrmSpriteEditor::BitBtn1Click(TObject*)
{
    // If copying raises, the modal result is not set and the dialog is not closed by this click.
    if (ProjectSprites)
        ProjectSprites->Assign(SpriteCopy);
    SetModalResult(mrOk);
}
