orvane_add_test(orvane_text_tests
  SOURCES CatalogueIndexTests.cpp ElementSetTests.cpp EpochInstantTests.cpp IntegerTextTests.cpp
  LIBS orvane_elements)
