#include "ai/ai.h"
#include "localization/localize.h"

// Least version until the AI profiles land: the five names with their string ids.
const char* Skill_level_names(int level, int translate)
{
	static const std::pair<const char*, int> names[NUM_SKILL_LEVELS] = {
	    {"Very Easy", 469}, {"Easy", 470}, {"Medium", 471}, {"Hard", 472}, {"Insane", 473}};
	Assertion(level >= 0 && level < NUM_SKILL_LEVELS, "Skill level %d is out of range", level);
	return translate ? XSTR(names[level].first, names[level].second) : names[level].first;
}
