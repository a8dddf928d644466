// Brushes: categories and their bookkeeping, the filter, previews, and the brush chunk.
#include "brushlist.h"

#include "errorof.h"
#include "testfile.h"

#include <gtest/gtest.h>

#include <vector>

// The document keeps previews by pointer only; these stand in for textures.
class TGLBitmap {
public:
    // Tells one preview from another once its pointer is gone: CountingOwner logs it and the tests
    // compare the logs.
    int Id;
};

namespace {

// Frees each preview it is handed and keeps the ids in call order, so a test sees which previews
// the list gave up, when, and whether one came twice.
struct CountingOwner : TBrushPreviewOwner {
    void DeletePreview(TGLBitmap* preview) override
    {
        // The id has to be read before the delete, which ends the preview's life.
        Deleted.push_back(preview->Id);
        delete preview;
    }
    std::vector<int> Deleted;
};

// The array comes from new[]. Callers pass it straight to AddBrush and never free it themselves.
uint16_t* Tiles(std::initializer_list<uint16_t> values)
{
    uint16_t* t = new uint16_t[values.size()];
    std::copy(values.begin(), values.end(), t);
    return t;
}

// Each brush is a single cell without a preview. Its tile is the count before the call plus one,
// so the first brush added to an empty list gets tile 1, the second tile 2.
void AddBrushes(TBrushList& list, std::initializer_list<const char*> categories)
{
    for (const char* c : categories)
        list.AddBrush(c, 1, 1, Tiles({uint16_t(list.Count() + 1)}), nullptr);
}

// Brush numbers start at 1, so element 0 of the result belongs to brush 1.
std::vector<int> CategoriesOfBrushes(const TBrushList& list)
{
    std::vector<int> v;
    for (int i = 1; i <= list.Count(); ++i)
        v.push_back(list.GetBrush(i)->Category);
    return v;
}

std::vector<uint8_t> SaveBytes(const TBrushList& list)
{
    TestFile file;
    list.Save(file.F);
    return file.Bytes();
}

}  // namespace

TEST(Brushes, NewListHoldsOnlyAllBrushes)
{
    TBrushList list;
    ASSERT_EQ(list.Categories->Count(), 1);
    EXPECT_EQ(list.GetCategoryName(0), "all brushes");
    EXPECT_EQ(list.Filter, 0);
    EXPECT_EQ(list.FilteredCount(), 0);
    // Asking for a category that does not exist gives an empty name or a count of 0, where
    // SetCategory and SwapCategories throw.
    EXPECT_EQ(list.GetCategoryName(1), "");
    EXPECT_EQ(list.CategoryBrushCount(5), 0);
}

TEST(Brushes, CategoriesAreFoundWithoutRegardToCaseAndCountTheirBrushes)
{
    TBrushList list;
    // Four names make one new category: the first "Walls" creates it and fixes its spelling,
    // "walls" matches it, and "ALL BRUSHES" matches category 0.
    AddBrushes(list, {"Walls", "Walls", "walls", "ALL BRUSHES"});
    ASSERT_EQ(list.Categories->Count(), 2);
    EXPECT_EQ(list.GetCategoryName(1), "Walls");
    EXPECT_EQ(list.CategoryBrushCount(1), 3);
    EXPECT_EQ(list.GetBrush(4)->Category, 0);
    // Brush 4 is in category 0, yet the count stays 0: brushes there are not counted.
    EXPECT_EQ(list.CategoryBrushCount(0), 0);
    EXPECT_EQ(list.GetBrush(3)->Number, 3);

    // Brush 4 joins category 1 (3 to 4 brushes), then brush 1 leaves it for category 0 (back to
    // 3).
    list.SetCategory(4, 1);
    list.SetCategory(1, 0);
    EXPECT_EQ(list.CategoryBrushCount(1), 3);
    EXPECT_THROW(list.SetCategory(2, 2), EListError);   // no category 2: nothing moves
    EXPECT_EQ(list.CategoryBrushCount(1), 3);
    EXPECT_EQ(list.GetBrush(2)->Category, 1);
    list.Delete(2);
    EXPECT_EQ(list.CategoryBrushCount(1), 2);
    list.Delete(9);   // nothing
    EXPECT_EQ(list.Count(), 3);
}

TEST(Brushes, FilterMapsPalettePositionsToBrushNumbers)
{
    TBrushList list;
    AddBrushes(list, {"all brushes", "A", "B"});
    // Afterwards brushes 1 and 3 are in category 2 and brush 2 is in category 1, so filter 2 has a
    // gap to skip.
    list.SetCategory(1, 2);
    list.SetCategory(3, 2);
    list.SetCategory(2, 1);
    list.SetFilter(2);
    EXPECT_EQ(list.FilteredCount(), 2);
    EXPECT_EQ(list.GlobalIndex(1), 1);
    EXPECT_EQ(list.GlobalIndex(2), 3);
    EXPECT_EQ(list.GlobalIndex(3), 0);
    EXPECT_EQ(list.GlobalIndex(0), 0);
    EXPECT_EQ(list.FilteredIndex(3), 2);
    // Brush 2 is hidden by the filter but still gets position 1, not 0. Number 4, past the last
    // brush, gives 0.
    EXPECT_EQ(list.FilteredIndex(2), 1);
    EXPECT_EQ(list.FilteredIndex(4), 0);
    list.SetFilter(3);   // no such category: unchanged
    EXPECT_EQ(list.Filter, 2);
    list.SetFilter(0);
    EXPECT_EQ(list.FilteredCount(), 3);
    EXPECT_EQ(list.GlobalIndex(2), 2);
    EXPECT_EQ(list.FilteredIndex(3), 3);
}

TEST(Brushes, DeleteCategoryMovesOrDeletesItsBrushesAndRenumbersTheRest)
{
    for (bool deleteBrushes : {false, true}) {
        TBrushList list;
        // A becomes category 1 and B category 2, so the brushes start as 1, 2, 1, 2, 0.
        AddBrushes(list, {"A", "B", "A", "B", "all brushes"});
        list.DeleteCategory(0, deleteBrushes);   // "all brushes" stays
        list.DeleteCategory(3, deleteBrushes);
        ASSERT_EQ(list.Categories->Count(), 3);
        list.DeleteCategory(1, deleteBrushes);
        ASSERT_EQ(list.Categories->Count(), 2);
        EXPECT_EQ(list.GetCategoryName(1), "B");
        EXPECT_EQ(list.CategoryBrushCount(1), 2);
        // With deletion, brushes 1 and 3 vanish; without it, they drop to category 0. Either way B
        // moves from 2 to 1, and its brushes must follow.
        if (deleteBrushes)
            EXPECT_EQ(CategoriesOfBrushes(list), (std::vector<int>{1, 1, 0}));
        else
            EXPECT_EQ(CategoriesOfBrushes(list), (std::vector<int>{0, 1, 0, 1, 0}));
    }
}

TEST(Brushes, SwapCategoriesTakesBrushesCountsAndFilterAlong)
{
    TBrushList list;
    AddBrushes(list, {"A", "B", "B"});
    list.SetFilter(1);
    list.SwapCategories(1, 2);
    // The filter stays with A, which is now category 2, so the same single brush remains visible.
    EXPECT_EQ(list.Filter, 2);
    EXPECT_EQ(list.GetCategoryName(1), "B");
    EXPECT_EQ(list.CategoryBrushCount(1), 2);
    EXPECT_EQ(CategoriesOfBrushes(list), (std::vector<int>{2, 1, 1}));
    EXPECT_EQ(list.FilteredCount(), 1);
    EXPECT_THROW(list.SwapCategories(1, 3), EListError);
}

TEST(Brushes, OnlyCategoriesThatFitAByteGetBrushes)
{
    TBrushList list;
    for (int c = 1; c <= 255; ++c)
        list.AddBrush("c" + std::to_string(c), 1, 1, Tiles({1}), nullptr);
    EXPECT_EQ(list.GetBrush(255)->Category, 255);
    // Categories 0 to 255 are taken. A further name would need index 256, which a byte cannot
    // hold, so none is created and the brush lands in category 0.
    list.AddBrush("one too many", 1, 1, Tiles({1}), nullptr);
    EXPECT_EQ(list.Categories->Count(), 256);
    EXPECT_EQ(list.GetBrush(256)->Category, 0);
}

TEST(Brushes, PreviewsAreDeletedByTheirOwner)
{
    // Declared outside the list's scope because the list's destructor still calls it.
    CountingOwner owner;
    {
        TBrushList list;
        list.PreviewOwner = &owner;
        list.AddBrush("", 1, 1, Tiles({1}), new TGLBitmap{1});
        list.AddBrush("", 1, 1, Tiles({1}), new TGLBitmap{2});
        list.AddBrush("", 1, 1, Tiles({1}), nullptr);
        EXPECT_EQ(list.GetPreview(2)->Id, 2);
        EXPECT_EQ(list.GetPreview(3), nullptr);
        EXPECT_EQ(list.GetPreview(4), nullptr);
        list.SetPreview(1, new TGLBitmap{3});
        EXPECT_EQ(owner.Deleted, (std::vector<int>{1}));
        // Lives on the stack, so the list must neither keep nor delete it; an id 9 in the log
        // would show that it did.
        TGLBitmap refused{9};
        list.SetPreview(4, &refused);   // no brush 4: refused, still the caller's
        list.Delete(1);
        EXPECT_EQ(owner.Deleted, (std::vector<int>{1, 3}));
        EXPECT_EQ(list.GetPreview(1)->Id, 2);
        // Brush 2 is now the former brush 3, which had no preview, so nothing is deleted here.
        // Previews 2 and 4 go when the list is destroyed.
        list.SetPreview(2, new TGLBitmap{4});
    }
    EXPECT_EQ(owner.Deleted, (std::vector<int>{1, 3, 2, 4}));
}

TEST(BrushChunk, OneSmallBrushIs29Bytes)
{
    TBrushList list;
    list.AddBrush(AllBrushesName, 2, 1, Tiles({0x0102, 0x0304}), nullptr);
    // Sizes add up as 4 for the category count, 12 for the name and its 0 byte, 4 for the brush
    // count, 5 for the brush header and 4 for two tiles: 29.
    std::vector<uint8_t> expected;
    Put32(expected, 1);
    for (char ch : std::string("all brushes"))
        Put8(expected, uint8_t(ch));
    Put8(expected, 0);
    Put32(expected, 1);
    Put16(expected, 1), Put8(expected, 0), Put8(expected, 2), Put8(expected, 1);
    Put16(expected, 0x0102), Put16(expected, 0x0304);
    EXPECT_EQ(SaveBytes(list), expected);
    EXPECT_EQ(expected.size(), 29u);
}

TEST(BrushChunk, ReadBackIdenticallyReplacingWhatWasThere)
{
    TBrushList list;
    AddBrushes(list, {"A", "all brushes", "B", "A"});
    list.AddBrush("B", 3, 2, Tiles({1, 2, 3, 4, 5, 65535}), nullptr);
    list.SetCategoryName(2, "");   // an empty name is a single 0 byte
    std::vector<uint8_t> bytes = SaveBytes(list);

    TBrushList back;
    // Leaves five categories and four brushes, more categories and fewer brushes than the chunk
    // holds, so leftovers would show in the counts below.
    AddBrushes(back, {"x", "y", "z", "w"});
    back.SetFilter(3);
    TestFile file(bytes);
    back.Load(file.F);
    EXPECT_EQ(back.Categories->Count(), 3);
    EXPECT_EQ(back.Filter, 3);   // the reader's caller resets it
    EXPECT_EQ(CategoriesOfBrushes(back), CategoriesOfBrushes(list));
    EXPECT_EQ(back.CategoryBrushCount(1), 2);
    EXPECT_EQ(back.CategoryBrushCount(2), 2);
    EXPECT_EQ(back.GetPreview(5), nullptr);
    // Loaded brushes have no previews, but each still has its slot, which keeps the two lists
    // parallel.
    EXPECT_EQ(back.Previews->Count(), 5);
    EXPECT_EQ(back.GetBrush(5)->Tiles[5], 65535);
    EXPECT_EQ(SaveBytes(back), bytes);
}

TEST(BrushChunk, OverlongCategoryNameIsCutToWhatTheReaderAccepts)
{
    TBrushList list;
    list.AddBrush("a category name far too long", 1, 1, Tiles({1}), nullptr);
    TestFile file(SaveBytes(list));
    TBrushList back;
    back.Load(file.F);
    // The first 17 characters survive.
    EXPECT_EQ(back.GetCategoryName(1), "a category name f");
    EXPECT_EQ(back.CategoryBrushCount(1), 1);
}

TEST(BrushChunk, DamagedChunksAreRefused)
{
    // Writes two names and one brush header whatever the counts claim, and as many tiles as asked,
    // so counts and sizes can contradict the bytes present.
    auto chunk = [](int32_t categories, int32_t brushes, uint8_t category, uint8_t w, uint8_t h, size_t tiles) {
        std::vector<uint8_t> v;
        Put32(v, uint32_t(categories));
        for (int c = 0; c < 2; ++c)
            Put8(v, 'a'), Put8(v, 0);
        Put32(v, uint32_t(brushes));
        Put16(v, 1), Put8(v, category), Put8(v, w), Put8(v, h);
        for (size_t t = 0; t < tiles; ++t)
            Put16(v, 7);
        return v;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"no categories", chunk(0, 0, 0, 1, 1, 1), "Cannot read category count!"},
        {"negative categories", chunk(-3, 0, 0, 1, 1, 1), "Cannot read category count!"},
        {"categories beyond the file", chunk(100000, 0, 0, 1, 1, 1), "Cannot read category count!"},
        {"brushes beyond the file", chunk(2, 2, 0, 1, 1, 1), "Cannot read brush data!"},
        {"brush larger than the file", chunk(2, 1, 0, 200, 200, 3), "Cannot read brush tiles!"},
        {"tiles cut short", chunk(2, 1, 0, 2, 2, 3), "Cannot read brush tiles!"},
        {"a brush 0 cells wide", chunk(2, 1, 0, 0, 3, 0), "Cannot read brush data!"},
        {"a brush 0 cells high", chunk(2, 1, 0, 3, 0, 0), "Cannot read brush data!"},
    };
    // A fresh list per case keeps a failed load from influencing the next.
    for (const Case& c : cases) {
        TestFile file(c.bytes);
        TBrushList list;
        EXPECT_EQ(ErrorOf<EReadError>([&] { list.Load(file.F); }), c.error) << c.what;
    }
    TestFile negative(chunk(2, -1, 0, 1, 1, 1));
    TBrushList list;
    EXPECT_EQ(ErrorOf<EListError>([&] { list.Load(negative.F); }), "List capacity out of bounds (-1)");
    // Two categories give indexes 0 and 1, so a brush in category 2 fails. The brush is not kept,
    // while the categories already read remain.
    TestFile outside(chunk(2, 1, 2, 1, 1, 1));
    EXPECT_EQ(ErrorOf<EListError>([&] { list.Load(outside.F); }), "List index out of bounds (2)");
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Categories->Count(), 2);
}

TEST(BrushChunk, AtMostTheCategoriesAOneByteIndexReaches)
{
    auto names = [](int n) {
        std::vector<uint8_t> v;
        Put32(v, uint32_t(n));
        // Equal names are fine here: the reader keeps each as its own category, unlike AddBrush,
        // which looks names up.
        for (int c = 0; c < n; ++c)
            Put8(v, 'a'), Put8(v, 0);
        Put32(v, 0);
        return v;
    };
    TestFile fits(names(256));
    TBrushList list;
    list.Load(fits.F);
    EXPECT_EQ(list.Categories->Count(), 256);
    TestFile tooMany(names(257));
    EXPECT_EQ(ErrorOf<EReadError>([&] { list.Load(tooMany.F); }), "Cannot read category count!");
}
