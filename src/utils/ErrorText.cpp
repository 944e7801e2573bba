#include "utils/ErrorText.h"

#include <exception>

namespace orvane {

std::string CurrentErrorText()
{
    try {
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "Unknown error";
    }
}

} // namespace orvane
