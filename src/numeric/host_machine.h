#pragma once
// Whether this machine has the x87 unit. With it, the arithmetic is the
// unit's own unless NO87 asks for the software one; without it (64-bit ARM,
// for instance) it is always the software arithmetic.
#if defined(__x86_64__) || defined(__i386__)
#define VORTANEX_HAS_X87 1
#else
#define VORTANEX_HAS_X87 0
#endif
