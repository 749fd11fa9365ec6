// Classifies one INI line; both the profile reader and the table compiler go through here,
// so the game and the build agree on what a line means.
#include "plat/ini.h"
#include "plat/strings.h"

namespace plat {

IniLine ParseIniLine(std::string_view line) {
    IniLine out;
    std::string_view t = Trim(line);
    if (t.empty()) return out;
    if (t.front() == ';') {
        out.LineKind = IniLine::Comment;
        return out;
    }
    if (t.front() == '[') {
        size_t close = t.find(']');
        if (close == std::string_view::npos) return out;   // "[broken" is no header
        out.LineKind = IniLine::Section;
        out.Name = std::string(Trim(t.substr(1, close - 1)));
        return out;
    }
    size_t eq = t.find('=');
    if (eq == std::string_view::npos) return out;
    out.LineKind = IniLine::Entry;
    out.Key = std::string(Trim(t.substr(0, eq)));
    std::string_view v = Trim(t.substr(eq + 1));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    out.Value = std::string(v);
    return out;
}

} // namespace plat
