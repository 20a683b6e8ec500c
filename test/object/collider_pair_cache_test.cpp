// The collision pass's pair cache against a standard map under the same random operations.

#include <map>
#include <random>

#include <gtest/gtest.h>

#include "object/collider_pair_cache.h"

namespace {

struct value {
	int a = -1;
};

std::map<uint, int> contents(const pair_cache<value>& cache)
{
	std::map<uint, int> out;
	for (const auto& e : cache) {
		EXPECT_TRUE(out.emplace(e.first, e.second.a).second) << "key walked twice: " << e.first;
	}
	return out;
}

TEST(PairCacheTest, AgreesWithAMapThroughInsertsErasesWalksAndClears)
{
	pair_cache<value> cache;
	std::map<uint, int> model;
	std::mt19937 rng(4242);
	// Keys as the pass makes them (two object numbers) and crowded ones, so probe runs wrap and
	// erasing moves later entries back.
	auto key = [&rng] {
		return rng() % 3 == 0 ? (rng() % 64) * 0x10000u + rng() % 64 : static_cast<uint>(rng());
	};
	for (int round = 0; round < 20000; ++round) {
		const unsigned op = rng() % 100;
		if (op < 55) {
			const uint k = key();
			const int v = static_cast<int>(rng() % 1000);
			cache[k].a = v;
			model[k] = v;
		} else if (op < 75) {
			const uint k = rng() % 2 ? key() : (model.empty() ? 0u : model.begin()->first);
			EXPECT_EQ(cache.erase(k), model.erase(k));
		} else if (op < 95) {
			const uint k = rng() % 2 ? key() : (model.empty() ? 0u : model.rbegin()->first);
			const auto it = cache.find(k);
			ASSERT_EQ(it != cache.end(), model.count(k) == 1) << k;
			if (it != cache.end()) {
				EXPECT_EQ(it->second.a, model[k]);
			}
		} else if (op < 99) {
			// Erasing every odd value while walking, as the cache's pruning does.
			for (auto it = cache.begin(); it != cache.end();) {
				if (it->second.a % 2 != 0) {
					model.erase(it->first);
					it = cache.erase(it);
				} else {
					++it;
				}
			}
		} else {
			cache.clear();
			model.clear();
		}
		ASSERT_EQ(cache.size(), model.size()) << "round " << round;
	}
	EXPECT_EQ(contents(cache), model);
}

TEST(PairCacheTest, EntriesStayPutWhileOthersArriveAndNewOnesStartEmpty)
{
	pair_cache<value> cache;
	value& first = cache[7];
	first.a = 70;
	for (uint k = 100; k < 50000; ++k) {
		cache[k].a = static_cast<int>(k);
	}
	EXPECT_EQ(&cache[7], &first);
	EXPECT_EQ(first.a, 70);
	cache.erase(7);
	// A reused slot holds a fresh value, not the erased one's.
	EXPECT_EQ(cache[8].a, -1);
	EXPECT_EQ(cache.count(7), 0u);
}

} // namespace
