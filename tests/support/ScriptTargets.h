// The points the hot-spot scripts of some scenes send the hero to (WALKTO and POSITION), read
// from a project file and filed under the scene each line runs in: a LOADSCENE line moves the
// rest of its script to the scene it loads.
#pragma once
#include "plat/ini.h"
#include "plat/number.h"
#include "plat/strings.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct ScriptPoint {
    int X = 0, Y = 0;
    std::string Where; // "HOTSPOT9 ACTION_REDEN1"
};

inline std::map<int, std::vector<ScriptPoint>> ScriptWalkTargets(const std::string& qprPath,
                                                                 const std::vector<int>& scenes) {
    plat::IniFile qpr(qprPath);
    std::map<int, std::vector<ScriptPoint>> points;
    for (int scene : scenes) {
        const std::string section = "SCENE" + std::to_string(scene);
        const int count = plat::IntOr(qpr.ReadString(section, "QHOTSPOTCOUNT", ""), 0);
        for (int id = 1; id <= count; ++id) {
            const std::string hs = "HOTSPOT" + qpr.ReadString(section, "QHOTSPOT" + std::to_string(id), "");
            for (const std::string list : {"ACTION", "ACTION_UNTERSUCHEN", "ACTION_REDEN"}) {
                int current = scene;
                const int n = plat::IntOr(qpr.ReadString(hs, list + "COUNT", ""), 0);
                for (int a = 1; a <= n; ++a) {
                    const std::string key = list + std::to_string(a);
                    const std::vector<std::string> f = plat::Split(qpr.ReadString(hs, key, ""), '_');
                    if (f.size() == 2 && f[0] == "LOADSCENE") current = plat::IntOr(f[1], current);
                    if (f.size() == 3 && (f[0] == "WALKTO" || f[0] == "POSITION"))
                        points[current].push_back({plat::IntOr(f[1], -1), plat::IntOr(f[2], -1), hs + " " + key});
                }
            }
        }
    }
    return points;
}

} // namespace testsupport
