; The unpacking stub of the packed stand-ins, written for these tests. It keeps the header
; convention of LZEXE 0.91 that the loader relies on: the first four words of its own code
; segment hold the IP, CS, SP and SS with which the unpacked program starts (segments
; relative to the load segment), and it ends by switching to that stack and jumping to that
; entry. Its packing is a simple run-length code (mkstandin writes it):
;   0        end
;   1..127   that many literal bytes follow
;   128..255 the following byte repeated (n - 126) times
; Start-up: DS = ES = the prefix segment. The stub first copies the packed data and itself
; above the place of the unpacked image, continues in the copy, unpacks down to the load
; segment, and jumps through its header (read from the copy, which the loader may have
; rewritten before starting the stub).
bits 16
org 0

hdr_ip          dw 0
hdr_cs          dw 0
hdr_sp          dw 0
hdr_ss          dw 0
copy_paras      dw 0                    ; paragraphs of packed data and stub to copy
dest_paras      dw 0                    ; where the copy goes, from the load segment
data_paras      dw 0                    ; paragraphs of packed data before the stub
                dw 0

entry:                                  ; at offset 10h
        cld
        mov     bp, es                  ; the prefix segment
        lea     dx, [bp + 10h]          ; load segment
        mov     cx, [cs:copy_paras]
        mov     bx, dx
        add     bx, [cs:dest_paras]     ; copy destination
        mov     ax, dx                  ; copy source
.copy:  mov     ds, ax
        mov     es, bx
        xor     si, si
        xor     di, di
        push    cx
        mov     cx, 8
        rep     movsw
        pop     cx
        inc     ax
        inc     bx
        loop    .copy
        ; Continue in the copy: its segment is the load segment + dest_paras + data_paras.
        mov     ax, dx
        add     ax, [cs:dest_paras]
        add     ax, [cs:data_paras]
        push    ax
        push    word high
        retf
high:
        mov     ax, cs
        cli
        mov     ss, ax
        mov     sp, stack_top
        sti
        ; Source: the copied packed data; destination: the load segment.
        mov     ax, dx
        add     ax, [cs:dest_paras]
        mov     ds, ax
        mov     es, dx
        xor     si, si
        xor     di, di
.record:
        call    normalise
        lodsb
        test    al, al
        jz      .end
        cmp     al, 128
        jae     .run
        xor     cx, cx
        mov     cl, al
        rep     movsb
        jmp     .record
.run:   xor     cx, cx
        mov     cl, al
        sub     cx, 126
        lodsb
        rep     stosb
        jmp     .record
.end:
        mov     ds, bp
        mov     es, bp
        mov     ax, [cs:hdr_ss]
        add     ax, dx
        mov     bx, [cs:hdr_cs]
        add     bx, dx
        mov     [cs:jump + 2], bx
        mov     bx, [cs:hdr_ip]
        mov     [cs:jump], bx
        cli
        mov     ss, ax
        mov     sp, [cs:hdr_sp]
        sti
        xor     ax, ax
        jmp     far [cs:jump]

; Keeps DS:SI and ES:DI with offsets below 16, so that no record wraps a segment.
normalise:
        mov     ax, si
        shr     ax, 4
        mov     bx, ds
        add     bx, ax
        mov     ds, bx
        and     si, 15
        mov     ax, di
        shr     ax, 4
        mov     bx, es
        add     bx, ax
        mov     es, bx
        and     di, 15
        ret

jump    dd 0
        align 16
        times 128 db 0
stack_top:
