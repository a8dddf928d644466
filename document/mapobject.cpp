#include "mapobject.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <unordered_set>

#include "undolist.h"

namespace {

template <class T>
T* NewPlane(uint16_t width, uint16_t height)
{
    return new T[size_t(width) * height]();
}

void RecordTile(uint8_t plane, uint16_t x, uint16_t y, uint16_t oldValue, uint16_t newValue)
{
    if (UndoList)
        UndoList->AddTileChange(plane, x, y, oldValue, newValue);
}

// Copies the cells that lie in both maps: new (x, y) takes old (x + dx, y + dy).
template <class T>
T* ResizedPlane(const T* old, int w, int h, int nw, int nh, int dx, int dy)
{
    T* plane = new T[size_t(nw) * nh]();
    const int x0 = std::max(0, -dx), x1 = std::min(nw, w - dx);
    const int y0 = std::max(0, -dy), y1 = std::min(nh, h - dy);
    if (x1 > x0)
        for (int y = y0; y < y1; ++y)
            std::memcpy(plane + size_t(y) * nw + x0, old + size_t(y + dy) * w + (x0 + dx),
                        size_t(x1 - x0) * sizeof(T));
    return plane;
}

}  // namespace

TMap::TMap(uint16_t width, uint16_t height)
    : Width(width), Height(height), Blocks(nullptr), Items(nullptr), Places(nullptr)
{
    for (auto& layer : Layers)
        layer = NewPlane<uint16_t>(width, height);
    Blocks = NewPlane<uint8_t>(width, height);
    Items = NewPlane<uint16_t>(width, height);
    Places = new TActionPlaceList();
}

TMap::~TMap()
{
    try {
        ApplyChangeList(nullptr);
    } catch (const Exception&) {
        // An undo step of another kind is open, so the restoring writes cannot be recorded;
        // the map goes all the same, and a destructor must not raise.
    }
    for (auto& layer : Layers)
        delete[] layer;
    delete[] Blocks;
    delete[] Items;
    delete Places;
}

uint16_t TMap::GetTile(uint8_t layer, uint16_t x, uint16_t y) const
{
    if (layer > 2 || !Inside(x, y))
        return 0;
    return Layers[layer][Index(x, y)];
}

uint8_t TMap::GetBlock(uint16_t x, uint16_t y) const
{
    return Inside(x, y) ? Blocks[Index(x, y)] : 0;
}

uint16_t TMap::GetItem(uint16_t x, uint16_t y) const
{
    return Inside(x, y) ? Items[Index(x, y)] : 0;
}

void TMap::SetTile(uint8_t layer, uint16_t x, uint16_t y, uint16_t value)
{
    if (layer > 2 || !Inside(x, y))
        return;
    SetPreviewedCell(layer, x, y, value);
}

void TMap::SetBlock(uint16_t x, uint16_t y, uint16_t value)
{
    if (!Inside(x, y))
        return;
    SetPreviewedCell(3, x, y, value);
}

void TMap::SetPreviewedCell(uint8_t layer, uint16_t x, uint16_t y, uint16_t v)
{
    const size_t i = Index(x, y);
    uint16_t old = layer == 3 ? Blocks[i] : Layers[layer][i];
    auto store = [&](uint16_t value) {
        if (layer == 3)
            Blocks[i] = static_cast<uint8_t>(value);
        else
            Layers[layer][i] = value;
    };
    // Only a backup of tiles follows tile writes; during a preview of actions the tiles are
    // edited as without a preview.
    if (!Preview || !Preview->HoldsTiles) {
        if (v == old)
            return;
        RecordTile(layer, x, y, old, v);
        store(v);
        return;
    }
    const int e = Preview->IndexOfTile(layer, x, y);
    bool restored = false;
    if (e >= 0) {
        if (v == 0) {
            v = Preview->GetTile(e)->Tile;
            Preview->DeleteItem(e);
            restored = true;
        }
        if (old == 0)
            old = ChangedEmpty;
    } else {
        Preview->AddTile(layer, x, y, old);
        old = 0;
        if (v == 0)
            v = ChangedEmpty;
    }
    RecordTile(layer, x, y, old, v);
    // A restored cell gets its saved value as it was, a tile 0xFFFF read from a file included:
    // only a value that the caller passes means an empty cell that still counts as changed.
    store(v == ChangedEmpty && !restored ? 0 : v);
}

void TMap::SetItem(uint16_t x, uint16_t y, uint16_t value)
{
    if (!Inside(x, y))
        return;
    uint16_t& cell = Items[Index(x, y)];
    if (cell == value)
        return;
    RecordTile(4, x, y, cell, value);
    cell = value;
}

TActionPlace* TMap::FindActionPlace(uint16_t x, uint16_t y) const
{
    for (int i = 0; i < Places->Count(); ++i) {
        TActionPlace* p = Places->Get(i);
        if (p->CellX == x && p->CellY == y)
            return p;
    }
    return nullptr;
}

void TMap::SetActionPlace(uint16_t x, uint16_t y, uint16_t a, uint16_t g)
{
    TActionPlace* p = FindActionPlace(x, y);
    uint16_t oa = p ? p->Activation : 0;
    uint16_t og = p ? p->Group : 0;
    // Set when the cell goes back to a saved place of activation 0: a is then 0, and the place
    // stays (activation 0 otherwise deletes it).
    bool keepPlace = false;
    // Only a backup of actions follows place writes.
    if (!Preview || Preview->HoldsTiles) {
        if (a == 0 && !p)
            return;
    } else {
        const int e = Preview->IndexOfAction(x, y);
        if (e >= 0) {
            if (a == 0) {
                a = Preview->GetAction(e)->Activation;
                g = Preview->GetAction(e)->Group;
                keepPlace = SavedZeroPlaces.erase(CellKey(x, y)) > 0;
                Preview->DeleteItem(e);
            }
            if (oa == 0)
                oa = ChangedEmpty;
        } else {
            Preview->AddAction(x, y, static_cast<TActivation>(oa), og);
            if (p && oa == 0)
                SavedZeroPlaces.insert(CellKey(x, y));
            oa = 0;
            if (a == 0)
                a = ChangedEmpty;
        }
    }
    const TActivation stored = static_cast<TActivation>(a == ChangedEmpty ? 0 : a);
    if (!p) {
        if (a == 0 && !keepPlace)
            return;
        if (UndoList)
            UndoList->AddPlaceChange(x, y, 0, 0, a, g);
        Places->Add(x, y, stored, g);
        return;
    }
    if (UndoList)
        UndoList->AddPlaceChange(x, y, oa, og, a, g);
    if (a == 0 && !keepPlace) {
        for (int i = 0; i < Places->Count(); ++i)
            if (Places->Get(i) == p) {
                Places->Delete(i);
                break;
            }
    } else {
        p->Activation = stored;
        p->Group = g;
    }
}

void TMap::Resize(int newWidth, int newHeight, int* dx, int* dy, int anchor)
{
    if (newWidth == Width && newHeight == Height)
        return;
    if (newWidth < 1 || newWidth > 65535 || newHeight < 1 || newHeight > 65535)
        throw ERangeError("Range check error");
    int ox, oy;
    if (anchor == 0 || anchor == 3 || anchor == 6)
        ox = 0;
    else if (anchor == 2 || anchor == 5 || anchor == 8)
        ox = Width - newWidth;
    else
        ox = (Width - newWidth) / 2;
    if (anchor >= 0 && anchor <= 2)
        oy = 0;
    else if (anchor >= 6 && anchor <= 8)
        oy = Height - newHeight;
    else
        oy = (Height - newHeight) / 2;
    for (auto& layer : Layers) {
        uint16_t* plane = ResizedPlane(layer, Width, Height, newWidth, newHeight, ox, oy);
        delete[] layer;
        layer = plane;
    }
    uint8_t* blocks = ResizedPlane(Blocks, Width, Height, newWidth, newHeight, ox, oy);
    delete[] Blocks;
    Blocks = blocks;
    uint16_t* items = ResizedPlane(Items, Width, Height, newWidth, newHeight, ox, oy);
    delete[] Items;
    Items = items;
    const size_t cells = size_t(Width) * Height;
    for (std::vector<uint16_t>* record : {&ImportedItems, &ImportedInfo}) {
        if (record->size() != cells) {
            record->clear();
            continue;
        }
        // New cells hold 0, which the import stores for game value 0.
        std::unique_ptr<uint16_t[]> moved(ResizedPlane(record->data(), Width, Height, newWidth, newHeight, ox, oy));
        record->assign(moved.get(), moved.get() + size_t(newWidth) * newHeight);
    }
    Width = static_cast<uint16_t>(newWidth);
    Height = static_cast<uint16_t>(newHeight);
    *dx = ox;
    *dy = oy;
}

void TMap::Clear()
{
    const size_t cells = size_t(Width) * Height;
    for (auto& layer : Layers)
        std::fill(layer, layer + cells, uint16_t(0));
    std::fill(Blocks, Blocks + cells, uint8_t(0));
    std::fill(Items, Items + cells, uint16_t(0));
    ImportedItems.clear();
    ImportedInfo.clear();
    Places->Clear();
    ApplyChangeList(nullptr);
}

void TMap::ApplyChangeList(TTileChangeList* list)
{
    if (!Preview && !list)
        return;
    // Taken out first, so that the writes below take the setters' way without a preview.
    // Owned here until freed, also when a write raises (an undo step of another kind is open).
    std::unique_ptr<TTileChangeList> b(Preview);
    Preview = nullptr;
    std::set<uint32_t> zeroPlaces;
    zeroPlaces.swap(SavedZeroPlaces);
    if (b) {
        for (int i = 0; i < b->Count(); ++i) {
            if (b->HoldsTiles) {
                const TTileChange* t = b->GetTile(i);
                if (t->Layer == 3)
                    SetBlock(t->CellX, t->CellY, t->Tile);
                else
                    SetTile(t->Layer, t->CellX, t->CellY, t->Tile);
            } else {
                // A saved place of activation 0 is written as 0xFFFF, which keeps a place of
                // activation 0 on the cell; a saved 0 of a cell that had no place removes the
                // place that the preview put there.
                const TActionPlace* a = b->GetAction(i);
                const bool zeroPlace = a->Activation == 0 && zeroPlaces.count(CellKey(a->CellX, a->CellY));
                SetActionPlace(a->CellX, a->CellY, zeroPlace ? ChangedEmpty : a->Activation, a->Group);
            }
        }
        b.reset();
    }
    if (!list)
        return;
    zeroPlaces.clear();
    auto backup = std::make_unique<TTileChangeList>(list->HoldsTiles);
    // A list read from a damaged file may name a cell twice: the backup keeps the first saved
    // value only (one record per cell), so that ending the preview restores the value from
    // before it.
    std::unordered_set<uint64_t> saved;
    auto firstTime = [&](uint8_t layer, uint16_t x, uint16_t y) {
        return saved.insert(uint64_t(layer) << 32 | uint32_t(x) << 16 | y).second;
    };
    for (int i = 0; i < list->Count(); ++i) {
        if (list->HoldsTiles) {
            const TTileChange* r = list->GetTile(i);
            const bool first = firstTime(r->Layer, r->CellX, r->CellY);
            if (r->Layer == 3) {
                if (first)
                    backup->AddTile(3, r->CellX, r->CellY, GetBlock(r->CellX, r->CellY));
                SetBlock(r->CellX, r->CellY, r->Tile);
            } else {
                if (first)
                    backup->AddTile(r->Layer, r->CellX, r->CellY, GetTile(r->Layer, r->CellX, r->CellY));
                SetTile(r->Layer, r->CellX, r->CellY, r->Tile);
            }
        } else {
            const TActionPlace* r = list->GetAction(i);
            const bool first = firstTime(0, r->CellX, r->CellY);
            if (TActionPlace* p = FindActionPlace(r->CellX, r->CellY)) {
                if (first) {
                    backup->AddAction(r->CellX, r->CellY, p->Activation, p->Group);
                    if (p->Activation == 0)
                        zeroPlaces.insert(CellKey(r->CellX, r->CellY));
                }
                p->Activation = r->Activation;
                p->Group = r->Group;
            } else {
                if (first)
                    backup->AddAction(r->CellX, r->CellY, 0, 0);
                Places->Add(r->CellX, r->CellY, r->Activation, r->Group);
            }
        }
    }
    Preview = backup.release();
    SavedZeroPlaces.swap(zeroPlaces);
}

bool TMap::IsPreviewed(uint16_t x, uint16_t y) const
{
    if (!Preview)
        return false;
    for (int i = 0; i < Preview->Count(); ++i) {
        if (Preview->HoldsTiles) {
            const TTileChange* t = Preview->GetTile(i);
            if (t->Layer <= 3 && t->CellX == x && t->CellY == y)
                return true;
        } else {
            const TActionPlace* a = Preview->GetAction(i);
            if (a->CellX == x && a->CellY == y)
                return true;
        }
    }
    return false;
}
