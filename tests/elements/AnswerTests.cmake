# How an answer of the element-set service is judged.
orvane_add_test(orvane_answer_tests
  SOURCES ElementAnswerTests.cpp
  LIBS orvane_elements)
