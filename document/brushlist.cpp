/*
 * Keeps three lists in step: the brush records in the inherited list, the preview pointers at the
 * same positions, and the category names with a brush count in each object slot. Brush numbers
 * from callers start at 1 and become list positions by subtracting 1. Adding, deleting, loading
 * and moving brushes between categories adjust the counts through CountIn, so the size of a
 * filtered category is known without a scan. Save writes neither counts nor previews; Load
 * rebuilds the counts and leaves null preview slots to be filled through SetPreview.
 */
#include "brushlist.h"

#include "listchunk.h"
#include "mapglobals.h"

const char* const AllBrushesName = "all brushes";

namespace {

// Category names are read with a limit of 16, which accepts 17 characters.
constexpr int NameLimit = 16;
constexpr size_t StoredNameChars = NameLimit + 1;
// Category is one byte.
constexpr int MaxCategoryIndex = TBrushList::MaxCategories - 1;

// Tiles is released with the array form, so an array handed to AddBrush must come from new[].
void FreeBrush(TBrushItem* b)
{
    delete[] b->Tiles;
    delete b;
}

}  // namespace

TBrushList::TBrushList() : Categories(new TStringList()), Previews(new TList())
{
    // Category 0 has to exist from the start: AddBrush falls back on it and DeleteCategory moves
    // brushes to it.
    Categories->AddObject(AllBrushesName, intptr_t(0));
}

TBrushList::~TBrushList()
{
    // Must precede the two deletes, since Delete works on both Categories and Previews. A
    // PreviewOwner that is set has to be alive still, because it is handed the remaining previews
    // here.
    Clear();
    delete Categories;
    delete Previews;
}

void TBrushList::Clear()
{
    while (Count() > 0)
        Delete(1);
    TList::Clear();
    // Previews beyond the brushes cannot exist, but an owner-less list must not keep any.
    while (Previews->Count() > 0) {
        DeletePreviewImage(static_cast<TGLBitmap*>(Previews->Last()));
        Previews->Delete(Previews->Count() - 1);
    }
}

void TBrushList::DeletePreviewImage(TGLBitmap* preview)
{
    if (preview && PreviewOwner)
        PreviewOwner->DeletePreview(preview);
}

// Category 0 keeps no count of its own; FilteredCount uses the length of the whole list for it
// instead.
void TBrushList::CountIn(int c, int delta)
{
    if (c != 0)
        Categories->SetObjectInt(c, Categories->ObjectInt(c) + delta);
}

TBrushItem* TBrushList::GetBrush(int i) const
{
    if (i < 1 || i > Count())
        return nullptr;
    return static_cast<TBrushItem*>(Get(i - 1));
}

int TBrushList::AddBrush(const std::string& categoryName, uint8_t width, uint8_t height,
                         uint16_t* tiles, TGLBitmap* preview)
{
    int c = Categories->IndexOf(categoryName);
    if (c < 0) {
        // With 255 categories a new one gets index 255, the last that fits; with 256 the brush
        // goes to category 0.
        if (Categories->Count() > MaxCategoryIndex)
            c = 0;
        else
            c = Categories->AddObject(categoryName, intptr_t(0));
    } else if (c > MaxCategoryIndex) {
        // The cast to one byte below would otherwise turn index 257 into category 1.
        c = 0;
    }
    CountIn(c, 1);
    TBrushItem* b = new TBrushItem{width, height, tiles, static_cast<uint16_t>(Count() + 1),
                                   static_cast<uint8_t>(c)};
    Previews->Add(preview);
    return Add(b);
}

void TBrushList::Delete(int i)
{
    TBrushItem* b = GetBrush(i);
    if (!b)
        return;
    // Has to come before FreeBrush, which destroys the record that holds the category.
    CountIn(b->Category, -1);
    FreeBrush(b);
    if (i <= Previews->Count()) {
        DeletePreviewImage(static_cast<TGLBitmap*>(Previews->Get(i - 1)));
        // Moves the later previews down together with their brushes, so that entry i - 1 still
        // belongs to brush i.
        Previews->Delete(i - 1);
    }
    TList::Delete(i - 1);
}

TGLBitmap* TBrushList::GetPreview(int i) const
{
    if (i < 1 || i > Previews->Count())
        return nullptr;
    return static_cast<TGLBitmap*>(Previews->Get(i - 1));
}

void TBrushList::SetPreview(int i, TGLBitmap* preview)
{
    if (i < 1 || i > Count() || i > Previews->Count())
        return;
    TGLBitmap* old = GetPreview(i);
    Previews->Put(i - 1, preview);
    // Passing the image that is already in place must not delete it, as the list still points to
    // it.
    if (old != preview)
        DeletePreviewImage(old);
}

void TBrushList::SetFilter(int c)
{
    if (c >= 0 && c < Categories->Count())
        Filter = c;
}

int TBrushList::FilteredCount() const
{
    if (Filter == 0)
        return Count();
    return CategoryBrushCount(Filter);
}

int TBrushList::GlobalIndex(int n) const
{
    if (Filter == 0)
        return n;
    if (n < 1)
        return 0;
    // n counts down on matching brushes only. With brushes in categories 2, 1, 2 and Filter 2,
    // position 2 passes over brush 2 and yields brush 3.
    for (int i = 1; i <= Count(); ++i)
        if (GetBrush(i)->Category == Filter && --n == 0)
            return i;
    return 0;
}

int TBrushList::FilteredIndex(int i) const
{
    if (i < 1 || i > Count())
        return 0;
    if (Filter == 0)
        return i;
    // For a brush of the filtered category this undoes GlobalIndex: with categories 2, 1, 2 and
    // Filter 2, brush 3 gives position 2.
    int n = 0;
    for (int k = 1; k <= i; ++k)
        if (GetBrush(k)->Category == Filter)
            ++n;
    return n;
}

void TBrushList::SetCategory(int i, int c)
{
    TBrushItem* b = GetBrush(i);
    if (!b)
        return;
    if (c != 0)
        Categories->Objects(c);   // the string list's index error, before any count changes
    CountIn(b->Category, -1);
    CountIn(c, 1);
    b->Category = static_cast<uint8_t>(c);
}

void TBrushList::DeleteCategory(int c, bool deleteBrushes)
{
    if (c < 1 || c >= Categories->Count())
        return;
    // Runs from the end because Delete moves later brushes down, and those have been handled by
    // then. Categories above c drop by one to match the removal after the loop: with c = 2, a
    // brush in category 3 ends in category 2.
    for (int j = Count(); j >= 1; --j) {
        TBrushItem* b = GetBrush(j);
        if (b->Category == c) {
            if (deleteBrushes) {
                Delete(j);
            } else {
                CountIn(c, -1);
                b->Category = 0;
            }
        } else if (b->Category > c) {
            --b->Category;
        }
    }
    // Comes last because the count changes in the loop still use the old category indices.
    Categories->Delete(c);
}

void TBrushList::SwapCategories(int a, int b)
{
    // Done first, so that a bad index raises its error before any brush changes. The counts travel
    // with the names, which is why the brushes are renumbered without CountIn.
    Categories->Exchange(a, b);
    for (int i = 1; i <= Count(); ++i) {
        TBrushItem* brush = GetBrush(i);
        if (brush->Category == a)
            brush->Category = static_cast<uint8_t>(b);
        else if (brush->Category == b)
            brush->Category = static_cast<uint8_t>(a);
    }
    if (Filter == a)
        Filter = b;
    else if (Filter == b)
        Filter = a;
}

std::string TBrushList::GetCategoryName(int c) const
{
    if (c < 0 || c >= Categories->Count())
        return "";
    return Categories->Strings(c);
}

void TBrushList::SetCategoryName(int c, const std::string& name)
{
    if (c >= 0 && c < Categories->Count())
        Categories->SetString(c, name);
}

int TBrushList::CategoryBrushCount(int c) const
{
    if (c <= 0 || c >= Categories->Count())
        return 0;
    return static_cast<int>(Categories->ObjectInt(c));
}

void TBrushList::Save(FILE* f) const
{
    WriteAs("Cannot write category count!", [&] { WriteI32(f, Categories->Count()); });
    for (int c = 0; c < Categories->Count(); ++c) {
        const std::string& name = Categories->Strings(c);
        size_t n = name.size() < StoredNameChars ? name.size() : StoredNameChars;
        WriteAs("Cannot write category name!", [&] {
            WriteBuffer(f, name.data(), n);
            WriteU8(f, 0);
        });
    }
    WriteAs("Cannot write brush count!", [&] { WriteI32(f, Count()); });
    for (int i = 1; i <= Count(); ++i) {
        const TBrushItem* b = GetBrush(i);
        WriteAs("Cannot write brush data!", [&] {
            // These fields take 2 + 1 + 1 + 1 = 5 bytes, the minimum per brush that Load checks
            // the brush count against.
            WriteU16(f, b->Number);
            WriteU8(f, b->Category);
            WriteU8(f, b->Width);
            WriteU8(f, b->Height);
        });
        WriteAs("Cannot write brush tiles!", [&] {
            for (int k = 0; k < b->Width * b->Height; ++k)
                WriteU16(f, b->Tiles[k]);
        });
    }
}

void TBrushList::Load(FILE* f)
{
    const char* const countError = "Cannot read category count!";
    const char* const dataError = "Cannot read brush data!";
    const char* const tilesError = "Cannot read brush tiles!";
    Clear();
    int32_t n = ReadAs(countError, [&] { return ReadI32(f); });
    // Every list holds "all brushes"; a brush names its category in one byte, so more than
    // 256 categories could never all be reached (the list itself never makes more); each
    // name takes at least its 0 byte.
    if (n < 1 || n > MaxCategoryIndex + 1)
        throw EReadError(countError);
    CheckRoom(f, static_cast<uint64_t>(n), 1, countError);
    Categories->Clear();
    for (int32_t c = 0; c < n; ++c)
        Categories->AddObject(ReadString(f, NameLimit), intptr_t(0));

    int32_t m = ReadAs("Cannot read brush count!", [&] { return ReadI32(f); });
    // A negative count fails here, before the cast below could turn it into a huge unsigned
    // number.
    SetCapacity(m);
    CheckRoom(f, static_cast<uint64_t>(m), 5, dataError);
    for (int32_t k = 0; k < m; ++k) {
        uint16_t number = 0;
        uint8_t category = 0, width = 0, height = 0;
        ReadAs(dataError, [&] {
            number = ReadU16(f);
            category = ReadU8(f);
            width = ReadU8(f);
            height = ReadU8(f);
        });
        // The editor makes brushes of 1 to 255 cells a side; one without cells is damage.
        if (width == 0 || height == 0)
            throw EReadError(dataError);
        size_t cells = size_t(width) * height;
        // Checked before the array is allocated; the largest brush, 255 x 255, has 65025 cells and
        // needs 130050 bytes.
        CheckRoom(f, cells, 2, tilesError);
        // Raised while nothing is allocated for this brush yet, so the error leaves no array
        // behind.
        if (category != 0)
            Categories->Objects(category);   // the string list's index error when outside
        uint16_t* tiles = new uint16_t[cells];
        try {
            ReadAs(tilesError, [&] {
                for (size_t t = 0; t < cells; ++t)
                    tiles[t] = ReadU16(f);
            });
        } catch (...) {
            // No brush record owns the array yet, so it has to be freed here.
            delete[] tiles;
            throw;
        }
        CountIn(category, 1);
        Add(new TBrushItem{width, height, tiles, number, category});
        // SetPreview ignores a brush without a preview entry, so each loaded brush needs this null
        // placeholder.
        Previews->Add(nullptr);
    }
}
