# The service's CSV form and the element lines written from it.
orvane_add_test(orvane_omm_tests
  SOURCES Alpha5Tests.cpp OmmCsvReaderTests.cpp RealCsvAnswerTests.cpp TleRenderingTests.cpp
    TleRoundTripTests.cpp
  LIBS orvane_elements)
