; A stand-in for the game's executable: the first bytes of its load module (the rest of the
; image is filler added by mkstandin). On start it writes what it sees to files in the
; current folder, then exits:
;   IMAGE.BIN  its whole load module image, IMAGE_SIZE bytes, as found at start
;   REGS.BIN   CS, SS, DS, ES (each minus the prefix segment), SP, AX at entry, the prefix
;   TAIL.BIN   the 128 bytes of its command tail (prefix offset 80h)
;   VEC.BIN    the interrupt vectors 00h to 3Fh
;   MAPS.BIN, EGA.BIN, AUD.BIN  the first 64 bytes of the files it gets when it opens
;              "GameMaps.CKn", "EGAGRAPH.CKn" and "audio.ckn" (function 3Dh); "FAIL" and the
;              error code when the open fails
;   X6C.BIN    the same for "GAMEMAPS.CKn" opened with the extended open (function 6Ch)
;   STD.BIN    the same for "GameMaps.CKn" opened with the direction flag set, and
;   STDF.BIN   the flags that open returned (a word)
;   FCB.BIN    the first 64 bytes of the first record of "GAMEMAPS.CKn" opened as an FCB
;              (function 0Fh, read with 14h), "FAIL" when the open fails
;   GAMEMAPS.NEW  a file made with function 3Ch, holding "created"
; Assemble with -DEPISODE=4|5|6 -DIMAGE_SIZE=<bytes>.
bits 16
%include "vectors.inc"
org 0

%define EXT '.CK', '0' + EPISODE

start:
        mov     [cs:regs + 10], ax
        mov     bp, ds                  ; the prefix segment
        mov     ax, cs
        sub     ax, bp
        mov     [cs:regs + 0], ax
        mov     ax, ss
        sub     ax, bp
        mov     [cs:regs + 2], ax
        mov     ax, ds
        sub     ax, bp
        mov     [cs:regs + 4], ax
        mov     ax, es
        sub     ax, bp
        mov     [cs:regs + 6], ax
        mov     [cs:regs + 8], sp
        mov     [cs:regs + 12], bp
        ; IMAGE.BIN first, before anything of the image changes: the variables above lie in
        ; the first bytes, which the tests do not look at.
        mov     ax, cs
        mov     ds, ax
        mov     dx, n_image
        call    create
        mov     bx, ax
        mov     si, cs                  ; segment of the next block
        mov     edi, IMAGE_SIZE         ; bytes left
.block: test    edi, edi
        jz      .done
        mov     ecx, 8000h
        cmp     edi, ecx
        jae     .full
        mov     ecx, edi
.full:  push    ds
        mov     ds, si
        xor     dx, dx
        mov     ah, 40h
        int     21h
        pop     ds
        sub     edi, ecx
        add     si, 800h
        jmp     .block
.done:  call    close

        mov     ax, cs
        mov     ds, ax
        mov     dx, n_regs
        mov     si, regs
        mov     cx, 14
        call    write_near

        mov     dx, n_tail
        push    ds
        call    create
        mov     bx, ax
        mov     ds, bp
        mov     dx, 80h
        mov     cx, 128
        mov     ah, 40h
        int     21h
        pop     ds
        call    close

        mov     dx, n_vec
        call    create
        mov     bx, ax
        write_vectors
        call    close

        mov     dx, d_maps
        mov     di, n_maps
        call    open_and_copy
        mov     dx, d_ega
        mov     di, n_ega
        call    open_and_copy
        mov     dx, d_aud
        mov     di, n_aud
        call    open_and_copy

        ; The extended open of GAMEMAPS: never redirected.
        mov     si, d_x6c
        mov     ax, 6C00h
        xor     bx, bx
        xor     cx, cx
        mov     dx, 1
        int     21h
        mov     dx, n_x6c
        call    copy_result

        ; A caller may enter DOS with the direction flag set.
        std
        mov     dx, d_maps
        mov     ax, 3D00h
        int     21h
        pushf
        pop     word [dflags]           ; neither POP nor CLD touches the carry
        cld
        mov     dx, n_std
        call    copy_result
        mov     dx, n_stdf
        mov     si, dflags
        mov     cx, 2
        call    write_near

        ; Creating a file and the FCB open: never redirected.
        mov     dx, d_new
        mov     si, created
        mov     cx, 7
        call    write_near
        mov     dx, buffer
        mov     ah, 1Ah                 ; the FCB read goes to the buffer
        int     21h
        mov     dx, fcb
        mov     ah, 0Fh
        int     21h
        test    al, al
        jnz     .fcbfail
        mov     byte [fcb + 32], 0      ; the current record
        mov     dx, fcb
        mov     ah, 14h
        int     21h
        mov     dx, fcb
        mov     ah, 10h
        int     21h
        mov     dx, n_fcb
        mov     si, buffer
        mov     cx, 64
        call    write_near
        jmp     .fcbdone
.fcbfail:
        mov     dx, n_fcb
        mov     si, failtext
        mov     cx, 4
        call    write_near
.fcbdone:

        mov     ax, 4C00h
        int     21h

; open_and_copy: opens DS:DX with function 3Dh, writes its first 64 bytes (or "FAIL" and the
; error) to the file named at DI.
open_and_copy:
        mov     ax, 3D00h
        int     21h
        mov     dx, di
; copy_result: CF and AX from an open; writes to the file named at DX.
copy_result:
        jc      .fail
        mov     bx, ax
        push    dx
        mov     dx, buffer
        mov     cx, 64
        mov     ah, 3Fh
        int     21h
        jnc     .read
        xor     ax, ax
.read:  mov     cx, ax
        call    close
        pop     dx
        mov     si, buffer
        jmp     write_near
.fail:  mov     [failcode], ax
        mov     si, failtext
        mov     cx, 6
; write_near: writes CX bytes at DS:SI to a new file named at DS:DX.
write_near:
        push    cx
        call    create
        mov     bx, ax
        pop     cx
        mov     dx, si
        mov     ah, 40h
        int     21h
close:
        mov     ah, 3Eh
        int     21h
        ret
create:
        mov     ah, 3Ch
        xor     cx, cx
        int     21h
        ret

n_image db 'IMAGE.BIN', 0
n_regs  db 'REGS.BIN', 0
n_tail  db 'TAIL.BIN', 0
n_vec   db 'VEC.BIN', 0
n_maps  db 'MAPS.BIN', 0
n_ega   db 'EGA.BIN', 0
n_aud   db 'AUD.BIN', 0
n_x6c   db 'X6C.BIN', 0
n_std   db 'STD.BIN', 0
n_stdf  db 'STDF.BIN', 0
n_fcb   db 'FCB.BIN', 0
d_new   db 'GAMEMAPS.NEW', 0
created db 'created'
fcb     db 0, 'GAMEMAPS', 'CK', '0' + EPISODE
        times 37 - 12 db 0
dflags  dw 0
d_maps  db 'GameMaps', EXT, 0
d_ega   db 'EGAGRAPH', EXT, 0
d_aud   db 'audio.ck', '0' + EPISODE, 0
d_x6c   db 'GAMEMAPS', EXT, 0
failtext db 'FAIL'
failcode dw 0
regs    times 7 dw 0
buffer  times 128 db 0         ; an FCB record is 128 bytes
