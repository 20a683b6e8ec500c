#include <benchmark/benchmark.h>

#include "globalincs/pstypes.h"
#include "globalincs/test_runner.h"

int main(int argc, char** argv)
{
	// Benchmarks measure the code paths, not the log or report boxes.
	running_unittests = true;
	Test_runner_started = true;
	::benchmark::Initialize(&argc, argv);
	if (::benchmark::ReportUnrecognizedArguments(argc, argv)) {
		return 1;
	}
	::benchmark::RunSpecifiedBenchmarks();
	::benchmark::Shutdown();
	return 0;
}
