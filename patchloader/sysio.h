// The services the loader's portable core takes from its system: console output, byte files,
// the directory search, far memory and the end of the program. The DOS build implements them
// over INT 21h (dos/dosio.cpp); the host build over stdio and a memory array standing in for
// the first megabyte (host/hostio.cpp), so that the core is tested off DOS.
#pragma once
#include <stdint.h>

// A real-mode address, segment and offset.
struct TFarPtr {
  uint16_t off;
  uint16_t seg;
};

// Writes n characters to standard output.
void SysWrite(const char* s, unsigned n);

// Files are DOS handles. Every operation that can fail returns -1 on failure.
int SysOpenRead(const char* name);         // an existing file, read-only
int SysCreate(const char* name);           // creates or empties a file for writing
int32_t SysFileSize(int handle);           // the size in bytes
int SysSeek(int handle, int32_t pos);      // absolute position; 0 on success
int SysRead(int handle, void* buf, uint16_t n);       // bytes read (0 at the end)
int SysReadFar(int handle, TFarPtr dst, uint16_t n);  // bytes read into far memory
int SysWriteFar(int handle, TFarPtr src, uint16_t n); // bytes written from far memory
void SysClose(int handle);

// A directory search (find first) for name with the attribute mask; returns -1 when nothing
// is found, else the attribute byte of the entry found and its name in found (13 bytes).
int SysFindFirst(const char* name, uint8_t attr, char* found);

// Copies n bytes from near memory to far memory.
void SysPutFar(TFarPtr dst, const void* src, uint16_t n);

// Ends the loader with exit code 0 after the clean-up that every exit owes (the open hook
// removed, the interrupt vectors as found). Never returns.
[[noreturn]] void SysExit();
