// Settings XML through load, GetInt/SetInt of the placement names, save and reload.

#include "fuzz/FuzzCheck.h"
#include "settings/ParameterStore.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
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

// A value per name that depends on the input, negative ones included.
int ValueFor(std::size_t size, std::size_t name)
{
    return static_cast<int>((size * 2654435761u + name * 40503u) % 200001) - 100000;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = ScratchFile();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                    static_cast<std::streamsize>(size));
    ParameterStore::Reset();
    const bool loaded = !ParameterStore::Load(path).has_value();
    // What the store holds after the sets (a parameter whose element holds no text keeps
    // none) is what a reload of the saved file gives.
    int held[std::size(PlacementNames)];
    for (std::size_t i = 0; i < std::size(PlacementNames); ++i) {
        ParameterStore::GetInt(PlacementNames[i], -1);
        ParameterStore::SetInt(PlacementNames[i], ValueFor(size, i));
        held[i] = ParameterStore::GetInt(PlacementNames[i], -1);
    }
    const bool saved = ParameterStore::Save();
    FUZZ_CHECK(loaded || !saved);
    if (saved) {
        ParameterStore::Reset();
        FUZZ_CHECK(!ParameterStore::Load(path).has_value());
        for (std::size_t i = 0; i < std::size(PlacementNames); ++i)
            FUZZ_CHECK(ParameterStore::GetInt(PlacementNames[i], -1) == held[i]);
    }
    ParameterStore::Reset();
    return 0;
}
