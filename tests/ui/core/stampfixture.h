// A small map with the global undo history installed and a tile-change step open, a tile sheet
// whose defaults the test sets, and the records the setters made, for the stamping and fill
// tests.
#pragma once

#include <memory>
#include <ostream>
#include <vector>

#include "drawstate.h"
#include "mapobject.h"
#include "stamping.h"
#include "tilecut.h"
#include "undolist.h"

// Tile records as (plane, x, y, old, new), comparable and printable.
struct TRec {
    int Plane, X, Y, Old, New;
    bool operator==(const TRec& o) const
    {
        return Plane == o.Plane && X == o.X && Y == o.Y && Old == o.Old && New == o.New;
    }
};

inline std::ostream& operator<<(std::ostream& os, const TRec& r)
{
    return os << "{" << r.Plane << ", " << r.X << "," << r.Y << ": " << r.Old << " -> " << r.New << "}";
}

// A tile sheet of Count tiles, every one with default block 0 and layer "not set", shaped like
// the tile list (the stamping reaches it through TTileListFacts, as the main window does); answers
// 0 outside 1..Count as the tile list does.
class TFakeTiles {
public:
    explicit TFakeTiles(int count) : Info(size_t(count), TTileInfo{0, LayerNotSet}) {}
    int Count() const { return int(Info.size()); }
    uint8_t GetDefaultBlock(int i) const { return Valid(i) ? Info[size_t(i - 1)].DefaultBlock : 0; }
    uint8_t GetDefaultLayer(int i) const { return Valid(i) ? Info[size_t(i - 1)].DefaultLayer : 0; }
    void SetDefaultLayer(int i, uint8_t v)
    {
        if (Valid(i))
            Info[size_t(i - 1)].DefaultLayer = v;
    }
    TTileInfo& operator[](int i) { return Info[size_t(i - 1)]; }

private:
    bool Valid(int i) const { return i >= 1 && i <= int(Info.size()); }
    std::vector<TTileInfo> Info;
};

struct StampFixture {
    static constexpr int TileCount = 10;

    StampFixture()
    {
        UndoList = &History;
        History.StartRecording(ukTileChange, 3);
    }
    ~StampFixture() { UndoList = nullptr; }
    StampFixture(const StampFixture&) = delete;
    StampFixture& operator=(const StampFixture&) = delete;

    // A new map of that size replaces the fixture's (the open step stays).
    void NewMap(int w, int h) { Map = std::make_unique<TMap>(uint16_t(w), uint16_t(h)); }

    TStampTarget Target()
    {
        TStampTarget t;
        t.Map = Map.get();
        t.DrawState = &State;
        t.Tiles = &Facts;
        t.CurrentLayer = Layer;
        t.SubEditMode = SubEdit;
        t.AutoLayer = Auto;
        return t;
    }

    std::vector<TRec> Records() const
    {
        std::vector<TRec> out;
        const auto* r = reinterpret_cast<const TUndoTileRecord*>(History.Records);
        for (uint32_t i = 0; i < History.RecordCount; ++i)
            out.push_back({r[i].Plane, r[i].X, r[i].Y, r[i].OldValue, r[i].NewValue});
        return out;
    }

    // Fills tile layer l from rows of text, one digit a cell ('.' = 0).
    void Draw(uint8_t l, const std::vector<const char*>& rows)
    {
        UndoList = nullptr;   // the picture is set up, not recorded
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; rows[y][x]; ++x)
                if (rows[y][x] != '.')
                    Map->SetTile(l, uint16_t(x), uint16_t(y), uint16_t(rows[y][x] - '0'));
        UndoList = &History;
    }

    // Makes a w x h brush of those tiles current in the given brush mode, hotspot in its middle.
    void UseBrush(uint8_t mode, int w, int h, std::vector<uint16_t> tiles)
    {
        Pattern = std::move(tiles);
        State.Mode = mode;
        State.Brush = 1;
        State.Width = uint8_t(w);
        State.Height = uint8_t(h);
        State.HotspotX = int8_t(w / 2);
        State.HotspotY = int8_t(h / 2);
        State.Pattern = Pattern.data();
    }

    TUndoList History;
    std::vector<uint16_t> Pattern;
    std::unique_ptr<TMap> Map = std::make_unique<TMap>(5, 4);
    TDrawState State;
    TFakeTiles Tiles{TileCount};
    TTileListFacts<TFakeTiles> Facts{&Tiles};
    uint8_t Layer = 0;
    uint8_t SubEdit = 0;
    bool Auto = false;
};
