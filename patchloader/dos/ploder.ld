/* One segment (tiny model) from offset 0: code, constants, data and zeroed data all in the
   file image; beyond it, in the 0D2h paragraphs the EXE header asks for, the 2304-byte stack,
   the open hook's stack and the scratch area where DOS writes its return frame when the game
   ends. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)
SECTIONS
{
  . = 0;
  .text : { *(.start) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) *(.bss .bss.*) *(COMMON) . = ALIGN(16); }
  __image_end = .;
  __stack_top = __image_end + 2304;
  __hook_stack_top = __stack_top + 512;
  __exit_scratch = __hook_stack_top + 32;
  __alloc_end = __image_end + 0xD2 * 16;
  ASSERT(__exit_scratch + 64 <= __alloc_end, "work areas exceed the 0D2h paragraphs")
  ASSERT(__alloc_end <= 0xFFF0, "the loader must fit one segment")
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.init_array*) *(.ctors*) }
}
