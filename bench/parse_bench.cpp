/*
 * Times the table parser on text built in memory, so no file reading is in the figures. One
 * benchmark parses a single generated table; the other reads the same records from a table and
 * from JSON into vectors of one struct and compares the times. The table readers share the
 * parser's global text buffer and keep one order: allocate, copy the text in, process it, reset,
 * then read the fields in the order they were written. Both benchmarks call stop_parse once, after
 * their timed loop.
 */
#include <benchmark/benchmark.h>

#include <jansson.h>

#include <chrono>
#include <string>

#include "math/vecmat.h"
#include "parse/parselo.h"

namespace {
std::string generated_table(int entries)
{
	std::string text = "#Ship Classes\n";
	for (int i = 0; i < entries; ++i) {
		text += "$Name: Ship " + std::to_string(i) + " ; a comment\n";
		// Speed wraps at 300 while mass keeps rising: entry 301 gets speed 1.5 and mass 401.
		text += "+Speed: " + std::to_string(i % 300) + ".5\n";
		text += "+Mass: " + std::to_string(100 + i) + "\n";
		text += "+Flags: ( \"fast\" \"big\" )\n";
		// The block comment spans two lines and stands between entries, so the parser has to get
		// past it before it can find the next $Name:.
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
		// The loop ends at #End, where there is no further $Name: to find. The fields inside are
		// required, so a change to their order in generated_table must be made here too.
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
// The same records written as a table and as JSON: strings, numbers, vectors and flag lists.
struct bench_record {
	char name[NAME_LENGTH];
	float speed;
	int mass;
	vec3d offset;
	TQX_vector<TQX_string> flags;
};

std::string record_table(int entries)
{
	std::string text = "#Ship Classes\n";
	for (int i = 0; i < entries; ++i) {
		text += "$Name: Ship " + std::to_string(i) + "\n";
		text += "+Speed: " + std::to_string(i % 300) + ".5\n";
		text += "+Mass: " + std::to_string(100 + i) + "\n";
		text += "+Offset: 1.5, -2.25, " + std::to_string(i % 97) + ".0\n";
		text += "+Flags: ( \"fast\" \"big\" \"stealth\" )\n";
	}
	text += "#End\n";
	return text;
}

// The values must stay equal to those of record_table, since the benchmark compares the last
// record of both readers. For record 100 both write speed 100.5, mass 200 and a last offset of
// 3.0.
std::string record_json(int entries)
{
	std::string text = "{\"Ship Classes\": [\n";
	for (int i = 0; i < entries; ++i) {
		// The separator goes in front of each record but the first, because JSON allows no comma
		// after the last one.
		text += i ? ",\n" : "";
		text += "{\"Name\": \"Ship " + std::to_string(i) + "\", \"Speed\": " + std::to_string(i % 300) +
		        ".5, \"Mass\": " + std::to_string(100 + i) + ", \"Offset\": [1.5, -2.25, " +
		        std::to_string(i % 97) + ".0], \"Flags\": [\"fast\", \"big\", \"stealth\"]}";
	}
	text += "\n]}\n";
	return text;
}

int parse_records_table(const std::string& raw, TQX_vector<bench_record>& out)
{
	allocate_parse_text(raw.size() + 1);
	memcpy(Parse_text_raw, raw.data(), raw.size());
	// The copy above leaves out the string's terminator, so it is written into the extra byte that
	// was asked for.
	Parse_text_raw[raw.size()] = '\0';
	process_raw_file_text();
	reset_parse();
	required_string("#Ship Classes");
	out.clear();
	while (optional_string("$Name:")) {
		bench_record& r = out.emplace_back();
		stuff_string(r.name, STRING_TYPE_NAME, sizeof(r.name));
		required_string("+Speed:");
		stuff_float(&r.speed);
		required_string("+Mass:");
		stuff_int(&r.mass);
		required_string("+Offset:");
		stuff_vec3d(&r.offset);
		required_string("+Flags:");
		stuff_string_list(r.flags);
	}
	required_string("#End");
	return static_cast<int>(out.size());
}

// Returns the number of records read. If the text does not parse, root is null, the array loop
// runs zero times and the result is 0.
int parse_records_json(const std::string& raw, TQX_vector<bench_record>& out)
{
	json_error_t err;
	json_t* root = json_loadb(raw.data(), raw.size(), 0, &err);
	json_t* list = json_object_get(root, "Ship Classes");
	out.clear();
	size_t i;
	json_t* e;
	json_array_foreach(list, i, e)
	{
		bench_record& r = out.emplace_back();
		strncpy(r.name, json_string_value(json_object_get(e, "Name")), sizeof(r.name) - 1);
		// strncpy writes no terminator when the name is as long as the count or longer, so the
		// last byte is set by hand.
		r.name[sizeof(r.name) - 1] = '\0';
		r.speed = static_cast<float>(json_number_value(json_object_get(e, "Speed")));
		// json_integer_value gives 0 for a real number, so record_json has to write the mass
		// without a decimal point.
		r.mass = static_cast<int>(json_integer_value(json_object_get(e, "Mass")));
		json_t* off = json_object_get(e, "Offset");
		for (int a = 0; a < 3; ++a) {
			r.offset.a1d[a] = static_cast<float>(json_number_value(json_array_get(off, a)));
		}
		size_t j;
		json_t* f;
		json_array_foreach(json_object_get(e, "Flags"), j, f)
		{
			r.flags.emplace_back(json_string_value(f));
		}
	}
	// The values fetched above are borrowed from root, so this one release ends them all; none may
	// be used after it.
	json_decref(root);
	return static_cast<int>(out.size());
}

// 20,000 records through the table parser and through the JSON library in the same run. The time
// reported is the parser's; "ratio" is the library's time over the parser's (above 1: parser ahead).
void BM_ParseTableVsJson(benchmark::State& state)
{
	const int entries = static_cast<int>(state.range(0));
	const std::string table = record_table(entries);
	const std::string json = record_json(entries);
	// Declared outside the loop so that the records of the last iteration are still there for the
	// check after it.
	TQX_vector<bench_record> a, b;
	double t_table = 0.0, t_json = 0.0;
	for (auto _ : state) {
		auto t0 = std::chrono::steady_clock::now();
		benchmark::DoNotOptimize(parse_records_table(table, a));
		auto t1 = std::chrono::steady_clock::now();
		benchmark::DoNotOptimize(parse_records_json(json, b));
		auto t2 = std::chrono::steady_clock::now();
		const double e = std::chrono::duration<double>(t1 - t0).count();
		t_table += e;
		t_json += std::chrono::duration<double>(t2 - t1).count();
		// With UseManualTime the library counts only what is passed here; the JSON time is just
		// summed for the counters.
		state.SetIterationTime(e);
	}
	stop_parse();
	// The size test comes first, so when one reader returned fewer records the chain stops before
	// back() is called.
	if (a.size() != b.size() || a.back().mass != b.back().mass || a.back().offset.xyz.z != b.back().offset.xyz.z) {
		state.SkipWithError("the two readers disagree");
	}
	state.counters["json_ms"] = 1e3 * t_json / static_cast<double>(state.iterations());
	// Both sums cover the same iterations, so no average is needed: 0.3 s for JSON against 0.1 s
	// for the table gives 3.
	state.counters["ratio"] = t_json / t_table;
}
BENCHMARK(BM_ParseTableVsJson)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
