// Variable and container references expanded in a mission message, by message length: the cost
// should grow linearly with the text.

#include <benchmark/benchmark.h>

#include <string>

#include "parse/sexp.h"

namespace {

void set_up_data()
{
	init_sexp_vars();
	init_sexp_containers();
	sexp_add_variable("12", "kills", SEXP_VARIABLE_NUMBER | SEXP_VARIABLE_SET);
	sexp_container list;
	list.container_name = "fruits";
	list.list_data = {"apple", "pear"};
	Sexp_containers.push_back(list);
	sexp_container map;
	map.container_name = "ranks";
	map.type = ContainerType::MAP | ContainerType::STRING_DATA | ContainerType::STRING_KEYS;
	map.map_data = {{"Alpha", "Captain"}};
	Sexp_containers.push_back(map);
}

// A message of about the given length with a reference every 50 characters or so.
std::string message(size_t length)
{
	const std::string pieces[] = {"Pilot, your score is $kills so far. ", "Grab an &fruits&Get_First& now. ",
	                              "Report to &ranks&Alpha& at once. ", "Nothing to replace in this part. "};
	std::string text;
	for (size_t i = 0; text.size() < length; ++i) {
		text += pieces[i % 4];
	}
	text.resize(length);
	return text;
}

void BM_ExpandMessage(benchmark::State& state)
{
	set_up_data();
	const std::string source = message(static_cast<size_t>(state.range(0)));
	for (auto _ : state) {
		TQX_string text = source;
		sexp_replace_variable_names_with_values(text);
		sexp_container_replace_refs_with_values(text);
		benchmark::DoNotOptimize(text.data());
	}
	state.SetComplexityN(state.range(0));
	init_sexp_containers();
	init_sexp_vars();
}
BENCHMARK(BM_ExpandMessage)->Arg(125)->Arg(250)->Arg(500)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

} // namespace
