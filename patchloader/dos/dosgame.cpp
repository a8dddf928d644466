// Loading, unpacking, starting and freeing the game over DOS (gameprogram.h): INT 21h 4B01h
// loads without running, an LZEXE stub unpacks in place and lands back here, and the game's
// end through DOS lands at GameExitLanding.
#include "../gameprogram.h"
#include "dos.h"

namespace {

// DOS's parameter block of function 4B01h.
struct [[gnu::packed]] TLoadBlock {
  uint16_t environment;  // 0: the child gets a copy of ours
  uint32_t tail, fcb1, fcb2;
  uint32_t stack, entry;  // filled in by DOS
};

TLoadBlock Block;
uint8_t Tail[128];  // count byte, at most 126 characters, carriage return

// The LZEXE 0.91 stub keeps the unpacked program's IP, CS, SP and SS (segments relative to
// the load segment) in the first four words of its own code segment. Points them at our
// landing and lets the stub run; afterwards game holds the unpacked program's own entry.
void UnpackLzexeInPlace(TGameProgram& game) {
  uint16_t load = game.ImageBase.seg;
  uint16_t header = game.GameEntry.seg;
  TFarPtr entry = {PeekW(header, 0), static_cast<uint16_t>(PeekW(header, 2) + load)};
  TFarPtr stack = {PeekW(header, 4), static_cast<uint16_t>(PeekW(header, 6) + load)};
  EnterStub(Far(game.GameEntry), Far(game.GameStack), static_cast<uint16_t>(load - 0x10),
            header, load);
  game.GameEntry = entry;
  game.GameStack = stack;
}

uint16_t ChildPsp(const TGameProgram& game) { return static_cast<uint16_t>(game.ImageBase.seg - 0x10); }

void SetPsp(uint16_t psp) {
  TRegs r = Regs(0x5000);
  r.bx = psp;
  DosCall(&r);
}

void FreeBlock(uint16_t seg) {
  TRegs r = Regs(0x4900);
  r.es = seg;
  DosCall(&r);
}

}  // namespace

void LoadGameProgram(const TString& name, const TString& args, TGameProgram& game) {
  game.Loaded = false;
  bool packed = IsLzexePacked(name);
  unsigned n = args.len > 126 ? 126 : args.len;
  Tail[0] = static_cast<uint8_t>(n);
  for (unsigned i = 0; i < n; ++i) Tail[1 + i] = static_cast<uint8_t>(args.s[i]);
  Tail[1 + n] = '\r';
  Block = TLoadBlock{};
  Block.tail = uint32_t(OwnSegment()) << 16 | Offset(Tail);
  Block.fcb1 = uint32_t(OwnPsp) << 16 | 0x5C;
  Block.fcb2 = uint32_t(OwnPsp) << 16 | 0x6C;
  TRegs r = Regs(0x4B01);
  r.dx = Offset(name.c_str());
  r.bx = Offset(&Block);
  DosCall(&r);
  if (r.flags & CarryFlag) {
    ExeErr = r.ax == 2 ? EeNotFound : r.ax == 8 ? EeMemory : EeDos;
    return;
  }
  // DOS made the child's prefix current and moved the DTA into it: take both back.
  TRegs q = Regs(0x6200);
  DosCall(&q);
  uint16_t child = q.bx;
  SetPsp(OwnPsp);
  SetOwnDta();
  game.ImageBase = TFarPtr{0, static_cast<uint16_t>(child + 0x10)};
  game.GameEntry = TFarPtr{static_cast<uint16_t>(Block.entry), static_cast<uint16_t>(Block.entry >> 16)};
  game.GameStack = TFarPtr{static_cast<uint16_t>(Block.stack), static_cast<uint16_t>(Block.stack >> 16)};
  game.Loaded = true;
  ExeErr = EeNone;
  if (packed) UnpackLzexeInPlace(game);
}

void RunGameProgram(TGameProgram& game) {
  uint16_t child = ChildPsp(game);
  SetDta(child, 0x80);
  // The game finds the system's INT 23h and INT 24h handlers. Its prefix keeps the guards
  // (they were in when DOS made it), so DOS puts them back when the game ends.
  SetBreakGuards(false);
  SetPsp(child);
  // The child's terminate address: where DOS goes when the game ends.
  PokeW(child, 0x0A, Offset(reinterpret_cast<void*>(GameExitLanding)));
  PokeW(child, 0x0C, OwnSegment());
  // DOS resumes the parent on the stack saved in its prefix at 2Eh and writes a return frame
  // there; let that land in a scratch area rather than in our live stack.
  PokeW(OwnPsp, 0x2E, Offset(__exit_scratch));
  PokeW(OwnPsp, 0x30, OwnSegment());
  EnterGame(Far(game.GameEntry), Far(game.GameStack), child);
  // DOS freed the game's memory and made our prefix current again.
  SetBreakGuards(true);
  game.Loaded = false;
  SetOwnDta();
}

void FreeGameProgram(TGameProgram& game) {
  if (!game.Loaded) return;
  uint16_t child = ChildPsp(game);
  // The child inherited our open handles (standard output among them): close its copies, as
  // DOS would at its end, or the files stay open in DOS's tables. Its handle table is the
  // far pointer at 34h of its prefix, with as many entries as the word at 32h says.
  SetPsp(child);
  uint16_t count = PeekW(child, 0x32);
  uint16_t tableOff = PeekW(child, 0x34), tableSeg = PeekW(child, 0x36);
  for (uint16_t h = 0; h < count; ++h)
    if (PeekB(tableSeg, static_cast<uint16_t>(tableOff + h)) != 0xFF) SysClose(h);
  SetPsp(OwnPsp);
  uint16_t environment = PeekW(child, 0x2C);
  if (environment != 0) FreeBlock(environment);
  FreeBlock(child);
  game.Loaded = false;
}
