; The loader's real-mode start and every piece that runs outside ordinary C++ calls: the entry
; point, the one INT 21h call gate, the run time's own interrupt handlers, the open redirector
; hooked into INT 21h, and the far jumps into the game's unpacking stub and into the game with
; their landing points. The program is one segment (CS = DS = ES = SS); C++ code is 32-bit
; cdecl in 16-bit mode, so it is called with "call dword" and returns with "o32 ret".
bits 16

extern LoaderEntry, RedirectIndex, RedirectNames, RuntimeError
extern __stack_top, __hook_stack_top

global _start, DosCall, OldInt21, RedirectArmed, OpenRedirector
global RtInt00, RtInt23, RtInt24, EnterStub, LzexeLanding, EnterGame, GameExitLanding

section .start progbits alloc exec
; DOS enters with DS = ES = the program's prefix.
_start:
        mov     bx, es
        mov     ax, cs
        cli
        mov     ss, ax
        mov     esp, __stack_top        ; the high word of ESP must be zero for C++ code
        sti
        mov     ds, ax
        mov     es, ax
        cld
        movzx   eax, bx
        push    eax
        call    dword LoaderEntry     ; never returns
.hang:  hlt
        jmp     .hang

section .text
; int DosCall(TRegs* r): loads AX, BX, CX, DX, SI, DI, DS and ES from r, calls INT 21h and
; stores the registers and the flags back.
DosCall:
        push    ebp
        push    ebx
        push    esi
        push    edi
        mov     eax, [esp + 20]
        mov     [cs:RegsPtr], ax
        mov     bp, ax                  ; BP addresses through SS, which is our segment
        mov     ax, [bp + 0]
        mov     bx, [bp + 2]
        mov     cx, [bp + 4]
        mov     dx, [bp + 6]
        mov     si, [bp + 8]
        mov     di, [bp + 10]
        mov     es, [bp + 14]
        mov     ds, [bp + 12]
        int     21h
        push    ds
        push    cs
        pop     ds
        mov     bp, [RegsPtr]
        mov     [bp + 0], ax
        mov     [bp + 2], bx
        mov     [bp + 4], cx
        mov     [bp + 6], dx
        mov     [bp + 8], si
        mov     [bp + 10], di
        pop     word [bp + 12]
        mov     [bp + 14], es
        pushf
        pop     word [bp + 16]
        push    ds
        pop     es
        cld
        pop     edi
        pop     esi
        pop     ebx
        pop     ebp
        o32 ret

; The run time's own handlers, in place only between the start and the first restore of the
; system's vectors, and from taking them again to the exit.
RtInt00:                                ; divide error inside the loader: end it cleanly
        mov     ax, cs
        cli
        mov     ss, ax
        mov     esp, __stack_top
        sti
        mov     ds, ax
        mov     es, ax
        cld
        call    dword RuntimeError
RtInt23:                                ; Ctrl-Break: ignored
        iret
RtInt24:                                ; critical error: fail the call
        mov     al, 3
        iret

; The INT 21h hook. Everything but an armed open (AH = 3Dh) goes straight to the previous
; handler. An open of one of the game's data files goes to DOS with DS:DX pointing at the
; redirect name; the caller gets DOS's flags and AX, and its own DS and DX back.
OpenRedirector:
        cmp     ah, 3Dh
        jne     .chain
        cmp     byte [cs:RedirectArmed], 1
        je      .redirect
.chain:
        jmp     far [cs:OldInt21]
.redirect:
        push    ds
        push    dx
        pushad
        push    es
        mov     byte [cs:Redirected], 0
        ; The first eight characters of the name decide: copy them to our own buffer.
        mov     si, dx
        mov     ax, cs
        mov     es, ax
        mov     di, HookName
        mov     cx, 8
.copy:  lodsb
        stosb
        test    al, al
        jz      .copied
        loop    .copy
        mov     byte [es:di], 0
.copied:
        ; C++ code needs SS = DS: ask RedirectIndex on the loader's own hook stack.
        mov     [cs:HookSS], ss
        mov     [cs:HookSP], sp
        mov     ax, cs
        cli
        mov     ss, ax
        mov     esp, __hook_stack_top
        sti
        mov     ds, ax
        cld
        push    dword HookName
        call    dword RedirectIndex
        add     sp, 4
        cli
        mov     ss, [cs:HookSS]
        mov     sp, [cs:HookSP]
        sti
        cmp     eax, 0
        jl      .decided
        imul    ax, ax, 80
        add     ax, RedirectNames
        mov     [cs:NewDX], ax
        mov     byte [cs:Redirected], 1
.decided:
        pop     es
        popad
        cmp     byte [cs:Redirected], 0
        je      .original
        push    cs
        pop     ds
        mov     dx, [cs:NewDX]
        jmp     .call
.original:
        pop     dx
        pop     ds
        push    ds
        push    dx
.call:
        pushf
        cli
        call    far [cs:OldInt21]
        sti
        pop     dx
        pop     ds
        retf    2                       ; drop the caller's flags: it gets DOS's

; void EnterStub(uint32 entry, uint32 stack, uint16 psp, uint16 headerSeg, uint16 loadSeg):
; points the LZEXE stub's header at LzexeLanding and our stack, then starts the stub as DOS
; would start the program. The stub unpacks the game in place and jumps to LzexeLanding,
; which returns from this call.
EnterStub:
        push    ebp
        push    ebx
        push    esi
        push    edi
        mov     eax, [esp + 20]         ; stub entry CS:IP
        mov     ebx, [esp + 24]         ; stub stack SS:SP
        mov     cx, [esp + 28]          ; child's prefix
        mov     es, [esp + 32]          ; the stub's header segment
        mov     dx, [esp + 36]          ; load segment
        mov     word [es:0], LzexeLanding
        mov     si, cs
        sub     si, dx
        mov     [es:2], si
        mov     [es:4], sp
        mov     si, ss
        sub     si, dx
        mov     [es:6], si
        jmp     Enter

; void EnterGame(uint32 entry, uint32 stack, uint16 psp): starts the game; its end through
; DOS comes back at GameExitLanding, which returns from this call.
EnterGame:
        push    ebp
        push    ebx
        push    esi
        push    edi
        mov     eax, [esp + 20]
        mov     ebx, [esp + 24]
        mov     cx, [esp + 28]
Enter:
        mov     [cs:LandingSP], sp
        mov     dx, bx
        shr     ebx, 16
        cli
        mov     ss, bx
        mov     sp, dx
        sti
        mov     edx, eax
        shr     edx, 16
        push    dx
        push    ax
        mov     ds, cx
        mov     es, cx
        xor     eax, eax
        xor     ebx, ebx
        xor     ecx, ecx
        xor     edx, edx
        xor     esi, esi
        xor     edi, edi
        xor     ebp, ebp
        retf

LzexeLanding:
GameExitLanding:
        cli
        mov     ax, cs
        mov     ss, ax
        movzx   esp, word [cs:LandingSP]
        sti
        mov     ds, ax
        mov     es, ax
        cld
        pop     edi
        pop     esi
        pop     ebx
        pop     ebp
        o32 ret

; Kept in the code segment so that the hook reaches them whatever DS holds.
OldInt21:       dd 0
RedirectArmed:  db 0
Redirected:     db 0
NewDX:          dw 0
HookSS:         dw 0
HookSP:         dw 0
HookName:       times 9 db 0
RegsPtr:        dw 0
LandingSP:      dw 0
section .note.GNU-stack noalloc noexec nowrite progbits
