// libFuzzer target: the level reader, both the quick read of the goal and the full parse, on any
// text. It must never crash, hang or trip a sanitizer; a bad file is an error message.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/Log.h"
#include "field/LevelData.h"
#include "player/LevelEditorBase.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto items = [] {
        engine::Log::setEcho(false);
        return player::LevelEditorBase::BuiltInDefaults().items;
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    field::LevelData::ProcesDataFromString(text, "fuzz");
    field::LevelData::ProcessGameDataFromString(text, items, "fuzz");
    return 0;
}
