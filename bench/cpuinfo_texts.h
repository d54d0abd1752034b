/* SPDX-License-Identifier: Apache-2.0 */
// Realistic 4 KiB /proc/cpuinfo texts of the three shapes a 32-bit ARM
// process meets, built by repeating one processor's lines as the kernel does
// for each core and cutting at the 4096 bytes detection reads.
#ifndef PLUMATORINE_BENCH_CPUINFO_TEXTS_H
#define PLUMATORINE_BENCH_CPUINFO_TEXTS_H

#include <string>

#include "cpu/detect.h"

enum CpuinfoShape { kSingleBlock, kModelNameBlocks, kArm64Compat };

inline const char *shapeName(CpuinfoShape shape)
{
	switch (shape) {
	case kSingleBlock: return "single-block";
	case kModelNameBlocks: return "model-name-blocks";
	default: return "arm64-compat";
	}
}

inline std::string cpuinfoText(CpuinfoShape shape)
{
	std::string text;
	const int cores = 16;
	if (shape == kModelNameBlocks) {
		for (int i = 0; i < cores; i++)
			text += "processor\t: " + std::to_string(i) +
				"\nmodel name\t: ARMv7 Processor rev 3 (v7l)\n"
				"BogoMIPS\t: 38.40\nFeatures\t: half thumb "
				"fastmult vfp edsp neon vfpv3 tls vfpv4 idiva "
				"idivt vfpd32 lpae evtstrm\nCPU implementer\t: "
				"0x41\nCPU architecture: 7\nCPU variant\t: "
				"0x0\nCPU part\t: 0xc0f\nCPU revision\t: 3\n\n";
	} else {
		text = shape == kSingleBlock
			   ? "Processor\t: ARMv7 Processor rev 10 (v7l)\n"
			   : "Processor\t: AArch64 Processor rev 4 (aarch64)\n";
		// Enough cores' lines to push the shared fields to the end.
		for (int i = 0; i < 8; i++)
			text += "processor\t: " + std::to_string(i) +
				"\nBogoMIPS\t: 1592.52\n\n";
		text +=
		    shape == kSingleBlock
			? "Features\t: swp half thumb fastmult vfp edsp neon "
			  "vfpv3 tls\nCPU implementer\t: 0x41\nCPU "
			  "architecture: 7\n"
			: "Features\t: half thumb fastmult vfp edsp neon vfpv3 "
			  "tls vfpv4 idiva idivt lpae evtstrm aes pmull sha1 "
			  "sha2 crc32\nCPU implementer\t: 0x41\nCPU "
			  "architecture: 8\n";
		text +=
		    "CPU variant\t: 0x0\nCPU part\t: 0xc09\nCPU revision\t: "
		    "10\n\nHardware\t: Example Board\nRevision\t: "
		    "0000\nSerial\t\t: 0000000000000000\n";
		// The kernel appends nothing more; pad as a long Hardware list
		// of device-tree names would, so the text fills 4 KiB.
		while (text.size() < plumatorine::kCpuinfoCapacity)
			text +=
			    "Hardware-extra\t: qcom,msm-id board-id soc-rev\n";
	}
	text.resize(plumatorine::kCpuinfoCapacity);
	return text;
}

#endif
