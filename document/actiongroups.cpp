/*
 * Keeps each group's actions as a doubly linked chain and moves the groups between memory and a
 * binary stream. The group list owns its groups through the string list's object slots, and each
 * group owns its nodes along with their change lists. Loading builds nodes with AddAction and then
 * overwrites the defaults with the stored payload, so Save and Load must agree on field order and
 * width for every kind. First, Last and Count change together in each edit, since GetAction checks
 * its index against Count before it walks the chain.
 */
#include "actiongroups.h"

#include "listchunk.h"
#include "mapglobals.h"

// Indexed by action kind, so the order must follow the ak constants.
const char* const ActionKindCaptions[ActionKindCount] = {
    "Change tiles", "Change actions", "Press button/switch", "Doorway", "Wait", "Complete level",
};

namespace {

const char* const ReadError = "Cannot read action group!";
const char* const WriteError = "Cannot write action group!";
// Group names are read with a limit of 16, which accepts 17 characters.
constexpr int NameLimit = 16;
constexpr size_t StoredNameChars = NameLimit + 1;

// Kinds without a change list leave Changes null, and deleting null does nothing.
void FreeNode(TActionNode* n)
{
    delete n->Changes;
    delete n;
}

}  // namespace

TActionGroup::~TActionGroup()
{
    Clear();
}

void TActionGroup::Clear()
{
    TActionNode* n = First;
    while (n) {
        // Succ has to be read before the node is freed.
        TActionNode* next = n->Succ;
        FreeNode(n);
        n = next;
    }
    First = Last = nullptr;
    Count = 0;
}

TActionNode* TActionGroup::AddAction(TActionKind kind)
{
    // Prev takes the old tail here, before Last moves on to the new node.
    TActionNode* n = new TActionNode{kind, Last, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0};
    switch (kind) {
    case akChangeTiles:
        n->Changes = new TTileChangeList(true);
        break;
    case akChangeActions:
        n->Changes = new TTileChangeList(false);
        break;
    case akDoorway:
        n->EnterX2 = 1;
        n->LeaveX2 = 1;
        n->LeaveY = 1;
        break;
    case akWait:
        n->Ticks = 52;
        break;
    default:
        break;
    }
    if (Last)
        Last->Succ = n;
    else
        First = n;
    Last = n;
    ++Count;
    return n;
}

void TActionGroup::DeleteAction(int i)
{
    TActionNode* n = GetAction(i);
    if (!n)
        return;
    // A node without a neighbour on one side is an end of the chain, so First or Last moves
    // instead; deleting the only node sets both to null.
    if (n->Prev)
        n->Prev->Succ = n->Succ;
    else
        First = n->Succ;
    if (n->Succ)
        n->Succ->Prev = n->Prev;
    else
        Last = n->Prev;
    FreeNode(n);
    --Count;
}

TActionNode* TActionGroup::GetAction(int i) const
{
    if (i < 0 || i >= Count)
        return nullptr;
    TActionNode* n = First;
    for (int k = 0; k < i && n; ++k)
        n = n->Succ;
    return n;
}

void TActionGroup::FillList(TStringList* strings) const
{
    TActionNode* n = First;
    // Strings already in the list count towards the limit: with 2 present and 5 actions, only the
    // first 3 nodes are added.
    while (strings->Count() < Count && n) {
        strings->AddObject("", n);
        n = n->Succ;
    }
}

void TActionGroup::Save(FILE* f) const
{
    WriteAs(WriteError, [&] { WriteU32(f, static_cast<uint32_t>(Count)); });
    for (TActionNode* n = First; n; n = n->Succ) {
        WriteAs(WriteError, [&] { WriteU8(f, n->Kind); });
        switch (n->Kind) {
        case akChangeTiles:
        case akChangeActions:
            WriteAs(WriteError, [&] { n->Changes->Save(f); });
            break;
        case akDoorway:
            WriteAs(WriteError, [&] {
                // Six 16-bit values, in the order in which Load reads them back.
                for (uint16_t v : {n->EnterX1, n->EnterX2, n->EnterY, n->LeaveX1, n->LeaveX2, n->LeaveY})
                    WriteU16(f, v);
            });
            break;
        case akWait:
            WriteAs(WriteError, [&] { WriteU16(f, n->Ticks); });
            break;
        case akPressButton:
        case akCompleteLevel:
            break;
        default:
            throw Exception("Cannot save unknown action type!");
        }
    }
}

void TActionGroup::Load(FILE* f)
{
    Clear();
    uint32_t count = ReadAs(ReadError, [&] { return ReadU32(f); });
    // Checked before the loop, so a count of 1000 with 20 bytes left fails before any node is
    // made.
    CheckRoom(f, count, 1, ReadError);   // each action holds at least its kind byte
    for (uint32_t k = 0; k < count; ++k) {
        TActionKind kind = ReadAs(ReadError, [&] { return ReadU8(f); });
        // Tested before AddAction, so an unknown kind adds no node.
        if (kind >= ActionKindCount)
            throw EReadError("Cannot read unknown action type!");
        // The node joins the chain before its payload is read; if that read raises, the group
        // still owns the node and Clear frees it.
        TActionNode* n = AddAction(kind);
        switch (kind) {
        case akChangeTiles:
        case akChangeActions:
            n->Changes->Load(f, kind == akChangeTiles);
            break;
        case akDoorway:
            ReadAs(ReadError, [&] {
                n->EnterX1 = ReadU16(f);
                n->EnterX2 = ReadU16(f);
                n->EnterY = ReadU16(f);
                n->LeaveX1 = ReadU16(f);
                n->LeaveX2 = ReadU16(f);
                n->LeaveY = ReadU16(f);
            });
            break;
        case akWait:
            n->Ticks = ReadAs(ReadError, [&] { return ReadU16(f); });
            break;
        default:
            break;
        }
    }
}

TActionGroupList::~TActionGroupList()
{
    ClearGroups();
}

void TActionGroupList::ClearGroups()
{
    while (Count() > 0)
        DeleteGroup(0);
}

TActionGroup* TActionGroupList::GetGroup(int i) const
{
    return static_cast<TActionGroup*>(Objects(i));
}

int TActionGroupList::AddGroup(const std::string& name)
{
    return AddObject(name, new TActionGroup());
}

void TActionGroupList::DeleteGroup(int i)
{
    // The pointer is fetched first because after Delete the index names the next group or none.
    TActionGroup* g = GetGroup(i);
    Delete(i);
    delete g;
}

void TActionGroupList::Save(FILE* f) const
{
    WriteAs(WriteError, [&] { WriteU32(f, static_cast<uint32_t>(Count())); });
    for (int i = 0; i < Count(); ++i) {
        const std::string& name = Strings(i);
        // A name of 20 characters is stored as its first 17 and the 0 byte.
        size_t n = name.size() < StoredNameChars ? name.size() : StoredNameChars;
        WriteAs(WriteError, [&] {
            WriteBuffer(f, name.data(), n);
            WriteU8(f, 0);
        });
        GetGroup(i)->Save(f);
    }
}

void TActionGroupList::Load(FILE* f)
{
    ClearGroups();
    uint32_t count = ReadAs(ReadError, [&] { return ReadU32(f); });
    // The 5 is 1 byte for the terminator of an empty name plus 4 for the action count.
    CheckRoom(f, count, 5, ReadError);   // each group holds at least its 0 byte and count
    for (uint32_t k = 0; k < count; ++k) {
        std::string name = ReadString(f, NameLimit);
        // The group is in the list before its actions load, so an error part way leaves it owned
        // by the list.
        GetGroup(AddGroup(name))->Load(f);
    }
}
