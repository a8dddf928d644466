; The loader's real-mode start and every piece that runs outside ordinary C++ calls: the entry
; point, the one INT 21h call gate, the run time's own interrupt handlers, the open redirector
; hooked into INT 21h with the guards of INT 23h and INT 24h that keep it from outliving the
; loader, and the far jumps into the game's unpacking stub and into the game with
; their landing points. The program is one segment (CS = DS = ES = SS); C++ code is 32-bit
; cdecl in 16-bit mode, so it is called with "call dword" and returns with "o32 ret".
bits 16

extern LoaderEntry, RedirectIndex, RedirectNames, RuntimeError
extern __stack_top, __hook_stack_top

global _start, DosCall, OldInt21, RedirectArmed, OpenRedirector
global RtInt00, RtInt23, RtInt24, GuardInt23, GuardInt24, SystemInt23, SystemInt24
global EnterStub, LzexeLanding, EnterGame, GameExitLanding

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
; redirect name. The caller may enter with the direction flag set: the hook clears it for its
; own string copy and the C++ code, hands DOS the caller's flags as its INT left them, and
; gives the caller back its own flags with only DOS's result flags (carry and the other
; arithmetic flags) in them, AX as DOS left it, and every other register as it passed them.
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
        push    bp
        mov     bp, sp                  ; [bp + 2]: DX, [bp + 4]: DS, [bp + 6]: the INT's frame
        pushad
        push    es
        cld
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
        mov     [cs:HookSP], esp
        mov     ax, cs
        cli
        mov     ss, ax
        mov     esp, __hook_stack_top
        sti
        mov     ds, ax
        push    dword HookName
        call    dword RedirectIndex
        add     sp, 4
        cli
        mov     ss, [cs:HookSS]
        mov     esp, [cs:HookSP]
        sti
        cmp     eax, 0
        jl      .decided
        imul    ax, ax, 80
        add     ax, RedirectNames
        mov     [cs:NewDX], ax
        mov     byte [cs:Redirected], 1
.decided:
        pop     es
        popad                           ; BP is the frame again, DX the caller's
        mov     ds, [bp + 4]
        cmp     byte [cs:Redirected], 0
        je      .call
        push    cs
        pop     ds
        mov     dx, [cs:NewDX]
.call:
        ; Into DOS as from the caller's own INT: its flags in the frame, its direction flag.
        push    word [bp + 10]
        test    byte [bp + 11], 04h     ; DF, bit 10
        jz      .up
        std
.up:    mov     bp, [bp]
        cli
        call    far [cs:OldInt21]
        ; Back with DOS's flags: put its result flags into the caller's.
        pushf
        push    ax
        push    bp
        mov     bp, sp                  ; [bp + 4]: DOS's flags, [bp + 16]: the caller's
        mov     ax, [bp + 4]
        and     ax, ResultFlags
        and     word [bp + 16], CallerFlags
        or      [bp + 16], ax
        pop     bp
        pop     ax
        add     sp, 2
        pop     bp
        pop     dx
        pop     ds
        iret

ResultFlags     equ     08D5h           ; OF, SF, ZF, AF, PF and CF
CallerFlags     equ     0F72Ah          ; the rest: TF, IF, DF and the reserved bits


; The guards of INT 23h and INT 24h, in the table while the loader's own code runs with the
; INT 21h hook in. DOS ends the program when the system's handler asks it to (Ctrl-Break, or
; Abort after a critical error), and then the loader's exit, which takes the hook out, never
; runs. So each guard takes the hook out first, chains to the handler it replaced (which may
; end the program right there) and puts the hook back only when that handler lets the
; program go on. Both write the table directly: a critical-error handler may not call DOS's
; vector functions. The word at [bp + 2] of a guard's frame is 1 when this call took the hook
; out, so a guard entered inside another leaves the decision to the outer one.
GuardInt23:
        push    word 0
        push    bp
        mov     bp, sp                  ; [bp + 4]: DOS's return frame
        call    TakeHookOut
        pushf
        call    far [cs:SystemInt23]
        ; The handler returned with IRET (the program goes on) or with RETF, which leaves our
        ; flags word on the stack, and then its carry asks DOS to end the program.
        pushf
        push    ax
        mov     ax, bp
        sub     ax, sp
        cmp     ax, 4
        pop     ax
        je      .goesOn
        popf
        jc      .ends
        call    PutHookBack
.ends:  pushf
        pop     word [bp + 2]           ; the handler's flags in place of the mark
        mov     sp, bp
        pop     bp
        popf
        retf                            ; as the handler did: DOS reads the carry
.goesOn:
        call    PutHookBack
        mov     sp, bp
        pop     bp
        add     sp, 2
        iret

; DOS turns an answer it does not allow (AH at entry: 20h Ignore, 10h Retry, 08h Fail allowed)
; into another: Ignore and Retry into Fail, Fail into Abort. Anything else counts as Abort.
GuardInt24:
        push    ax                      ; [bp + 5]: the answers DOS allows
        push    word 0
        push    bp
        mov     bp, sp
        call    TakeHookOut
        pushf
        call    far [cs:SystemInt24]
        push    ax
        mov     ah, [bp + 5]
        cmp     al, 0
        je      .ignore
        cmp     al, 1
        je      .retry
        cmp     al, 3
        je      .fail
        jmp     .ends
.ignore:
        test    ah, 20h
        jnz     .goesOn
        jmp     .fail
.retry: test    ah, 10h
        jnz     .goesOn
.fail:  test    ah, 08h
        jz      .ends
.goesOn:
        call    PutHookBack
.ends:  pop     ax
        mov     sp, bp
        pop     bp
        add     sp, 4
        iret

; Called by a guard with BP at its frame: takes the hook out of the table when it is there
; and marks the frame. Keeps every register and the flags.
TakeHookOut:
        pushf
        push    ds
        push    ax
        xor     ax, ax
        mov     ds, ax
        cli
        cmp     word [21h * 4], OpenRedirector
        jne     .done
        mov     ax, cs
        cmp     [21h * 4 + 2], ax
        jne     .done
        mov     ax, [cs:OldInt21]
        mov     [21h * 4], ax
        mov     ax, [cs:OldInt21 + 2]
        mov     [21h * 4 + 2], ax
        mov     word [bp + 2], 1
.done:  pop     ax
        pop     ds
        popf
        ret

; Puts the hook back when the guard's frame is marked and nobody changed the vector since.
; Keeps every register and the flags.
PutHookBack:
        pushf
        cmp     word [bp + 2], 0
        je      .done
        push    ds
        push    ax
        xor     ax, ax
        mov     ds, ax
        cli
        mov     ax, [cs:OldInt21]
        cmp     [21h * 4], ax
        jne     .keep
        mov     ax, [cs:OldInt21 + 2]
        cmp     [21h * 4 + 2], ax
        jne     .keep
        mov     word [21h * 4], OpenRedirector
        mov     [21h * 4 + 2], cs
.keep:  pop     ax
        pop     ds
.done:  popf
        ret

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
SystemInt23:    dd 0                    ; what the guards chain to
SystemInt24:    dd 0
RedirectArmed:  db 0
Redirected:     db 0
NewDX:          dw 0
HookSS:         dw 0
HookSP:         dd 0
HookName:       times 9 db 0
RegsPtr:        dw 0
LandingSP:      dw 0
section .note.GNU-stack noalloc noexec nowrite progbits
