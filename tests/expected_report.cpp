// Prints, followed by a newline, the report that getCPUFeatures() must return
// given what the library's three queries answer in this process.
#include <stdio.h>

#include "expected_report.h"

int main()
{
	const std::string text =
	    expectedReport(android_getCpuFamily(), android_getCpuFeatures());
	fwrite(text.data(), 1, text.size(), stdout);
	fputc('\n', stdout);
	return android_getCpuCount() >= 1 ? 0 : 1;
}
