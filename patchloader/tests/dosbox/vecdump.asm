; VECDUMP name: writes the interrupt vectors 00h to 3Fh (256 bytes) to the file name, so that
; the tests can compare the vector table before and after a loader run. A .COM program.
bits 16
%include "vectors.inc"
org 100h
        mov     si, 81h
.skip:  lodsb
        cmp     al, ' '
        je      .skip
        lea     dx, [si - 1]
.name:  cmp     al, 0Dh
        je      .end
        cmp     al, ' '
        je      .end
        lodsb
        jmp     .name
.end:   mov     byte [si - 1], 0
        mov     ah, 3Ch
        xor     cx, cx
        int     21h
        jc      .quit
        mov     bx, ax
        write_vectors
        mov     ah, 3Eh
        int     21h
.quit:  mov     ax, 4C00h
        int     21h
