/*
 * Keeps declarations as a tree of scopes and current values as a flat map keyed by dotted names.
 * The two are not linked by code here, so whoever declares a variable must also set a value under
 * the matching path.
 */
#include "actions/expression/ProgramVariables.h"

#include "utils/string_utils.h"

namespace actions {
namespace expression {

ProgramVariablesDefinition& ProgramVariablesDefinition::addScope(const TQX_string& name)
{
	// Indexing creates a null slot for a new name, which is then filled. The scope lives on the
	// heap, so the returned reference stays valid as others are added.
	auto& slot = m_scopes[name];
	if (!slot) {
		slot = std::make_unique<ProgramVariablesDefinition>();
	}
	return *slot;
}

void ProgramVariablesDefinition::addMember(const TQX_string& name, ValueType type)
{
	// Declaring a name again replaces its type.
	m_memberTypes[name] = type;
}

const ProgramVariablesDefinition* ProgramVariablesDefinition::getScope(const TQX_string& name) const
{
	const auto it = m_scopes.find(name);
	return it == m_scopes.end() ? nullptr : it->second.get();
}

ValueType ProgramVariablesDefinition::getMemberType(const TQX_string& name) const
{
	const auto it = m_memberTypes.find(name);
	// Invalid doubles as the answer for an undeclared name.
	return it == m_memberTypes.end() ? ValueType::Invalid : it->second;
}

TQX_string ProgramVariables::getMemberName(const TQX_vector<TQX_string>& parts)
{
	return util::join_container(parts, ".");
}

TQX_string ProgramVariables::getMemberName(std::initializer_list<const char*> parts)
{
	return util::join_container(parts, ".");
}

void ProgramVariables::setValue(std::initializer_list<const char*> path, Value value)
{
	m_values[getMemberName(path)] = std::move(value);
}

void ProgramVariables::setValue(const TQX_vector<TQX_string>& path, Value value)
{
	// Creates or replaces the entry; neither the name nor the type is compared with the
	// declarations.
	m_values[getMemberName(path)] = std::move(value);
}

Value ProgramVariables::getValue(std::initializer_list<const char*> path) const
{
	return getValue(getMemberName(path));
}

Value ProgramVariables::getValue(const TQX_string& fullName) const
{
	const auto iter = m_values.find(fullName);
	Assertion(iter != m_values.end(), "Could not find member %s in variables!", fullName.c_str());
	// Reached when the assertion does not stop execution; the empty value returned then throws
	// from any typed getter.
	if (iter == m_values.end()) {
		return {};
	}
	return iter->second;
}

} // namespace expression
} // namespace actions
