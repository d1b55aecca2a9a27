// libFuzzer target: the preference store's value reader on any bytes taken as a database file.
// Whatever the file holds, the reader returns the rows it can read and counts the rest; it never
// crashes, hangs or trips a sanitizer, and every value it returns is of a known kind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/PreferenceRows.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const engine::RowRead read = engine::readPreferenceImage(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& [key, value] : read.values)
        if (value.index() > 2) std::abort();
    return 0;
}
