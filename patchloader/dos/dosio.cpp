// The loader's system services over DOS (sysio.h), its start and its exit, the run time's
// interrupt vectors and the INT 21h hook's installation with its INT 23h and INT 24h guards.
#include "../gameprogram.h"
#include "../loader.h"
#include "../redirect.h"
#include "dos.h"

#ifndef PLODER_EPISODE
#error PLODER_EPISODE must be 4, 5 or 6
#endif

uint16_t OwnPsp;

extern "C" {
// Provided for the compiler, which calls them for structure copies and clears.
void* memcpy(void* d, const void* s, unsigned n) {
  auto* dst = static_cast<uint8_t*>(d);
  auto* src = static_cast<const uint8_t*>(s);
  while (n--) *dst++ = *src++;
  return d;
}
void* memset(void* d, int c, unsigned n) {
  auto* dst = static_cast<uint8_t*>(d);
  while (n--) *dst++ = static_cast<uint8_t>(c);
  return d;
}
void* memmove(void* d, const void* s, unsigned n) {
  auto* dst = static_cast<uint8_t*>(d);
  auto* src = static_cast<const uint8_t*>(s);
  if (dst < src) return memcpy(d, s, n);
  while (n--) dst[n] = src[n];
  return d;
}
uint16_t OwnSegment() {
  uint16_t s;
  asm("movw %%cs, %0" : "=r"(s));
  return s;
}
}

namespace {

uint8_t Dta[64];  // our own directory search results

// The run time's vectors: these it takes at its start and gives back on every exit.
const uint8_t RuntimeVectorNumbers[3] = {0x00, 0x23, 0x24};
uint32_t SystemVectors[3];
bool RuntimeVectorsIn;  // the run time's handlers are in the table
bool Hooked;
bool GuardsIn;  // the guards of the hook are in INT 23h and INT 24h

uint32_t GetVector(uint8_t n) {
  TRegs r = Regs(static_cast<uint16_t>(0x3500 | n));
  DosCall(&r);
  return uint32_t(r.es) << 16 | r.bx;
}

void SetVector(uint8_t n, uint32_t v) {
  TRegs r = Regs(static_cast<uint16_t>(0x2500 | n));
  r.ds = static_cast<uint16_t>(v >> 16);
  r.dx = static_cast<uint16_t>(v);
  DosCall(&r);
}

uint32_t Own(void (*handler)()) { return uint32_t(OwnSegment()) << 16 | Offset(reinterpret_cast<void*>(handler)); }

// A handle operation: result AX, or -1 when DOS reports failure.
int Result(const TRegs& r) { return (r.flags & CarryFlag) ? -1 : r.ax; }

}  // namespace

TRegs Regs(uint16_t ax) {
  TRegs r = {};
  r.ax = ax;
  r.ds = r.es = OwnSegment();
  return r;
}

void SetDta(uint16_t seg, uint16_t off) {
  TRegs r = Regs(0x1A00);
  r.ds = seg;
  r.dx = off;
  DosCall(&r);
}

void SetOwnDta() { SetDta(OwnSegment(), Offset(Dta)); }

void GetFar(void* dst, TFarPtr src, uint16_t n) {
  auto* d = static_cast<uint8_t*>(dst);
  for (uint16_t i = 0; i < n; ++i) d[i] = PeekB(src.seg, static_cast<uint16_t>(src.off + i));
}

void SysWrite(const char* s, unsigned n) {
  TRegs r = Regs(0x4000);
  r.bx = 1;
  r.cx = static_cast<uint16_t>(n);
  r.dx = Offset(s);
  DosCall(&r);
}

int SysOpenRead(const char* name) {
  TRegs r = Regs(0x3D00);
  r.dx = Offset(name);
  DosCall(&r);
  return Result(r);
}

int SysCreate(const char* name) {
  TRegs r = Regs(0x3C00);
  r.dx = Offset(name);
  DosCall(&r);
  return Result(r);
}

namespace {
// Moves the file position (method 0 from the start, 2 from the end); the new position or -1.
int32_t Seek(int h, uint8_t method, int32_t pos) {
  TRegs r = Regs(static_cast<uint16_t>(0x4200 | method));
  r.bx = static_cast<uint16_t>(h);
  r.cx = static_cast<uint16_t>(static_cast<uint32_t>(pos) >> 16);
  r.dx = static_cast<uint16_t>(pos);
  DosCall(&r);
  if (r.flags & CarryFlag) return -1;
  return static_cast<int32_t>(uint32_t(r.dx) << 16 | r.ax);
}
}  // namespace

int32_t SysFileSize(int h) {
  int32_t here = Seek(h, 1, 0);
  int32_t size = Seek(h, 2, 0);
  if (here < 0 || size < 0 || Seek(h, 0, here) < 0) return -1;
  return size;
}

int SysSeek(int h, int32_t pos) { return Seek(h, 0, pos) < 0 ? -1 : 0; }

int SysRead(int h, void* buf, uint16_t n) {
  return SysReadFar(h, TFarPtr{Offset(buf), OwnSegment()}, n);
}

namespace {
// A read (3Fh) or write (40h) of n bytes at a far address; the bytes moved or -1.
int Transfer(uint8_t function, int h, TFarPtr p, uint16_t n) {
  TRegs r = Regs(static_cast<uint16_t>(function << 8));
  r.bx = static_cast<uint16_t>(h);
  r.cx = n;
  r.ds = p.seg;
  r.dx = p.off;
  DosCall(&r);
  return Result(r);
}
}  // namespace

int SysReadFar(int h, TFarPtr dst, uint16_t n) { return Transfer(0x3F, h, dst, n); }

int SysWriteFar(int h, TFarPtr src, uint16_t n) { return Transfer(0x40, h, src, n); }

void SysClose(int h) {
  TRegs r = Regs(0x3E00);
  r.bx = static_cast<uint16_t>(h);
  DosCall(&r);
}

int SysFindFirst(const char* name, uint8_t attr, char* found) {
  SetOwnDta();
  TRegs r = Regs(0x4E00);
  r.cx = attr;
  r.dx = Offset(name);
  DosCall(&r);
  if (r.flags & CarryFlag) return -1;
  // The DTA holds the attribute at 15h and the zero-terminated name at 1Eh.
  for (unsigned i = 0; i < 13; ++i) found[i] = static_cast<char>(Dta[0x1E + i]);
  return Dta[0x15];
}

void SysPutFar(TFarPtr dst, const void* src, uint16_t n) {
  uint16_t seg = dst.seg;
  uint32_t di = dst.off, si = Offset(src), cx = n;
  asm volatile("pushw %%es\n\tmovw %w3, %%es\n\tcld\n\trep movsb\n\tpopw %%es"
               : "+D"(di), "+S"(si), "+c"(cx)
               : "r"(seg)
               : "memory");
}

void SetBreakGuards(bool in) {
  if (in == GuardsIn) return;
  SetVector(0x23, in ? Own(GuardInt23) : SystemInt23);
  SetVector(0x24, in ? Own(GuardInt24) : SystemInt24);
  GuardsIn = in;
}

// The guards go in before the hook and come out after it, so that DOS never ends the loader
// with the hook in the table.
void HookInt21() {
  SystemInt23 = GetVector(0x23);
  SystemInt24 = GetVector(0x24);
  SetBreakGuards(true);
  OldInt21 = GetVector(0x21);
  SetVector(0x21, Own(OpenRedirector));
  Hooked = true;
}

void ArmRedirection() { RedirectArmed = 1; }

void UnhookInt21() {
  if (Hooked) {
    RedirectArmed = 0;
    SetVector(0x21, OldInt21);
    Hooked = false;
  }
  SetBreakGuards(false);
}

void RestoreRuntimeVectors() {
  if (!RuntimeVectorsIn) return;
  for (unsigned i = 0; i < 3; ++i) SetVector(RuntimeVectorNumbers[i], SystemVectors[i]);
  RuntimeVectorsIn = false;
}

void TakeRuntimeVectors() {
  static void (*const handlers[3])() = {RtInt00, RtInt23, RtInt24};
  for (unsigned i = 0; i < 3; ++i) SetVector(RuntimeVectorNumbers[i], Own(handlers[i]));
  RuntimeVectorsIn = true;
}

void SysExit() {
  UnhookInt21();
  RestoreRuntimeVectors();
  TRegs r = Regs(0x4C00);
  DosCall(&r);
  for (;;) {
  }
}

extern "C" [[noreturn]] void RuntimeError() {
  Out("Error: internal error (division by zero)");
  OutLn();
  SysExit();
}

extern "C" [[noreturn]] void LoaderEntry(uint16_t psp) {
  OwnPsp = psp;
  for (unsigned i = 0; i < 3; ++i) SystemVectors[i] = GetVector(RuntimeVectorNumbers[i]);
  TakeRuntimeVectors();
  SetOwnDta();
#if PLODER_EPISODE == 4
  CurrentBuild = &Build4;
#elif PLODER_EPISODE == 5
  CurrentBuild = &Build5;
#else
  CurrentBuild = &Build6;
#endif
  // The command tail: a count byte at 80h, the text after it.
  static char tail[128];
  uint8_t n = PeekB(psp, 0x80);
  if (n > 127) n = 127;
  GetFar(tail, TFarPtr{0x81, psp}, n);
  LoaderMain(tail, n);
}
