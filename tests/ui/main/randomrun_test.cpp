// Random runs through the whole editor: a seeded generator picks, step after step, among what a
// user can do in the main window (map and palette presses with every button and modifier, the
// keyboard commands, every menu item enabled at that moment, the tool, mode and layer buttons,
// the brush panel's controls, window sizes), answers every dialog with random control changes
// and a random way out, and checks the editor's rules after every step: no exception reached the
// user, no undo step is left open, the palettes agree with the drawing state, the views hold the
// window's lists, the map's places and areas lie inside it, the heap is intact. A sub-edit ended
// by Cancel leaves the project's saved bytes as they were; at the end, undo and redo walk the
// whole history, Save As and Open give the same bytes, and closing asks to save exactly when the
// project is modified.
//
// RandomRun.CiSeeds runs a fixed set of seeds and checks that every menu item, dialog and
// sub-edit was reached. RandomRunSoak.Seeds runs only when TESMAR_RANDOMRUN_SEED is set
// (scripts/soak.sh): that seed and the ones after it, TESMAR_RANDOMRUN_STEPS steps each, for
// TESMAR_RANDOMRUN_SECONDS at most. A failing run prints its seed, the step and the steps that led
// there; the same seed and length replay it.
#include "mainfixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "actiongroups.h"
#include "actions.h"
#include "brushlist.h"
#include "button.h"
#include "checkbox.h"
#include "drawmodes.h"
#include "refresh.h"
#include "blocks.h"
#include "checkedheap.h"
#include "docking.h"
#include "../../levels/levelfixtures.h"
#include "projectio.h"
#include "tilechangelist.h"
#include "tilecut.h"
#include "tiles.h"
#include "undolist.h"

namespace {

std::string ExeFolder()
{
    const std::string exe = TESMAR_EXE;
    return exe.substr(0, exe.find_last_of("/\\") + 1);
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every cell, place and area of a map.
struct TMapShot {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Cells;
    std::vector<int32_t> Areas;
    bool operator==(const TMapShot& o) const
    {
        return Width == o.Width && Height == o.Height && Cells == o.Cells && Areas == o.Areas;
    }
    bool operator!=(const TMapShot& o) const { return !(*this == o); }
};

TMapShot Shot(const TMap* m, const TAreaList* areas)
{
    TMapShot s;
    if (!m)
        return s;
    s.Width = m->Width;
    s.Height = m->Height;
    for (uint16_t y = 0; y < m->Height; ++y)
        for (uint16_t x = 0; x < m->Width; ++x) {
            for (uint8_t l = 0; l < 3; ++l)
                s.Cells.push_back(m->GetTile(l, x, y));
            s.Cells.push_back(m->GetBlock(x, y));
            s.Cells.push_back(m->GetItem(x, y));
            const TActionPlace* p = m->FindActionPlace(x, y);
            s.Cells.push_back(p ? 1u + p->Activation * 65536u + p->Group : 0u);
        }
    for (int i = 0; areas && i < areas->Count(); ++i) {
        const TRect r = areas->Get(i);
        s.Areas.insert(s.Areas.end(), {r.Left, r.Top, r.Right, r.Bottom});
    }
    return s;
}

// What failed, where; thrown out of the run to its test.
struct TRunFailure {
    std::string What;
};

class TRandomRun;

// The dialog service of a run: each question gets a random answer among those its box offers;
// file dialogs get a fixture, a name in the run's folder, or Cancel.
class TRandomDialogs : public TDialogService {
public:
    explicit TRandomDialogs(TRandomRun& run) : Run(run) {}
    int MessageDialog(const std::string& text, const std::string& caption, unsigned flags) override;
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
    bool FileDialog(TFileDialogRequest& request) override;
    TRandomRun& Run;
};

class TRandomRun {
public:
    TRandomRun(uint32_t seed, int steps, const std::string& folder) : Seed(seed), Length(steps), Folder(folder), Rng(seed) {}

    uint32_t Seed;
    int Length;
    std::string Folder;   // the run's own folder, with its separator
    std::mt19937 Rng;
    int StepNo = 0;
    std::vector<std::string> Steps;
    std::string Current;  // the step being run, with what it did so far
    std::set<std::string> Reached;
    std::vector<std::string> Fixtures;   // project, map and level files to open
    std::vector<std::string>* Errors = nullptr;
    std::set<std::string> Messages;
    DWORD Clock = 100000;
    int ModalDepth = 0;
    bool Closed = false;
    bool Finishing = false;

    // Sub-edit bookkeeping.
    uint8_t SubEdit = 0;           // the sub-edit the last check saw
    std::string SubEditBefore;     // the project's bytes when it began
    TMapShot SubEditMapBefore;
    std::string PendingBytes;      // taken just before a command that may start a sub-edit
    std::string PendingBytesNoBrushes;
    int PendingBrushes = 0;
    TMapShot PendingMap;
    std::string SubEditBeforeNoBrushes;
    int SubEditBrushes = 0;
    std::vector<TTileInfo> PendingTileInfos, SubEditTileInfos;
    std::vector<TTileInfo> TileInfos() const
    {
        std::vector<TTileInfo> v;
        for (int i = 1; F() && F()->Tiles && i <= F()->Tiles->Count(); ++i)
            v.push_back(*F()->Tiles->Get(i));
        return v;
    }
    // Swaps the tile sheet's default blocks and layers with those of v (as long as the counts
    // agree).
    void SwapTileInfos(std::vector<TTileInfo>& v)
    {
        if (!F() || !F()->Tiles || int(v.size()) != F()->Tiles->Count())
            return;
        for (int i = 1; i <= F()->Tiles->Count(); ++i)
            std::swap(*F()->Tiles->Get(i), v[size_t(i - 1)]);
    }
    // History bookkeeping.
    TUndoList* History = nullptr;
    TMap* HistoryMap = nullptr;
    TMapShot HistoryStart;
    // Modifier keys held by the run (what the key-state provider answers).
    std::set<int> KeysDown;

    int Pick(int n) { return n <= 1 ? 0 : int(Rng() % unsigned(n)); }
    bool Chance(int percent) { return Pick(100) < percent; }
    template <class T>
    const T& OneOf(const std::vector<T>& v) { return v[size_t(Pick(int(v.size())))]; }

    // A soak writes every action as it is taken, so that a run that hangs shows where.
    bool Trace = false;
    void Note(const std::string& what)
    {
        if (!Current.empty())
            Current += "; ";
        Current += what;
        if (Trace) {
            std::fprintf(stderr, "    [%d] %s\n", StepNo, what.c_str());
            std::fflush(stderr);
        }
    }
    void Reach(const std::string& what) { Reached.insert(what); }

    // A broken rule ends the run, or, in a soak that goes on past failures, is reported once
    // per kind and the run goes on.
    bool GoOn = false;
    std::set<std::string> Reported;
    std::vector<std::string> Failures;
    void Fail(const std::string& what)
    {
        if (!GoOn)
            throw TRunFailure{Replay(what)};
        if (Reported.insert(what.substr(0, what.find(':'))).second) {
            Failures.push_back(Replay(what));
            std::fprintf(stderr, "%s", Failures.back().c_str());
            std::fflush(stderr);
        }
    }
    std::string Replay(const std::string& what) const
    {
        std::string s = "random run failed: seed " + std::to_string(Seed) + ", step " + std::to_string(StepNo) +
                        " of " + std::to_string(Length) + ": " + what + "\nsteps:\n";
        for (const std::string& step : Steps)
            s += "  " + step + "\n";
        s += "  " + std::to_string(StepNo) + ": " + Current + "   <- here\n";
        s += "replay: bash scripts/soak.sh 0 " + std::to_string(Seed) + " " + std::to_string(Length) + "\n";
        return s;
    }

    // --- The state of the window -------------------------------------------------------------
    TfrmMain* F() const { return frmMain; }

    // The bytes a save of the open project would write now; empty when there is none or the
    // save check refuses it.
    std::string ProjectBytes(bool withBrushes = true)
    {
        TfrmMain* f = F();
        if (!f || !f->Map || f->SubEditMode == seBrush || !f->Project)
            return std::string();
        if (!f->Project)
            return std::string();
        TProjectSource source = ProjectSourceOf(*f->Project);
        if (!withBrushes)
            source.Brushes = nullptr;
        const std::string path = Folder + "bytes.kdp";
        std::string message;
        std::string bytes;
        if (SaveProjectFile(path, source, message))
            bytes = ReadBytes(path);
        DeleteFileA(path.c_str());
        DeleteFileA((Folder + "bytes.~dp").c_str());
        return bytes;
    }

    void SetKeys()
    {
        std::set<int> down = KeysDown;
        SetKeyStateProvider([down](int vk) -> SHORT { return down.count(vk) ? SHORT(0x8000) : SHORT(0); });
    }

    // --- Input ---------------------------------------------------------------------------------
    void Pump() { Application->ProcessMessages(); }

    void PointerTo(TWinControl* c, int x, int y)
    {
        POINT screen{x, y};
        ClientToScreen(c->Handle(), &screen);
        RECT r;
        GetClientRect(c->Handle(), &r);
        const HWND h = (x >= 0 && y >= 0 && x < r.right && y < r.bottom) ? c->Handle() : GetParent(c->Handle());
        SetPointerProvider([screen] { return screen; }, [h](POINT) { return h; });
    }
    WPARAM MouseFlags(int extraButton = -1) const
    {
        WPARAM w = 0;
        if (KeysDown.count(VK_SHIFT))
            w |= MK_SHIFT;
        if (KeysDown.count(VK_CONTROL))
            w |= MK_CONTROL;
        if (KeysDown.count(VK_LBUTTON) || extraButton == 0)
            w |= MK_LBUTTON;
        if (KeysDown.count(VK_RBUTTON) || extraButton == 1)
            w |= MK_RBUTTON;
        if (KeysDown.count(VK_MBUTTON) || extraButton == 2)
            w |= MK_MBUTTON;
        return w;
    }
    static int ButtonKey(int b) { return b == 0 ? VK_LBUTTON : b == 1 ? VK_RBUTTON : VK_MBUTTON; }
    void MouseDown(TWinControl* c, int button, int x, int y, bool dbl = false)
    {
        static const UINT downs[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
        static const UINT dbls[3] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
        PointerTo(c, x, y);
        // A click into the main window activates it before the press arrives, so a dialog the
        // press opens deactivates it, as it does for the user. A press sent to it inactive (the
        // window lost activation to a step before) would miss that.
        const HWND top = GetAncestor(c->Handle(), GA_ROOT);
        if (F() && top == F()->Handle() && GetActiveWindow() != top && IsWindowEnabled(top)) {
            SetForegroundWindow(top);
            SetActiveWindow(top);
            Pump();
        }
        const WPARAM flags = MouseFlags(button);
        KeysDown.insert(ButtonKey(button));
        SetKeys();
        SendMessageA(c->Handle(), dbl ? dbls[button] : downs[button], flags, MAKELPARAM(WORD(int16_t(x)), WORD(int16_t(y))));
    }
    void MouseMove(TWinControl* c, int x, int y)
    {
        PointerTo(c, x, y);
        SendMessageA(c->Handle(), WM_MOUSEMOVE, MouseFlags(), MAKELPARAM(WORD(int16_t(x)), WORD(int16_t(y))));
    }
    void MouseUp(TWinControl* c, int button, int x, int y)
    {
        static const UINT ups[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
        PointerTo(c, x, y);
        KeysDown.erase(ButtonKey(button));
        SetKeys();
        SendMessageA(c->Handle(), ups[button], MouseFlags(), MAKELPARAM(WORD(int16_t(x)), WORD(int16_t(y))));
    }
    void Click(TWinControl* c)
    {
        const int x = std::max(1, c->ClientWidth() / 2), y = std::max(1, c->ClientHeight() / 2);
        PointerTo(c, x, y);
        SendMessageA(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageA(c->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        SetPointerProvider(nullptr);
    }
    // A key as the keyboard sends it to the window that has the focus (the main window when the
    // focus is elsewhere).
    HWND KeyTarget() const
    {
        HWND focus = GetFocus();
        return focus ? focus : F()->Handle();
    }
    void KeyDown(WORD vk)
    {
        const bool alt = vk == VK_MENU || KeysDown.count(VK_MENU);
        KeysDown.insert(vk);
        SetKeys();
        PostMessageA(KeyTarget(), alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, alt ? 0x20000001 : 1);
    }
    // The system answers a lone press and release of Alt with the menu bar's keyboard mode, a
    // loop that waits for real input: as when the user pressed another key meanwhile, a key of no
    // meaning to the editor (F24) goes down and up with Alt before Alt's own release.
    void KeyUp(WORD vk)
    {
        const bool alt = vk == VK_MENU || KeysDown.count(VK_MENU);
        if (vk == VK_MENU) {
            PostMessageA(KeyTarget(), WM_SYSKEYDOWN, VK_F24, 0x20000001);
            PostMessageA(KeyTarget(), WM_SYSKEYUP, VK_F24, 0xE0000001);
        }
        KeysDown.erase(vk);
        SetKeys();
        PostMessageA(KeyTarget(), alt ? WM_SYSKEYUP : WM_KEYUP, vk, alt ? 0xE0000001 : 0xC0000001);
    }
    void Char(char c) { PostMessageA(KeyTarget(), WM_CHAR, WPARAM(uint8_t(c)), 1); }

    // --- Controls by what they are -------------------------------------------------------------
    static bool Usable(TControl* c)
    {
        auto* w = dynamic_cast<TWinControl*>(c);
        return w && w->Visible() && w->Enabled() && w->HandleAllocated() && IsWindowVisible(w->Handle()) &&
               IsWindowEnabled(w->Handle());
    }
    template <class T>
    static std::vector<T*> Find(TComponent* owner)
    {
        std::vector<T*> out;
        std::function<void(TComponent*)> walk = [&](TComponent* c) {
            for (int i = 0; i < c->ComponentCount(); ++i) {
                TComponent* k = c->Components(i);
                if (auto* t = dynamic_cast<T*>(k))
                    if (Usable(t))
                        out.push_back(t);
                walk(k);
            }
        };
        walk(owner);
        return out;
    }
    static void Leaves(TMenuItem* item, std::vector<TMenuItem*>& out, bool all)
    {
        for (int i = 0; i < item->Count(); ++i) {
            TMenuItem* m = item->Items(i);
            if (m->Caption() == "-")
                continue;
            if (m->Count() > 0)
                Leaves(m, out, all);
            else if (all || (m->Visible() && m->EnabledWithParents()))
                out.push_back(m);
        }
    }
    // Prefers what the run has not reached yet, so that a short run reaches much.
    template <class T>
    T* Choose(const std::vector<T*>& v, const std::function<std::string(T*)>& name)
    {
        if (v.empty())
            return nullptr;
        if (Chance(60)) {
            std::vector<T*> fresh;
            for (T* t : v)
                if (!Reached.count(name(t)))
                    fresh.push_back(t);
            if (!fresh.empty())
                return OneOf(fresh);
        }
        return OneOf(v);
    }

    // --- Dialogs -------------------------------------------------------------------------------
    std::string RandomText()
    {
        static const std::vector<std::string> texts = {"",   "0",  "1",   "2",    "3",   "7",     "16",    "-1",
                                                       "64", "255", "256", "512", "600", "abc",  "Door", "x y",
                                                       "Cave level", "12345678901234567890"};
        if (Chance(10))
            return Folder + "tiles.png";
        return OneOf(texts);
    }
    void Type(TWinControl* c, const std::string& text)
    {
        c->SetFocus();
        SendMessageA(c->Handle(), EM_SETSEL, 0, -1);
        SendMessageA(c->Handle(), WM_CHAR, VK_BACK, 1);
        for (char ch : text)
            SendMessageA(c->Handle(), WM_CHAR, WPARAM(uint8_t(ch)), 1);
        Pump();
    }
    // A click on a random line of a list box; false when it has none.
    bool ClickLine(TListBox* l)
    {
        const int n = int(SendMessageA(l->Handle(), LB_GETCOUNT, 0, 0));
        if (n <= 0)
            return false;
        const int i = Pick(n);
        RECT r{};
        SendMessageA(l->Handle(), LB_GETITEMRECT, i, LPARAM(&r));
        Note(l->Name + " line " + std::to_string(i));
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        SendMessageA(l->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageA(l->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        return true;
    }
    // A random pick in each combo box and list box the owner holds, as the user makes it.
    void AddListMoves(TComponent* owner, std::vector<std::function<void()>>& moves)
    {
        for (TComboBox* c : Find<TComboBox>(owner))
            moves.push_back([=] {
                if (c->Items.Count() == 0)
                    return;
                const int i = Pick(c->Items.Count());
                Note(c->Name + " item " + std::to_string(i));
                c->SetFocus();
                c->SetItemIndex(i);
                if (c->OnChange)
                    c->OnChange(c);
            });
        for (TListBox* l : Find<TListBox>(owner))
            moves.push_back([=] { ClickLine(l); });
    }
    // One random change of a control of the dialog.
    void ChangeSomething(TForm* form)
    {
        std::vector<std::function<void()>> moves, fresh, targets;
        for (TEdit* e : Find<TEdit>(form))
            moves.push_back([=] {
                const std::string t = RandomText();
                Note(e->Name + " \"" + t + "\"");
                Type(e, t);
            });
        AddListMoves(form, moves);
        // A dialog's timers tick as the time passes.
        std::function<void(TComponent*)> timers = [&](TComponent* c) {
            for (int i = 0; i < c->ComponentCount(); ++i) {
                if (auto* t = dynamic_cast<TTimer*>(c->Components(i)))
                    moves.push_back([=] {
                        Note(t->Name + " tick");
                        t->Fire();
                    });
                timers(c->Components(i));
            }
        };
        timers(form);
        for (TCheckBox* c : Find<TCheckBox>(form))
            moves.push_back([=] {
                Note(c->Name + " click");
                SendMessageA(c->Handle(), BM_CLICK, 0, 0);
            });
        // Buttons that do not end the dialog, and the speed buttons.
        for (TButton* b : Find<TButton>(form))
            if (b->ModalResult == mrNone) {
                moves.push_back([=] {
                    Note(b->Name + " press");
                    Reach(form->Name + "." + b->Name);
                    SendMessageA(b->Handle(), BM_CLICK, 0, 0);
                });
                if (!Reached.count(form->Name + "." + b->Name))
                    fresh.push_back(moves.back());
            }
        for (TSpeedButton* b : Find<TSpeedButton>(form)) {
            moves.push_back([=] {
                Note(b->Name + " click");
                Reach(form->Name + "." + b->Name);
                BeforeSubEditCommand();
                Click(b);
            });
            if (!Reached.count(form->Name + "." + b->Name))
                fresh.push_back(moves.back());
        }
        for (TXPaintBox* p : Find<TXPaintBox>(form))
            moves.push_back([=] {
                const int x = Pick(std::max(1, p->ClientWidth())), y = Pick(std::max(1, p->ClientHeight()));
                const int b = Pick(3) == 0 ? 1 : 0;
                Note(p->Name + (b ? " right" : " left") + " press " + std::to_string(x) + "," + std::to_string(y));
                MouseDown(p, b, x, y, Chance(15));
                MouseUp(p, b, x, y);
                SetPointerProvider(nullptr);
            });
        // Paths a few levels deep, by the controls' names: an action's map edit from the action
        // group editor, a shaped block's background from the block editor.
        auto named = [&](const char* name) -> TWinControl* {
            auto* c = dynamic_cast<TWinControl*>(FindByPath(form->Name + "." + name));
            return c && Usable(c) ? c : nullptr;
        };
        auto line = [&](TListBox* l) {
            if (l && ClickLine(l))
                Pump();
        };
        auto press = [&](const char* name) {
            if (auto* b = dynamic_cast<TSpeedButton*>(named(name))) {
                Note(std::string(name) + " click");
                Reach(form->Name + "." + name);
                BeforeSubEditCommand();
                Click(b);
                Pump();
            }
        };
        if (named("sbEditAction") || named("lbActions")) {
            moves.push_back([=] {
                // A group with actions edited on the map, from a random one; of its lines one
                // whose kind of edit the run has not reached yet, if there is one.
                auto* groups = dynamic_cast<TComboBox*>(named("cbGroup"));
                auto* list = dynamic_cast<TListBox*>(named("lbActions"));
                static const char* const edits[] = {"sub-edit tile-list edit", "sub-edit place-list edit", "",
                                                    "sub-edit doorway edit"};
                std::vector<int> lines, fresher;
                const int n = groups ? groups->Items.Count() : 0, first = Pick(std::max(1, n));
                for (int k = 0; k < n && lines.empty(); ++k) {
                    const int g = (first + k) % n;
                    Note("cbGroup item " + std::to_string(g));
                    groups->SetItemIndex(g);
                    if (groups->OnChange)
                        groups->OnChange(groups);
                    Pump();
                    for (int i = 0; list && i < list->Items.Count(); ++i)
                        if (auto* node = static_cast<TActionNode*>(list->Items.Objects(i)))
                            if (node->Kind == akChangeTiles || node->Kind == akChangeActions || node->Kind == akDoorway) {
                                lines.push_back(i);
                                if (!Reached.count(edits[node->Kind]))
                                    fresher.push_back(i);
                            }
                }
                if (list && !lines.empty()) {
                    const int i = !fresher.empty() && Chance(70) ? OneOf(fresher) : OneOf(lines);
                    RECT r{};
                    SendMessageA(list->Handle(), LB_GETITEMRECT, i, LPARAM(&r));
                    Note("lbActions line " + std::to_string(i));
                    SendMessageA(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 2, r.top + 2));
                    SendMessageA(list->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(r.left + 2, r.top + 2));
                    Pump();
                } else {
                    line(list);
                }
                press("sbEditAction");
            });
            if (!Reached.count("sub-edit tile-list edit") || !Reached.count("sub-edit place-list edit") ||
                !Reached.count("sub-edit doorway edit"))
                targets.push_back(moves.back());
        }
        if (named("sbAddBlock") || named("sbEditBlock")) {
            moves.push_back([=] {
                press(Chance(50) ? "sbAddBlock" : "sbEditBlock");
                // The kinds in turn from a random one, until one has a shape (and a background).
                if (auto* kinds = dynamic_cast<TComboBox*>(named("cbBlocking"))) {
                    const int n = kinds->Items.Count(), first = Pick(std::max(1, n));
                    for (int k = 0; k < n && !named("sbBackground"); ++k) {
                        const int i = (first + k) % n;
                        Note("cbBlocking item " + std::to_string(i));
                        kinds->SetItemIndex(i);
                        if (kinds->OnChange)
                            kinds->OnChange(kinds);
                        Pump();
                    }
                }
                press("sbBackground");
            });
            if (!Reached.count("dialog frmTileSelector"))
                targets.push_back(moves.back());
        }
        if (moves.empty())
            return;
        // A path to something not reached yet comes first, most of the time.
        if (!targets.empty() && Chance(70))
            OneOf(targets)();
        else if (!fresh.empty() && Chance(40))
            OneOf(fresh)();
        else
            OneOf(moves)();
        Pump();
    }

    // Answers given during a close check the run made itself, to give again when the modal
    // loop makes it.
    bool RecordAnswers = false;
    std::deque<int> Replayed;
    // A dialog that refused every way out is closed by hand: its close check's questions then
    // get the answer that lets it go.
    bool GivingIn = false;

    void InModal(TForm* form)
    {
        Replayed.clear();
        ++ModalDepth;
        const std::string name = form->Name.empty() ? std::string("(unnamed form)") : form->Name;
        Reach("dialog " + name);
        Note("dialog " + name);
        CheckSubEditEnd();
        // A sub-edit started from this dialog closes it; nothing more is done to it then. At the
        // end of the run a dialog is only closed.
        const uint8_t subEdit = F() ? F()->SubEditMode : 0;
        const int changes = Finishing ? 0 : Pick(ModalDepth > 2 ? 2 : 8);
        for (int i = 0; i < changes && form->ModalResult() == mrNone; ++i) {
            ChangeSomething(form);
            if (F() && F()->SubEditMode != subEdit)
                break;
        }
        if (!Settled(form))
            WayOut(form);
        --ModalDepth;
    }
    void WayOut(TForm* form)
    {
        TButton *ok = nullptr, *cancel = nullptr;
        for (TButton* b : Find<TButton>(form)) {
            if (b->ModalResult == mrOk || b->ModalResult == mrYes || (b->Default() && !ok))
                ok = b;
            if (b->ModalResult == mrCancel || b->ModalResult == mrNo || (b->Cancel && !cancel))
                cancel = b;
        }
        auto key = [&](WORD vk) {
            KeysDown.clear();
            SetKeys();
            const HWND target = GetFocus() ? GetFocus() : form->Handle();
            PostMessageA(target, WM_KEYDOWN, vk, 1);
            PostMessageA(target, WM_KEYUP, vk, 0xC0000001);
        };
        // The first way is the run's choice; a way the dialog refuses (a check failed, a key it
        // does not take) is followed by Cancel, then the close box, then the result set by hand,
        // so that no dialog stays open.
        int way = Pick(5);
        for (int attempt = 0; attempt < 4; ++attempt) {
            if (attempt == 1)
                way = 1;
            else if (attempt == 2)
                way = 4;
            else if (attempt == 3) {
                Note("closed by hand");
                GivingIn = true;
                form->SetModalResult(mrCancel);
                const bool settled = Settled(form);
                GivingIn = false;
                if (!settled)
                    Fail("dialog " + form->Name + " cannot be closed: its close check refuses every answer");
                return;
            }
            if (way == 0 && !ok)
                way = 1;
            if (way == 1 && !(cancel && Usable(cancel)))
                way = 2;
            switch (way) {
            case 0:
                Note("OK (" + ok->Name + ")");
                SendMessageA(ok->Handle(), BM_CLICK, 0, 0);
                break;
            case 1:
                Note("Cancel (" + cancel->Name + ")");
                SendMessageA(cancel->Handle(), BM_CLICK, 0, 0);
                break;
            case 2:
                Note("Escape");
                key(VK_ESCAPE);
                break;
            case 3:
                Note("Return");
                key(VK_RETURN);
                break;
            default:
                Note("close box");
                PostMessageA(form->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
                break;
            }
            Pump();
            if (Settled(form))
                return;
        }
    }
    // The form has a result its close check accepts. The modal loop asks that check next; a
    // refusal would leave the form open with nobody to answer it.
    bool Settled(TForm* form)
    {
        if (form->ModalResult() == mrNone)
            return false;
        bool canClose = true;
        if (form->OnCloseQuery) {
            // The check's questions get the same answers again when the loop asks them.
            RecordAnswers = true;
            Replayed.clear();
            form->OnCloseQuery(form, canClose);
            RecordAnswers = false;
        }
        if (canClose)
            return true;
        Replayed.clear();
        Note("refused");
        form->SetModalResult(mrNone);
        return false;
    }

    // --- Rules checked after every step --------------------------------------------------------
    void CheckErrors()
    {
        if (Errors && !Errors->empty()) {
            const std::string e = Errors->front();
            Errors->clear();
            Fail("an exception reached the user: " + e);
        }
    }
    void CheckMessage(const std::string& text)
    {
        static const char* const internal[] = {"out of bounds", "Range check", "bad_alloc", "ccess violation",
                                               "std::",         "nvalid pointer", "Unknown exception"};
        for (const char* i : internal)
            if (text.find(i) != std::string::npos)
                Fail("a message shows an internal error: " + text);
    }

    void CheckRules()
    {
        CheckErrors();
        CheckHeap();
        TfrmMain* f = F();
        if (!f || Closed)
            return;
        const bool held = KeysDown.count(VK_LBUTTON) || KeysDown.count(VK_RBUTTON) || KeysDown.count(VK_MBUTTON);
        if (!held) {
            if (f->LeftHeld || f->RightHeld || f->MiddleHeld)
                Fail("a map button is held after its release");
            if (UndoList && UndoList->Recording)
                Fail("an undo step is open after the release");
        }
        if (f->MapRender && f->Map) {
            TMapRender* v = &*f->MapRender;
            const char* other = v->Map != f->Map         ? "map"
                                : v->Tiles != f->Tiles     ? "tile list"
                                : v->Blocks != f->Blocks   ? "block list"
                                : v->Anims != f->Anims     ? "animation list"
                                : v->Sprites != f->Sprites ? "sprite list"
                                : v->Areas != f->Areas     ? "area list"
                                : v->DrawState != &*f->DrawState ? "drawing state"
                                                               : nullptr;
            if (other)
                Fail(std::string("the map view holds another ") + other + " than the window");
        }
        if (f->TileRender && f->Tiles && f->TileRender->Source && f->TileRender->Source != f->Tiles->Images)
            Fail("the tile palette shows another tile list than the window's");
        CheckDrawState(f);
        CheckMap(f, held);
    }
    void CheckDrawState(TfrmMain* f)
    {
        const TDrawState* s = f->DrawState.get();
        if (!s)
            return;
        const char* missing = s->Tile > f->TileCount()                        ? "tile"
                              : s->Block > f->BlockCount()                     ? "block"
                              : s->Anim > f->AnimCount()                       ? "animation"
                              : s->Sprite > f->SpriteCount()                   ? "sprite"
                              : f->Brushes && s->Brush > f->Brushes->Count()   ? "brush"
                                                                               : nullptr;
        if (missing)
            Fail(std::string("the drawing state names a ") + missing + " that does not exist");
        switch (s->Mode) {
        case dmBrush:
        case dmBrushBlock:
            if (s->Brush > 0 && f->Brushes) {
                const TBrushItem* b = f->Brushes->GetBrush(s->Brush);
                if (!b || s->Pattern != b->Tiles || s->Width != b->Width || s->Height != b->Height)
                    Fail("brush mode draws other tiles than the current brush's");
                if (f->BrushRender && f->Brushes->FilteredIndex(s->Brush) > 0 &&
                    f->BrushRender->Selected != f->Brushes->FilteredIndex(s->Brush))
                    Fail("the brush palette highlights another brush than the current one");
            } else if (s->Pattern) {
                Fail("a pattern is left without a current brush");
            }
            break;
        case dmTile:
        case dmTileBlock:
            if (f->TileRender && s->Tile > 0 && !f->TileRender->IsSelected(s->Tile))
                Fail("the tile palette highlights another tile than the current one");
            break;
        case dmAnim:
            if (f->AnimRender && s->Anim > 0 && f->AnimRender->Selected != s->Anim)
                Fail("the animation palette highlights another animation than the current one");
            break;
        case dmSprite:
            if (f->SpriteRender && s->Sprite > 0 && f->SpriteRender->Selected != s->Sprite)
                Fail("the sprite palette highlights another sprite than the current one");
            break;
        default:
            break;
        }
    }
    bool ShrunkSinceStart = false;   // a map of the run was made smaller
    const TMap* LastMap = nullptr;
    int LastWidth = 0, LastHeight = 0;
    // An area being dragged may reach past the map; its release cuts it to the map.
    void CheckMap(TfrmMain* f, bool held)
    {
        const TMap* m = f->Map;
        if (!m)
            return;
        if (f->SubEditMode == 0) {
            // Such areas are saved and opened again as they are: the mark stays for the run.
            if (m == LastMap && (m->Width < LastWidth || m->Height < LastHeight))
                ShrunkSinceStart = true;
            LastMap = m;
            LastWidth = m->Width;
            LastHeight = m->Height;
        }
        // A resize keeps the places where they are, also outside the map: they are not checked.
        if (f->SubEditMode == seBrush || !f->Areas || held)
            return;
        for (int i = 0; i < f->Areas->Count(); ++i) {
            const TRect r = f->Areas->Get(i);
            // A resize keeps the areas where they are, as it keeps the places: only their shape
            // is checked against a smaller map.
            if (r.Left < 0 || r.Top < 0 || r.Left >= r.Right || r.Top >= r.Bottom ||
                (!ShrunkSinceStart && (r.Right > m->Width || r.Bottom > m->Height)))
                Fail("an area lies outside the map: " + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," +
                     std::to_string(r.Right) + "," + std::to_string(r.Bottom) + " of a map of " +
                     std::to_string(m->Width) + " x " + std::to_string(m->Height));
        }
        if (f->Areas->Current >= f->Areas->Count())
            Fail("the current area does not exist");
    }

    // A command that may start a sub-edit: the project as it was before it.
    void BeforeSubEditCommand()
    {
        if (F() && F()->SubEditMode == 0) {
            PendingBytes = ProjectBytes();
            PendingBytesNoBrushes = ProjectBytes(false);
            PendingBrushes = F()->Brushes ? F()->Brushes->Count() : 0;
            PendingTileInfos = TileInfos();
            PendingMap = Shot(F()->Map, F()->Areas);
        }
    }
    // A sub-edit that began or ended since the last look: Cancel must have left the project's
    // bytes as they were, OK the map.
    void CheckSubEditEnd()
    {
        TfrmMain* f = F();
        const uint8_t now = f && !Closed ? f->SubEditMode : 0;
        if (now == SubEdit)
            return;
        if (SubEdit != 0 && now == 0 && !SubEditBefore.empty()) {
            const bool cancelled = Current.find("Cancel") != std::string::npos ||
                                   Current.find("Escape") != std::string::npos ||
                                   Current.find("close") != std::string::npos;
            const bool accepted = Current.find("Accept") != std::string::npos ||
                                  Current.find("Return") != std::string::npos;
            // The brush panel works in a sub-edit too, and what the user does there stands: a
            // rectangle of the tile palette makes a brush of the project's, the category buttons
            // rename and reorder. So only a brush edit compares the brushes, and only while their
            // number stayed.
            const bool brushesLeftOut = SubEdit != seBrush || (f->Brushes && f->Brushes->Count() != SubEditBrushes);
            const std::string& before = brushesLeftOut ? SubEditBeforeNoBrushes : SubEditBefore;
            // Likewise a block chosen in tile-and-block mode, or a layer the automatic layer
            // learnt, teaches the tile sheet: the tiles' defaults are compared as they were.
            std::string after;
            if (cancelled && !accepted) {
                SwapTileInfos(SubEditTileInfos);
                after = ProjectBytes(!brushesLeftOut);
                SwapTileInfos(SubEditTileInfos);
            }
            if (cancelled && !accepted && after != before) {
                size_t at = 0;
                while (at < after.size() && at < before.size() && after[at] == before[at])
                    ++at;
                // Both kept beside the run's files for a look at what changed.
                std::ofstream(Folder + "cancel-before.kdp", std::ios::binary) << before;
                std::ofstream(Folder + "cancel-after.kdp", std::ios::binary) << after;
                Fail("a sub-edit ended by Cancel left the project changed (" + std::to_string(before.size()) +
                     " bytes before, " + std::to_string(after.size()) + " after, first difference at " +
                     std::to_string(at) + ")");
            }
            if (accepted && !cancelled && Shot(f->Map, f->Areas) != SubEditMapBefore)
                Fail("a sub-edit ended by OK changed the map");
        }
        if (now != 0) {
            static const char* const names[] = {"", "brush edit", "tile-list edit", "place-list edit", "doorway edit"};
            Reach(std::string("sub-edit ") + (now < 5 ? names[now] : "?"));
            SubEditBefore = PendingBytes;
            SubEditBeforeNoBrushes = PendingBytesNoBrushes;
            SubEditBrushes = PendingBrushes;
            SubEditTileInfos = PendingTileInfos;
            SubEditMapBefore = PendingMap;
        }
        SubEdit = now;
    }
    // A new history (a project change, a resize): its start is the map now.
    void FollowHistory()
    {
        TfrmMain* f = F();
        if (!f || Closed || f->SubEditMode != 0)
            return;
        if (UndoList != History || f->Map != HistoryMap) {
            History = UndoList;
            HistoryMap = f->Map;
            HistoryStart = Shot(f->Map, f->Areas);
        }
    }

    // --- The steps ------------------------------------------------------------------------------
    void RunStep();
    void Finish();
};

int TRandomDialogs::MessageDialog(const std::string& text, const std::string& caption, unsigned flags)
{
    Run.Messages.insert(text);
    Run.Reach("message box");
    if (!Run.RecordAnswers && !Run.Replayed.empty()) {
        const int again = Run.Replayed.front();
        Run.Replayed.pop_front();
        return again;
    }
    std::vector<int> answers;
    switch (flags & MB_TYPEMASK) {
    case MB_YESNOCANCEL: answers = {IDYES, IDNO, IDCANCEL}; break;
    case MB_YESNO: answers = {IDYES, IDNO}; break;
    case MB_OKCANCEL: answers = {IDOK, IDCANCEL}; break;
    case MB_RETRYCANCEL: answers = {IDRETRY, IDCANCEL}; break;
    default: answers = {IDOK}; break;
    }
    const int a = !Run.GivingIn ? Run.OneOf(answers) : answers.size() > 1 && answers[0] == IDRETRY ? IDCANCEL : answers[0];
    if (Run.RecordAnswers)
        Run.Replayed.push_back(a);
    static const std::map<int, const char*> names = {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"},
                                                     {IDOK, "OK"},   {IDRETRY, "Retry"}};
    Run.Note("box \"" + text.substr(0, 60) + "\" " + names.at(a));
    Run.CheckMessage(text);
    return a;
}

bool TRandomDialogs::InputQuery(const std::string& caption, const std::string& prompt, std::string& value)
{
    Run.Reach("input box");
    if (Run.Chance(30)) {
        Run.Note("input \"" + prompt + "\" Cancel");
        return false;
    }
    value = Run.RandomText();
    if (Run.Chance(50))
        value = "cat" + std::to_string(Run.Pick(4));
    Run.Note("input \"" + prompt + "\" \"" + value + "\"");
    return true;
}

bool TRandomDialogs::FileDialog(TFileDialogRequest& request)
{
    Run.Reach(request.Save ? "save dialog" : "open dialog");
    if (Run.Chance(15)) {
        Run.Note("file dialog Cancel");
        return false;
    }
    if (request.Save) {
        std::string ext = request.DefaultExt.empty() ? "kdp" : request.DefaultExt;
        request.FileName = Run.Folder + "saved" + std::to_string(Run.Pick(3)) + "." + ext;
    } else {
        std::vector<std::string> fitting;
        const std::string ext = "." + request.DefaultExt;
        for (const std::string& fx : Run.Fixtures)
            if (fx.size() > ext.size() && _stricmp(fx.substr(fx.size() - ext.size()).c_str(), ext.c_str()) == 0)
                fitting.push_back(fx);
        for (int i = 0; i < 3; ++i) {
            const std::string saved = Run.Folder + "saved" + std::to_string(i) + ext;
            if (GetFileAttributesA(saved.c_str()) != INVALID_FILE_ATTRIBUTES)
                fitting.push_back(saved);
        }
        if (fitting.empty() || Run.Chance(5))
            fitting = Run.Fixtures;
        request.FileName = Run.OneOf(fitting);
    }
    Run.Note(std::string(request.Save ? "save as " : "open ") + request.FileName.substr(Run.Folder.size()));
    return true;
}

void TRandomRun::RunStep()
{
    Replayed.clear();
    TfrmMain* f = F();
    TXPaintBox* map = f->xbMap;
    std::vector<std::pair<int, std::function<void()>>> kinds;
    // While a map button is held the map has the mouse: only the map, the keyboard and the timer
    // act then.
    const bool held = KeysDown.count(VK_LBUTTON) || KeysDown.count(VK_RBUTTON) || KeysDown.count(VK_MBUTTON);
    auto add = [&](int weight, std::function<void()> act, bool whileHeld = false) {
        kinds.push_back({held && !whileHeld ? 0 : weight, std::move(act)});
    };
    auto addHeld = [&](int weight, std::function<void()> act) { add(weight, std::move(act), true); };

    // The map: presses, moves and releases with every button, Shift and Ctrl.
    const int w = map->ClientWidth(), h = map->ClientHeight();
    auto mapPoint = [&](int& x, int& y) {
        x = Pick(w + 60) - 30;
        y = Pick(h + 60) - 30;
    };
    addHeld(14, [&] {
        int x, y;
        mapPoint(x, y);
        const int b = Pick(5) < 3 ? 0 : Pick(2) + 1;
        if (KeysDown.count(ButtonKey(b)))
            return;
        if (Chance(20))
            KeysDown.insert(VK_SHIFT);
        if (Chance(15))
            KeysDown.insert(VK_CONTROL);
        SetKeys();
        Note("map press " + std::to_string(b) + " at " + std::to_string(x) + "," + std::to_string(y) +
             (KeysDown.count(VK_SHIFT) ? " Shift" : "") + (KeysDown.count(VK_CONTROL) ? " Ctrl" : ""));
        MouseDown(map, b, x, y);
    });
    addHeld(12, [&] {
        const int n = 1 + Pick(4);
        Note("map move x" + std::to_string(n));
        for (int i = 0; i < n; ++i) {
            int x, y;
            mapPoint(x, y);
            MouseMove(map, x, y);
        }
    });
    addHeld(12, [&] {
        for (int b = 0; b < 3; ++b)
            if (KeysDown.count(ButtonKey(b))) {
                int x, y;
                mapPoint(x, y);
                Note("map release " + std::to_string(b) + " at " + std::to_string(x) + "," + std::to_string(y));
                MouseUp(map, b, x, y);
                return;
            }
        Note("map click");
        int x, y;
        mapPoint(x, y);
        MouseDown(map, 0, x, y);
        MouseUp(map, 0, x, y);
    });
    // The palettes and the block strip.
    add(10, [&] {
        std::vector<TXPaintBox*> boxes;
        for (TXPaintBox* p : {f->xbTiles, f->xbBlocks, f->xbBrushes, f->xbAnim, f->xbSprite})
            if (p && Usable(p))
                boxes.push_back(p);
        if (boxes.empty())
            return;
        TXPaintBox* p = OneOf(boxes);
        const int x = Pick(std::max(1, p->ClientWidth())), y = Pick(std::min(std::max(1, p->ClientHeight()), 200));
        // The brush palette's right press opens its popup, whose items are met only there.
        const int b = Pick(p == f->xbBrushes ? 2 : 4) == 0 ? 1 : 0;
        Note(p->Name + (b ? " right" : " left") + " press at " + std::to_string(x) + "," + std::to_string(y));
        if (p == f->xbBrushes)
            BeforeSubEditCommand();
        MouseDown(p, b, x, y, Chance(10));
        if (Chance(30)) {
            const int x2 = Pick(std::max(1, p->ClientWidth())), y2 = Pick(std::max(1, std::min(p->ClientHeight(), 200)));
            Note("drag to " + std::to_string(x2) + "," + std::to_string(y2));
            MouseMove(p, x2, y2);
            MouseUp(p, b, x2, y2);
        } else {
            MouseUp(p, b, x, y);
        }
        SetPointerProvider(nullptr);
    });
    // Typed keys of the keyboard commands.
    addHeld(12, [&] {
        static const char keys[] = "123defgipbnstrm[]{}aA ";
        const char c = keys[Pick(int(sizeof keys) - 1)];
        Note(std::string("char '") + c + "'");
        Char(c);
    });
    // Keys going down and up: Return, Escape, the arrows, Delete, Space, Ctrl, Alt, Shift.
    addHeld(8, [&] {
        static const WORD keys[] = {VK_RETURN, VK_ESCAPE, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_DELETE,
                                    VK_SPACE,  VK_CONTROL, VK_MENU, VK_SHIFT, VK_BACK};
        const WORD k = keys[Pick(int(sizeof keys / sizeof keys[0]))];
        if (k == VK_SPACE && KeysDown.count(VK_MENU) && !KeysDown.count(k))
            return;
        if (KeysDown.count(k)) {
            Note("key up " + std::to_string(k));
            KeyUp(k);
        } else {
            Note("key down " + std::to_string(k));
            KeyDown(k);
            if (k != VK_SPACE && k != VK_CONTROL && k != VK_MENU && k != VK_SHIFT && Chance(80)) {
                Pump();
                KeyUp(k);
            }
        }
    });
    // Every enabled item of the menu shown, by its command or its shortcut; more often in a
    // sub-edit, whose menu is short.
    addHeld(f->SubEditMode ? 30 : 16, [&] {
        TMainMenu* menu = FormMenu(f);
        if (!menu)
            return;
        std::vector<TMenuItem*> items;
        Leaves(menu->Items(), items, false);
        // Closing the window is the run's own end.
        items.erase(std::remove(items.begin(), items.end(), f->miExit), items.end());
        TMenuItem* m = Choose<TMenuItem>(items, [](TMenuItem* i) { return "menu " + i->Name; });
        if (!m)
            return;
        Reach("menu " + m->Name);
        BeforeSubEditCommand();
        if (held && (!m->ShortCut() || KeysDown.count(VK_MENU)))
            return;
        if (m->ShortCut() && (held || Chance(40)) && !KeysDown.count(VK_MENU)) {
            const TShortCut sc = m->ShortCut();
            Note("shortcut " + ShortCutToText(sc) + " (" + m->Name + ")");
            std::set<int> saved = KeysDown;
            if (sc & scCtrl)
                KeysDown.insert(VK_CONTROL);
            if (sc & scShift)
                KeysDown.insert(VK_SHIFT);
            if (sc & scAlt)
                KeysDown.insert(VK_MENU);
            SetKeys();
            const WORD vk = WORD(sc & 0xFF);
            const bool alt = sc & scAlt;
            PostMessageA(KeyTarget(), alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, alt ? 0x20000001 : 1);
            Pump();
            PostMessageA(KeyTarget(), alt ? WM_SYSKEYUP : WM_KEYUP, vk, alt ? 0xE0000001 : 0xC0000001);
            KeysDown = saved;
            SetKeys();
        } else {
            Note("menu " + m->Name);
            PostMessageA(f->Handle(), WM_COMMAND, MAKEWPARAM(m->Command(), 0), 0);
        }
    });
    // The buttons of the window: tools, modes, layers, the sub-edits' and the categories'.
    add(12, [&] {
        std::vector<TSpeedButton*> buttons = Find<TSpeedButton>(f);
        TSpeedButton* b = Choose<TSpeedButton>(buttons, [](TSpeedButton* s) { return "button " + s->Name; });
        if (!b)
            return;
        Reach("button " + b->Name);
        Note("button " + b->Name);
        BeforeSubEditCommand();
        Click(b);
    });
    // The brush panel's edits, combos and the category list.
    add(4, [&] {
        std::vector<std::function<void()>> moves;
        for (TEdit* e : Find<TEdit>(f))
            moves.push_back([=] {
                const std::string t = std::to_string(Pick(8) == 0 ? 300 : Pick(12));
                Note(e->Name + " \"" + t + "\"" + " Return");
                Type(e, t);
                SendMessageA(e->Handle(), WM_KEYDOWN, VK_RETURN, 1);
                SendMessageA(e->Handle(), WM_CHAR, VK_RETURN, 1);
            });
        AddListMoves(f, moves);
        if (!moves.empty())
            OneOf(moves)();
        // The map takes the focus back as a click would, so that the keys reach the commands.
        if (Chance(70)) {
            f->SetActiveControl(nullptr);
            SetFocus(f->Handle());
        }
    });
    // The window's size, and the floating brush window's close box.
    add(2, [&] {
        switch (Pick(4)) {
        case 0:
            Note("maximize");
            ShowWindow(f->Handle(), SW_MAXIMIZE);
            break;
        case 1:
            Note("restore");
            ShowWindow(f->Handle(), SW_RESTORE);
            break;
        case 2: {
            const int cw = 500 + Pick(700), ch = 400 + Pick(600);
            Note("size " + std::to_string(cw) + "x" + std::to_string(ch));
            ShowWindow(f->Handle(), SW_RESTORE);
            SetWindowPos(f->Handle(), nullptr, 0, 0, cw, ch, SWP_NOMOVE | SWP_NOZORDER);
            break;
        }
        default:
            for (int i = 0; i < Screen->FormCount(); ++i)
                if (auto* dock = dynamic_cast<TToolDockForm*>(Screen->Forms(i)))
                    if (IsWindowVisible(dock->Handle())) {
                        Note("close the floating brush window");
                        Reach("close the floating brush window");
                        PostMessageA(dock->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
                        return;
                    }
            Note("timer");
            f->Timer1->Fire();
        }
    });
    addHeld(3, [&] {
        Note("timer");
        Clock += 50 + DWORD(Pick(400));
        f->Timer1->Fire();
    });

    int total = 0;
    for (auto& k : kinds)
        total += k.first;
    int r = Pick(total);
    for (auto& k : kinds) {
        if (r < k.first) {
            k.second();
            break;
        }
        r -= k.first;
    }
    Pump();
    if (Current.empty())
        Current = "(nothing to do)";
}

void TRandomRun::Finish()
{
    TfrmMain* f = F();
    StepNo = Length + 1;
    Current = "end of run";
    Finishing = true;
    // Buttons up, temporary keys up, a sub-edit ended as cancelled.
    for (int b = 0; b < 3; ++b)
        if (KeysDown.count(ButtonKey(b)))
            MouseUp(f->xbMap, b, 5, 5);
    for (WORD k : {VK_SPACE, VK_CONTROL, VK_MENU, VK_SHIFT})
        if (KeysDown.count(k))
            KeyUp(k);
    Pump();
    SetPointerProvider(nullptr);
    if (f->SubEditMode != 0) {
        Note("Escape");
        f->SetActiveControl(nullptr);
        SetFocus(f->Handle());
        PostMessageA(f->Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
        PostMessageA(f->Handle(), WM_KEYUP, VK_ESCAPE, 0xC0000001);
        Pump();
        CheckSubEditEnd();
        if (f->SubEditMode != 0)
            {
            Fail("Escape did not end the sub-edit");
            return;
        }
    }
    CheckRules();
    FollowHistory();
    if (!f->Map)
        return;
    // Undo to the start gives the map of the last project change; redo back to where the run
    // left the history gives the last map, and the steps the run undid last redo after it.
    const TMapShot last = Shot(f->Map, f->Areas);
    const int endPosition = UndoList ? UndoList->Position : -1;
    int guard = 100000;
    while (UndoList && UndoList->Position >= 0 && --guard) {
        const int before = UndoList->Position;
        f->miUndo->Click();
        Pump();
        if (UndoList->Position >= before)
            {
            Fail("Undo did not go back a step");
            return;
        }
    }
    if (Shot(f->Map, f->Areas) != HistoryStart)
        Fail("undo to the start does not give the map of the last project change");
    auto redoTo = [&](int position) {
        while (UndoList && UndoList->Position < position && --guard) {
            const int before = UndoList->Position;
            f->miRedo->Click();
            Pump();
            if (UndoList->Position <= before) {
                Fail("Redo did not go forward a step");
                return false;
            }
        }
        return true;
    };
    if (!redoTo(endPosition))
        return;
    if (Shot(f->Map, f->Areas) != last)
        Fail("redo to where the run ended does not give the last map");
    if (UndoList && !redoTo(UndoList->StepCount - 1))
        return;
    CheckRules();

    // Closing asks to save exactly when the project is modified (Cancel keeps the window).
    struct TAsk : TDialogService {
        int Asked = 0;
        std::vector<std::string> Texts;
        int Answer = IDCANCEL;
        std::string SaveName;
        int MessageDialog(const std::string& text, const std::string&, unsigned) override
        {
            ++Asked;
            Texts.push_back(text);
            return Answer;
        }
        bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
        bool FileDialog(TFileDialogRequest& r) override
        {
            if (SaveName.empty())
                return false;
            r.FileName = SaveName;
            return true;
        }
    } ask;
    TDialogService* previous = DialogService();
    SetDialogService(&ask);
    struct TRestore {
        TDialogService* P;
        ~TRestore() { SetDialogService(P); }
    } restore{previous};
    if (f->ProjectInfo.Modified) {
        Note("close, Cancel");
        PostMessageA(f->Handle(), WM_CLOSE, 0, 0);
        Pump();
        if (ask.Asked != 1)
            Fail("closing a modified project did not ask to save it");
        if (!IsWindowVisible(f->Handle()))
            Fail("Cancel to the save question closed the window");
    }
    // Save As, then Open of that file, gives the same bytes again.
    ask.Asked = 0;
    ask.Answer = IDNO;
    ask.SaveName = Folder + "final.kdp";
    DeleteFileA(ask.SaveName.c_str());
    Note("save as final.kdp");
    f->miSaveAs->Click();
    Pump();
    const std::string saved = ReadBytes(ask.SaveName);
    if (saved.empty()) {
        // A project the save check refuses (its message was shown) cannot go further.
        Note("not saved: " + (ask.Texts.empty() ? std::string("?") : ask.Texts.back()));
        return;
    }
    if (f->ProjectInfo.Modified)
        Fail("a project saved under a new name is still marked modified");
    Note("open final.kdp");
    f->miOpen->Click();
    Pump();
    CheckRules();
    if (ProjectBytes() != saved)
        Fail("Save As, then Open, does not give the same bytes");
    ask.Asked = 0;
    Note("close");
    PostMessageA(f->Handle(), WM_CLOSE, 0, 0);
    Pump();
    if (ask.Asked != 0)
        Fail("closing an unmodified project asked: " + ask.Texts[0]);
    Closed = true;
}

TRandomRun* HookRun = nullptr;
void SayWhereTheRunWas(const char*)
{
    if (HookRun)
        std::fprintf(stderr, "%s", HookRun->Replay("the checked heap found a fault").c_str());
    std::fflush(stderr);
}
LONG WINAPI CrashFilter(EXCEPTION_POINTERS* e)
{
    if (HookRun) {
        char what[96];
        std::snprintf(what, sizeof what, "the program crashed (exception %08lX at %p)",
                      static_cast<unsigned long>(e->ExceptionRecord->ExceptionCode), e->ExceptionRecord->ExceptionAddress);
        std::fprintf(stderr, "%s", HookRun->Replay(what).c_str());
        std::fflush(stderr);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

// What every run must reach within the CI seeds.
std::vector<std::string> Required()
{
    std::vector<std::string> r;
    TfrmMain* f = frmMain;
    std::vector<TMenuItem*> items;
    for (TMenu* m : std::initializer_list<TMenu*>{f->mnuMain, f->mnuSub, f->pmBrushes})
        TRandomRun::Leaves(m->Items(), items, true);
    for (TMenuItem* i : items)
        if (i != f->miExit)   // closing is the run's own end
            r.push_back("menu " + i->Name);
    for (const char* d : {"frmAbout", "frmEditActions", "frmActionSelect", "frmAnim", "frmBlockEditor", "frmKeenSelect",
                          "frmInfo", "frmMapResize", "frmProjectProperties", "frmTileSelector", "frmSpriteEditor"})
        r.push_back(std::string("dialog ") + d);
    for (const char* s : {"brush edit", "tile-list edit", "place-list edit", "doorway edit"})
        r.push_back(std::string("sub-edit ") + s);
    for (const char* s : {"message box", "input box", "open dialog", "save dialog"})
        r.push_back(s);
    return r;
}

}  // namespace

class RandomRun : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A system timer ticks when the machine lets it, so a run would not replay: the timers
        // tick only when a step fires them.
        TTimer::ManualTimers = true;
        // The run's files lie in a folder of the same name wherever the checkout is: a path
        // shows in labels and lists, and its length would change what a click hits.
        RunFolder = "C:\\tesmar-randomrun\\";
        CreateDirectoryA(RunFolder.c_str(), nullptr);
        // An earlier program's files would change what the fixtures are (an export does not
        // write over a file that is there) and what a run finds.
        EmptyRunFolder();
        ASSERT_TRUE(CopyFileA((ExeFolder() + "samples\\tiles.png").c_str(), (RunFolder + "tiles.png").c_str(), FALSE));
        // The program's folder holds the episodes' sprite images, as the program's own does,
        // whatever tests ran before in it.
        for (const char* episode : {"Keen4", "Keen5", "Keen6"}) {
            CreateDirectoryA((Folder + episode).c_str(), nullptr);
            ASSERT_TRUE(CopyFileA((ExeFolder() + episode + "\\sprites.png").c_str(),
                                  (Folder + episode + "\\sprites.png").c_str(), FALSE));
        }
        MakeFixtures();
        for (const std::string& name : FilesInRunFolder())
            FixtureBytes.emplace_back(name, levelfix::ReadAll(RunFolder + name));
    }
    void TearDown() override
    {
        SetDialogService(&Dialogs.Dialogs);
        SetModalHook(nullptr);
        SetPopupHook(nullptr);
        SetClock(nullptr);
        SetHeapFaultHook(nullptr);
        SetUnhandledExceptionFilter(nullptr);
        HookRun = nullptr;
        TTimer::ManualTimers = false;
        MainWindowTest::TearDown();
    }

    // The files a run opens: own-game projects of 16- and 64-pixel tiles with every list filled,
    // an episode project, a map file, and an episode's level files.
    void MakeFixtures()
    {
        TScriptedDialogsScope quiet;
        ASSERT_TRUE(Start());
        TfrmMain* f = frmMain;
        const std::string image = RunFolder + "tiles.png";
        struct TFixture {
            const char* Name;
            uint8_t TileSize;
            bool Keen;
        };
        for (const TFixture& fx : {TFixture{"own16.kdp", 16, false}, TFixture{"own64.kdp", 64, false},
                                   TFixture{"episode.kdp", 16, true}}) {
            ASSERT_TRUE(f->NewProject("Fixture", image, 24, 18, fx.TileSize, fx.TileSize, fx.Keen, fx.Keen ? 4 : 0))
                << fx.Name << ": " << (quiet.Dialogs.Asked.empty() ? "" : quiet.Dialogs.Asked.back().Text);
            if (!fx.Keen)
                Fill(f);
            f->ProjectInfo.Folder = RunFolder;
            f->ProjectInfo.FileName = fx.Name;
            ASSERT_TRUE(f->SaveProject()) << fx.Name;
            Fixtures.push_back(RunFolder + fx.Name);
            if (fx.TileSize == 16 && !fx.Keen) {
                quiet.Dialogs.QueueFileAnswer(true, RunFolder + "map.kdm");
                f->miExportMap->Click();
                Fixtures.push_back(RunFolder + "map.kdm");
            }
        }
        // Level files of episode 4.
        std::map<int, levelfix::Level> levels = {{0, levelfix::MakeLevel(20, 12, "First", 1)},
                                                 {3, levelfix::MakeLevel(30, 20, "Cave", 2)}};
        const levelfix::LevelFilePair pair = levelfix::LevelFileBytes(levels);
        levelfix::WriteAll(RunFolder + "editmaps.ck4", pair.Edit);
        levelfix::WriteAll(RunFolder + "maphead.ck4", pair.Head);
        Fixtures.push_back(RunFolder + "maphead.ck4");
        levelfix::WriteAll(RunFolder + "keen4e.exe", levelfix::StandInExe(4000, 100));
        Fixtures.push_back(RunFolder + "keen4e.exe");
        FreeEditorForms();
        Application->ProcessMessages();
        quiet.Dialogs.Unexpected.clear();
    }
    // Blocks, brushes, an animation, action groups with every kind of action, places and areas.
    static void Fill(TfrmMain* f)
    {
        f->Blocks->Add(NewBlock(f->TileWidth(), f->TileHeight()));
        f->Blocks->Add(NewBlock(f->TileWidth(), f->TileHeight()));
        for (int b = 0; b < 3; ++b) {
            auto* tiles = new uint16_t[6];
            for (int i = 0; i < 6; ++i)
                tiles[i] = uint16_t(1 + (b + i) % 4);
            f->Brushes->AddBrush(b == 2 ? "walls" : "floors", 3, 2, tiles, nullptr);
        }
        f->ActionGroups = f->ActionGroups ? f->ActionGroups : new TActionGroupList;
        f->ActionGroups->AddGroup("door");
        f->ActionGroups->AddGroup("switch");
        TActionGroup* g = f->ActionGroups->GetGroup(1);
        g->AddAction(akChangeTiles)->Changes->AddTile(0, 2, 2, 3);
        g->AddAction(akChangeActions)->Changes->AddAction(3, 3, actCollide, 0);
        g->AddAction(akDoorway);
        g->AddAction(akWait);
        f->Map->SetTile(0, 2, 2, 1);
        f->Map->SetTile(1, 5, 5, 2);
        f->Map->SetBlock(4, 4, 0);
        f->Map->SetActionPlace(3, 3, actPogo, 1);
        f->Map->SetActionPlace(6, 6, actJump, 0);
        f->Areas->Add(TRect{1, 1, 4, 4});
        f->Areas->Add(TRect{6, 2, 9, 8});
        f->RefreshAll();
    }

    // One run: the window started, a fixture opened or a New made, the steps, the end. An empty
    // result when it passed, else the failure with its replay.
    std::string Run(uint32_t seed, int steps, std::set<std::string>* reached, int* stepsRun = nullptr)
    {
        TRandomRun run(seed, steps, RunFolder);
        run.Fixtures = Fixtures;
        run.Errors = &Errors;
        run.GoOn = std::getenv("TESMAR_RANDOMRUN_GOON") != nullptr;
        run.Trace = std::getenv("TESMAR_RANDOMRUN_TRACE") != nullptr;
        TRandomDialogs dialogs(run);
        std::string failure;
        HookRun = &run;
        SetHeapFaultHook(SayWhereTheRunWas);
        SetUnhandledExceptionFilter(CrashFilter);
        SetDialogService(&dialogs);
        SetClock([&run] { return run.Clock; });
        SetModalHook([&run](TForm* form) { run.InModal(form); });
        SetPopupHook([&run](TPopupMenu* menu, int, int) -> TMenuItem* {
            std::vector<TMenuItem*> items;
            TRandomRun::Leaves(menu->Items(), items, false);
            run.Reach("popup " + menu->Name);
            // A popup shows few items and seldom: one not chosen yet comes first, most of the time.
            std::vector<TMenuItem*> fresh;
            for (TMenuItem* i : items)
                if (!run.Reached.count("menu " + i->Name))
                    fresh.push_back(i);
            TMenuItem* m = run.Chance(15) ? nullptr
                           : !fresh.empty() && run.Chance(80)
                               ? run.OneOf(fresh)
                               : run.Choose<TMenuItem>(items, [](TMenuItem* i) { return "menu " + i->Name; });
            run.Note(m ? "popup " + m->Name : std::string("popup closed"));
            if (m) {
                run.Reach("menu " + m->Name);
                run.BeforeSubEditCommand();
            }
            return m;
        });
        // Each run starts as the first of a program does, so that a seed replays alone: no
        // settings and no files of an earlier run, the folder the program started in.
        // The fixtures as they were made: an earlier run may have saved over them, exported
        // beside them or left backups.
        SetCurrentDirectoryA(StartFolder);
        DeleteFileA(IniPath().c_str());
        EmptyRunFolder();
        for (const auto& file : FixtureBytes)
            levelfix::WriteAll(RunFolder + file.first, file.second);
        try {
            if (!Start())
                throw TRunFailure{"the window did not start"};
            SetForegroundWindow(frmMain->Handle());
            frmMain->SetActiveControl(nullptr);
            // Most runs begin on a project; some on the empty window.
            if (run.Chance(85)) {
                run.Current = "open a fixture";
                run.Note("open");
                frmMain->miOpen->Click();
                Application->ProcessMessages();
            }
            run.FollowHistory();
            run.CheckRules();
            run.Steps.push_back("0: " + run.Current);
            for (run.StepNo = 1; run.StepNo <= steps; ++run.StepNo) {
                run.Current.clear();
                run.RunStep();
                run.CheckSubEditEnd();
                run.CheckRules();
                run.FollowHistory();
                run.Steps.push_back(std::to_string(run.StepNo) + ": " + run.Current);
                if (run.Steps.size() > 400)
                    run.Steps.erase(run.Steps.begin());
            }
            run.Finish();
        } catch (const TRunFailure& e) {
            failure = e.What;
        }
        if (failure.empty() && !run.Failures.empty())
            failure = run.Failures.front();
        if (stepsRun)
            *stepsRun = run.StepNo - 1;
        SetModalHook(nullptr);
        SetPopupHook(nullptr);
        SetDialogService(&Dialogs.Dialogs);
        SetKeyStateProvider(nullptr);
        SetPointerProvider(nullptr);
        SetClock(nullptr);
        HookRun = nullptr;
        SetHeapFaultHook(nullptr);
        Errors.clear();
        FreeEditorForms();
        Application->Restart();
        Application->ProcessMessages();
        if (reached)
            reached->insert(run.Reached.begin(), run.Reached.end());
        return failure;
    }

    std::vector<std::string> FilesInRunFolder() const
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found;
        const HANDLE h = FindFirstFileA((RunFolder + "*").c_str(), &found);
        if (h == INVALID_HANDLE_VALUE)
            return names;
        do
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(found.cFileName);
        while (FindNextFileA(h, &found));
        FindClose(h);
        return names;
    }
    void EmptyRunFolder() const
    {
        for (const std::string& name : FilesInRunFolder())
            DeleteFileA((RunFolder + name).c_str());
    }

    std::string RunFolder;
    std::vector<std::string> Fixtures;
    std::vector<std::pair<std::string, levelfix::Bytes>> FixtureBytes;
};

TEST_F(RandomRun, CiSeeds)
{
    // Seeds and lengths that take about three and a half minutes together.
    const std::vector<std::pair<uint32_t, int>> seeds = {{1, 1000}, {2, 1000}, {3, 1000}, {4, 1000}, {5, 1000},
                                                         {6, 1000}, {7, 1000}, {8, 1000}, {9, 1000}, {10, 1000}};
    std::set<std::string> reached;
    std::vector<std::string> required;
    for (const auto& s : seeds) {
        const std::string failure = Run(s.first, s.second, &reached);
        EXPECT_TRUE(failure.empty()) << failure;
        if (required.empty()) {
            ASSERT_TRUE(Start());
            required = Required();
            FreeEditorForms();
            Application->ProcessMessages();
        }
    }
    std::string missing, all;
    for (const std::string& r : required)
        if (!reached.count(r))
            missing += "\n  " + r;
    for (const std::string& r : reached)
        all += "\n  " + r;
    std::printf("random runs reached %u things:%s\n", unsigned(reached.size()), all.c_str());
    EXPECT_TRUE(missing.empty()) << "never reached:" << missing;
}

// The soak: seeds from TESMAR_RANDOMRUN_SEED on, each TESMAR_RANDOMRUN_STEPS long, for at most
// TESMAR_RANDOMRUN_SECONDS (0: one run).
TEST_F(RandomRun, Soak)
{
    const char* seedText = std::getenv("TESMAR_RANDOMRUN_SEED");
    if (!seedText)
        GTEST_SKIP() << "set TESMAR_RANDOMRUN_SEED (scripts/soak.sh)";
    const char* stepsText = std::getenv("TESMAR_RANDOMRUN_STEPS");
    const char* secondsText = std::getenv("TESMAR_RANDOMRUN_SECONDS");
    uint32_t seed = uint32_t(std::strtoul(seedText, nullptr, 10));
    const int steps = stepsText ? std::atoi(stepsText) : 1000;
    const DWORD seconds = secondsText ? DWORD(std::atoi(secondsText)) : 0;
    const DWORD start = GetTickCount();
    std::set<std::string> reached;
    int runs = 0, total = 0;
    do {
        int ran = 0;
        const std::string failure = Run(seed, steps, &reached, &ran);
        ++runs;
        total += ran;
        std::printf("seed %u: %d steps, %s\n", seed, ran, failure.empty() ? "passed" : "FAILED");
        std::fflush(stdout);
        ASSERT_TRUE(failure.empty()) << failure;
        ++seed;
    } while (GetTickCount() - start < seconds * 1000);
    std::printf("soak: %d runs, %d steps, %u things reached\n", runs, total, unsigned(reached.size()));
}
