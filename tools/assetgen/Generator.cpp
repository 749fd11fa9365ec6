// Planning is single-threaded (fonts and recipes are shared); rendering, PNG encoding and
// writing run on a pool of threads over independent pictures, so the order of the threads
// never changes a byte of the output.
#include "tools/assetgen/Generator.h"

#include "tools/assetgen/Figure.h"
#include "tools/assetgen/Proportions.h"
#include "tools/qprlib/Output.h"
#include "tools/qprlib/Qpr.h"

#include "plat/files.h"
#include "plat/ini.h"
#include "plat/number.h"
#include "plat/strings.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

namespace assetgen {

namespace {

// Turns recipes into a plan of pictures, then renders and writes it. Plan collects one entry per
// picture: a display list to render, raster bytes that are ready to write, or a window to cut from
// another entry named by its index. Errors are gathered in a list, and Generate writes nothing if
// loading or planning left any there. Rendering takes two passes, because a window needs its
// source picture finished. The previous run's manifest then tells which files have gone stale, and
// a contact sheet is drawn on request.
const char* ManifestName = "assetgen.manifest";
const std::string ProgramsPrefix = "programs/";

// Where a planned path is written: under the program folder for "programs/...", else in the tree.
std::string Destination(const GeneratorOptions& o, const std::string& path) {
    // The prefix itself is dropped: "programs/a.png" becomes a.png directly under ProgramDir.
    if (path.rfind(ProgramsPrefix, 0) == 0) return o.ProgramDir + "/" + path.substr(ProgramsPrefix.size());
    return o.OutDir + "/" + path;
}

// The .png form of a name, as the engine opens it: its last four characters replaced.
std::string PngForm(const std::string& name) {
    // The four characters go whatever they are, so "hero.bmp" becomes "hero.png"; a name shorter
    // than four just gets the ending added.
    return name.size() >= 4 ? name.substr(0, name.size() - 4) + ".png" : name + ".png";
}

PlannedPicture Drawn(std::string path, DisplayList list) {
    PlannedPicture p;
    p.Path = std::move(path);
    p.List = std::move(list);
    return p;
}

struct AnimBlock {
    std::string FileName;
    int Frames = 0, Width = 0, Height = 0, Bottom = 0;
};

// Gives either a complete block or nothing; whenever it gives nothing, the reason is already in
// errors, so callers can skip the entry silently.
std::optional<AnimBlock> ReadAnim(const plat::IniFile& qpr, int anim, const Location& where,
                                  std::vector<std::string>& errors) {
    const std::string section = "ANIM" + std::to_string(anim);
    if (!qpr.SectionExists(section)) {
        errors.push_back(where.Text() + ": the project file has no [" + section + "]");
        return std::nullopt;
    }
    AnimBlock a;
    a.FileName = qpr.ReadString(section, "FILENAME", "");
    auto number = [&](const char* key, int& out) {
        std::optional<int> v = plat::ParseInt(qpr.ReadString(section, key, ""));
        if (!v) {
            errors.push_back(where.Text() + ": [" + section + "] " + key + " is not a number");
            return false;
        }
        out = *v;
        return true;
    };
    // The chain stops at the first key that fails, so one bad row yields one message.
    if (!number("FRAMECOUNT", a.Frames) || !number("FRAMEWIDTH", a.Width) ||
        !number("FRAMEHEIGHT", a.Height) || !number("BOTTOMDISTANCE", a.Bottom))
        return std::nullopt;
    // Seven characters are the three digits and the four-character ending that NumberedFrameName
    // replaces.
    if (a.FileName.size() < 7) {
        errors.push_back(where.Text() + ": [" + section + "] FILENAME \"" + a.FileName +
                         "\" is too short to number");
        return std::nullopt;
    }
    return a;
}

// For each output, the row of its own animation gives the folder, frame size and frame count,
// while the base row gives only the file names. With anim=12 base=3 the frames go to anims/anim12/
// under names built from the FILENAME of [ANIM3].
void PlanFigure(const FigureDef& fig, const plat::IniFile& qpr, std::vector<PlannedPicture>& out,
                std::vector<std::string>& errors) {
    for (const FigureDef::Output& o : fig.Outputs) {
        std::optional<AnimBlock> folder = ReadAnim(qpr, o.Anim, o.Where, errors);
        // A base of 0 means none was given, and the output's own row then supplies the names as
        // well.
        std::optional<AnimBlock> base = o.Base ? ReadAnim(qpr, o.Base, o.Where, errors) : folder;
        if (!folder || !base) continue;
        const FigureSet set = FigureSetByName(o.Set);
        // A wide set may have frames broader than the figure but not narrower; for the others the
        // width must match exactly. Height and bottom distance must match in both cases, or the
        // feet would not stand where the project file puts them.
        const bool widthFits = FigureSetIsWide(set) ? folder->Width >= fig.Width : folder->Width == fig.Width;
        if (!widthFits || folder->Height != fig.Height || folder->Bottom != fig.Bottom) {
            errors.push_back(o.Where.Text() + ": [ANIM" + std::to_string(o.Anim) + "] is " +
                             std::to_string(folder->Width) + " x " + std::to_string(folder->Height) +
                             " with bottom " + std::to_string(folder->Bottom) + ", the figure " +
                             std::to_string(fig.Width) + " x " + std::to_string(fig.Height) +
                             " with bottom " + std::to_string(fig.Bottom));
            continue;
        }
        const std::string dir = "anims/anim" + std::to_string(o.Anim) + "/";
        if (set == FigureSet::Stand) {
            // The standing picture is named by its own row, without a frame number.
            out.push_back(Drawn(dir + PngForm(folder->FileName), DrawFigure(fig, set, o.Dir, 0, 1)));
            continue;
        }
        // File names count from 1, DrawFigure counts from 0.
        for (int n = 1; n <= folder->Frames; ++n)
            out.push_back(Drawn(dir + PngForm(NumberedFrameName(base->FileName, n)),
                                DrawFigure(fig, set, o.Dir, n - 1, folder->Frames, folder->Width)));
    }
    // A silhouette is the ordinary south-facing standing picture; the tint is only noted here and
    // applied after rendering, in RenderPlanned.
    for (const FigureDef::Silhouette& s : fig.Silhouettes) {
        PlannedPicture p = Drawn(s.Path, DrawFigure(fig, FigureSet::Stand, "S", 0, 1));
        p.Recolour = true;
        p.Tint = s.Tint;
        out.push_back(std::move(p));
    }
}

// The raster an author saved with the editor under authoredDir, when there is one; a file of
// the wrong size is an error (the drawn raster stands in for it).
std::optional<std::string> AuthoredRaster(const std::string& authoredDir, const std::string& path,
                                          RasterKind kind, std::vector<std::string>& errors) {
    if (authoredDir.empty()) return std::nullopt;
    const std::string file = authoredDir + "/" + path;
    // Having no saved raster is the normal case and no error: the caller then uses the drawn one.
    if (!plat::FileExists(file)) return std::nullopt;
    std::string error;
    std::optional<std::string> bytes = plat::ReadFileBytes(file, &error);
    const RasterGeometry g = GeometryOf(kind);
    // A raster file is one byte per cell with no header, so its length must equal columns times
    // rows exactly.
    const std::size_t size = static_cast<std::size_t>(g.Columns) * g.Rows;
    if (!bytes)
        errors.push_back(file + ": cannot read the saved " + RasterKindName(kind) + " raster: " + error);
    else if (bytes->size() != size)
        errors.push_back(file + ": the saved " + std::string(RasterKindName(kind)) + " raster has " +
                         std::to_string(bytes->size()) + " bytes, not " + std::to_string(size));
    else
        return bytes;
    return std::nullopt;
}

// A scene: the whole screen drawn once (not written), the two background halves cut out of it
// where the frame draws them, and the four rasters from its raster values, all under the
// names [SCENEn] gives them in the folder scenes/sceneN.
void PlanScene(const PictureDef& scene, const plat::IniFile& qpr, const Recipes& recipes, FontSet& fonts,
               std::vector<PlannedPicture>& out, std::vector<std::string>& errors,
               const std::string& authoredDir) {
    const std::string section = "SCENE" + std::to_string(scene.Scene);
    if (!qpr.SectionExists(section)) {
        errors.push_back(scene.Where.Text() + ": the project file has no [" + section + "]");
        return;
    }
    const std::string dir = "scenes/scene" + std::to_string(scene.Scene) + "/";
    const std::string background = qpr.ReadString(section, "BACKGROUND_FILENAME", "");
    // Five characters are the least that leave a stem once the four-character ending is cut off.
    if (background.size() < 5) {
        errors.push_back(scene.Where.Text() + ": [" + section + "] has no BACKGROUND_FILENAME");
        return;
    }
    const std::string stem = background.substr(0, background.size() - 4);
    DisplayList whole = BuildPicture(scene, 0, recipes, fonts, errors);

    // Click values above 1 name hot spots by their place in the scene's list.
    const int hotSpots = plat::IntOr(qpr.ReadString(section, "QHOTSPOTCOUNT", ""), 0);
    // Both ends of a shape's value range are checked. With a QHOTSPOTCOUNT of 5, a value of 5
    // passes and 6 is reported; a count that cannot be read is taken as 0.
    for (const RasterShape& s : whole.RasterShapes[RasterKind::Click])
        for (int v : {s.Value.From, s.Value.To})
            if (v > hotSpots)
                errors.push_back(scene.Where.Text() + ": click value " + std::to_string(v) +
                                 " names no hot spot of [" + section + "] (it lists " +
                                 std::to_string(hotSpots) + ")");

    const std::pair<RasterKind, const char*> rasters[] = {{RasterKind::Walk, "WSC_FILENAME"},
                                                          {RasterKind::Depth, "DSC_FILENAME"},
                                                          {RasterKind::Click, "CSC_FILENAME"},
                                                          {RasterKind::Light, "LSC_FILENAME"}};
    for (const auto& [kind, key] : rasters) {
        const std::string name = qpr.ReadString(section, key, "");
        if (name.empty()) {
            errors.push_back(scene.Where.Text() + ": [" + section + "] has no " + key);
            continue;
        }
        PlannedPicture raster;
        raster.Path = dir + name;
        raster.Bytes = AuthoredRaster(authoredDir, raster.Path, kind, errors);
        // A raster saved by hand wins over the drawn one. This loop has to run before the display
        // list is moved into the whole-screen entry below, since the drawn rasters come from its
        // shapes.
        if (!raster.Bytes) raster.Bytes = WriteRaster(kind, whole.RasterShapes[kind]);
        out.push_back(std::move(raster));
    }

    // The index the whole-screen entry is about to get. The halves refer to it by index because a
    // pointer into the vector would not survive its growth; for the same reason entries must not
    // be reordered or removed after planning.
    const int source = static_cast<int>(out.size());
    PlannedPicture all;
    // This path is never opened as a file; it labels the entry on the contact sheet and in
    // messages.
    all.Path = dir + stem + " (whole screen)";
    all.List = std::move(whole);
    all.Written = false;
    out.push_back(std::move(all));
    // The frame draws the halves at (0, 50) and (509, 50).
    auto half = [&](const std::string& name, int x, int width) {
        PlannedPicture p;
        p.Path = dir + name;
        // The list of a half holds no shapes, only the size that Generate uses for the cut.
        p.List.Width = width;
        p.List.Height = 500;
        p.Source = source;
        p.CutX = x;
        p.CutY = 50;
        out.push_back(std::move(p));
    };
    // The halves span x 0 to 511 and 509 to 799, so they share three columns; both take rows 50 to
    // 549 of the screen.
    half(stem + ".png", 0, 512);
    half(stem + "right.png", 509, 291);
}

// Runs work(i) for i in [0, count) on up to threads threads.
void Parallel(int count, int threads, const std::function<void(int)>& work) {
    // The shared counter hands out each index exactly once, to whichever thread is free. Work for
    // one index must therefore write only to its own slot and not count on any other index of the
    // same call being done.
    std::atomic<int> next{0};
    auto loop = [&]() {
        for (int i = next++; i < count; i = next++)
            work(i);
    };
    std::vector<std::thread> pool;
    // The calling thread works too, so the pool starts at 1: with 8 threads and 3 items, two extra
    // threads are started.
    for (int t = 1; t < threads && t < count; ++t)
        pool.emplace_back(loop);
    loop();
    // Returning only after every thread has joined is what lets a second call read the results of
    // the first.
    for (std::thread& t : pool)
        t.join();
}

// Every picture side by side on a grey checkerboard, each with its path below it.
plat::Image ContactSheet(const std::vector<PlannedPicture>& plan, const std::vector<plat::Image>& images,
                         const std::vector<int>& chosen, Font* font) {
    const int maxWidth = 1800, gap = 10, label = 14;
    int width = gap;
    struct Placed {
        int X, Y, Index;
    };
    std::vector<Placed> placed;
    int x = gap, y = gap, rowHeight = 0;
    for (int i : chosen) {
        const plat::Image& img = images[i];
        // Narrow pictures still take 60 pixels, to leave some room for the label.
        const int w = std::max(img.Width, 60);
        // Starts a new row when the picture would pass the right edge. With pictures 800 wide, two
        // fit at x 10 and 820, and the third, at 1630, wraps. The test x > gap keeps a picture
        // wider than the sheet from leaving an empty row before it.
        if (x + w + gap > maxWidth && x > gap) {
            x = gap;
            y += rowHeight + label + gap;
            rowHeight = 0;
        }
        placed.push_back({x, y, i});
        x += w + gap;
        // After the step above, x already includes the gap to the right of the picture, so the
        // sheet keeps its margin. A single oversized picture widens the sheet beyond maxWidth.
        width = std::max(width, x);
        rowHeight = std::max(rowHeight, img.Height);
    }
    const int height = y + rowHeight + label + gap;
    Canvas canvas(width, height);
    DisplayList back;
    back.Width = width;
    back.Height = height;
    back.Add(OutlineOf(Rectangle(0, 0, width, height, 0, 1)), Paint::Of({70, 74, 80, 255}));
    for (const Placed& p : placed) {
        const plat::Image& img = images[p.Index];
        Outline checks;
        // Squares of 8 pixels: odd rows start 8 pixels further right and every row steps by 16.
        // Squares at the right and bottom edges are clipped, so a picture 20 wide ends with one
        // only 4 wide.
        for (int cy = 0; cy < img.Height; cy += 8)
            for (int cx = (cy / 8) % 2 * 8; cx < img.Width; cx += 16)
                checks.Contours.push_back(Rectangle(p.X + cx, p.Y + cy, std::min(8, img.Width - cx),
                                                    std::min(8, img.Height - cy), 0, 1));
        back.Add(OutlineOf(Rectangle(p.X, p.Y, img.Width, img.Height, 0, 1)),
                 Paint::Of({120, 124, 130, 255}));
        back.Add(checks, Paint::Of({150, 154, 160, 255}));
        if (font) {
            std::string name = plan[p.Index].Path;
            // Drops the first folder: "scenes/scene3/a.png" is labelled "scene3/a.png". Without a
            // slash, find gives npos, npos + 1 wraps to 0, and the whole name stays.
            name = name.substr(name.find('/') + 1);
            back.Add(font->Layout(name, 11).Transformed(Affine::Translate(p.X, p.Y + img.Height + 11)),
                     Paint::Of({230, 230, 230, 255}));
        }
    }
    plat::Image sheet = Render(back);
    // The pictures are blended on after the background is rendered, so the checkerboard shows
    // through their transparent parts.
    for (const Placed& p : placed)
        plat::BlendImage(sheet, p.X, p.Y, images[p.Index], images[p.Index].Bounds());
    return sheet;
}

// Every point a hot-spot script walks or puts the hero to in a scene drawn here lies on its
// floor; points off the screen (the hero parked out of sight) are left alone.
void CheckWalkTargets(const std::string& qprPath, const std::vector<PlannedPicture>& plan,
                      std::vector<std::string>& errors) {
    // Points into the plan's own bytes, so the plan must not change while the map is in use.
    std::map<int, const std::string*> walk;
    for (const PlannedPicture& p : plan) {
        int scene = 0;
        char name[16] = {};
        // The size test keeps the cell lookup below within bounds: the last screen point, 799,599,
        // falls in column 159 of row 239, which is byte 38399 of 38400. The 15 in the format
        // leaves room in name for the terminating zero.
        if (p.Bytes && std::sscanf(p.Path.c_str(), "scenes/scene%d/%15s", &scene, name) == 2 &&
            p.Bytes->size() == 160u * 240u && plat::EndsWith(plat::UpperCase(name), ".WSC"))
            walk[scene] = &*p.Bytes;
    }
    std::optional<std::string> text = plat::ReadFileBytes(qprPath);
    if (walk.empty() || !text) return;
    const qpr::QprFile file = qpr::ParseQpr(*text, qprPath);
    for (const qpr::ScriptLineInScene& l : qpr::ScriptLinesInScenes(file)) {
        if (l.Fields.size() != 3 || (l.Fields[0] != "WALKTO" && l.Fields[0] != "POSITION")) continue;
        auto raster = walk.find(l.Scene);
        const std::optional<int> x = plat::ParseInt(l.Fields[1]), y = plat::ParseInt(l.Fields[2]);
        // Points in scenes without a planned walk raster, and arguments that are not numbers, are
        // passed over rather than reported.
        if (raster == walk.end() || !x || !y || *x < 0 || *y < 0 || *x >= 800 || *y >= 600) continue;
        // A cell covers 5 by 2.5 pixels, so y is multiplied before it is divided. Point 403,301
        // falls in column 80 of row 120, byte 19280.
        const unsigned char cell = (*raster->second)[static_cast<std::size_t>(*y * 2 / 5) * 160 + *x / 5];
        if (cell == 0)
            errors.push_back(qprPath + ":" + std::to_string(l.Entry->Line) + ": [" + l.Hotspot->Name + "] " +
                             l.Entry->Key + ": " + std::to_string(*x) + "," + std::to_string(*y) +
                             " is not on the floor of scene " + std::to_string(l.Scene));
    }
}

} // namespace

// Replaces the three characters before the four-character ending: "walk000.bmp" with number 7
// gives "walk007.bmp". Three digits are a minimum, so 1000 makes the name one character longer. A
// base too short to number comes back unchanged; ReadAnim reports such names beforehand.
std::string NumberedFrameName(const std::string& base, int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", number);
    if (base.size() < 7) return base;
    return base.substr(0, base.size() - 7) + digits + base.substr(base.size() - 4);
}

std::vector<PlannedPicture> Plan(const Recipes& recipes, const std::string& qprPath, FontSet& fonts,
                                 std::vector<std::string>& errors, const std::string& authoredDir) {
    std::vector<PlannedPicture> plan;
    for (const PictureDef& p : recipes.Pictures)
        for (int f = 0; f < p.Frames; ++f)
            plan.push_back(Drawn(p.FramePath(f), BuildPicture(p, f, recipes, fonts, errors)));
    // The project file is needed only for figures and scenes, so recipes with plain pictures alone
    // work without one.
    if (!recipes.Figures.empty() || !recipes.Scenes.empty()) {
        plat::IniFile qpr(qprPath);
        if (!qpr.Loaded())
            errors.push_back(qprPath + ": cannot read the project file");
        else {
            for (const FigureDef& fig : recipes.Figures)
                PlanFigure(fig, qpr, plan, errors);
            for (const PictureDef& scene : recipes.Scenes)
                PlanScene(scene, qpr, recipes, fonts, plan, errors, authoredDir);
            // Has to follow the scenes, because it looks up their walk rasters in the plan.
            CheckWalkTargets(qprPath, plan, errors);
            CheckProportions(recipes, qprPath, plan, errors);
        }
    }
    // The packer knows paths without regard to case: two pictures must not share one.
    std::map<std::string, std::string> seen;
    for (const PlannedPicture& p : plan) {
        // The key is the upper-case path, so "A.png" and "a.png" collide. emplace keeps the first
        // entry, and fresh is false for each later one.
        auto [it, fresh] = seen.emplace(plat::UpperCase(p.Path), p.Path);
        if (!fresh) errors.push_back("two recipes draw \"" + p.Path + "\"");
    }
    return plan;
}

plat::Image RenderPlanned(const PlannedPicture& picture) {
    plat::Image img = Render(picture.List);
    if (picture.Recolour) {
        // The mask clears the alpha bits, so that each pixel can bring its own.
        const std::uint32_t rgb = plat::Rgb(static_cast<int>(std::lround(picture.Tint.R)),
                                            static_cast<int>(std::lround(picture.Tint.G)),
                                            static_cast<int>(std::lround(picture.Tint.B))) &
                                  0xFFFFFFu;
        // Keeps each pixel's alpha and replaces its colour: 0x80123456 with the tint AABBCC
        // becomes 0x80AABBCC, so the soft edges survive. Fully transparent pixels become plain 0.
        for (std::uint32_t& px : img.Pixels)
            px = (px & 0xFF000000u) ? (px & 0xFF000000u) | rgb : 0;
    }
    return img;
}

GeneratorReport Generate(const GeneratorOptions& o) {
    GeneratorReport report;
    Recipes recipes = LoadRecipes(o.RecipeDir, report.Errors);
    // Planning from recipes that failed to load would only pile up further errors.
    if (!report.Errors.empty()) return report;
    FontSet fonts(recipes, o.FontDir);
    std::vector<PlannedPicture> plan = Plan(recipes, o.QprPath, fonts, report.Errors, o.AuthoredDir);
    if (o.ProgramDir.empty())
        for (const PlannedPicture& p : plan)
            if (p.Path.rfind(ProgramsPrefix, 0) == 0) {
                report.Errors.push_back("\"" + p.Path +
                                        "\" goes beside the programs, but no program folder was given");
                // One message is enough, since the cause is the same for every such path.
                break;
            }
    if (!report.Errors.empty()) return report;

    // hardware_concurrency may return 0 when the number is unknown; max makes that one thread.
    const int threads = o.Threads > 0 ? o.Threads : std::max(1u, std::thread::hardware_concurrency());
    const int count = static_cast<int>(plan.size());
    // Sized before the threads start and never resized, so each thread can fill its own slot
    // without a lock. Only the counter of written files is shared, and it is atomic.
    std::vector<plat::Image> images(count);
    std::vector<std::string> failures(count);
    std::atomic<int> written{0};
    // Folders first, so the threads only write files.
    std::set<std::string> folders;
    for (const PlannedPicture& p : plan)
        folders.insert(std::filesystem::path(Destination(o, p.Path)).parent_path().string());
    for (const std::string& f : folders)
        if (!plat::CreateFolders(f)) report.Errors.push_back(f + ": cannot create the folder");
    if (!report.Errors.empty()) return report;

    // Whole scenes and every other picture first, then the windows cut out of them.
    Parallel(count, threads, [&](int i) {
        // Entries with ready bytes get no image, which also keeps them off the contact sheet.
        // Windows wait for the second pass.
        if (plan[i].Source < 0 && !plan[i].Bytes) images[i] = RenderPlanned(plan[i]);
    });
    // The first call has joined its threads, so every source picture is complete. This pass only
    // reads those images; several windows may read the same one at once.
    Parallel(count, threads, [&](int i) {
        const PlannedPicture& p = plan[i];
        if (!p.Written) return;
        if (p.Source >= 0) {
            images[i] = plat::MakeImage(p.List.Width, p.List.Height);
            // The rectangle is given by its edges, not its size: the left half of a scene is 0,
            // 50, 512, 550.
            plat::CopyImage(images[i], 0, 0, images[p.Source],
                            {p.CutX, p.CutY, p.CutX + p.List.Width, p.CutY + p.List.Height});
        }
        const bool jpeg = p.Path.ends_with(".jpg");
        // Ready bytes go out as they are, whatever the ending of the path; other pictures are
        // encoded as JPEG for .jpg and as PNG otherwise.
        const std::string bytes = p.Bytes ? *p.Bytes
                                  : jpeg  ? plat::EncodeJpeg(images[i], 92)
                                          : plat::EncodePng(images[i]);
        std::string err;
        switch (tools::WriteIfChanged(Destination(o, plan[i].Path), bytes, &err)) {
        case tools::WriteResult::Written:
            ++written;
            break;
        case tools::WriteResult::Failed:
            failures[i] = Destination(o, plan[i].Path) + ": " + err;
            break;
        case tools::WriteResult::Unchanged:
            break;
        }
    });
    // Collected in plan order, so the messages come out in the same order however the threads ran.
    for (const std::string& f : failures)
        if (!f.empty()) report.Errors.push_back(f);
    // Counts every planned output, rasters included, but not the whole-screen entries; Written
    // counts just the files whose contents changed.
    report.Pictures = static_cast<int>(
        std::count_if(plan.begin(), plan.end(), [](const PlannedPicture& p) { return p.Written; }));
    report.Written = written;

    // Stale files: named by the previous manifest, no longer planned.
    const std::string manifestPath = o.OutDir + "/" + ManifestName;
    std::set<std::string> now;
    std::string manifest;
    for (const PlannedPicture& p : plan) {
        if (!p.Written) continue;
        now.insert(p.Path);
        manifest += p.Path + "\n";
    }
    // Without a manifest, as on a first run, nothing is deleted. Only files the manifest names are
    // ever removed, so other files in the output folder stay.
    if (std::optional<std::string> old = plat::ReadFileBytes(manifestPath)) {
        for (const std::string& line : plat::Split(*old, '\n')) {
            // Skips the empty piece after the last newline, paths that are still planned, and
            // paths with "..", which could lead out of the output folder.
            if (line.empty() || now.count(line) || line.find("..") != std::string::npos) continue;
            const std::string path = Destination(o, line);
            // A stale file that is already gone is neither counted nor an error.
            if (plat::FileExists(path)) {
                if (plat::DeleteFileIfExists(path))
                    ++report.Removed;
                else
                    report.Errors.push_back(path + ": cannot delete the stale file");
            }
        }
    }
    std::string err;
    // Replaces the old manifest, so it must come after the stale files have been worked out from
    // it.
    if (tools::WriteIfChanged(manifestPath, manifest, &err) == tools::WriteResult::Failed)
        report.Errors.push_back(manifestPath + ": " + err);

    if (!o.SheetPath.empty()) {
        std::vector<int> chosen;
        for (int i = 0; i < count; ++i)
            for (const std::string& part : plat::Split(o.SheetOnly, ','))
                if (!images[i].Empty() && plan[i].Path.find(part) != std::string::npos) {
                    chosen.push_back(i);
                    // One matching part is enough; going on would list the picture again for each
                    // further match.
                    break;
                }
        // Labels use the first font the recipes list; without one the sheet is drawn unlabelled.
        Font* font = recipes.Fonts.empty() ? nullptr : fonts.Get(recipes.Fonts.begin()->first, nullptr);
        plat::Image sheet = ContactSheet(plan, images, chosen, font);
        if (o.SheetZoom > 1) {
            plat::Image big = plat::MakeImage(sheet.Width * o.SheetZoom, sheet.Height * o.SheetZoom);
            // Nearest-neighbour scaling turns each pixel into a sharp block instead of blurring
            // it.
            plat::StretchImage(big, big.Bounds(), sheet, sheet.Bounds(), plat::StretchFilter::Nearest);
            sheet = std::move(big);
        }
        if (!plat::SavePng(o.SheetPath, sheet, &err)) report.Errors.push_back(o.SheetPath + ": " + err);
    }
    // A failed write, deletion or sheet does not stop the run, but any of them leaves Ok false
    // here.
    report.Ok = report.Errors.empty();
    return report;
}

} // namespace assetgen
