#include "FuzzTargets.h"

#include "platform/RegistryExportFile.h"

#include <variant>

namespace orvane::fuzz {

namespace {

namespace registry = platform::registry;

constexpr std::string_view Hive = "HKEY_CURRENT_USER";

// Where two hives differ, or empty when they hold the same keys and values byte for byte.
std::string Difference(const registry::HiveDocument& read, const registry::HiveDocument& again)
{
    if (read.Keys().size() != again.Keys().size())
        return std::to_string(again.Keys().size()) + " keys read back of " +
               std::to_string(read.Keys().size());
    auto other = again.Keys().begin();
    for (const auto& [folded, key] : read.Keys()) {
        const registry::StoredKey& back = (other++)->second;
        if (back.path != key.path || back.values.size() != key.values.size())
            return "the key " + key.path + " reads back as " + back.path;
        for (std::size_t i = 0; i < key.values.size(); ++i) {
            const registry::NamedValue& value = key.values[i];
            const registry::NamedValue& backValue = back.values[i];
            if (backValue.name != value.name || backValue.value.type != value.value.type ||
                backValue.value.data != value.value.data)
                return "the value " + key.path + "\\" + value.name + " reads back otherwise";
        }
    }
    return {};
}

} // namespace

std::string RegeditFileProblem(std::string_view bytes)
{
    const auto parsed = registry::ParseExportFile(bytes, Hive);
    if (const auto* refusal = std::get_if<registry::ExportFileError>(&parsed)) {
        if (refusal->line == 0 || refusal->reason.empty())
            return "a refusal without its line or reason";
        return {};
    }
    // Whatever was read is saved, and the saved file reads back byte for byte.
    const registry::HiveDocument& read = std::get<registry::HiveDocument>(parsed);
    const std::string written = registry::FormatExportFile(read, Hive);
    const auto again = registry::ParseExportFile(written, Hive);
    if (const auto* refusal = std::get_if<registry::ExportFileError>(&again))
        return "the file written is refused: line " + std::to_string(refusal->line) + ": " +
               refusal->reason;
    if (std::string difference = Difference(read, std::get<registry::HiveDocument>(again));
        !difference.empty())
        return difference;
    if (registry::FormatExportFile(std::get<registry::HiveDocument>(again), Hive) != written)
        return "the file written is written otherwise the second time";
    return {};
}

} // namespace orvane::fuzz
