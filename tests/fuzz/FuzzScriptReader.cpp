// libFuzzer target: the reader of scripted sessions on any text. Every line is either a checked
// command with its numbers in range, or an error naming the line; nothing throws.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const app::ParsedScript parsed = app::parseScript(text, "fuzz");
    if (!parsed.error.empty() && !parsed.commands.empty()) std::abort();
    for (const app::ScriptCommand& c : parsed.commands)
        for (double v : c.numbers)
            if (!std::isfinite(v) || std::fabs(v) > app::kMaxScriptFrames) std::abort();
    return 0;
}
