-- setting: nil-for-invalid
-- With the setting on, every invalid handle the mission entries give reaches the script as nil.
expect_eq(mn.getObjectFromSignature(-1), nil, "through the error return")
expect_eq(mn.getObjectFromSignature(0), nil, "an invalid handle pushed as a result")
check(mn.getObjectFromSignature(ships["Alpha 2"]:getSignature()) ~= nil)
expect_eq(wings["Beta"][99], nil)
expect_eq(mn.SEXPVariables["nothing here"], nil)
expect_eq(parsed_ships["Talon"]:getShip(), nil, "not arrived yet")
expect_eq(parsed_ships["Alpha 2"]:getWing().Name, "Alpha")
