// Way-point records on arbitrary text, one "x,y,dx,dy" per line as the object lists and the
// table give them: parsed, varied and written back (which must parse to the same point), then
// loaded as a scene object's way points in the table and moved along for a while.
#include "FuzzSupport.h"

#include "engine/QScene.h"
#include "engine/qgame2.h"
#include "engine/rm.h"
#include "engine/storage.h"
#include "plat/random.h"
#include "plat/strings.h"
#include "plat/textfile.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::array<const char*, 5> Styles = {"WAYPOINTLIST", "WAYPOINTLIST_NOLOOP", "WAYPOINTLIST_RANDOMSTART",
                                               "WAYPOINTLIST_NOLOOP_RANDOMSTART", "STATIC"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietWarnings();
    plat::SetRandomSeed(static_cast<std::uint32_t>(size));
    const std::vector<std::string> lines = plat::SplitLines(fuzz::Text(data, size));

    TStringGrid& grid = StorageForm.SGQWaypoint;
    grid.SetRowCount(1);
    for (int column = 0; column < grid.ColCount(); ++column)
        grid.SetCell(column, 0, "");
    int row = 0;
    for (const std::string& line : lines) {
        if (const auto p = QScene::ParseWaypoint(line)) {
            const QScene::TWaypoint v = QScene::Varied(*p);
            const auto back = QScene::ParseWaypoint(QScene::WaypointText(v));
            if (!back || back->X != v.X || back->Y != v.Y || back->DX != v.DX || back->DY != v.DY) {
                std::fprintf(stderr, "FuzzWaypoint: \"%s\" does not read back\n", QScene::WaypointText(v).c_str());
                std::abort();
            }
        }
        // The same fields as table cells of object 1 (at most the 100 first lines).
        if (row == 100) continue;
        std::vector<std::string> fields = plat::Split(line, ',');
        fields.resize(4);
        if (row > 0) grid.SetRowCount(row + 1);
        const std::array<std::string, 7> cells = {"scene1", "1", std::to_string(row + 1), fields[0], fields[1],
                                                  fields[2], fields[3]};
        for (int column = 0; column < 7; ++column)
            grid.SetCell(column, row, cells[static_cast<std::size_t>(column)]);
        ++row;
    }

    TObjectCells cells;
    cells.SceneKey = "scene1";
    cells.ObjectNumber = "1";
    cells.Style = Styles[size % Styles.size()];
    cells.Visible = "TRUE";
    cells.Speed = 1000;
    cells.OneWay = size % 2 ? "TRUE" : "FALSE";
    QSceneForm.LoadObjectAnimation(1, -1, cells);
    for (int frame = 0; frame < 50; ++frame)
        QGame2Form.ObjectMover(1, 40);
    rm::SceneObjects[1] = TObjectAnimation{};
    return 0;
}
