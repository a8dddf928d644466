// Action groups: named sequences of actions that the level runs when a placed action fires
// (places and action changes name a group by its index from 0). TActionGroupList holds the
// project's groups and reads and writes the action-group chunk of the project and map files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "classes.h"
#include "tilechangelist.h"

typedef uint8_t TActionKind;
enum : TActionKind {
    akChangeTiles = 0,    // "Change tiles": Changes holds tile changes
    akChangeActions = 1,  // "Change actions": Changes holds action changes
    akPressButton = 2,    // "Press button/switch"
    akDoorway = 3,        // "Doorway": the entrance and exit cells
    akWait = 4,           // "Wait": Ticks
    akCompleteLevel = 5,  // "Complete level"
};
constexpr int ActionKindCount = 6;
extern const char* const ActionKindCaptions[ActionKindCount];

// One action. Only the payload of its kind has meaning.
struct TActionNode {
    TActionKind Kind;
    TActionNode* Prev;
    TActionNode* Succ;
    TTileChangeList* Changes;        // kinds 0 and 1; owned
    uint16_t EnterX1, EnterX2, EnterY;   // kind 3: cells EnterX1..EnterX2 on row EnterY
    uint16_t LeaveX1, LeaveX2, LeaveY;   // and LeaveX1..LeaveX2 on row LeaveY
    uint16_t Ticks;                  // kind 4
};

// A doubly linked list of actions, numbered from 0; owns its nodes.
class TActionGroup {
public:
    TActionGroup() = default;
    TActionGroup(const TActionGroup&) = delete;
    TActionGroup& operator=(const TActionGroup&) = delete;
    ~TActionGroup();

    void Clear();
    // Appends a node of that kind with its defaults: an empty change list (kinds 0, 1), the
    // doorway 0, 1, 0, 0, 1, 1 (kind 3), 52 ticks (kind 4); returns it.
    TActionNode* AddAction(TActionKind kind);
    void DeleteAction(int i);              // nothing when i is not an index
    TActionNode* GetAction(int i) const;   // null outside 0..Count - 1
    // Appends an empty string per action with the node as its object until the list holds
    // Count items (the action editor's list box draws them itself).
    void FillList(TStringList* strings) const;

    // Writes the action count and the actions. A node of a kind above 5 has its kind byte
    // written and then raises Exception "Cannot save unknown action type!"; a refused write
    // raises EWriteError.
    void Save(FILE* f) const;
    // Replaces the actions with those read. Raises EReadError "Cannot read action group!" for a
    // short read or an action count beyond the file, "Cannot read unknown action type!" for a
    // kind above 5 (whose payload could not be told from the next action), and the change
    // list's read errors. The actions read before an error stay.
    void Load(FILE* f);

    TActionNode* First = nullptr;
    TActionNode* Last = nullptr;
    int32_t Count = 0;
};

// The project's action groups: a string list whose strings are the names and whose objects
// are the groups (owned). Names are limited and kept distinct by the action editor.
class TActionGroupList : public TStringList {
public:
    TActionGroupList() = default;
    ~TActionGroupList() override;

    void ClearGroups();
    TActionGroup* GetGroup(int i) const;   // the string list's index error outside
    int AddGroup(const std::string& name); // a new empty group; returns its index
    void DeleteGroup(int i);               // later groups move down by one number

    // Writes the action-group chunk (the group errors of TActionGroup::Save). A name is written
    // with at most the 17 characters that the reader accepts, so what is saved loads again.
    void Save(FILE* f) const;
    // Replaces all groups with those of an action-group chunk. Raises EReadError "Cannot read
    // action group!" for a short read or a group count beyond the file, the string reader's
    // errors for a name, and the group errors of TActionGroup::Load. The groups read before an
    // error stay.
    void Load(FILE* f);
};
