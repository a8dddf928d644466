// The project's brushes: rectangular stamps of map tile values, numbered from 1, each with a
// preview image, sorted into named categories of which the first, "all brushes", always exists
// and stands for no category of its own. The brush palette shows all brushes or those of one
// category (the filter). The list reads and writes the brush chunk of the project file.
//
// The previews are textures of the brush palette's own drawing context. This unit keeps them
// by pointer only; whoever makes them sets PreviewOwner, which deletes them in that context
// (the graphics half, gl/brushpreviews, provides one over a drawing surface).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "classes.h"

class TGLBitmap;

struct TBrushItem {
    uint8_t Width;       // in map cells
    uint8_t Height;
    uint16_t* Tiles;     // Width x Height map values, row by row from the top-left; owned
    uint16_t Number;     // the list's count + 1 when it was added; stored, not otherwise used
    uint8_t Category;    // index into Categories; 0 = "all brushes"
};

// Deletes preview images in the context that owns them.
class TBrushPreviewOwner {
public:
    virtual ~TBrushPreviewOwner() = default;
    virtual void DeletePreview(TGLBitmap* preview) = 0;
};

class TBrushList : public TList {
public:
    // The categories a brush's one-byte Category can name: "all brushes" and 255 more.
    static constexpr int MaxCategories = 256;

    TBrushList();
    ~TBrushList() override;

    // Deletes every brush with its preview; categories and Filter stay.
    void Clear() override;

    TBrushItem* GetBrush(int i) const;   // null outside 1..Count
    // Adds a brush to the category named categoryName (compared without regard to case; a new
    // name makes a new category) and returns its 0-based index. The list takes tiles and
    // preview. Only categories 0..255 fit the one-byte Category: when the name would need a
    // category beyond those, the brush goes to "all brushes" and no category is made.
    int AddBrush(const std::string& categoryName, uint8_t width, uint8_t height, uint16_t* tiles,
                 TGLBitmap* preview);
    // Deletes brush i with its tiles and preview; nothing outside 1..Count.
    void Delete(int i);
    TGLBitmap* GetPreview(int i) const;  // null outside 1..the preview count
    // Puts preview in place of brush i's and deletes the old one; nothing outside 1..Count.
    void SetPreview(int i, TGLBitmap* preview);

    void SetFilter(int c);               // ignored outside 0..category count - 1
    int FilteredCount() const;           // brushes the palette shows
    int GlobalIndex(int n) const;        // brush number at palette position n, 0 when none
    int FilteredIndex(int i) const;      // palette position of brush i
    // Moves brush i to category c; nothing outside 1..Count. An invalid c raises the string
    // list's index error and changes nothing.
    void SetCategory(int i, int c);
    // Removes category c (1..count - 1), deleting its brushes or moving them to category 0.
    void DeleteCategory(int c, bool deleteBrushes);
    // Exchanges categories a and b with their brushes; the filter follows. Raises the string
    // list's index error for an invalid index.
    void SwapCategories(int a, int b);
    std::string GetCategoryName(int c) const;   // "" outside the categories
    void SetCategoryName(int c, const std::string& name);
    int CategoryBrushCount(int c) const;        // 0 for category 0 and outside

    // Writes the brush chunk. Raises EWriteError ("Cannot write category count!", "Cannot
    // write category name!", "Cannot write brush count!", "Cannot write brush data!", "Cannot
    // write brush tiles!"). A category name is written with at most the 17 characters that the
    // reader accepts, so that what is saved always loads again.
    void Save(FILE* f) const;
    // Replaces brushes and categories with those of a brush chunk; previews are left null and
    // Filter is not changed. Raises EReadError "Cannot read category count!" (also for a count
    // below 1, which would lose "all brushes", above the 256 a brush's one-byte category can
    // reach, or beyond the file), the string reader's errors
    // for a name, "Cannot read brush count!", "Cannot read brush data!" (also for a count
    // beyond the file and for a brush 0 cells wide or high), "Cannot read brush tiles!" (also for a brush larger than the rest of
    // the file); the list's capacity error for a negative brush count; the string list's index
    // error for a category index outside the categories. What was read so far stays.
    void Load(FILE* f);

    int32_t Filter = 0;
    TStringList* Categories;             // names; the object slot holds the brush count
    TList* Previews;                     // TGLBitmap*, entry i - 1 of brush i; null until set
    TBrushPreviewOwner* PreviewOwner = nullptr;

private:
    void CountIn(int c, int delta);
    void DeletePreviewImage(TGLBitmap* preview);
};

// The name of category 0.
extern const char* const AllBrushesName;
