/*
 * The library links no C runtime, but the compiler may still emit calls to
 * memset and memcpy for zeroing or copying records; these are those two.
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
