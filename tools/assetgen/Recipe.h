// Recipes: the text files in content/data/recipes/ (*.rcp) that say what every picture
// looks like. The files are read in name order and share one set of names.
//
// Format, one statement per line; ";" starts a comment; blocks close with "end":
//   colour NAME #RRGGBB[AA]             named colour
//   let NAME VALUE                      named number
//   font NAME "FILE"                    font file, relative to the font folder
//   gradient NAME linear X0 Y0 X1 Y1    gradient in the shape's bounds (0..1 on each axis),
//   gradient NAME radial CX CY R          followed by "stop OFFSET COLOUR" lines and "end";
//                                       a radial one is an ellipse over the bounds
//   define NAME [PARAM...]              reusable lines; "$PARAM" in them is replaced by
//   use NAME [ARG...] [GROUP-ATTRS]       the argument of "use" (numbers, colours, "texts")
//   picture PATH W H [frames=N]         one picture per frame; "{}" in PATH is the frame number
//                                       from 1, "{000}" the same with three digits
//   group [GROUP-ATTRS] ... end         translate=X,Y rotate=DEG scale=S|SX,SY about=X,Y
//                                       opacity=A name=NAME
//   clip SHAPE                          (in a group) its children show only inside SHAPE
//   figure NAME ... end                 a posed figure (see Figure.h)
//   scene N ... end                     the whole 800 x 600 screen of [SCENEn] in screen pixels:
//                                       the generator cuts the background halves out of it and
//                                       writes the scene's four rasters from its raster values
// Shapes (in pictures, groups and defines):
//   rect X Y W H [r=R]   circle CX CY R   ellipse CX CY RX RY   ring CX CY R1 R2
//   poly X Y X Y ...     line X Y X Y ... (open)   arc CX CY R A0 A1 (open, degrees clockwise)
//   path M X Y L X Y Q CX CY X Y C X1 Y1 X2 Y2 X Y Z ...
//   text X Y "TEXT" font=NAME size=S [align=left|centre|right] [valign=baseline|middle]
//        [spacing=PX]
// with fill=PAINT stroke=PAINT width=W opacity=A rule=nonzero|evenodd name=NAME, and the
// scene-raster values walk= depth= click= light= (V, or FROM:TO from the top of the shape to
// its bottom). PAINT is #hex, a colour or gradient name, or none. A number may be an
// expression in parentheses with + - * / and sin cos (degrees) abs min max sqrt floor, over
// f (frame from 0), n (frames), t (f / n) and the "let" names.
#pragma once
#include "tools/assetgen/Raster.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace assetgen {

// Where a statement came from, for "file:line: what is wrong" messages.
struct Location {
    std::string File;
    int Line = 0;
    std::string Via; // " (in NAME used at file:line)" for lines of a define
    std::string Text() const;
};

// The variables an expression sees while a frame is drawn.
struct Frame {
    int Index = 0, Count = 1;
};

class Expression {
public:
    Expression() = default;
    static Expression Constant(double v);
    // Parses text; names other than f, n, t must be in constants. Nothing on error.
    static std::optional<Expression>
    Parse(const std::string& text, const std::map<std::string, double>& constants, std::string* error);
    double Eval(const Frame& frame) const;
    bool Valid() const { return node_ != nullptr; }

    struct Node;

private:
    std::shared_ptr<const Node> node_;
};

struct RecipePaint {
    enum Kind { Nothing, Plain, Gradient };
    Kind Choice = Nothing;
    Colour Value;
    std::string GradientName;
};

struct GradientDef {
    bool Radial = false;
    double X0 = 0, Y0 = 0, X1 = 0, Y1 = 1, Radius = 0.5; // in shape-bounds units
    std::vector<GradientStop> Stops;
};

struct RasterTag {
    RasterKind Kind = RasterKind::Walk;
    Expression From, To;
};

struct PathCommand {
    char Op = 'M'; // M L Q C Z
    std::vector<Expression> Args;
};

// A node of a picture: a group with children, or one shape.
struct Item {
    enum Kind { Group, Rect, Circle, Ellipse, Ring, Poly, Line, Arc, Path, Text };
    Kind ItemKind = Group;
    Location Where;
    std::string Name;

    std::vector<Expression> Args;      // the positional numbers of a shape
    std::vector<PathCommand> Commands; // path
    std::optional<Expression> Radius;  // rect corners
    std::string Caption, FontName;     // text
    Expression Size, Spacing;
    int Align = 0;       // -1 left, 0 centre, 1 right
    bool Middle = false; // text: y is the middle of the capitals, not the baseline

    RecipePaint Fill, Stroke;
    Expression Width, Opacity;
    FillRule Rule = FillRule::NonZero;
    std::vector<RasterTag> Tags;

    // Group
    std::optional<Expression> TranslateX, TranslateY, Rotate, ScaleX, ScaleY, AboutX, AboutY;
    std::vector<Item> Clip; // one shape when set
    std::vector<Item> Children;
};

struct PictureDef {
    Location Where;
    std::string Path; // with "{}" / "{000}" for frames
    int Width = 0, Height = 0, Frames = 1;
    int Scene = 0; // a scene block: its number
    Item Root;
    std::string FramePath(int index) const; // index from 0
};

// A figure block, checked against the figure's known parts by Figure.cpp.
struct FigureDef {
    Location Where;
    std::string Name;
    int Width = 0, Height = 0, Bottom = 0;
    std::map<std::string, Colour> Colours;
    std::map<std::string, std::map<std::string, double>> Parts; // part -> key -> value
    struct Output {
        Location Where;
        std::string Set; // walk, stand, talkhead, talkbody, device
        std::string Dir; // SW S SE W E NW N NE
        int Anim = 0;    // [ANIMn] of the project file: folder animN, its frame count
        int Base = 0;    // the block whose FILENAME names the frames (0: Anim)
    };
    std::vector<Output> Outputs;
    struct Silhouette {
        Location Where;
        std::string Path;
        Colour Tint;
    };
    std::vector<Silhouette> Silhouettes;
};

struct SourceLine {
    std::string Text;
    Location Where;
};

struct MacroDef {
    std::vector<std::string> Params;
    std::vector<SourceLine> Body;
};

struct Recipes {
    std::map<std::string, double> Constants;
    std::map<std::string, MacroDef> Defines;
    std::map<std::string, Colour> Colours;
    std::map<std::string, GradientDef> Gradients;
    std::map<std::string, std::string> Fonts; // name -> file
    std::vector<PictureDef> Pictures;
    std::vector<PictureDef> Scenes;
    std::vector<FigureDef> Figures;
};

// Parses one file's text into recipes (adding to what earlier files defined). Every problem
// is added to errors as "file:line: what is wrong"; parsing goes on with the next line.
void ParseRecipe(const std::string& text, const std::string& fileName, Recipes& recipes,
                 std::vector<std::string>& errors);

// All *.rcp files of the folder, in name order. A folder without recipes is an error.
Recipes LoadRecipes(const std::string& folder, std::vector<std::string>& errors);

} // namespace assetgen
