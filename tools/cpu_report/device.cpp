// SPDX-License-Identifier: Apache-2.0
/*
 * The device a capture shows.
 */
#include "tools/cpu_report/device.h"

#include <string.h>

#include "cpu/arm_features.h"

namespace cpureport
{

using plumatorine::findInfoField;
using plumatorine::textHasWord;

namespace
{

/*
 * Cores made without AArch32 at EL0, by "CPU implementer" and "CPU part"
 * (the MIDR_EL1 fields); kAnyPart for every part of an implementer.
 */
constexpr unsigned kAnyPart = ~0u;
struct CoreWithout32 {
	unsigned implementer;
	unsigned part;
};
constexpr CoreWithout32 kCoresWithout32[] = {
    {0x41, 0xd48},    // Cortex-X2: its Technical Reference Manual, AArch64 only
    {0x41, 0xd4d},    // Cortex-A715 TRM: AArch64 at all Exception levels only
    {0x41, 0xd4e},    // Cortex-X3 TRM
    {0x41, 0xd4f},    // Neoverse V2 TRM
    {0x41, 0xd80},    // Cortex-A520 TRM
    {0x41, 0xd81},    // Cortex-A720 TRM
    {0x41, 0xd82},    // Cortex-X4 TRM
    {0x41, 0xd85},    // Cortex-X925 TRM
    {0x41, 0xd87},    // Cortex-A725 TRM
    {0x42, 0x516},    // Broadcom Vulcan, ThunderX2's core: its data sheet
    {0x43, 0x0af},    // Cavium ThunderX2 CN99xx hardware reference manual
    {0x46, 0x001},    // Fujitsu A64FX microarchitecture manual: AArch64 only
    {0x61, kAnyPart}, // Apple, every core since the A11: ID_AA64PFR0_EL1.EL0
		      // reads 1, AArch64 only (Arm ARM D19.2.64)
    {0xc0, 0xac3},    // AmpereOne: Ampere's AmpereOne data sheet
    {0xc0, 0xac4},    // AmpereOne AC04: the same
};

/* The hexadecimal number of a "0x41" value; false when there is none. */
bool hexValue(Text value, unsigned *number)
{
	size_t i = 0;
	while (i < value.length &&
	       (value.data[i] == ' ' || value.data[i] == '\t'))
		i++;
	if (i + 2 > value.length || value.data[i] != '0' ||
	    (value.data[i + 1] != 'x' && value.data[i + 1] != 'X'))
		return false;
	unsigned n = 0;
	size_t digits = 0;
	for (i += 2; i < value.length && digits < 8; i++, digits++) {
		const char c = value.data[i];
		const int d = c >= '0' && c <= '9'   ? c - '0'
			      : c >= 'a' && c <= 'f' ? c - 'a' + 10
			      : c >= 'A' && c <= 'F' ? c - 'A' + 10
						     : -1;
		if (d < 0)
			break;
		n = n << 4 | static_cast<unsigned>(d);
	}
	*number = n;
	return digits > 0;
}

/* The text after the first line of @name's field: where the next may be. */
Text after(Text text, Text value)
{
	const size_t used =
	    static_cast<size_t>(value.data - text.data) + value.length;
	return {text.data + used, text.length - used};
}

Field fieldOf(Text text, const char *name)
{
	Field f;
	f.present = findInfoField(text, name, &f.value);
	return f;
}

bool without32(unsigned implementer, unsigned part)
{
	for (const CoreWithout32 &c : kCoresWithout32)
		if (c.implementer == implementer &&
		    (c.part == kAnyPart || c.part == part))
			return true;
	return false;
}

/* Counts the cores of @cpuinfo, each "CPU implementer" with its "CPU part". */
void countCores(Text cpuinfo, CaptureEvidence *d)
{
	Text rest = cpuinfo, implementer, part;
	while (findInfoField(rest, "CPU implementer", &implementer)) {
		rest = after(rest, implementer);
		if (!findInfoField(rest, "CPU part", &part))
			break;
		unsigned i = 0, p = 0;
		if (!hexValue(implementer, &i) || !hexValue(part, &p))
			continue;
		d->cores++;
		if (!without32(i, p))
			continue;
		if (d->coresWithout32++ == 0)
			d->partsWithout32.add("0x%02x:0x%03x", i, p);
	}
}

/* Whether the capture holds a field that some kernel's cpuinfo writes. */
bool hasKernelField(Text text)
{
	/* kernel_fields, one a line, which cpu-report-capture reads too. */
	static const char *const kFields[] = {
#include "tools/cpu_report/kernel_fields.inc"
	};
	Text value;
	for (const char *field : kFields)
		if (findInfoField(text, field, &value))
			return true;
	return false;
}

/* What a capture that shows no machine holds instead. */
void describeNonCapture(Text text, Message *m)
{
	bool onlyLineEnds = true, binary = false;
	for (size_t i = 0; i < text.length; i++) {
		const unsigned char c =
		    static_cast<unsigned char>(text.data[i]);
		onlyLineEnds = onlyLineEnds && (c == '\r' || c == '\n');
		binary = binary || c == 0 ||
			 (c < 0x20 && c != '\t' && c != '\r' && c != '\n');
	}
	if (text.length == 0)
		m->add("it holds nothing");
	else if (onlyLineEnds)
		m->add("it holds only line ends");
	else if (binary)
		m->add("it holds binary bytes, not text");
	else
		m->add("it holds no field that a kernel writes");
}

} // namespace

bool startsWith(Text text, const char *prefix)
{
	const size_t length = strlen(prefix);
	return text.length >= length && memcmp(text.data, prefix, length) == 0;
}

CaptureEvidence evidenceOf(Text cpuinfo, Warnings *warnings)
{
	CaptureEvidence d;
	d.showsMachine = hasKernelField(cpuinfo);
	if (!d.showsMachine) {
		describeNonCapture(cpuinfo, &d.noMachine);
		Message &w = warnings->next();
		w.add("the capture shows no machine: %s (a failed or truncated "
		      "capture is the likely cause); only an abilist decides "
		      "which builds run",
		      d.noMachine.text());
		return d;
	}
	d.architecture = fieldOf(cpuinfo, "CPU architecture");
	d.features = fieldOf(cpuinfo, "Features");
	d.flags = fieldOf(cpuinfo, "flags");
	d.isa = fieldOf(cpuinfo, "isa");
	d.kernel32Line = fieldOf(cpuinfo, "fdiv_bug");
	const Field implementer = fieldOf(cpuinfo, "CPU implementer");
	const Field vendor = fieldOf(cpuinfo, "vendor_id");
	const Field mipsModel = fieldOf(cpuinfo, "cpu model");
	const Field systemType = fieldOf(cpuinfo, "system type");

	const bool mipsIsa = d.isa.present && startsWith(d.isa.value, "mips");
	const bool riscvIsa = d.isa.present && startsWith(d.isa.value, "rv");
	/* Each family's fields, the first one present named as evidence. */
	const struct {
		Architecture family;
		struct {
			bool present;
			const char *name;
		} fields[3];
	} families[] = {
	    {Architecture::kArm,
	     {{d.architecture.present, "CPU architecture"},
	      {d.features.present, "Features"},
	      {implementer.present, "CPU implementer"}}},
	    {Architecture::kX86,
	     {{d.flags.present, "flags"}, {vendor.present, "vendor_id"}, {}}},
	    {Architecture::kMips,
	     {{mipsModel.present, "cpu model"},
	      {systemType.present, "system type"},
	      {mipsIsa, "isa"}}},
	    {Architecture::kRiscV, {{riscvIsa, "isa"}, {}, {}}},
	};
	int shown = 0;
	for (const auto &f : families) {
		for (const auto &field : f.fields) {
			if (!field.present)
				continue;
			shown++;
			d.family = f.family;
			d.familyEvidence.add("its \"%s\" line", field.name);
			break;
		}
	}
	d.familyKnown = shown == 1;
	if (shown > 1) {
		Message &w = warnings->next();
		w.add("the capture holds the fields of several architectures' "
		      "kernels: it is not one kernel's");
	}
	if (!d.familyKnown)
		return d;

	/* As the library's ARM rules read it; a negative one counts as none. */
	const plumatorine::LeadingNumber number =
	    plumatorine::strtolLeadingNumber(d.architecture.value);
	d.architectureNumber =
	    d.architecture.present && number.found && number.number >= 0
		? number.number
		: -1;
	const bool words64 =
	    d.features.present && (textHasWord(d.features.value, "fp") ||
				   textHasWord(d.features.value, "asimd"));
	if (words64 || (d.architecture.present &&
			textHasWord(d.architecture.value, "AArch64")))
		d.view = ArmView::k64BitKernel;
	else if (d.architectureNumber >= 8 && d.features.present)
		d.view = ArmView::k32BitProcess;
	else if (d.architectureNumber >= 0 && d.architectureNumber < 8)
		d.view = ArmView::k32BitKernel;
	d.armRules =
	    plumatorine::armFeaturesFromCpuinfo(cpuinfo.data, cpuinfo.length);
	countCores(cpuinfo, &d);
	return d;
}

Text make32BitView(Text cpuinfo, char *copy)
{
	memcpy(copy, cpuinfo.data, cpuinfo.length);
	Text value;
	if (!findInfoField(cpuinfo, "CPU architecture", &value) ||
	    !textHasWord(value, "AArch64"))
		return {copy, cpuinfo.length};
	char *in = copy + (value.data - cpuinfo.data);
	for (size_t i = 0; i < value.length; i++)
		in[i] = i == 0 ? '8' : ' ';
	return {copy, cpuinfo.length};
}

} // namespace cpureport
