/* SPDX-License-Identifier: Apache-2.0 */
/*
 * What the NDK's crtbegin_so gives a shared library, in its place, so that
 * the ELF check sees a library of the shape an NDK build links: its own
 * __dso_handle, hidden atexit() and pthread_atfork() that call the C
 * library's __cxa_atexit and __register_atfork (bionic has the second from
 * API 23), and a .fini_array entry that runs __cxa_finalize when the library
 * is unloaded.  It has no .init_array: nothing runs at load.
 */
#include <stddef.h>

int __cxa_atexit(void (*function)(void *), void *argument, void *dso);
int __register_atfork(void (*prepare)(void), void (*parent)(void),
		      void (*child)(void), void *dso);
void __cxa_finalize(void *dso);

__attribute__((visibility("hidden"))) void *__dso_handle = &__dso_handle;

__attribute__((visibility("hidden"))) int atexit(void (*function)(void))
{
	return __cxa_atexit((void (*)(void *))function, NULL, &__dso_handle);
}

__attribute__((visibility("hidden"))) int
pthread_atfork(void (*prepare)(void), void (*parent)(void), void (*child)(void))
{
	return __register_atfork(prepare, parent, child, &__dso_handle);
}

static void finalize(void)
{
	__cxa_finalize(&__dso_handle);
}

__attribute__((section(".fini_array"),
	       used)) static void (*const finalizeAtUnload)(void) = finalize;
