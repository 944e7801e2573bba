# The HTTP client, the Active List, the group downloads and the favourites file, against a local
# server and in temporary folders. The C locale gives the English month names the log lines are
# compared with.
# zlib packs the compressed bodies the HTTP client is tested with.
find_package(ZLIB REQUIRED)
orvane_add_test(orvane_retrieval_tests
  SOURCES
    ActiveListTests.cpp
    FavouritesTests.cpp
    GroupDownloadTests.cpp
    HttpClientTests.cpp
    RetrievalFixture.cpp
  LIBS orvane_elements orvane_test_servers GTest::gmock ZLIB::ZLIB
  PROPERTIES ENVIRONMENT LC_ALL=C)
