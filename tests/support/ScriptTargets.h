// The points the hot-spot scripts of some scenes send the hero to (WALKTO and POSITION), read
// from a project file and filed under the scene each line runs in: a LOADSCENE line moves the
// rest of its script to the scene it loads.
#pragma once
#include "tools/qprlib/Qpr.h"

#include "plat/files.h"
#include "plat/number.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct ScriptPoint {
    int X = 0, Y = 0;
    std::string Where; // "HOTSPOT9 ACTION_REDEN1"
};

inline std::map<int, std::vector<ScriptPoint>> ScriptWalkTargets(const std::string& qprPath,
                                                                 const std::vector<int>& scenes) {
    std::map<int, std::vector<ScriptPoint>> points;
    const qpr::QprFile file = qpr::ParseQpr(plat::ReadFileBytes(qprPath).value_or(""), qprPath);
    for (const qpr::ScriptLineInScene& l : qpr::ScriptLinesInScenes(file))
        if (std::find(scenes.begin(), scenes.end(), l.Host) != scenes.end() && l.Fields.size() == 3 &&
            (l.Fields[0] == "WALKTO" || l.Fields[0] == "POSITION"))
            points[l.Scene].push_back({plat::IntOr(l.Fields[1], -1), plat::IntOr(l.Fields[2], -1),
                                       l.Hotspot->Name + " " + l.Entry->Key});
    return points;
}

} // namespace testsupport
