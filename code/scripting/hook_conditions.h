#pragma once

// Hook-local conditions: the keys a condition record accepts, how a key's value text is read once
// into an operand, and how that operand is tested against the record of each firing.

#include "scripting/hook_api.h"

#include <functional>

struct ship;
struct weapon;
class object;

namespace scripting {

template <typename conditions_t, typename operating_t, typename cache_t>
class ParseableConditionImpl;

template <typename conditions_t, typename operating_t, typename cache_t>
class EvaluatableConditionImpl : public EvaluatableCondition {
  public:
	EvaluatableConditionImpl(const ParseableConditionImpl<conditions_t, operating_t, cache_t>& condition_,
	                         const TQX_string& input)
		: condition(condition_), cached(condition_.cache(input))
	{
	}

	bool evaluate(const void* conditionContext) const override
	{
		if (conditionContext == nullptr) {
			return false;
		}
		const auto& record = *static_cast<const conditions_t*>(conditionContext);
		return condition.evaluate(record.*(condition.object), cached);
	}

	const ParseableConditionImpl<conditions_t, operating_t, cache_t>& condition;
	cache_t cached;
};

template <typename conditions_t, typename operating_t, typename cache_t>
class ParseableConditionImpl : public ParseableCondition {
  public:
	ParseableConditionImpl(TQX_string documentation_, operating_t conditions_t::*object_,
	                       std::function<cache_t(const TQX_string&)> cache_,
	                       std::function<bool(operating_t, const cache_t&)> evaluate_)
		: ParseableCondition(std::move(documentation_)), object(object_), cache(std::move(cache_)),
		  evaluate(std::move(evaluate_))
	{
	}

	std::unique_ptr<EvaluatableCondition> parse(const TQX_string& input) const override
	{
		return std::make_unique<EvaluatableConditionImpl<conditions_t, operating_t, cache_t>>(*this, input);
	}

	operating_t conditions_t::*object;
	std::function<cache_t(const TQX_string&)> cache;
	std::function<bool(operating_t, const cache_t&)> evaluate;
};

namespace hooks {

// Value readers. Names compare without regard to case; a name that resolves to nothing gives -1,
// which no test lets pass.
TQX_string conditionParseString(const TQX_string& value);
int conditionParseShipClass(const TQX_string& value);
int conditionParseShipType(const TQX_string& value);
int conditionParseWeaponClass(const TQX_string& value);
int conditionParseObjectType(const TQX_string& value);
int conditionParseRawControl(const TQX_string& value);

// Tests; a null ship, weapon or object never passes.
bool conditionCompareShip(const ship* shipp, const TQX_string& name);
bool conditionCompareShipClass(const ship* shipp, const int& ship_class);
bool conditionCompareShipType(const ship* shipp, const int& ship_type);
bool conditionCompareWeaponClass(const weapon* wp, const int& weapon_class);
bool conditionIsObjecttype(const object* objp, const int& type);
// The low eight bits, with the right Shift and Alt keys folded onto the left ones.
bool conditionCompareRawControl(int keycode, const int& key);

template <typename conditions_t, typename operating_t, typename cache_t>
void add_condition(ConditionMap& map, const char* key, TQX_string documentation,
                   operating_t conditions_t::*member, cache_t (*cache)(const TQX_string&),
                   bool (*evaluate)(operating_t, const cache_t&))
{
	map.emplace(key, std::make_unique<ParseableConditionImpl<conditions_t, operating_t, cache_t>>(
						 std::move(documentation), member, cache, evaluate));
}

// "Ship", "Ship class" and "Ship type" on one ship member; phrase ends each documentation text.
template <typename conditions_t>
void add_ship_conditions(ConditionMap& map, const ship* conditions_t::*member, const char* phrase)
{
	add_condition(map, "Ship", TQX_string("Specifies the name of the ship ") + phrase, member, conditionParseString,
	              conditionCompareShip);
	add_condition(map, "Ship class", TQX_string("Specifies the class of the ship ") + phrase, member,
	              conditionParseShipClass, conditionCompareShipClass);
	add_condition(map, "Ship type", TQX_string("Specifies the type of the ship ") + phrase, member,
	              conditionParseShipType, conditionCompareShipType);
}

} // namespace hooks
} // namespace scripting
