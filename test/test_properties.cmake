# Read by ctest after the discovered tests are added.
# A demo run draws every frame on the software rasteriser, which spreads a frame over threads on
# every core: counted as one processor each, `ctest -j` started as many other tests beside them and
# a run took minutes instead of seconds. Runs on the whole renderer, and the test that plays two
# processes at once, count as more. How many threads draw a frame changes none of its results.
set(vt2_heavy_demo_runs
  DemoRunTest.DemoTwoLoadsCleanFightsAndQuits
  DemoRunTest.TwoRunsWithOneSeedLogTheSameKillsAndGoalTimes
  DemoLeakTest.DemoOneOnTheWholeRendererLeavesNothingBehind)
foreach(name IN LISTS vantor2_tests_TESTS)
  # ctest reads this without the policies IN_LIST needs.
  list(FIND vt2_heavy_demo_runs "${name}" heavy)
  # Every image test draws on the whole renderer.
  if(NOT heavy EQUAL -1 OR name MATCHES "^DemoImageTest")
    set_tests_properties("${name}" PROPERTIES PROCESSORS 4)
  elseif(name MATCHES "^Demo")
    set_tests_properties("${name}" PROPERTIES PROCESSORS 2)
  endif()
endforeach()
