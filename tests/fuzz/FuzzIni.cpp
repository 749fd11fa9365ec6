// The settings and project-file reader on arbitrary text, as the game reads its settings from
// it, and the writer after it: a value written into whatever was read reads back as written,
// and no other key changes its value.
#include "FuzzSupport.h"

#include "engine/global.h"
#include "plat/ini.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

struct Key {
    std::string_view Section, Name;
};
// Keys of config.ini and one of neither file, in sections that exist and one that does not.
constexpr std::array<Key, 6> Keys = {{{"DISPLAY", "DIRECTX"},
                                      {"SOUND", "VOICES"},
                                      {"CONTROL", "SCHEME"},
                                      {"SYSTEM", "FINAL"},
                                      {"GENERAL", "SCENECOUNT"},
                                      {"FUZZ NEW", "KEY"}}};

void Fail(const char* what, const Key& key) {
    std::fprintf(stderr, "FuzzIni: %s [%.*s] %.*s\n", what, static_cast<int>(key.Section.size()),
                 key.Section.data(), static_cast<int>(key.Name.size()), key.Name.data());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietWarnings();
    global::ReadConfigText(fuzz::Text(data, size));
    plat::IniFile ini;
    ini.SetText(fuzz::Text(data, size));
    std::array<std::optional<std::string>, Keys.size()> before;
    for (std::size_t k = 0; k < Keys.size(); ++k) {
        before[k] = ini.Read(Keys[k].Section, Keys[k].Name);
        // A default reads without its trailing blanks, as the Windows functions give it.
        if (!before[k] && ini.ReadString(Keys[k].Section, Keys[k].Name, "TRUE \t ") != "TRUE")
            Fail("default not trimmed", Keys[k]);
    }

    // Each write in turn, on the text the previous one left, read back from that text.
    const std::array<std::string_view, 3> values = {"TRUE", "FRONT WIHTOUT CENTER", "2"};
    for (std::size_t w = 0; w < Keys.size(); ++w) {
        const std::string_view value = values[w % values.size()];
        if (!ini.WriteString(Keys[w].Section, Keys[w].Name, value)) Fail("write failed", Keys[w]);
        before[w] = std::string(value);
        plat::IniFile back;
        back.SetText(ini.Text());
        for (std::size_t k = 0; k < Keys.size(); ++k)
            if (back.Read(Keys[k].Section, Keys[k].Name) != before[k])
                Fail(k == w ? "written value does not read back" : "a write changed another key", Keys[k]);
    }
    return 0;
}
