// The recipe reader: a tokenizer that keeps "quoted texts" and (expressions) whole, a small
// expression parser, and a line-by-line statement parser that reports each problem with its
// file and line and goes on. Defines are expanded where they are used, so their lines are
// checked at every use, with the use site named in the message.
#include "tools/assetgen/Recipe.h"

#include "tools/assetgen/Figure.h"

#include "plat/files.h"
#include "plat/number.h"
#include "plat/strings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

namespace assetgen {

std::string Location::Text() const {
    return File + ":" + std::to_string(Line);
}

// ---- Expressions ------------------------------------------------------------------------

struct Expression::Node {
    char Op = 0; // 0 number, 'v' variable, 'u' unary minus, + - * /, 'c' call
    double Value = 0;
    std::string Name;
    // One entry for 'u', two for the binary operators, as many as Functions() says for 'c', none
    // for numbers and variables. EvalNode indexes into it without a check, so the parser must
    // never build a node with fewer.
    std::vector<std::shared_ptr<const Node>> Args;
};

namespace {

using NodePtr = std::shared_ptr<const Expression::Node>;
constexpr double Pi = 3.14159265358979323846;

// Maps each function to its argument count. Primary reads exactly that many, and NameFree refuses
// these names for definitions. A new function needs its own branch in EvalNode as well, or it
// would reach the end of the 'c' case and be taken for max.
const std::map<std::string, int>& Functions() {
    static const std::map<std::string, int> f = {{"sin", 1},   {"cos", 1}, {"abs", 1}, {"sqrt", 1},
                                                 {"floor", 1}, {"min", 2}, {"max", 2}};
    return f;
}

// Recursive descent with one method per level of precedence: Sum calls Product, Product calls
// Unary, Unary calls Primary, so 1+2*3 becomes 1+(2*3) = 7. A null node means failure and travels
// straight up, while error_ keeps the message. The text and the constants are held by reference
// and must outlive the parser.
class ExprParser {
public:
    ExprParser(const std::string& text, const std::map<std::string, double>& constants)
        : s_(text), constants_(constants) {}

    NodePtr Parse(std::string* error) {
        NodePtr n = Sum();
        Skip();
        // Left-over text is an error too: "3 4" yields a node for the 3 but stops short of the
        // end. In that case no Fail has run, so the general message quotes the whole text.
        if (!error_.empty() || !n || pos_ != s_.size()) {
            if (error) *error = error_.empty() ? "cannot read the number \"" + s_ + "\"" : error_;
            return nullptr;
        }
        return n;
    }

private:
    void Skip() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t'))
            ++pos_;
    }
    bool Eat(char c) {
        Skip();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    NodePtr Make(char op, NodePtr a, NodePtr b) {
        auto n = std::make_shared<Expression::Node>();
        n->Op = op;
        n->Args = {std::move(a), std::move(b)};
        return n;
    }
    NodePtr Sum() {
        NodePtr l = Product();
        // Growing the tree to the left in a loop groups equal operators from the left, so 10-3-2
        // is (10-3)-2 = 5.
        while (l) {
            if (Eat('+'))
                l = Make('+', l, Product());
            else if (Eat('-'))
                l = Make('-', l, Product());
            else
                break;
            // Make accepts a null right side, so it is tested here. In "1+" the second operand
            // fails inside Primary, and a null argument must not reach EvalNode, which
            // dereferences it.
            if (!l->Args[1]) return nullptr;
        }
        return l;
    }
    NodePtr Product() {
        NodePtr l = Unary();
        while (l) {
            if (Eat('*'))
                l = Make('*', l, Unary());
            else if (Eat('/'))
                l = Make('/', l, Unary());
            else
                break;
            if (!l->Args[1]) return nullptr;
        }
        return l;
    }
    // The recursion lets signs stack, so --3 is 3, and binds the minus tighter than * and /.
    // Right-hand operands come through here as well, which makes 2*-3 valid.
    NodePtr Unary() {
        if (Eat('-')) {
            NodePtr a = Unary();
            if (!a) return nullptr;
            auto n = std::make_shared<Expression::Node>();
            n->Op = 'u';
            n->Args = {a};
            return n;
        }
        return Primary();
    }
    NodePtr Primary() {
        Skip();
        if (Eat('(')) {
            NodePtr n = Sum();
            if (!n || !Eat(')')) return Fail("missing \")\" in \"" + s_ + "\"");
            return n;
        }
        const std::size_t start = pos_;
        // The sign is not part of a number; Unary has taken it already. There is no exponent form
        // either: 1e5 is read as 1, and the left-over e5 makes Parse fail.
        if (pos_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.')) {
            while (pos_ < s_.size() &&
                   (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.'))
                ++pos_;
            std::optional<double> v = plat::ParseDouble(s_.substr(start, pos_ - start));
            if (!v) return Fail("cannot read the number \"" + s_.substr(start, pos_ - start) + "\"");
            auto n = std::make_shared<Expression::Node>();
            n->Value = *v;
            return n;
        }
        while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
            ++pos_;
        const std::string name = s_.substr(start, pos_ - start);
        if (name.empty()) return Fail("cannot read the number \"" + s_ + "\"");
        auto fn = Functions().find(name);
        if (fn != Functions().end()) {
            auto n = std::make_shared<Expression::Node>();
            n->Op = 'c';
            n->Name = name;
            if (!Eat('(')) return Fail(name + " needs (arguments)");
            for (int i = 0; i < fn->second; ++i) {
                if (i > 0 && !Eat(','))
                    return Fail(name + " takes " + std::to_string(fn->second) + " arguments");
                NodePtr a = Sum();
                if (!a) return nullptr;
                n->Args.push_back(a);
            }
            if (!Eat(')')) return Fail(name + " takes " + std::to_string(fn->second) + " arguments");
            return n;
        }
        auto n = std::make_shared<Expression::Node>();
        // f, n and t stay in the tree as variables and get their value per frame in EvalNode,
        // while a constant is replaced by its number at once. A later change to the constants
        // therefore does not reach an expression already parsed.
        if (name == "f" || name == "n" || name == "t") {
            n->Op = 'v';
            n->Name = name;
            return n;
        }
        auto c = constants_.find(name);
        if (c == constants_.end()) return Fail("unknown name \"" + name + "\"");
        n->Value = c->second;
        return n;
    }
    // Keeps the first message only. The innermost failure comes first, and outer levels may fail
    // again because of it, as the test for a closing parenthesis does after a broken sum.
    NodePtr Fail(const std::string& message) {
        if (error_.empty()) error_ = message;
        return nullptr;
    }

    const std::string& s_;
    const std::map<std::string, double>& constants_;
    std::size_t pos_ = 0;
    std::string error_;
};

// Computes the tree for one frame. f is the frame's index, n the number of frames and t is index /
// count, not index / (count - 1): with 12 frames, index 3 gives 0.25 and index 11 gives 11/12. A
// motion of period 1 thus runs on into frame 0 without showing it twice.
double EvalNode(const Expression::Node& n, const Frame& fr) {
    switch (n.Op) {
    case 0:
        return n.Value;
    case 'v':
        if (n.Name == "f") return fr.Index;
        if (n.Name == "n") return fr.Count;
        return fr.Count > 0 ? double(fr.Index) / fr.Count : 0;
    case 'u':
        return -EvalNode(*n.Args[0], fr);
    case '+':
        return EvalNode(*n.Args[0], fr) + EvalNode(*n.Args[1], fr);
    case '-':
        return EvalNode(*n.Args[0], fr) - EvalNode(*n.Args[1], fr);
    case '*':
        return EvalNode(*n.Args[0], fr) * EvalNode(*n.Args[1], fr);
    case '/': {
        const double d = EvalNode(*n.Args[1], fr);
        // A zero divisor gives 0, and sqrt below gives 0 for a negative argument. Evaluation has
        // no way to report an error, so these cases get a plain number instead of infinity or NaN.
        return d == 0 ? 0 : EvalNode(*n.Args[0], fr) / d;
    }
    case 'c': {
        const double a = EvalNode(*n.Args[0], fr);
        // Angles are in degrees, so sin(90) is 1 and sin(360*t) makes one full swing over the
        // frames.
        if (n.Name == "sin") return std::sin(a * Pi / 180);
        if (n.Name == "cos") return std::cos(a * Pi / 180);
        if (n.Name == "abs") return std::fabs(a);
        if (n.Name == "sqrt") return a > 0 ? std::sqrt(a) : 0;
        if (n.Name == "floor") return std::floor(a);
        const double b = EvalNode(*n.Args[1], fr);
        return n.Name == "min" ? std::min(a, b) : std::max(a, b);
    }
    }
    return 0;
}

} // namespace

Expression Expression::Constant(double v) {
    auto n = std::make_shared<Node>();
    n->Value = v;
    Expression e;
    e.node_ = n;
    return e;
}

std::optional<Expression> Expression::Parse(const std::string& text,
                                            const std::map<std::string, double>& constants,
                                            std::string* error) {
    ExprParser p(text, constants);
    NodePtr n = p.Parse(error);
    if (!n) return std::nullopt;
    Expression e;
    e.node_ = n;
    return e;
}

// An Expression without a tree evaluates to 0. Settings whose neutral value is something else,
// such as opacity, therefore get an explicit Constant in GroupAttrs and Shape.
double Expression::Eval(const Frame& frame) const {
    return node_ ? EvalNode(*node_, frame) : 0;
}

// The index counts from 0 and the file names from 1: index 4 turns walk{000} into walk005 and
// walk{} into walk5. A path without a placeholder comes back unchanged, and Picture refuses such a
// path when there are several frames.
std::string PictureDef::FramePath(int index) const {
    std::string out = Path;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", index + 1);
    out = plat::ReplaceAll(out, "{000}", digits);
    return plat::ReplaceAll(out, "{}", std::to_string(index + 1));
}

// ---- Statements ---------------------------------------------------------------------------

namespace {

// The keywords that need a matching "end". BlockLines counts nesting with this list, so a new
// block statement has to be added here as well, or its "end" would close the block around it.
bool OpensBlock(const std::string& keyword) {
    return keyword == "picture" || keyword == "group" || keyword == "define" || keyword == "gradient" ||
           keyword == "figure" || keyword == "scene";
}

// Splits at blanks outside "quotes" and (parentheses). Quotes stay on the token.
bool Tokenize(const std::string& line, std::vector<std::string>& tokens, std::string* error) {
    tokens.clear();
    std::string cur;
    bool quoted = false, any = false;
    int depth = 0;
    for (char c : line) {
        // Between quotes each character is taken as it is, so blanks, semicolons and parentheses
        // have no meaning there. The next quote always ends the text, as there is no escape for
        // it.
        if (quoted) {
            cur += c;
            if (c == '"') quoted = false;
            continue;
        }
        if (c == ';' && depth == 0) break;
        // Within parentheses a blank belongs to the token, so (f + 1) stays in one piece. The
        // carriage return counts as a blank because ParseRecipe splits at line feeds only and
        // leaves it on the line.
        if ((c == ' ' || c == '\t' || c == '\r') && depth == 0) {
            if (any) tokens.push_back(cur);
            cur.clear();
            any = false;
            continue;
        }
        if (c == '"') quoted = true;
        if (c == '(') ++depth;
        if (c == ')' && --depth < 0) {
            *error = "\")\" without \"(\"";
            return false;
        }
        cur += c;
        any = true;
    }
    if (quoted) {
        *error = "a text has no closing quote";
        return false;
    }
    if (depth != 0) {
        *error = "missing \")\"";
        return false;
    }
    if (any) tokens.push_back(cur);
    return true;
}

// Splits at commas outside parentheses.
std::vector<std::string> SplitTop(const std::string& s) {
    // Starting with one part means the result is never empty: an empty text gives one empty
    // string, and "min(1,2),3" gives "min(1,2)" and "3".
    std::vector<std::string> parts(1);
    int depth = 0;
    for (char c : s) {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == ',' && depth == 0) {
            parts.emplace_back();
            continue;
        }
        parts.back() += c;
    }
    return parts;
}

// Accepts #RRGGBB and #RRGGBBAA in either case. The last place of v starts at 255, so the short
// form is opaque: #80FF00 gives 128, 255, 0, 255.
std::optional<Colour> ParseHex(const std::string& s) {
    if (s.size() != 7 && s.size() != 9) return std::nullopt;
    if (s[0] != '#') return std::nullopt;
    int v[4] = {0, 0, 0, 255};
    for (std::size_t i = 1; i < s.size(); i += 2) {
        int byte = 0;
        for (std::size_t k = i; k < i + 2; ++k) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[k])));
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (d < 0) return std::nullopt;
            byte = byte * 16 + d;
        }
        v[(i - 1) / 2] = byte;
    }
    return Colour{double(v[0]), double(v[1]), double(v[2]), double(v[3])};
}

// Reads statements in file order into the shared Recipes, so a name must be defined on an earlier
// line or in an earlier file than its use; only the body of a define waits until it is used. Each
// method reports its own problems and returns, which lets reading go on, and a definition is
// stored only when no error was found in it.
class Parser {
public:
    Parser(Recipes& r, std::vector<std::string>& errors) : r_(r), errors_(errors) {}

    void TopLevel(const std::vector<SourceLine>& lines) {
        std::size_t pos = 0;
        // The block statements get pos by reference and take their whole block before they check
        // their own header. A bad header therefore does not make the lines of its block appear as
        // top-level statements.
        while (pos < lines.size()) {
            const SourceLine& line = lines[pos++];
            std::vector<std::string> t;
            if (!Tokens(line, t) || t.empty()) continue;
            const std::string& k = t[0];
            if (k == "colour")
                ColourLine(line, t);
            else if (k == "let")
                Let(line, t);
            else if (k == "font")
                FontLine(line, t);
            else if (k == "gradient")
                Gradient(line, t, lines, pos);
            else if (k == "define")
                Define(line, t, lines, pos);
            else if (k == "picture")
                Picture(line, t, lines, pos);
            else if (k == "figure")
                Figure(line, t, lines, pos);
            else if (k == "scene")
                Scene(line, t, lines, pos);
            else if (k == "end")
                Error(line.Where, "\"end\" without a block");
            else {
                Error(line.Where, "unknown statement \"" + k + "\"");
                // "group" is the one block keyword that gets here, since the others have a branch
                // above. Its block is skipped as a whole, so the lines inside do not raise an
                // error each.
                if (OpensBlock(k)) SkipBlock(lines, pos);
            }
        }
    }

private:
    // Via names the chain of uses for a line that came out of a define; it is empty for a line
    // read straight from a file.
    void Error(const Location& where, const std::string& message) {
        errors_.push_back(where.Text() + ": " + message + where.Via);
    }

    bool Tokens(const SourceLine& line, std::vector<std::string>& t) {
        std::string err;
        if (Tokenize(line.Text, t, &err)) return true;
        Error(line.Where, err);
        return false;
    }

    // The lines of a block up to its "end" (which is consumed); false when the file ends first.
    bool BlockLines(const std::vector<SourceLine>& lines, std::size_t& pos, std::vector<SourceLine>* out,
                    const Location& opener) {
        int depth = 1;
        while (pos < lines.size()) {
            const SourceLine& line = lines[pos++];
            std::vector<std::string> t;
            std::string err;
            // A line that cannot be split is kept without a message, because the pass that later
            // reads the block reports it; a message here would make it appear twice.
            if (Tokenize(line.Text, t, &err) && !t.empty()) {
                if (OpensBlock(t[0]) || (t[0] == "clip" && t.size() > 1 && t[1] == "group")) ++depth;
                if (t[0] == "end" && --depth == 0) return true;
            }
            // Nested blocks are handed out with their own "end", so the reader of this block can
            // call BlockLines on them again. Only the "end" that closes this block is held back.
            if (out) out->push_back(line);
        }
        Error(opener, "block has no \"end\"");
        return false;
    }
    void SkipBlock(const std::vector<SourceLine>& lines, std::size_t& pos) {
        // pos already stands behind the opening line, so lines[pos - 1] is the opener, which is
        // named if the "end" is not found.
        BlockLines(lines, pos, nullptr, lines[pos - 1].Where);
    }

    // Parses with the constants known at this moment and reports any problem itself, so callers
    // that get nothing back just give up without a second message.
    std::optional<Expression> Number(const Location& where, const std::string& text) {
        std::string err;
        std::optional<Expression> e = Expression::Parse(text, r_.Constants, &err);
        if (!e) Error(where, err);
        return e;
    }
    // A number that must not depend on the frame.
    std::optional<double> Fixed(const Location& where, const std::string& text) {
        std::optional<Expression> e = Number(where, text);
        if (!e) return std::nullopt;
        return e->Eval(Frame{});
    }
    std::optional<int> WholeNumber(const Location& where, const std::string& text, const std::string& what) {
        std::optional<int> v = plat::ParseInt(text);
        if (!v) Error(where, what + " must be a whole number, not \"" + text + "\"");
        return v;
    }

    // A name gives a copy of the colour it stands for, so a colour defined from another one has no
    // further link to it.
    std::optional<Colour> ColourValue(const Location& where, const std::string& text) {
        if (!text.empty() && text[0] == '#') {
            std::optional<Colour> c = ParseHex(text);
            if (!c) Error(where, "\"" + text + "\" is no colour (#RRGGBB or #RRGGBBAA)");
            return c;
        }
        auto it = r_.Colours.find(text);
        if (it == r_.Colours.end()) {
            Error(where, "unknown colour \"" + text + "\"");
            return std::nullopt;
        }
        return it->second;
    }
    // The lookups cannot clash, because NameFree refuses "none" and any name that a gradient or a
    // colour already has. An empty result is an error that has been reported, whereas a
    // RecipePaint left at its default is the valid answer "none".
    std::optional<RecipePaint> PaintValue(const Location& where, const std::string& text) {
        RecipePaint p;
        if (text == "none") return p;
        if (r_.Gradients.count(text)) {
            p.Choice = RecipePaint::Gradient;
            p.GradientName = text;
            return p;
        }
        std::optional<Colour> c = ColourValue(where, text);
        if (!c) return std::nullopt;
        p.Choice = RecipePaint::Plain;
        p.Value = *c;
        return p;
    }

    // Colours, gradients, constants, defines and fonts share one set of names, and a name cannot
    // be defined a second time. That leaves one meaning for a text such as fill=sky. f, n, t and
    // the function names are reserved because the expression parser looks for them before the
    // constants.
    bool NameFree(const Location& where, const std::string& name) {
        if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) {
            Error(where, "\"" + name + "\" is no name (letters, digits, _)");
            return false;
        }
        for (char c : name)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) {
                Error(where, "\"" + name + "\" is no name (letters, digits, _)");
                return false;
            }
        if (r_.Colours.count(name) || r_.Gradients.count(name) || r_.Constants.count(name) ||
            r_.Defines.count(name) || r_.Fonts.count(name) || name == "f" || name == "n" || name == "t" ||
            name == "none" || Functions().count(name)) {
            Error(where, "\"" + name + "\" is already defined");
            return false;
        }
        return true;
    }

    void ColourLine(const SourceLine& line, const std::vector<std::string>& t) {
        if (t.size() != 3) return Error(line.Where, "colour needs a name and a value");
        if (!NameFree(line.Where, t[1])) return;
        if (auto c = ColourValue(line.Where, t[2])) r_.Colours[t[1]] = *c;
    }
    void Let(const SourceLine& line, const std::vector<std::string>& t) {
        if (t.size() != 3) return Error(line.Where, "let needs a name and a value");
        if (!NameFree(line.Where, t[1])) return;
        if (auto e = Number(line.Where, t[2])) {
            // Constants must not depend on the frame: evaluating at two frames tells.
            if (e->Eval({0, 1}) != e->Eval({1, 2})) return Error(line.Where, "let cannot use f, n or t");
            r_.Constants[t[1]] = e->Eval({});
        }
    }
    void FontLine(const SourceLine& line, const std::vector<std::string>& t) {
        if (t.size() != 3 || t[2].size() < 2 || t[2].front() != '"' || t[2].back() != '"')
            return Error(line.Where, "font needs a name and a \"file\"");
        if (!NameFree(line.Where, t[1])) return;
        r_.Fonts[t[1]] = t[2].substr(1, t[2].size() - 2);
    }

    void Gradient(const SourceLine& line, const std::vector<std::string>& t,
                  const std::vector<SourceLine>& lines, std::size_t& pos) {
        std::vector<SourceLine> body;
        if (!BlockLines(lines, pos, &body, line.Where)) return;
        GradientDef g;
        // Failures are gathered in ok instead of returning at once, so the stops are checked even
        // when the header is wrong and one run shows the problems of both.
        bool ok = t.size() >= 3 && NameFree(line.Where, t[1]);
        if (t.size() >= 3 && t[2] == "linear" && t.size() == 7) {
            auto a = Fixed(line.Where, t[3]), b = Fixed(line.Where, t[4]), c = Fixed(line.Where, t[5]),
                 d = Fixed(line.Where, t[6]);
            if (a && b && c && d)
                g = {false, *a, *b, *c, *d, 0, {}};
            else
                ok = false;
        } else if (t.size() >= 3 && t[2] == "radial" && t.size() == 6) {
            auto a = Fixed(line.Where, t[3]), b = Fixed(line.Where, t[4]), c = Fixed(line.Where, t[5]);
            if (a && b && c)
                g = {true, *a, *b, 0, 0, *c, {}};
            else
                ok = false;
        } else {
            Error(line.Where, "gradient needs: NAME linear X0 Y0 X1 Y1, or NAME radial CX CY R");
            ok = false;
        }
        for (const SourceLine& s : body) {
            std::vector<std::string> st;
            if (!Tokens(s, st) || st.empty()) continue;
            if (st[0] != "stop" || st.size() != 3) {
                Error(s.Where, "a gradient holds only \"stop OFFSET COLOUR\" lines");
                ok = false;
                continue;
            }
            auto off = Fixed(s.Where, st[1]);
            auto c = ColourValue(s.Where, st[2]);
            if (!off || !c) {
                ok = false;
                continue;
            }
            // Equal offsets pass, since two stops in one place make a hard edge. The comparison is
            // with the last accepted stop, so a refused one does not cause further errors: 0.2,
            // 0.1, 0.3 reports only the 0.1.
            if (*off < 0 || *off > 1 || (!g.Stops.empty() && *off < g.Stops.back().Offset)) {
                Error(s.Where, "stop offsets run from 0 to 1 in ascending order");
                ok = false;
                continue;
            }
            g.Stops.push_back({*off, *c});
        }
        // Counted only while ok still holds, so a gradient whose stops were refused does not get a
        // second message about their number.
        if (ok && g.Stops.size() < 2) {
            Error(line.Where, "a gradient needs at least two stops");
            ok = false;
        }
        if (ok) r_.Gradients[t[1]] = g;
    }

    void Define(const SourceLine& line, const std::vector<std::string>& t,
                const std::vector<SourceLine>& lines, std::size_t& pos) {
        MacroDef m;
        if (!BlockLines(lines, pos, &m.Body, line.Where)) return;
        if (t.size() < 2) return Error(line.Where, "define needs a name");
        if (!NameFree(line.Where, t[1])) return;
        std::set<std::string> seen;
        for (std::size_t i = 2; i < t.size(); ++i) {
            if (!seen.insert(t[i]).second) return Error(line.Where, "parameter \"" + t[i] + "\" given twice");
            // Stored without the dollar sign that marks a parameter in the body; Use puts it in
            // front when it replaces them.
            m.Params.push_back(t[i]);
        }
        r_.Defines[t[1]] = std::move(m);
    }

    void Picture(const SourceLine& line, const std::vector<std::string>& t,
                 const std::vector<SourceLine>& lines, std::size_t& pos) {
        std::vector<SourceLine> body;
        if (!BlockLines(lines, pos, &body, line.Where)) return;
        PictureDef p;
        p.Where = line.Where;
        bool ok = true;
        if (t.size() < 4) {
            Error(line.Where, "picture needs a path, a width and a height");
            return;
        }
        p.Path = t[1];
        auto w = WholeNumber(line.Where, t[2], "the width"), h = WholeNumber(line.Where, t[3], "the height");
        if (!w || !h)
            ok = false;
        else if (*w < 1 || *h < 1 || *w > 4096 || *h > 4096) {
            Error(line.Where, "picture sizes run from 1 to 4096");
            ok = false;
        } else {
            p.Width = *w;
            p.Height = *h;
        }
        for (std::size_t i = 4; i < t.size(); ++i) {
            if (t[i].rfind("frames=", 0) == 0) {
                auto n = WholeNumber(line.Where, t[i].substr(7), "frames");
                if (!n || *n < 1 || *n > 999) {
                    if (n) Error(line.Where, "frames run from 1 to 999");
                    ok = false;
                } else
                    p.Frames = *n;
            } else {
                Error(line.Where, "unknown picture setting \"" + t[i] + "\"");
                ok = false;
            }
        }
        const bool numbered =
            p.Path.find("{}") != std::string::npos || p.Path.find("{000}") != std::string::npos;
        // Without a placeholder FramePath would return the same name for each frame, and the
        // frames would share one file.
        if (p.Frames > 1 && !numbered) {
            Error(line.Where, "a picture of several frames needs {} or {000} in its path");
            ok = false;
        }
        if (p.Path.find('\\') != std::string::npos) {
            Error(line.Where, "picture paths use \"/\"");
            ok = false;
        }
        if (ok && std::any_of(r_.Pictures.begin(), r_.Pictures.end(),
                              [&](const PictureDef& o) { return plat::SameText(o.Path, p.Path); })) {
            Error(line.Where, "picture \"" + p.Path + "\" is defined twice");
            ok = false;
        }
        p.Root.Where = line.Where;
        std::size_t bp = 0;
        // The body is read even if the header was refused, so its errors show in the same run. ok
        // covers the header and the error count covers the body; the picture is kept only if both
        // held.
        const std::size_t before = errors_.size();
        Body(body, bp, p.Root, 0);
        if (ok && errors_.size() == before) r_.Pictures.push_back(std::move(p));
    }

    // The whole screen of a scene, in screen pixels.
    void Scene(const SourceLine& line, const std::vector<std::string>& t,
               const std::vector<SourceLine>& lines, std::size_t& pos) {
        std::vector<SourceLine> body;
        if (!BlockLines(lines, pos, &body, line.Where)) return;
        PictureDef p;
        p.Where = line.Where;
        // A scene is read like a picture of 800 x 600. That is the area the rasters in GeometryOf
        // cover, for example 160 columns of 5 by 240 rows of 2.5, so one shape can serve as
        // drawing and as raster cells.
        p.Width = 800;
        p.Height = 600;
        std::optional<int> n;
        if (t.size() != 2)
            Error(line.Where, "scene needs the scene's number and nothing else");
        else if ((n = WholeNumber(line.Where, t[1], "the scene number")) && *n < 1)
            Error(line.Where, "scene numbers start at 1");
        const bool ok = n && *n >= 1 && t.size() == 2;
        if (ok && std::any_of(r_.Scenes.begin(), r_.Scenes.end(),
                              [&](const PictureDef& o) { return o.Scene == *n; })) {
            Error(line.Where, "scene " + t[1] + " is defined twice");
            return;
        }
        // n is empty when the header has the wrong number of words or no whole number. The 0 then
        // only lets the body be read for its errors; ok is false and the scene is not added.
        p.Scene = n.value_or(0);
        p.Root.Where = line.Where;
        std::size_t bp = 0;
        const std::size_t before = errors_.size();
        Body(body, bp, p.Root, 0);
        if (ok && errors_.size() == before) r_.Scenes.push_back(std::move(p));
    }

    // Statements of a picture, group or expanded define, up to the end of lines.
    void Body(const std::vector<SourceLine>& lines, std::size_t& pos, Item& parent, int depth) {
        while (pos < lines.size()) {
            const SourceLine& line = lines[pos++];
            std::vector<std::string> t;
            if (!Tokens(line, t) || t.empty()) continue;
            if (t[0] == "group") {
                std::vector<SourceLine> inner;
                if (!BlockLines(lines, pos, &inner, line.Where)) continue;
                Item g;
                g.Where = line.Where;
                if (GroupAttrs(line.Where, t, 1, g)) {
                    std::size_t ip = 0;
                    // depth is passed on unchanged: it counts nested defines, which can run in
                    // circles, while groups are limited by the text itself.
                    Body(inner, ip, g, depth);
                    parent.Children.push_back(std::move(g));
                }
            } else if (t[0] == "use") {
                Use(line, t, parent, depth);
            } else if (t[0] == "clip") {
                if (!parent.Clip.empty()) {
                    Error(line.Where, "a group has one clip");
                    continue;
                }
                std::vector<std::string> shape(t.begin() + 1, t.end());
                if (shape.empty()) {
                    Error(line.Where, "clip needs a shape");
                    continue;
                }
                Item s;
                if (Shape(line.Where, shape, s)) parent.Clip.push_back(std::move(s));
            } else if (t[0] == "end") {
                Error(line.Where, "\"end\" without a block");
            } else if (OpensBlock(t[0])) {
                Error(line.Where, "\"" + t[0] + "\" is not allowed inside a picture");
                // Takes the whole block out of the way, so its contents and its "end" do not raise
                // errors of their own.
                BlockLines(lines, pos, nullptr, line.Where);
            } else {
                Item s;
                if (Shape(line.Where, t, s)) parent.Children.push_back(std::move(s));
            }
        }
    }

    void Use(const SourceLine& line, const std::vector<std::string>& t, Item& parent, int depth) {
        if (t.size() < 2) return Error(line.Where, "use needs a name");
        auto it = r_.Defines.find(t[1]);
        if (it == r_.Defines.end()) return Error(line.Where, "unknown define \"" + t[1] + "\"");
        // A define that uses itself would expand without end. depth rises by one per nested use,
        // so 16 levels are expanded and the next use stops with this message.
        if (depth >= 16)
            return Error(line.Where, "defines nest deeper than 16 (does \"" + t[1] + "\" use itself?)");
        const MacroDef& m = it->second;
        std::size_t positional = 0;
        // Words up to the first one with "=" are values for the parameters; the rest are settings
        // of the group that wraps the expansion. In "use tree 10 20 scale=2" the 10 and the 20 are
        // positional.
        while (2 + positional < t.size() && t[2 + positional].find('=') == std::string::npos)
            ++positional;
        if (positional != m.Params.size())
            return Error(line.Where, "\"" + t[1] + "\" takes " + std::to_string(m.Params.size()) +
                                         " arguments, not " + std::to_string(positional));
        Item g;
        g.Where = line.Where;
        if (!GroupAttrs(line.Where, t, 2 + positional, g)) return;
        // Longer parameter names first, so $ab is not taken for $a followed by b.
        std::vector<std::size_t> order(m.Params.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return m.Params[a].size() > m.Params[b].size();
        });
        std::vector<SourceLine> expanded;
        for (const SourceLine& s : m.Body) {
            // Works on a copy, since the define's own lines are needed again at the next use. The
            // argument goes in as plain text before the line is split, so it can be a number, a
            // colour or part of a word. A sum keeps together only in parentheses: 2+1 put into
            // $x*3 reads 2+1*3 = 5, (2+1) gives 9.
            SourceLine e = s;
            for (std::size_t i : order)
                e.Text = plat::ReplaceAll(e.Text, "$" + m.Params[i], t[2 + i]);
            // The new note goes in front of the using line's own Via, so nested defines list their
            // uses from the inside out.
            e.Where.Via = " (in \"" + t[1] + "\" used at " + line.Where.Text() + ")" + line.Where.Via;
            expanded.push_back(std::move(e));
        }
        std::size_t pos = 0;
        Body(expanded, pos, g, depth + 1);
        parent.Children.push_back(std::move(g));
    }

    // With allowSingle, scale=2 stands for scale=2,2; translate and about need both numbers. Both
    // parts are read even if the first one fails, so each gets its message.
    bool Pair(const Location& where, const std::string& value, std::optional<Expression>& a,
              std::optional<Expression>& b, bool allowSingle) {
        std::vector<std::string> parts = SplitTop(value);
        if (parts.size() == 1 && allowSingle) parts.push_back(parts[0]);
        if (parts.size() != 2) {
            Error(where, "\"" + value + "\" should be two numbers X,Y");
            return false;
        }
        a = Number(where, parts[0]);
        b = Number(where, parts[1]);
        return a && b;
    }

    // from is the first word that may be a setting: 1 for "group", the word behind the arguments
    // for "use". Failures are gathered in ok so that each bad setting is reported, not just the
    // first.
    bool GroupAttrs(const Location& where, const std::vector<std::string>& t, std::size_t from, Item& g) {
        bool ok = true;
        for (std::size_t i = from; i < t.size(); ++i) {
            const std::size_t eq = t[i].find('=');
            if (eq == std::string::npos) {
                Error(where, "expected KEY=VALUE, not \"" + t[i] + "\"");
                ok = false;
                continue;
            }
            const std::string key = t[i].substr(0, eq), value = t[i].substr(eq + 1);
            if (key == "translate")
                ok &= Pair(where, value, g.TranslateX, g.TranslateY, false);
            else if (key == "scale")
                ok &= Pair(where, value, g.ScaleX, g.ScaleY, true);
            else if (key == "about")
                ok &= Pair(where, value, g.AboutX, g.AboutY, false);
            else if (key == "rotate")
                ok &= (g.Rotate = Number(where, value)).has_value();
            else if (key == "opacity") {
                auto e = Number(where, value);
                if (e)
                    g.Opacity = *e;
                else
                    ok = false;
            } else if (key == "name")
                g.Name = value;
            else {
                Error(where, "unknown group setting \"" + key + "\"");
                ok = false;
            }
        }
        // An opacity that was not given would evaluate to 0 instead of 1, so it is filled in here,
        // after the settings have been read.
        if (!g.Opacity.Valid()) g.Opacity = Expression::Constant(1);
        return ok;
    }

    bool Shape(const Location& where, const std::vector<std::string>& t, Item& s) {
        // The number beside each kind is its rule for arguments. A positive one is the exact
        // count; a negative one is the least count, in pairs, so -6 asks for at least three points
        // of a poly. Path has 0 because CheckPath looks at its numbers command by command, and the
        // 2 of text leaves out the caption.
        static const std::map<std::string, std::pair<Item::Kind, int>> kinds = {
            {"rect", {Item::Rect, 4}}, {"circle", {Item::Circle, 3}}, {"ellipse", {Item::Ellipse, 4}},
            {"ring", {Item::Ring, 4}}, {"poly", {Item::Poly, -6}},    {"line", {Item::Line, -4}},
            {"arc", {Item::Arc, 5}},   {"path", {Item::Path, 0}},     {"text", {Item::Text, 2}}};
        auto k = kinds.find(t[0]);
        if (k == kinds.end()) {
            Error(where, "unknown shape \"" + t[0] + "\"");
            return false;
        }
        s.ItemKind = k->second.first;
        s.Where = where;
        // Defaults go in before the settings are read, so ShapeAttr only overwrites what the line
        // gives. Radius is not among them, because an unset expression already evaluates to 0, a
        // rectangle without rounding.
        s.Opacity = Expression::Constant(1);
        s.Width = Expression::Constant(1);
        s.Size = Expression::Constant(16);
        s.Spacing = Expression::Constant(0);
        bool ok = true;
        std::size_t i = 1;
        // Positional part: numbers (path: commands and numbers; text: X Y "TEXT").
        if (s.ItemKind == Item::Path) {
            for (; i < t.size() && t[i].find('=') == std::string::npos; ++i) {
                const std::string& tok = t[i];
                // A single capital out of MLQCZ opens a command, and other words are numbers for
                // the latest one: M 0 0 L 10 0 10 10 becomes M with two numbers and L with four. A
                // constant named by one of these letters can therefore not stand alone in a path.
                if (tok.size() == 1 && std::string("MLQCZ").find(tok[0]) != std::string::npos) {
                    s.Commands.push_back({tok[0], {}});
                } else if (s.Commands.empty()) {
                    Error(where, "a path starts with M");
                    return false;
                } else if (auto e = Number(where, tok)) {
                    s.Commands.back().Args.push_back(*e);
                } else
                    return false;
            }
            ok &= CheckPath(where, s);
        } else {
            // Stops at the first setting or quoted text. An unreadable number ends the shape at
            // once, because the count check below would otherwise complain about the same mistake.
            for (; i < t.size() && t[i].find('=') == std::string::npos && t[i][0] != '"'; ++i) {
                auto e = Number(where, t[i]);
                if (!e) return false;
                s.Args.push_back(*e);
            }
            if (s.ItemKind == Item::Text) {
                if (i >= t.size() || t[i][0] != '"') {
                    Error(where, "text needs X Y \"TEXT\"");
                    return false;
                }
                s.Caption = t[i].substr(1, t[i].size() - 2);
                ++i;
            }
            const int want = k->second.second;
            const int have = static_cast<int>(s.Args.size());
            if (want > 0 && have != want) {
                Error(where,
                      t[0] + " takes " + std::to_string(want) + " numbers, not " + std::to_string(have));
                ok = false;
            } else if (want < 0 && (have < -want || have % 2 != 0)) {
                Error(where,
                      t[0] + " takes pairs of numbers, at least " + std::to_string(-want / 2) + " points");
                ok = false;
            }
        }
        for (; i < t.size(); ++i) {
            const std::size_t eq = t[i].find('=');
            if (eq == std::string::npos) {
                Error(where, "expected KEY=VALUE, not \"" + t[i] + "\"");
                ok = false;
                continue;
            }
            ok &= ShapeAttr(where, t[i].substr(0, eq), t[i].substr(eq + 1), s);
        }
        // These tests wait until the settings have all been read, since font=, fill= and stroke=
        // may come in any order.
        if (s.ItemKind == Item::Text) {
            if (s.FontName.empty()) {
                Error(where, "text needs font=NAME");
                ok = false;
            }
            if (s.Fill.Choice == RecipePaint::Nothing && s.Stroke.Choice == RecipePaint::Nothing) {
                Error(where, "text needs fill= or stroke=");
                ok = false;
            }
        }
        if ((s.ItemKind == Item::Line || s.ItemKind == Item::Arc) &&
            s.Stroke.Choice == RecipePaint::Nothing) {
            Error(where, t[0] + " is open: it needs stroke=");
            ok = false;
        }
        return ok;
    }

    // Numbers must fill whole groups, and several groups are allowed behind one letter: L 1 2 3 4
    // passes as two points, L 1 2 3 does not. counts.at finds each letter because Shape stores
    // only those from MLQCZ.
    bool CheckPath(const Location& where, const Item& s) {
        static const std::map<char, std::size_t> counts = {{'M', 2}, {'L', 2}, {'Q', 4}, {'C', 6}, {'Z', 0}};
        if (s.Commands.empty() || s.Commands[0].Op != 'M') {
            Error(where, "a path starts with M");
            return false;
        }
        for (const PathCommand& c : s.Commands) {
            const std::size_t n = counts.at(c.Op);
            const bool fits = n == 0 ? c.Args.empty() : (!c.Args.empty() && c.Args.size() % n == 0);
            if (!fits) {
                Error(where, std::string("path command ") + c.Op + " takes " +
                                 (n == 0 ? "no numbers" : "numbers in groups of " + std::to_string(n)));
                return false;
            }
        }
        return true;
    }

    // Stores one setting in s. Several keys are allowed for one kind of shape only, so ItemKind
    // has to be set before this is called. A key that matches none of the groups below ends in the
    // error at the bottom.
    bool ShapeAttr(const Location& where, const std::string& key, const std::string& value, Item& s) {
        if (key == "fill" || key == "stroke") {
            auto p = PaintValue(where, value);
            if (!p) return false;
            (key == "fill" ? s.Fill : s.Stroke) = *p;
            return true;
        }
        if (key == "width" || key == "opacity" || key == "r" || key == "size" || key == "spacing") {
            auto e = Number(where, value);
            if (!e) return false;
            if (key == "r" && s.ItemKind != Item::Rect) {
                Error(where, "r= is for rect");
                return false;
            }
            if ((key == "size" || key == "spacing") && s.ItemKind != Item::Text) {
                Error(where, key + "= is for text");
                return false;
            }
            if (key == "width")
                s.Width = *e;
            else if (key == "opacity")
                s.Opacity = *e;
            else if (key == "r")
                s.Radius = *e;
            else if (key == "size")
                s.Size = *e;
            else
                s.Spacing = *e;
            return true;
        }
        if (key == "rule") {
            if (value == "nonzero")
                s.Rule = FillRule::NonZero;
            else if (value == "evenodd")
                s.Rule = FillRule::EvenOdd;
            else {
                Error(where, "rule is nonzero or evenodd");
                return false;
            }
            return true;
        }
        if (key == "name") {
            s.Name = value;
            return true;
        }
        if (key == "font" || key == "align" || key == "valign") {
            if (s.ItemKind != Item::Text) {
                Error(where, key + "= is for text");
                return false;
            }
            if (key == "font") {
                if (!r_.Fonts.count(value)) {
                    Error(where, "unknown font \"" + value + "\"");
                    return false;
                }
                s.FontName = value;
            } else if (key == "align") {
                if (value == "left")
                    s.Align = -1;
                else if (value == "centre")
                    s.Align = 0;
                else if (value == "right")
                    s.Align = 1;
                else {
                    Error(where, "align is left, centre or right");
                    return false;
                }
            } else {
                if (value != "baseline" && value != "middle") {
                    Error(where, "valign is baseline or middle");
                    return false;
                }
                s.Middle = value == "middle";
            }
            return true;
        }
        // With a single value, front and back are the same part, so From equals To; depth=40:100
        // gives 40 at the top of the shape and 100 at its bottom. Tags are appended, so one shape
        // can carry values for several rasters.
        if (std::optional<RasterKind> kind = RasterKindByName(key)) {
            const std::vector<std::string> parts = plat::Split(value, ':');
            if (parts.size() > 2) {
                Error(where, key + "= takes V or FROM:TO");
                return false;
            }
            auto from = Number(where, parts[0]);
            auto to = Number(where, parts.back());
            if (!from || !to) return false;
            s.Tags.push_back({*kind, *from, *to});
            return true;
        }
        Error(where, "unknown shape setting \"" + key + "\"");
        return false;
    }

    void Figure(const SourceLine& line, const std::vector<std::string>& t,
                const std::vector<SourceLine>& lines, std::size_t& pos) {
        std::vector<SourceLine> body;
        if (!BlockLines(lines, pos, &body, line.Where)) return;
        FigureDef fig;
        fig.Where = line.Where;
        if (t.size() != 2) return Error(line.Where, "figure needs a name");
        fig.Name = t[1];
        const std::size_t before = errors_.size();
        for (const SourceLine& s : body) {
            std::vector<std::string> ft;
            if (!Tokens(s, ft) || ft.empty()) continue;
            // Most branches test the number of words together with the keyword, so "size 10"
            // without a height falls through to the message for an unknown statement.
            const std::string& k = ft[0];
            if (k == "size" && ft.size() == 3) {
                auto w = WholeNumber(s.Where, ft[1], "the width"),
                     h = WholeNumber(s.Where, ft[2], "the height");
                if (w && h) {
                    fig.Width = *w;
                    fig.Height = *h;
                }
            } else if (k == "bottom" && ft.size() == 2) {
                if (auto b = WholeNumber(s.Where, ft[1], "bottom")) fig.Bottom = *b;
            } else if (k == "colour" && ft.size() == 3) {
                if (!FigureColourKnown(ft[1]))
                    Error(s.Where, "the figure has no colour \"" + ft[1] + "\"");
                else if (auto c = ColourValue(s.Where, ft[2]))
                    fig.Colours[ft[1]] = *c;
            } else if (k == "part" && ft.size() >= 2) {
                FigurePart(s, ft, fig);
            } else if (k == "output" && ft.size() >= 3) {
                FigureOutput(s, ft, fig);
            } else if (k == "silhouette" && ft.size() == 3) {
                if (auto c = ColourValue(s.Where, ft[2])) fig.Silhouettes.push_back({s.Where, ft[1], *c});
            } else {
                // The line has given at least one token, so it holds a character other than a
                // blank and the search finds a position for substr.
                Error(s.Where,
                      "unknown figure statement \"" + s.Text.substr(s.Text.find_first_not_of(" \t")) + "\"");
            }
        }
        // Checked after the loop because the statements may come in any order. Each key from
        // FigureColourKeys must be given, and a single error in the block keeps the whole figure
        // out.
        if (fig.Width < 1 || fig.Height < 1) Error(line.Where, "figure needs \"size W H\"");
        for (const std::string& key : FigureColourKeys())
            if (!fig.Colours.count(key)) Error(line.Where, "figure needs \"colour " + key + "\"");
        if (errors_.size() == before) r_.Figures.push_back(std::move(fig));
    }

    void FigurePart(const SourceLine& s, const std::vector<std::string>& ft, FigureDef& fig) {
        const std::map<std::string, double>* known = FigurePartDefaults(ft[1]);
        if (!known) return Error(s.Where, "the figure has no part \"" + ft[1] + "\"");
        // Refers to the entry in the figure, so a second line for the same part adds to the first
        // and a repeated setting takes the later value. Only settings that were given are stored;
        // known just serves as the list of allowed names.
        std::map<std::string, double>& values = fig.Parts[ft[1]];
        for (std::size_t i = 2; i < ft.size(); ++i) {
            const std::size_t eq = ft[i].find('=');
            // Without "=" eq is npos, and substr(0, npos) returns the whole word, which the
            // message below then quotes.
            const std::string key = ft[i].substr(0, eq);
            if (eq == std::string::npos || !known->count(key)) {
                Error(s.Where, "part " + ft[1] + " has no setting \"" + key + "\"");
                continue;
            }
            if (auto v = Fixed(s.Where, ft[i].substr(eq + 1))) values[key] = *v;
        }
    }

    void FigureOutput(const SourceLine& s, const std::vector<std::string>& ft, FigureDef& fig) {
        static const std::set<std::string> dirs = {"SW", "S", "SE", "W", "E", "NW", "N", "NE"};
        FigureDef::Output o;
        o.Where = s.Where;
        o.Set = ft[1];
        if (!FigureSetKnown(o.Set)) return Error(s.Where, "unknown figure set \"" + o.Set + "\"");
        for (std::size_t i = 2; i < ft.size(); ++i) {
            const std::size_t eq = ft[i].find('=');
            const std::string key = ft[i].substr(0, eq),
                              value = eq == std::string::npos ? "" : ft[i].substr(eq + 1);
            if (key == "dir" && dirs.count(value))
                o.Dir = value;
            else if (key == "dir")
                return Error(s.Where, "dir is one of SW S SE W E NW N NE");
            else if (key == "anim" || key == "base") {
                auto v = WholeNumber(s.Where, value, key);
                if (!v) return;
                // Numbers below 1 are refused, so the final test can read an Anim of 0 as "not
                // given". base may be left out. Any error returns before the output is added to
                // the figure.
                if (*v < 1) return Error(s.Where, key + " is an animation number from 1");
                (key == "anim" ? o.Anim : o.Base) = *v;
            } else
                return Error(s.Where, "unknown output setting \"" + key + "\"");
        }
        if (o.Dir.empty() || o.Anim == 0) return Error(s.Where, "output needs dir= and anim=");
        fig.Outputs.push_back(o);
    }

    Recipes& r_;
    std::vector<std::string>& errors_;
};

} // namespace

void ParseRecipe(const std::string& text, const std::string& fileName, Recipes& recipes,
                 std::vector<std::string>& errors) {
    std::vector<SourceLine> lines;
    std::size_t start = 0;
    int number = 1;
    // A leading byte-order mark would otherwise become part of the first keyword.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) start = 3;
    // With <= an empty text still gives one empty line, and a text that ends in a line feed gives
    // an empty last one; TopLevel passes over both. After the last line start is size + 1, which
    // ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back({text.substr(start, end - start), {fileName, number++, ""}});
        start = end + 1;
    }
    Parser(recipes, errors).TopLevel(lines);
}

Recipes LoadRecipes(const std::string& folder, std::vector<std::string>& errors) {
    Recipes recipes;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // The error code keeps the directory functions used here from throwing: a folder that cannot
    // be opened, or a failure on the way, ends the loop and becomes a message below.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".rcp") files.push_back(it->path());
    if (ec) {
        errors.push_back(folder + ": cannot read the folder: " + ec.message());
        return recipes;
    }
    if (files.empty()) {
        errors.push_back(folder + ": no recipes (*.rcp)");
        return recipes;
    }
    // The order in which a directory lists its files is not specified, but a name must be defined
    // before it is used, across files too. Sorting by path fixes the order, so a file called a.rcp
    // can supply colours to b.rcp.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::string err;
        std::optional<std::string> text = plat::ReadFileBytes(f.string(), &err);
        if (!text) {
            // One unreadable file does not stop the others. Names it would have defined are then
            // reported as unknown wherever later files use them.
            errors.push_back(f.string() + ": cannot read: " + err);
            continue;
        }
        ParseRecipe(*text, f.filename().string(), recipes, errors);
    }
    return recipes;
}

} // namespace assetgen
