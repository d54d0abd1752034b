/* SPDX-License-Identifier: Apache-2.0 */
/*
 * What the kernel itself tells this process about its processor, for the
 * runs on real kernels: AT_HWCAP, AT_HWCAP2, AT_PLATFORM and AT_PAGESZ from
 * the auxiliary vector, the sysfs lists of present, possible and online
 * CPUs, then the text of /proc/cpuinfo as this process reads it (one read of
 * 4096 bytes, as the library makes), between marker lines.
 */
#include <fcntl.h>
#include <stdio.h>
#include <sys/auxv.h>
#include <unistd.h>

/* Prints "NAME LIST" for the sysfs CPU list NAME, or "NAME none". */
static void printCpuList(const char *name)
{
	char path[64], list[256];
	ssize_t got = -1;
	int fd;

	snprintf(path, sizeof path, "/sys/devices/system/cpu/%s", name);
	fd = open(path, O_RDONLY);
	if (fd >= 0) {
		got = read(fd, list, sizeof list - 1);
		close(fd);
	}
	if (got > 0 && list[got - 1] == '\n')
		got--;
	if (got > 0)
		list[got] = '\0';
	printf("%s %s\n", name, got > 0 ? list : "none");
}

int main(void)
{
	const char *platform = (const char *)getauxval(AT_PLATFORM);
	char text[4096];
	int fd;
	ssize_t got = -1;

	printf("hwcap 0x%lx\nhwcap2 0x%lx\nplatform %s\npagesize %lu\n",
	       getauxval(AT_HWCAP), getauxval(AT_HWCAP2),
	       platform ? platform : "none", getauxval(AT_PAGESZ));
	printCpuList("present");
	printCpuList("possible");
	printCpuList("online");
	fd = open("/proc/cpuinfo", O_RDONLY);
	if (fd >= 0) {
		got = read(fd, text, sizeof text);
		close(fd);
	}
	printf("==cpuinfo\n");
	fflush(stdout);
	if (got > 0 && write(STDOUT_FILENO, text, (size_t)got) != got)
		return 1;
	printf("%s==cpuinfo-end\n",
	       got > 0 && text[got - 1] == '\n' ? "" : "\n");
	return got >= 0 ? 0 : 1;
}
