/* SPDX-License-Identifier: Apache-2.0 */
/*
 * The armeabi build's two compare-and-swaps, in ARM state whatever the rest
 * of the build is (Thumb-1 has no exclusive access and no BLX to ARM code of
 * the kernel's): plain assembly, which every assembler that builds armeabi
 * takes.  Each is
 *
 *   uint32_t NAME(uint32_t *word, uint32_t expected, uint32_t desired);
 *
 * storing @desired in *@word if it holds @expected, and returning what
 * *@word held (@expected when the store was made).  Relaxed: no barrier.
 * Every other build assembles nothing here.
 */
#if defined(__arm__) && __ARM_ARCH < 6
	.syntax unified
	.text
	.arm

/* With LDREX/STREX, ARMv6 and later. */
	.global	exclusiveCompareAndSwap
	.hidden	exclusiveCompareAndSwap
	.type	exclusiveCompareAndSwap, %function
	.p2align 2
exclusiveCompareAndSwap:
	.fnstart
	.arch	armv6
1:	ldrex	r3, [r0]
	cmp	r3, r1
	bne	2f
	strex	ip, r2, [r0]
	cmp	ip, #0
	bne	1b
	.arch	armv5te
2:	mov	r0, r3
	bx	lr
	.fnend
	.size	exclusiveCompareAndSwap, . - exclusiveCompareAndSwap

/*
 * With the kernel's helper at 0xffff0fc0, int (*)(int oldval, int newval,
 * volatile int *ptr), which returns 0 when *ptr held oldval and now holds
 * newval, and clobbers r0-r3, ip and the flags.
 */
	.global	helperCompareAndSwap
	.hidden	helperCompareAndSwap
	.type	helperCompareAndSwap, %function
	.p2align 2
helperCompareAndSwap:
	.fnstart
	push	{r4, r5, r6, lr}
	.save	{r4, r5, r6, lr}
	mov	r4, r0
	mov	r5, r1
	mov	r6, r2
1:	ldr	r0, [r4]
	cmp	r0, r5
	bne	2f
	mov	r1, r6
	mov	r2, r4
	mvn	r3, #0xf000
	sub	r3, r3, #0x3f
	blx	r3
	cmp	r0, #0
	bne	1b
	mov	r0, r5
2:	pop	{r4, r5, r6, pc}
	.fnend
	.size	helperCompareAndSwap, . - helperCompareAndSwap
#endif

/* No executable stack, whatever the build. */
	.section .note.GNU-stack, "", %progbits
