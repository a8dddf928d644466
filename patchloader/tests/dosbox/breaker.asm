; BREAKER <event><when>: a resident test program that plays DOS's part when Ctrl-Break is
; pressed or a critical error is answered, inside a program that hooked INT 21h on top of it
; (the loader). It installs INT 23h and INT 24h handlers of its own, which programs started
; later find as the system's, wraps INT 21h and stays resident. Once, at the first INT 21h
; call that passes through a hook above it (when = F), or at the first such call after a
; hooked 4Ch (the end of the loader's game; when = A), it does what DOS does:
;   C  INT 23h, whose handler returns with RETF and carry set: the program is ended (4Ch)
;   D  INT 23h, whose handler ends the program itself (4Ch through the vector table)
;   G  INT 23h, whose handler returns with IRET: the call goes on
;   K  INT 23h, whose handler returns with RETF and carry clear: the call goes on
;   E  INT 24h, whose handler answers Abort: the program is ended (4Ch)
;   R  INT 24h, whose handler answers Retry: the call goes on
;   X  INT 24h that allows only Retry, whose handler answers Fail: DOS makes that Abort
; DOS itself ends a program without passing through the vector table, so this one calls the
; handler it wrapped directly. A .COM program.
bits 16
org 100h
        jmp     install

Old21:  dd 0
Event:  db 0
When:   db 0
SeenExit: db 0
Fired:  db 0

Wrap21:
        cmp     byte [cs:Fired], 0
        jne     .chain
        push    ds
        push    ax
        xor     ax, ax
        mov     ds, ax
        cmp     word [21h * 4], Wrap21
        jne     .hooked
        mov     ax, cs
        cmp     [21h * 4 + 2], ax
        jne     .hooked
        pop     ax
        pop     ds
.chain: jmp     far [cs:Old21]
.hooked:
        pop     ax
        pop     ds
        cmp     byte [cs:When], 'A'
        jne     .fire
        cmp     byte [cs:SeenExit], 0
        jne     .fire
        cmp     ah, 4Ch
        jne     .chain
        mov     byte [cs:SeenExit], 1
        jmp     .chain
.fire:  mov     byte [cs:Fired], 1
        pusha
        push    ds
        push    es
        cmp     byte [cs:Event], 'E'
        je      .critical
        cmp     byte [cs:Event], 'R'
        je      .critical
        cmp     byte [cs:Event], 'X'
        je      .retryOnly
        ; Ctrl-Break: IRET goes on; RETF goes on unless the carry is set.
        mov     bp, sp
        clc
        int     23h
        jc      .endProgram
        mov     sp, bp                  ; drops the flags word a RETF leaves
        jmp     .goOn
.critical:
        mov     ax, 1A02h               ; write error on drive C; Fail and Retry allowed
        mov     di, 2                   ; drive not ready
        xor     si, si
        xor     bp, bp
        int     24h
        cmp     al, 2
        je      .endProgram
        jmp     .goOn
.retryOnly:
        mov     ax, 1202h               ; write error on drive C; only Retry allowed
        mov     di, 2
        xor     si, si
        xor     bp, bp
        int     24h
        cmp     al, 1
        jne     .endProgram
.goOn:  pop     es
        pop     ds
        popa
        jmp     far [cs:Old21]
.endProgram:
        mov     ax, 4C00h
        pushf
        call    far [cs:Old21]

Int23:  cmp     byte [cs:Event], 'D'
        je      .itself
        cmp     byte [cs:Event], 'C'
        je      .stop
        cmp     byte [cs:Event], 'K'
        je      .goOn
        iret
.stop:  stc
        retf
.goOn:  clc
        retf
.itself:
        mov     ax, 4C00h
        int     21h

Int24:  mov     al, 2
        cmp     byte [cs:Event], 'E'
        je      .answer
        mov     al, 3
        cmp     byte [cs:Event], 'X'
        je      .answer
        mov     al, 1
.answer:
        iret
resident_end:

install:
        mov     al, [82h]
        mov     [Event], al
        mov     al, [83h]
        mov     [When], al
        mov     ax, 3521h
        int     21h
        mov     [Old21], bx
        mov     [Old21 + 2], es
        mov     ax, 2521h
        mov     dx, Wrap21
        int     21h
        ; DOS puts the INT 23h and INT 24h vectors back from the prefix when a program ends,
        ; even when it stays resident: the handlers go there.
        mov     word [0Eh], Int23
        mov     [10h], cs
        mov     word [12h], Int24
        mov     [14h], cs
        mov     dx, (resident_end - $$ + 100h + 15) / 16  ; paragraphs from the prefix on
        mov     ax, 3100h
        int     21h
