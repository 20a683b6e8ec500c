-- expect-warning: Invalid SEXP syntax: SEXPs must be surrounded by parentheses.
-- Formulas from text, objects by signature and the mission variables, in the demo's first mission.
expect_eq(mn.evaluateSEXP("(true)"), true)
expect_eq(mn.evaluateSEXP("( is-destroyed !Alpha 2! )"), false, "a name between exclamation marks")
expect_eq(mn.evaluateNumericSEXP("( + 2 3 )"), 5)
expect_eq(mn.runSEXP("do-nothing"), true, "a formula without parentheses still runs")
expect_eq(mn.runSEXP("  ( do-nothing )"), true)

local long_text = "( true " .. string.rep(" ", 8200) .. ")"
expect_eq(mn.evaluateSEXP(long_text), false)
expect_eq(reported("SEXP text is"), 1, "an over-long formula is the script's error")

local s = ships["Alpha 2"]
expect_eq(mn.getObjectFromSignature(s:getSignature()).Name, "Alpha 2")
check(not mn.getObjectFromSignature(0):isValid())

mn.SEXPVariables["newvar"] = "abc"
local v = mn.SEXPVariables["newvar"]
expect_eq(v.Value, "abc")
expect_eq(tostring(v.Type), "SEXPVAR_TYPE_STRING")
expect_eq(v:delete(), true)
expect_eq(v:delete(), false, "a deleted variable's handle is no longer valid")
check(not mn.SEXPVariables["newvar"]:isValid())

