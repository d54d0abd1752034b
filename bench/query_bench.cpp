// SPDX-License-Identifier: Apache-2.0
// Steady-state queries against a function in another shared library that
// returns a global, the ARM rule set
// over 4 KiB texts against one memchr pass, and the report builder.
#include <string.h>

#include <benchmark/benchmark.h>

#include <plumatorinetest/plumatorinetest.h>

#include "cpu/arm_features.h"
#include "cpuinfo_texts.h"
#include "report/feature_report.h"

// A function that returns a global, in a shared library of its own.
extern "C" uint64_t plumaBenchGlobal();

namespace
{

using namespace plumatorine;

void BM_Baseline_GlobalReturn(benchmark::State &state)
{
	for (auto _ : state)
		benchmark::DoNotOptimize(plumaBenchGlobal());
}
BENCHMARK(BM_Baseline_GlobalReturn);

void BM_Query_getCpuFeatures(benchmark::State &state)
{
	android_getCpuFeatures(); // detection happens here, outside the loop
	for (auto _ : state)
		benchmark::DoNotOptimize(android_getCpuFeatures());
}
BENCHMARK(BM_Query_getCpuFeatures);

void BM_Query_getCpuFamily(benchmark::State &state)
{
	android_getCpuFamily();
	for (auto _ : state)
		benchmark::DoNotOptimize(android_getCpuFamily());
}
BENCHMARK(BM_Query_getCpuFamily);

void BM_Query_getCpuCount(benchmark::State &state)
{
	android_getCpuCount();
	for (auto _ : state)
		benchmark::DoNotOptimize(android_getCpuCount());
}
BENCHMARK(BM_Query_getCpuCount);

// Runs @scan over the 4 KiB text of the shape the benchmark's argument names.
template <typename Scan> void over4KText(benchmark::State &state, Scan scan)
{
	const CpuinfoShape shape = static_cast<CpuinfoShape>(state.range(0));
	const std::string text = cpuinfoText(shape);
	for (auto _ : state) {
		benchmark::DoNotOptimize(scan(text.data(), text.size()));
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(int64_t(state.iterations()) *
				int64_t(text.size()));
	state.SetLabel(shapeName(shape));
}

void BM_Baseline_Memchr4K(benchmark::State &state)
{
	// '\0' never occurs in the text: one full pass.
	over4KText(state, [](const char *text, size_t length) {
		return memchr(text, '\0', length);
	});
}
BENCHMARK(BM_Baseline_Memchr4K)->DenseRange(0, 2);

void BM_ArmRules4K(benchmark::State &state)
{
	over4KText(state, armFeaturesFromCpuinfo);
}
BENCHMARK(BM_ArmRules4K)->DenseRange(0, 2);

void BM_Report(benchmark::State &state)
{
	char report[kReportCapacity];
	for (auto _ : state) {
		buildFeatureReport(report, "__arm__", "Default",
				   ANDROID_CPU_FAMILY_ARM, 0xF);
		benchmark::DoNotOptimize(report);
		benchmark::ClobberMemory();
	}
}
BENCHMARK(BM_Report);

} // namespace

BENCHMARK_MAIN();
