// The DOS layer's own helpers: the INT 21h call gate, far memory access through FS, and the
// entry points of start.asm. Everything here is real-mode specific; the portable core sees
// only sysio.h and gameprogram.h.
#pragma once
#include <stdint.h>

#include "../sysio.h"

struct TRegs {
  uint16_t ax, bx, cx, dx, si, di, ds, es, flags;
};
constexpr uint16_t CarryFlag = 1;

extern "C" {
void DosCall(TRegs* r);
// The code and data segment of the loader (CS = DS = SS).
uint16_t OwnSegment();
extern uint32_t OldInt21;
extern uint8_t RedirectArmed;
void OpenRedirector();
void RtInt00();
void RtInt23();
void RtInt24();
// The INT 23h and INT 24h guards of the hook (start.asm) and the handlers they chain to.
void GuardInt23();
void GuardInt24();
extern uint32_t SystemInt23, SystemInt24;
void EnterStub(uint32_t entry, uint32_t stack, uint16_t psp, uint16_t headerSeg, uint16_t loadSeg);
void EnterGame(uint32_t entry, uint32_t stack, uint16_t psp);
void LzexeLanding();
void GameExitLanding();
extern char __exit_scratch[];
}

// The loader's own prefix segment.
extern uint16_t OwnPsp;
// Registers with DS and ES set to our segment and the rest zero.
TRegs Regs(uint16_t ax);
// Sets the DTA (the directory search's buffer) to DS:DX.
void SetDta(uint16_t seg, uint16_t off);
// The DTA of our own directory searches.
void SetOwnDta();
// Puts the guards of INT 23h and INT 24h in (true) or the handlers they chain to back (false).
// They are in whenever the INT 21h hook is, except while the game runs.
void SetBreakGuards(bool in);

inline uint16_t Offset(const void* p) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)); }
inline uint32_t Far(TFarPtr p) { return uint32_t(p.seg) << 16 | p.off; }

inline void SetFs(uint16_t seg) { asm volatile("movw %0, %%fs" : : "rm"(seg)); }
inline uint8_t PeekB(uint16_t seg, uint16_t off) {
  uint8_t v;
  SetFs(seg);
  asm volatile("movb %%fs:(%k1), %0" : "=q"(v) : "r"(uint32_t(off)) : "memory");
  return v;
}
inline uint16_t PeekW(uint16_t seg, uint16_t off) {
  uint16_t v;
  SetFs(seg);
  asm volatile("movw %%fs:(%k1), %0" : "=r"(v) : "r"(uint32_t(off)) : "memory");
  return v;
}
inline void PokeW(uint16_t seg, uint16_t off, uint16_t v) {
  SetFs(seg);
  asm volatile("movw %0, %%fs:(%k1)" : : "r"(v), "r"(uint32_t(off)) : "memory");
}
// Copies n bytes from a far address to near memory.
void GetFar(void* dst, TFarPtr src, uint16_t n);
