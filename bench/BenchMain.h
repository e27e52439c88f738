#pragma once
// The main function of every benchmark program: the heap is set up as the editor and karst-tool set
// it up at start-up, then Google Benchmark runs.
#include "platform/Memory.h"

#include <benchmark/benchmark.h>

#define KARST_BENCHMARK_MAIN()                                                                               \
    int main(int argc, char** argv) {                                                                        \
        karst::KeepFreedMemoryForReuse();                                                                    \
        benchmark::Initialize(&argc, argv);                                                                  \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;                                    \
        benchmark::RunSpecifiedBenchmarks();                                                                 \
        benchmark::Shutdown();                                                                               \
        return 0;                                                                                            \
    }                                                                                                        \
    static_assert(true, "")
