// The checks work on the planned pictures (rendered once for the frames they measure) and on
// the scene rasters the plan already holds, so they see exactly what the game will load.
#include "tools/assetgen/Proportions.h"

#include "tools/assetgen/Figure.h"

#include "plat/files.h"
#include "plat/ini.h"
#include "plat/number.h"
#include "plat/strings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>

namespace assetgen {

namespace {

// Pixels at least this opaque count as drawn; soft shadows and glows stay below it.
constexpr int DrawnAlpha = 128;
// Feet this close above an object's foot count as standing beside it, not behind it.
constexpr double SameGroundLine = 6;

// The last four characters are dropped whatever they are: "frame001.bmp" becomes "frame001.png". A
// name shorter than that just gets the ending added.
std::string PngName(const std::string& name) {
    return name.size() >= 4 ? name.substr(0, name.size() - 4) + ".png" : name + ".png";
}

// Points into the plan's own bytes, so it is valid only while the plan stays alive and unchanged.
// RastersOf hands one out only when both rasters are there in full size.
struct SceneRasters {
    const std::string* Walk = nullptr;  // 160 x 240 cells of 5 x 2.5 px
    const std::string* Depth = nullptr; // 800 x 600, percent

    int DepthAt(double x, double y) const {
        // Places on or past the border read the nearest edge pixel, so x = 800 reads column 799.
        const int ix = std::clamp(static_cast<int>(x), 0, 799), iy = std::clamp(static_cast<int>(y), 0, 599);
        // Without the cast, a byte above 127 would come out negative where char is signed, and a
        // scale of 150 % would be lost.
        return static_cast<unsigned char>((*Depth)[static_cast<std::size_t>(iy) * 800 + ix]);
    }
};

// The hero's standing height and width at 100 %.
struct HeroSize {
    double Height = 0, Width = 0;
};

// Runs the checks on one plan and adds its findings to the caller's error list. It borrows
// recipes, plan and errors, which must outlive it. Run measures the hero first, because the door,
// order and figure checks all compare with hero_; frame measurements are kept in extents_ and
// shared by the checks across scenes.
class Checker {
public:
    Checker(const Recipes& recipes, const std::string& qprPath, const std::vector<PlannedPicture>& plan,
            std::vector<std::string>& errors)
        : recipes_(recipes), plan_(plan), errors_(errors), qpr_(qprPath) {
        // Should two planned pictures have the same path, the later one is found.
        for (std::size_t i = 0; i < plan.size(); ++i)
            byPath_[plan[i].Path] = i;
    }

    void Run(const std::string& qprPath) {
        // Without a loaded project file, a figure named "hero" or a drawn pixel of him there is
        // nothing to compare with, and the run ends without adding an error.
        if (!qpr_.Loaded()) return;
        const FigureDef* hero = nullptr;
        for (const FigureDef& f : recipes_.Figures)
            if (f.Name == "hero") hero = &f;
        if (!hero) return;
        // His size is measured from the rendered pixels of the standing pose, by the same opacity
        // rule as the objects, so the two can be compared directly.
        const Extent e = DrawnExtent(Render(DrawFigure(*hero, FigureSet::Stand, "S", 0, 1)));
        if (!e.Valid) return;
        hero_ = {static_cast<double>(e.Height()), static_cast<double>(e.Right - e.Left)};

        const std::string marksPath = (std::filesystem::path(qprPath).parent_path() / "figures.txt").string();
        std::vector<FigureMark> marks;
        // The marks file lies beside the project file and is optional: without it no figure is
        // checked, while doors and drawing order still are.
        if (std::optional<std::string> text = plat::ReadFileBytes(marksPath))
            marks = ParseFigureMarks(*text, marksPath, errors_);

        for (const PictureDef& scene : recipes_.Scenes) {
            const std::optional<SceneRasters> r = RastersOf(scene.Scene);
            // A scene lacking either raster is passed over whole, its figure marks included.
            if (!r) continue;
            CheckDoors(scene, *r);
            CheckOrder(scene.Scene, *r);
            for (const FigureMark& m : marks)
                if (m.Scene == scene.Scene) CheckFigure(m, *r);
        }
    }

private:
    std::string Section(int scene) const { return "SCENE" + std::to_string(scene); }
    // Key(3, "DEPTH") gives "QOBJECT3_DEPTH".
    std::string Key(int object, const char* what) const {
        return "QOBJECT" + std::to_string(object) + "_" + what;
    }
    std::string Read(int scene, const std::string& key) const { return qpr_.ReadString(Section(scene), key, ""); }
    int Number(int scene, const std::string& key, int fallback = 0) const {
        return plat::IntOr(Read(scene, key), fallback);
    }

    std::optional<SceneRasters> RastersOf(int scene) const {
        const std::string dir = "scenes/scene" + std::to_string(scene) + "/";
        auto bytes = [&](const char* key, std::size_t size) -> const std::string* {
            auto it = byPath_.find(dir + Read(scene, key));
            // Insisting on the exact size (38,400 bytes for the walk raster, 480,000 for the depth
            // raster) is what lets DepthAt and CheckOrder index without a bounds check.
            if (it == byPath_.end() || !plan_[it->second].Bytes || plan_[it->second].Bytes->size() != size)
                return nullptr;
            return &*plan_[it->second].Bytes;
        };
        SceneRasters r{bytes("WSC_FILENAME", 160u * 240u), bytes("DSC_FILENAME", 800u * 600u)};
        if (!r.Walk || !r.Depth) return std::nullopt;
        return r;
    }

    // The drawn extent of the first frame of animation anim; nothing when it is not drawn here.
    std::optional<Extent> FrameExtent(int anim) {
        auto cached = extents_.find(anim);
        // Returned by value, so CheckFigure can widen its extent by the head without altering the
        // cached one.
        if (cached != extents_.end()) return cached->second;
        std::optional<Extent> result;
        const std::string section = "ANIM" + std::to_string(anim);
        const std::string file = qpr_.ReadString(section, "FILENAME", "");
        const std::string dir = "anims/anim" + std::to_string(anim) + "/";
        // The numbered name of frame 1 is tried first, then the plain FILENAME. The first one
        // found in the plan settles it, even if it turns out to have no drawn pixel.
        for (const std::string& name : {PngName(NumberedFrameName(file, 1)), PngName(file)}) {
            auto it = byPath_.find(dir + name);
            if (it == byPath_.end()) continue;
            const Extent e = DrawnExtent(RenderPlanned(plan_[it->second]));
            if (e.Valid) result = e;
            break;
        }
        // An empty result is stored too, so an animation that is not in the plan is searched for
        // once and not again for each object using it.
        extents_[anim] = result;
        return result;
    }

    std::string ObjectName(int scene, int q) const {
        return "scene " + std::to_string(scene) + ": object " + std::to_string(q) + " \"" +
               Read(scene, Key(q, "NAME")) + "\"";
    }

    // Measures the object's first frame, joined with its head if it has one, and compares its
    // height with the hero's at each place where it stands. One object can thus give several
    // errors, one per place.
    void CheckFigure(const FigureMark& m, const SceneRasters& r) {
        const int count = Number(m.Scene, "QOBJECTCOUNT");
        // Checked before the kind, so a seated, child or far mark must name an existing object as
        // well, though only standing ones are measured.
        if (m.Object < 1 || m.Object > count) {
            errors_.push_back("figures.txt: scene " + std::to_string(m.Scene) + " has no object " +
                              std::to_string(m.Object));
            return;
        }
        if (m.Kind != FigureKind::Standing) return;
        const int q = m.Object;
        std::optional<Extent> e = FrameExtent(Number(m.Scene, Key(q, "ANIMATIONNR")));
        if (!e) return;
        if (m.Head > 0) {
            // The head object's drawing joins the body's, placed as the project file places both.
            if (const std::optional<Extent> h = FrameExtent(Number(m.Scene, Key(m.Head, "ANIMATIONNR")))) {
                // Extents are relative to their own picture, so the head's is shifted by the
                // distance between the two positions. With the body at y 300 and the head at y
                // 240, dy is -60, and a head top of 5 becomes -55 in the body's terms.
                const int dx = Number(m.Scene, Key(m.Head, "POSITIONX")) - Number(m.Scene, Key(q, "POSITIONX"));
                const int dy = Number(m.Scene, Key(m.Head, "POSITIONY")) - Number(m.Scene, Key(q, "POSITIONY"));
                e->Left = std::min(e->Left, h->Left + dx);
                e->Right = std::max(e->Right, h->Right + dx);
                e->Top = std::min(e->Top, h->Top + dy);
                e->Bottom = std::max(e->Bottom, h->Bottom + dy);
            }
        }
        const bool scaled = Read(m.Scene, Key(q, "SCALED")) == "TRUE";
        // Every place the object stands: its position and, when it moves, its way points.
        std::vector<std::pair<int, int>> places = {
            {Number(m.Scene, Key(q, "POSITIONX")), Number(m.Scene, Key(q, "POSITIONY"))}};
        const std::string wp = "QOBJECT" + std::to_string(q) + "_WP";
        // This key has no underscore after the object number, so Key() cannot build it:
        // "QOBJECT3WAYPOINTCOUNT", but "QOBJECT3_WP1X" for the points themselves.
        const int points = Number(m.Scene, "QOBJECT" + std::to_string(q) + "WAYPOINTCOUNT");
        for (int k = 1; k <= points && k <= 100; ++k)
            places.push_back({Number(m.Scene, wp + std::to_string(k) + "X"),
                              Number(m.Scene, wp + std::to_string(k) + "Y")});
        for (auto [x, y] : places) {
            // A scaled object stands with its feet on its position; any other is drawn as it is.
            const double footX = scaled ? x : x + (e->Left + e->Right) / 2.0;
            const double footY = scaled ? y : y + e->Bottom;
            if (footX < 0 || footX >= 800 || footY < 0 || footY >= 600) continue; // parked off screen
            const int s = r.DepthAt(footX, footY);
            // A scaled figure shrinks by the same percentage as the hero, so the place cancels out
            // and the heights at 100 % decide. An unscaled one keeps its height and may fit at one
            // place and not at another.
            const double drawn = scaled ? e->Height() * s / 100.0 : e->Height();
            const double heroThere = hero_.Height * s / 100.0;
            // One tenth either way is allowed: where a 200 px hero is scaled to 50 %, he is 100 px
            // tall; a figure of 95 px passes and one of 85 px is reported.
            if (std::fabs(drawn - heroThere) > 0.1 * heroThere)
                errors_.push_back(ObjectName(m.Scene, q) + " is a standing figure " + Px(drawn) +
                                  " tall with its feet at (" + std::to_string(int(footX)) + "," +
                                  std::to_string(int(footY)) + "), where the hero is " + Px(heroThere));
        }
    }

    static std::string Px(double v) { return std::to_string(static_cast<int>(std::lround(v))) + " px"; }

    // Looks for unscaled, unmoving objects that would be drawn behind the hero although he stands
    // farther back. It tries him on the walk raster's cells above the object's foot and reports at
    // most one place per object, the one where his scale is largest.
    void CheckOrder(int scene, const SceneRasters& r) {
        const int count = std::min(Number(scene, "QOBJECTCOUNT"), 60);
        for (int q = 1; q <= count; ++q) {
            const int depth = Number(scene, Key(q, "DEPTH"));
            // DEPTH is compared with the hero's scale in percent, so only values strictly between
            // 0 and 1000 can change sides as he walks.
            if (depth <= 0 || depth >= 1000) continue; // lying flat behind him, or always in front
            if (Read(scene, Key(q, "PLAYERSCALED")) == "TRUE" || Read(scene, Key(q, "SCALED")) == "TRUE") continue;
            if (plat::StartsWith(Read(scene, Key(q, "STYLE")), "WAYPOINT")) continue; // it moves
            const std::optional<Extent> e = FrameExtent(Number(scene, Key(q, "ANIMATIONNR")));
            if (!e) continue;
            const int x = Number(scene, Key(q, "POSITIONX")), y = Number(scene, Key(q, "POSITIONY"));
            // From picture to scene coordinates: the object's position is where its picture's top
            // left corner lies.
            const double left = x + e->Left, right = x + e->Right, top = y + e->Top, foot = y + e->Bottom;
            // The deepest place behind the foot where the hero, standing there, covers the object;
            // feet within a few pixels of its foot stand on the same ground line.
            int worst = 0, worstX = 0, worstY = 0;
            for (int row = 0; row < 240; ++row) {
                // The middle of the cell: rows are 2.5 px high and columns 5 px wide, so row 100
                // is tried at y 251.25.
                const double cy = row * 2.5 + 1.25;
                // Rows run downward, so all later ones are nearer still and the search can stop.
                if (cy >= foot - SameGroundLine) break;
                for (int col = 0; col < 160; ++col) {
                    // A zero cell is no place for the hero to stand.
                    if ((*r.Walk)[static_cast<std::size_t>(row) * 160 + col] == 0) continue;
                    const double cx = col * 5 + 2.5;
                    const int s = r.DepthAt(cx, cy);
                    // His box there stands on cy and is centred on cx, with both measures scaled
                    // by the raster: 200 px at 60 % is 120 px.
                    const double h = hero_.Height * s / 100, w = hero_.Width * s / 100;
                    // Both boxes must overlap by more than 2 px across and down, so that merely
                    // touching edges do not count as covering.
                    const bool covers = std::min(right, cx + w / 2) - std::max(left, cx - w / 2) > 2 &&
                                        std::min(foot, cy) - std::max(top, cy - h) > 2;
                    // An equal scale already counts as a conflict: with DEPTH 60 a hero at 60 is
                    // reported, at 59 not. Among equal scales the first cell found stays, the
                    // topmost and then the leftmost.
                    if (covers && s >= depth && s > worst) {
                        worst = s;
                        worstX = static_cast<int>(cx);
                        worstY = static_cast<int>(cy);
                    }
                }
            }
            // Zero safely means that nothing was found, since DEPTH is at least 1 here and a
            // recorded scale is not below it.
            if (worst > 0)
                errors_.push_back(ObjectName(scene, q) + " has its foot at y " + std::to_string(int(foot)) +
                                  " but is drawn behind the hero standing at (" + std::to_string(worstX) + "," +
                                  std::to_string(worstY) + "): its DEPTH " + std::to_string(depth) +
                                  " is not above his scale " + std::to_string(worst) + " there");
        }
    }

    void CheckDoors(const PictureDef& scene, const SceneRasters& r) {
        // The root group starts from the identity transform; Doors adds each nested group's own on
        // the way down.
        Doors(scene.Scene, scene.Root, Affine{}, r);
    }

    // Walks the recipe's groups as the drawing does and measures the shapes named "door...".
    void Doors(int scene, const Item& g, const Affine& parent, const SceneRasters& r) {
        // Expressions are evaluated for this one frame, so a door whose numbers change with the
        // frame is measured at a single moment.
        const Frame f{0, 1};
        auto v = [&](const std::optional<Expression>& e) { return e ? e->Eval(f) : 0.0; };
        // The pivot is moved to the origin, scaling and rotation act there, and it is moved back.
        // With AboutX 100 and ScaleX 2, x = 110 goes to 10, 20 and then 120; without the pivot it
        // would land at 220.
        Affine t = Affine::Translate(-v(g.AboutX), -v(g.AboutY));
        // A missing expression evaluates to 0, which would shrink the group to a point, so scaling
        // is applied only where the recipe gives it.
        if (g.ScaleX) t = t.Then(Affine::Scaling(v(g.ScaleX), v(g.ScaleY)));
        if (g.Rotate) t = t.Then(Affine::Rotation(v(g.Rotate)));
        t = t.Then(Affine::Translate(v(g.AboutX), v(g.AboutY)));
        if (g.TranslateX) t = t.Then(Affine::Translate(v(g.TranslateX), v(g.TranslateY)));
        // The parent comes last: a child's points pass through its own group first and then
        // outward through the enclosing ones.
        t = t.Then(parent);
        for (const Item& c : g.Children) {
            // Groups are entered whatever they are called, and a group's own name does not make it
            // a door; only the shapes inside are measured.
            if (c.ItemKind == Item::Group) {
                Doors(scene, c, t, r);
                continue;
            }
            if (!plat::StartsWith(c.Name, "door")) continue;
            std::vector<double> a;
            for (const Expression& e : c.Args)
                a.push_back(e.Eval(f));
            Bounds b;
            auto add = [&](double x, double y) { b.Add(t.Apply({x, y})); };
            if (c.ItemKind == Item::Rect && a.size() >= 4) {
                add(a[0], a[1]);
                add(a[0] + a[2], a[1] + a[3]);
            } else if ((c.ItemKind == Item::Poly || c.ItemKind == Item::Line) && a.size() >= 2) {
                for (std::size_t i = 0; i + 1 < a.size(); i += 2)
                    add(a[i], a[i + 1]);
            } else if (c.ItemKind == Item::Ellipse && a.size() >= 4) {
                // The arguments are the centre and the two radii, so these are opposite corners of
                // the box around the ellipse.
                add(a[0] - a[2], a[1] - a[3]);
                add(a[0] + a[2], a[1] + a[3]);
            } else if (c.ItemKind == Item::Path) {
                // The curves flattened, so an arch counts up to its apex, not its control point.
                Contour line;
                // An arch from (0, 100) over the control point (50, 0) to (100, 100) tops out at
                // about y 50, and that is the height measured.
                for (const PathCommand& pc : c.Commands) {
                    std::vector<double> p;
                    for (const Expression& e : pc.Args)
                        p.push_back(e.Eval(f));
                    // M and L take numbers in pairs, Q in fours and C in sixes; an incomplete
                    // group at the end is left out. Other command letters add no points.
                    for (std::size_t i = 0; pc.Op == 'M' || pc.Op == 'L' ? i + 1 < p.size() : false; i += 2)
                        line.push_back({p[i], p[i + 1]});
                    for (std::size_t i = 0; pc.Op == 'Q' && i + 3 < p.size(); i += 4)
                        AppendQuadratic(line, {p[i], p[i + 1]}, {p[i + 2], p[i + 3]}, 1);
                    for (std::size_t i = 0; pc.Op == 'C' && i + 5 < p.size(); i += 6)
                        AppendCubic(line, {p[i], p[i + 1]}, {p[i + 2], p[i + 3]}, {p[i + 4], p[i + 5]}, 1);
                }
                for (Point p : line)
                    add(p.X, p.Y);
            }
            // Reached by shapes of another kind and by those with too few numbers to give a point.
            if (!b.Valid) {
                errors_.push_back(c.Where.Text() + ": a door must be a rect, poly or ellipse" + c.Where.Via);
                continue;
            }
            const double opening = b.Bottom - b.Top;
            // The hero's size is read at the middle of the door's lower edge, one pixel up,
            // because Bottom is the edge below the last row of the opening.
            const double heroThere = hero_.Height * r.DepthAt((b.Left + b.Right) / 2, b.Bottom - 1) / 100.0;
            // The door must leave a tenth above his head: where he is 100 px tall, an opening of
            // 105 px is reported and one of 115 px passes.
            if (opening < 1.1 * heroThere)
                errors_.push_back(c.Where.Text() + ": scene " + std::to_string(scene) + ": door \"" + c.Name +
                                  "\" is " + Px(opening) + " high, the hero " + Px(heroThere) +
                                  " at its foot (y " + std::to_string(int(b.Bottom)) + "); it needs " +
                                  Px(1.1 * heroThere) + c.Where.Via);
        }
    }

    const Recipes& recipes_;
    const std::vector<PlannedPicture>& plan_;
    std::vector<std::string>& errors_;
    plat::IniFile qpr_;
    // Path to index in plan_, filled by the constructor; the indexes hold as long as the plan is
    // not changed.
    std::map<std::string, std::size_t> byPath_;
    // By animation number. An entry holding nothing means that the animation was looked for and
    // gave no extent, unlike a missing entry.
    std::map<int, std::optional<Extent>> extents_;
    // Zero until Run has measured him, so the checks must not be called before that.
    HeroSize hero_;
};

} // namespace

// Reads one mark per line and goes on after a bad one: it is reported with path and line number
// and left out, while the others still count. "3 7 standing 8 ; note" gives scene 3, object 7,
// standing, with object 8 as its head.
std::vector<FigureMark> ParseFigureMarks(const std::string& text, const std::string& path,
                                         std::vector<std::string>& errors) {
    static const std::pair<const char*, FigureKind> kinds[] = {{"standing", FigureKind::Standing},
                                                               {"seated", FigureKind::Seated},
                                                               {"child", FigureKind::Child},
                                                               {"far", FigureKind::Far}};
    std::vector<FigureMark> marks;
    int lineNumber = 0;
    for (std::string line : plat::Split(text, '\n')) {
        // Counted before blank and comment lines are skipped, so that the numbers in messages
        // match the file.
        ++lineNumber;
        if (const std::size_t c = line.find(';'); c != std::string::npos) line.resize(c);
        std::vector<std::string> words;
        // Several spaces in a row split into empty pieces, which are dropped here, so columns may
        // be lined up freely.
        for (const std::string& w : plat::Split(line, ' '))
            if (!plat::Trim(w).empty()) words.push_back(std::string(plat::Trim(w)));
        if (words.empty()) continue;
        const std::string where = path + ":" + std::to_string(lineNumber) + ": ";
        if (words.size() != 3 && words.size() != 4) {
            errors.push_back(where + "expected \"SCENE OBJECT KIND [HEAD]\"");
            continue;
        }
        const std::optional<int> scene = plat::ParseInt(words[0]), object = plat::ParseInt(words[1]);
        // The limit of 60 objects is the same one CheckOrder applies to a scene.
        if (!scene || !object || *scene < 1 || *object < 1 || *object > 60) {
            errors.push_back(where + "\"" + words[0] + " " + words[1] + "\" is no scene and object number");
            continue;
        }
        // Without a fourth word the head is 0, meaning none. That value passes the test below, so
        // words[3] is read only when it exists.
        const std::optional<int> head = words.size() == 4 ? plat::ParseInt(words[3]) : std::optional<int>(0);
        if (!head || *head < 0 || *head > 60) {
            errors.push_back(where + "\"" + words[3] + "\" is no head object number");
            continue;
        }
        // The kind must match exactly, capitals included.
        auto kind = std::find_if(std::begin(kinds), std::end(kinds),
                                 [&](const auto& k) { return words[2] == k.first; });
        if (kind == std::end(kinds)) {
            errors.push_back(where + "\"" + words[2] + "\" is not standing, seated, child or far");
            continue;
        }
        marks.push_back({*scene, *object, kind->second, *head});
    }
    return marks;
}

// The smallest box around the pixels that count as drawn. If there are none, the result stays as
// constructed, and callers must test Valid before using the edges.
Extent DrawnExtent(const plat::Image& image) {
    Extent e;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            if (plat::AlphaOf(image.Pixels[static_cast<std::size_t>(y) * image.Width + x]) < DrawnAlpha) continue;
            if (!e.Valid) {
                // Right and Bottom lie one past the last pixel, so differences are true sizes: a
                // lone pixel at (3, 5) gives 3, 5, 4, 6, one wide and one high.
                e = {x, y, x + 1, y + 1, true};
                continue;
            }
            e.Left = std::min(e.Left, x);
            e.Right = std::max(e.Right, x + 1);
            e.Top = std::min(e.Top, y);
            e.Bottom = std::max(e.Bottom, y + 1);
        }
    return e;
}

void CheckProportions(const Recipes& recipes, const std::string& qprPath, const std::vector<PlannedPicture>& plan,
                      std::vector<std::string>& errors) {
    Checker(recipes, qprPath, plan, errors).Run(qprPath);
}

} // namespace assetgen
