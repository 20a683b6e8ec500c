#include <benchmark/benchmark.h>

#include <string>

#include "parse/parselo.h"

namespace {
std::string generated_table(int entries)
{
	std::string text = "#Ship Classes\n";
	for (int i = 0; i < entries; ++i) {
		text += "$Name: Ship " + std::to_string(i) + " ; a comment\n";
		text += "+Speed: " + std::to_string(i % 300) + ".5\n";
		text += "+Mass: " + std::to_string(100 + i) + "\n";
		text += "+Flags: ( \"fast\" \"big\" )\n";
		text += "/* block\n comment */\n";
	}
	text += "#End\n";
	return text;
}

void BM_ParseGeneratedTable(benchmark::State& state)
{
	const int entries = static_cast<int>(state.range(0));
	const std::string raw = generated_table(entries);
	for (auto _ : state) {
		allocate_parse_text(raw.size() + 1);
		memcpy(Parse_text_raw, raw.data(), raw.size());
		process_raw_file_text();
		reset_parse();
		required_string("#Ship Classes");
		char name[NAME_LENGTH];
		float speed;
		int mass;
		TQX_vector<TQX_string> flags;
		while (optional_string("$Name:")) {
			stuff_string(name, STRING_TYPE_NAME, sizeof(name));
			required_string("+Speed:");
			stuff_float(&speed);
			required_string("+Mass:");
			stuff_int(&mass);
			required_string("+Flags:");
			stuff_string_list(flags);
		}
		required_string("#End");
		benchmark::DoNotOptimize(mass);
	}
	state.counters["entries_per_second"] =
	    benchmark::Counter(static_cast<double>(entries) * static_cast<double>(state.iterations()),
	                       benchmark::Counter::kIsRate);
	stop_parse();
}
BENCHMARK(BM_ParseGeneratedTable)->Arg(5000)->Unit(benchmark::kMillisecond);
} // namespace
