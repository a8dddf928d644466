// The pointer list and the string list that the document's lists derive from, and the rectangle.
// Portable. Index and capacity errors raise EListError with the texts
// "List index out of bounds (%d)" and "List capacity out of bounds (%d)".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sysutils.h"

// A rectangle of cells or pixels; right and bottom lie outside it.
struct TRect {
    int32_t Left;
    int32_t Top;
    int32_t Right;
    int32_t Bottom;
    bool operator==(const TRect& o) const
    {
        return Left == o.Left && Top == o.Top && Right == o.Right && Bottom == o.Bottom;
    }
    bool operator!=(const TRect& o) const { return !(*this == o); }
};

inline TRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return TRect{left, top, right, bottom};
}

// An unowned list of pointers. Clear is virtual so that a derived list that owns its items can
// free them; in C++ the base destructor does not dispatch to the derived Clear, so every
// derived list that owns items has a destructor of its own that calls its own Clear.
class TList {
public:
    TList() = default;
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;
    virtual ~TList();

    int Count() const { return static_cast<int>(FItems.size()); }
    // The largest capacity a list accepts (as the original library: below 2^27 entries).
    static constexpr int32_t MaxListSize = 0x7FFFFFF;
    int Capacity() const { return static_cast<int>(FCapacity); }
    // Below Count or above MaxListSize raises "List capacity out of bounds (%d)".
    void SetCapacity(int32_t capacity);

    int Add(void* item);
    void Insert(int index, void* item);   // 0 <= index <= Count
    void Delete(int index);                // removes the entry; the item is not freed
    int Remove(void* item);                // index it had, or -1
    int IndexOf(void* item) const;         // -1 when absent
    void Exchange(int a, int b);
    void Move(int from, int to);
    void* First() const { return Get(0); }
    void* Last() const { return Get(Count() - 1); }
    void* Get(int index) const;            // index tested
    void Put(int index, void* item);       // index tested
    void* Items(int index) const { return Get(index); }
    virtual void Clear();

    // Raises EListError with the given format and value.
    [[noreturn]] static void Error(const char* fmt, int value);

protected:
    void CheckIndex(int index) const;

private:
    std::vector<void*> FItems;
    int32_t FCapacity = 0;
};

// An unsorted list of strings, each with an object slot that holds a pointer or an integer.
class TStringList {
public:
    TStringList() = default;
    TStringList(const TStringList&) = delete;
    TStringList& operator=(const TStringList&) = delete;
    virtual ~TStringList() = default;

    int Count() const { return static_cast<int>(FItems.size()); }
    int Add(const std::string& s);
    int AddObject(const std::string& s, void* object);
    int AddObject(const std::string& s, intptr_t value) { return AddObject(s, reinterpret_cast<void*>(value)); }
    void Insert(int index, const std::string& s);
    void InsertObject(int index, const std::string& s, void* object);
    void Delete(int index);
    void Exchange(int a, int b);          // string and object move together
    int IndexOf(const std::string& s) const;   // without regard to case, -1 when absent
    virtual void Clear();

    const std::string& Strings(int index) const;
    void SetString(int index, const std::string& s);   // keeps the object
    void* Objects(int index) const;
    void SetObject(int index, void* object);
    intptr_t ObjectInt(int index) const { return reinterpret_cast<intptr_t>(Objects(index)); }
    void SetObjectInt(int index, intptr_t value) { SetObject(index, reinterpret_cast<void*>(value)); }
    // All strings joined by CR LF, each line ended by it.
    std::string Text() const;

protected:
    void CheckIndex(int index) const;

private:
    struct Item {
        std::string S;
        void* Object;
    };
    std::vector<Item> FItems;
};
