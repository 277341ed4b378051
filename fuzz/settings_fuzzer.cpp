// Settings XML through load, GetInt/SetInt of the placement names, save and reload.

#include "fuzz/FuzzCheck.h"
#include "settings/ParameterStore.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const char* const PlacementNames[] = {"MainWinX",    "MainWinY",    "MainWinCX",    "MainWinCY",
                                      "SessionWinX", "SessionWinY", "SessionWinCX", "SessionWinCY"};

const std::string& ScratchFile()
{
    static const std::string path = [] {
        std::string folder = "/tmp/kovelo-settings-fuzz-XXXXXX";
        if (!mkdtemp(folder.data()))
            std::abort();
        return folder + "/Kovelo.xml";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = ScratchFile();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                    static_cast<std::streamsize>(size));
    ParameterStore::Reset();
    const bool loaded = !ParameterStore::Load(path).has_value();
    int value = static_cast<int>(size);
    for (const char* name : PlacementNames) {
        ParameterStore::GetInt(name, -1);
        ParameterStore::SetInt(name, value);
        value = value * 7 - 3;
    }
    const bool saved = ParameterStore::Save();
    FUZZ_CHECK(loaded || !saved);
    if (saved) {
        ParameterStore::Reset();
        FUZZ_CHECK(!ParameterStore::Load(path).has_value());
        value = static_cast<int>(size);
        for (const char* name : PlacementNames) {
            FUZZ_CHECK(ParameterStore::GetInt(name, -1) == value);
            value = value * 7 - 3;
        }
    }
    ParameterStore::Reset();
    return 0;
}
