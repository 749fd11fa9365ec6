// Sizes and drawing order checked on every run, from what the generator draws and the
// project file places: a standing figure is about as tall as the hero would be where its feet
// are, a door's opening lets the hero through, and a scene object whose foot is lower on the
// screen than floor the hero can stand on behind it is drawn in front of him there.
//
// The hero's height is measured on his south-facing standing picture; at a floor point it is
// that height times the depth raster's percent there. Figures are the scene objects listed in
// figures.txt beside the project file, one a line ("SCENE OBJECT KIND [HEAD]", ";" starts a
// comment; HEAD is the object that draws the head over a body drawn without one):
//   standing   drawn within 10 % of the hero's height where its feet are
//   seated / child / far   listed, not compared
// A SCALED object is measured on its frame times the depth percent at its position (its feet).
// Doors are the shapes of a scene recipe whose name begins with "door": the shape's bounds are
// the opening, its foot the bottom edge.
#pragma once
#include "tools/assetgen/Generator.h"

#include <string>
#include <vector>

namespace assetgen {

enum class FigureKind { Standing, Seated, Child, Far };

struct FigureMark {
    int Scene = 0, Object = 0;
    FigureKind Kind = FigureKind::Standing;
    int Head = 0; // 0: the object draws its own head
};

// Parses figures.txt; a broken line goes to errors as "path:line: ..." and is skipped.
std::vector<FigureMark> ParseFigureMarks(const std::string& text, const std::string& path,
                                         std::vector<std::string>& errors);

// The drawn (opaque) rows and columns of a picture, right and bottom exclusive.
struct Extent {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Valid = false;
    int Height() const { return Bottom - Top; }
};
Extent DrawnExtent(const plat::Image& image);

// Runs the three checks over a plan made from recipes and the project file at qprPath.
// Every failure names the scene, the object or door and the two figures compared.
void CheckProportions(const Recipes& recipes, const std::string& qprPath, const std::vector<PlannedPicture>& plan,
                      std::vector<std::string>& errors);

} // namespace assetgen
