# How an answer of the element-set service is judged, and the judgement's fuzz target run over the
# real data and its own seeds as an ordinary test (so under the sanitizers in the sanitize build).
orvane_add_test(orvane_answer_tests
  SOURCES ElementAnswerTests.cpp ElementAnswerFuzzTargetTests.cpp
    ${PROJECT_SOURCE_DIR}/fuzz/ElementAnswerFuzzTarget.cpp
  LIBS orvane_elements)
target_include_directories(orvane_answer_tests PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
set_source_files_properties(ElementAnswerFuzzTargetTests.cpp PROPERTIES
  COMPILE_DEFINITIONS ORVANE_ANSWER_SEEDS_DIR="${PROJECT_SOURCE_DIR}/fuzz/answer-seeds")
