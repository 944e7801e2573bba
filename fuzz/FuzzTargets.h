#pragma once

#include <string>
#include <string_view>

// The checks of the fuzz targets: each reads one input as outside input of its kind and gives the
// first broken promise found, or empty when there is none. A target's seeds are in seeds/<name>.
namespace orvane::fuzz {

// The service's CSV answer, read by the reader and, as a CSV Active List, by the index; every
// record read written as TLE lines (OmmCsvFuzzTarget.cpp).
std::string OmmCsvProblem(std::string_view bytes);

// A text file of element sets, read as lines and as a TLE-form Active List into the catalogue
// index (TleTextFuzzTarget.cpp).
std::string TleTextProblem(std::string_view bytes);

// A settings file of the portable store, read as a regedit export and written back
// (RegeditFileFuzzTarget.cpp; on systems without a registry of their own).
std::string RegeditFileProblem(std::string_view bytes);

// An answer of the element-set service, judged, with the judgement held to what the files it lets
// through are read as later: a TLE list read back by the text-file rules is whole sets of sound
// element lines that the catalogue index takes, and no list keeps being one when its last byte is
// cut off mid-line (ElementAnswerFuzzTarget.cpp).
std::string ElementAnswerProblem(std::string_view bytes);

// A stored list in comma text, read and written back (CommaTextFuzzTarget.cpp).
std::string CommaTextProblem(std::string_view bytes);

struct FuzzTarget {
    const char* name;
    std::string (*problem)(std::string_view bytes);
};

inline constexpr FuzzTarget FuzzTargets[] = {
    {"csv", OmmCsvProblem},          {"tle", TleTextProblem},
#if !defined(_WIN32)
    {"regedit", RegeditFileProblem},
#endif
    {"commatext", CommaTextProblem}, {"answer", ElementAnswerProblem},
};

} // namespace orvane::fuzz
