# The service's CSV form and the element lines written from it.
orvane_add_test(orvane_omm_tests
  SOURCES Alpha5Tests.cpp FavouriteNumbersTests.cpp GroupTleTests.cpp OmmCsvReaderTests.cpp OmmEpochTests.cpp
    RealCsvAnswerTests.cpp TleRenderingTests.cpp
    TleRoundTripTests.cpp
  LIBS orvane_elements)

# The written Alpha-5 lines read by python-sgp4, which runs only here. Debian's package comes with
# Debian's Python, which need not be the first python3 on the PATH.
if(NOT CMAKE_CROSSCOMPILING)
  set(ORVANE_SGP4_PYTHON /usr/bin/python3 CACHE FILEPATH "Python with the sgp4 module")
  target_sources(orvane_omm_tests PRIVATE Alpha5ReaderTests.cpp)
  set_source_files_properties(Alpha5ReaderTests.cpp PROPERTIES
    COMPILE_DEFINITIONS ORVANE_SGP4_PYTHON="${ORVANE_SGP4_PYTHON}")
endif()

# The peak memory of a forked child, read from Linux's /proc.
if(NOT WIN32)
  target_sources(orvane_omm_tests PRIVATE BoundedMemoryTests.cpp)
endif()
