// Included by one source of a GL test program built with the sanitizers:
// the leak checker follows every block the GL driver's dynamic thread-local
// storage hands out, and in such a program it can read a slot the C library
// has already given back and die at exit after every case has passed (how
// the program's memory happens to be laid out decides it, and a loaded
// machine more often). The program's cases leave those blocks to the driver;
// the program's own memory is still checked.
#pragma once

#if defined(ZB_ASAN)
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif
