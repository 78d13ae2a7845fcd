/*
 * The library links no C runtime, but the compiler may still emit calls to
 * memset and memcpy for zeroing or copying records, and to ___chkstk_ms
 * before a frame larger than a page; these are those three.
 */
#include <stddef.h>

extern "C" void *memset(void *target, int value, size_t count)
{
    unsigned char *p = static_cast<unsigned char *>(target);
    while (count--)
        *p++ = static_cast<unsigned char>(value);
    return target;
}

extern "C" void *memcpy(void *target, const void *source, size_t count)
{
    unsigned char *p = static_cast<unsigned char *>(target);
    const unsigned char *q = static_cast<const unsigned char *>(source);
    while (count--)
        *p++ = *q++;
    return target;
}

/* Windows commits a thread's stack a page at a time, as the guard page
 * below the part in use is touched: a frame larger than a page that is
 * written below the guard page first faults, on the host's thread. The
 * compiler calls this with the frame's size in eax before making such a
 * frame; it touches each page from the top down and changes no register. */
asm(".globl ___chkstk_ms\n"
    "___chkstk_ms:\n"
    "    pushl %ecx\n"
    "    pushl %eax\n"
    "    cmpl $0x1000, %eax\n"
    "    leal 12(%esp), %ecx\n"
    "    jb 2f\n"
    "1:  subl $0x1000, %ecx\n"
    "    orl $0, (%ecx)\n"
    "    subl $0x1000, %eax\n"
    "    cmpl $0x1000, %eax\n"
    "    ja 1b\n"
    "2:  subl %eax, %ecx\n"
    "    orl $0, (%ecx)\n"
    "    popl %eax\n"
    "    popl %ecx\n"
    "    ret\n");
