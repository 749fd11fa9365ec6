// The figure is a small skeleton in three dimensions: x to the figure's left, y up from the
// ground, z forward. A pose sets the joint angles; the view turns the body to the direction,
// projects it (z tilts toward the bottom of the picture, as seen from slightly above) and
// orders the pieces far to near. Each piece is drawn as an outline in the outline colour
// under a shaded fill, so parts that overlap keep their edges.
//
// Sections: tables and defaults / vectors and the view / poses / pieces / the frame.
#include "tools/assetgen/Figure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace assetgen {

// ---- Tables and defaults --------------------------------------------------------------------

const std::vector<std::string>& FigureColourKeys() {
    static const std::vector<std::string> keys = {"skin",  "hair", "coat",    "scarf",  "trousers", "boots",
                                                  "shirt", "eyes", "outline", "device", "screen"};
    return keys;
}

bool FigureColourKnown(const std::string& key) {
    const auto& k = FigureColourKeys();
    return std::find(k.begin(), k.end(), key) != k.end();
}

const std::map<std::string, double>* FigurePartDefaults(const std::string& part) {
    static const std::map<std::string, std::map<std::string, double>> parts = {
        {"leg", {{"thigh", 45}, {"shin", 44}, {"spread", 8}, {"top", 15}, {"knee", 11}, {"ankle", 8.5}}},
        {"boot", {{"height", 9}, {"length", 21}, {"heel", 5}, {"toe", 3.6}}},
        {"torso",
         {{"hem", -20},
          {"waist", 16},
          {"chest", 36},
          {"shoulder", 50},
          {"top", 55},
          {"hemwidth", 46},
          {"hipwidth", 38},
          {"waistwidth", 35},
          {"chestwidth", 42},
          {"shoulderwidth", 46},
          {"depth", 22}}},
        {"arm", {{"upper", 31}, {"lower", 28}, {"width", 11}, {"hand", 5}}},
        {"neck", {{"length", 7}, {"width", 9}}},
        {"head", {{"width", 20}, {"height", 25}, {"depth", 22}}},
        {"hair", {{"volume", 2.5}}},
        {"scarf", {{"width", 5}, {"tail", 22}}},
        {"walk", {{"stride", 24}, {"knee", 58}, {"armswing", 24}, {"twist", 6}}},
        {"view", {{"tilt", 0.25}, {"shadow", 70}, {"outline", 1}}},
    };
    auto it = parts.find(part);
    return it == parts.end() ? nullptr : &it->second;
}

namespace {
const std::map<std::string, FigureSet>& SetNames() {
    static const std::map<std::string, FigureSet> names = {
        {"walk", FigureSet::Walk},         {"stand", FigureSet::Stand},
        {"talkhead", FigureSet::TalkHead}, {"talkbody", FigureSet::TalkBody},
        {"device", FigureSet::Device},     {"crouch", FigureSet::Crouch},
        {"rise", FigureSet::Rise},         {"reach", FigureSet::Reach},
        {"reachback", FigureSet::ReachBack}, {"typestart", FigureSet::TypeStart},
        {"type", FigureSet::Type},         {"typeend", FigureSet::TypeEnd},
        {"lock", FigureSet::Lock},         {"stepback", FigureSet::StepBack},
        {"door", FigureSet::Door},         {"slide", FigureSet::Slide},
        {"dial", FigureSet::Dial},         {"fall", FigureSet::Fall},
        {"lie", FigureSet::Lie},           {"getup1", FigureSet::GetUp1},
        {"getup2", FigureSet::GetUp2},     {"throwstart", FigureSet::ThrowStart},
        {"throwend", FigureSet::ThrowEnd}, {"push", FigureSet::Push},
        {"probe", FigureSet::Probe},       {"pourstart", FigureSet::PourStart},
        {"pour", FigureSet::Pour},         {"pourend", FigureSet::PourEnd}};
    return names;
}
} // namespace

bool FigureSetIsWide(FigureSet set) {
    return set == FigureSet::Fall || set == FigureSet::Lie || set == FigureSet::GetUp1 || set == FigureSet::GetUp2;
}

bool FigureSetKnown(const std::string& name) {
    return SetNames().count(name) > 0;
}

FigureSet FigureSetByName(const std::string& name) {
    auto it = SetNames().find(name);
    return it == SetNames().end() ? FigureSet::Walk : it->second;
}

namespace {

constexpr double Pi = 3.14159265358979323846;

double Rad(double degrees) {
    return degrees * Pi / 180;
}

// ---- Vectors and the view -------------------------------------------------------------------

struct V3 {
    double X = 0, Y = 0, Z = 0;
};
V3 operator+(V3 a, V3 b) {
    return {a.X + b.X, a.Y + b.Y, a.Z + b.Z};
}
V3 operator-(V3 a, V3 b) {
    return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}
V3 operator*(V3 a, double k) {
    return {a.X * k, a.Y * k, a.Z * k};
}

// Turns about the vertical axis: positive angles bring the figure's left side backward.
V3 Turn(V3 p, double radians) {
    const double c = std::cos(radians), s = std::sin(radians);
    return {p.X * c + p.Z * s, p.Y, -p.X * s + p.Z * c};
}

struct View {
    double Yaw = 0; // 0 faces the viewer, 90 degrees faces right (east)
    double Tilt = 0.25;
    double CentreX = 63, Ground = 200;

    V3 World(V3 local) const { return Turn(local, Yaw); }
    Point Screen(V3 local) const {
        const V3 w = World(local);
        return {CentreX + w.X, Ground - w.Y + w.Z * Tilt};
    }
    double Depth(V3 local) const { return World(local).Z; }
};

double YawOf(const std::string& dir) {
    static const std::map<std::string, double> yaw = {{"S", 0},   {"SE", 45},   {"E", 90},  {"NE", 135},
                                                      {"N", 180}, {"NW", -135}, {"W", -90}, {"SW", -45}};
    auto it = yaw.find(dir);
    return Rad(it == yaw.end() ? 0 : it->second);
}

// ---- Parameters -----------------------------------------------------------------------------

class Params {
public:
    explicit Params(const FigureDef& f) : f_(f) {}
    double operator()(const std::string& part, const std::string& key) const {
        auto p = f_.Parts.find(part);
        if (p != f_.Parts.end()) {
            auto k = p->second.find(key);
            if (k != p->second.end()) return k->second;
        }
        return FigurePartDefaults(part)->at(key);
    }
    Colour C(const std::string& key) const { return f_.Colours.at(key); }

private:
    const FigureDef& f_;
};

// ---- Poses ----------------------------------------------------------------------------------

struct LegPose {
    double Thigh = 0, Knee = 3, Foot = 0, Lateral = 0; // degrees; lateral: ankle outward, px
};
struct ArmPose {
    double Pitch = 2, Elbow = 12, Spread = 5; // degrees
};
struct Pose {
    std::array<LegPose, 2> Legs; // 0 left (+x), 1 right
    std::array<ArmPose, 2> Arms;
    double Twist = 0; // shoulders, radians; the hips turn a little the other way
    double MouthOpen = 0, MouthWidth = 1;
};

double Bump(double v, double power) {
    return std::pow(std::max(0.0, v), power);
}

Pose WalkPose(const Params& P, int frame, int count) {
    Pose pose;
    const double p = 2 * Pi * frame / std::max(1, count);
    for (int side = 0; side < 2; ++side) {
        const double q = p + side * Pi;
        LegPose& l = pose.Legs[side];
        l.Thigh = P("walk", "stride") * std::sin(q);
        l.Knee = 4 + P("walk", "knee") * Bump(std::cos(q + Pi / 4), 1.3);
        // Toes up before the heel strikes, heel up as the foot pushes off.
        l.Foot = 14 * Bump(std::cos(q - 1.2), 3) - 28 * Bump(std::cos(q - 5.0), 3);
        ArmPose& a = pose.Arms[side];
        a.Pitch = -P("walk", "armswing") * std::sin(q);
        a.Elbow = 14 + 0.6 * std::max(0.0, a.Pitch);
        a.Spread = 6;
    }
    pose.Twist = Rad(P("walk", "twist")) * std::sin(p);
    return pose;
}

Pose StandPose() {
    Pose pose;
    for (LegPose& l : pose.Legs)
        l.Lateral = 1.5;
    return pose;
}

// Talking: the arm nearer the viewer (or both) gestures; frame 0 rests.
Pose TalkPose(int frame, bool leftIsNear) {
    Pose pose = StandPose();
    ArmPose& nearArm = pose.Arms[leftIsNear ? 0 : 1];
    ArmPose& farArm = pose.Arms[leftIsNear ? 1 : 0];
    switch (frame % 5) {
    case 1:
        nearArm = {22, 62, 10};
        break;
    case 2:
        nearArm = {38, 78, 14};
        break;
    case 3:
        nearArm = {14, 44, 16};
        farArm = {14, 44, 16};
        break;
    case 4:
        farArm = {26, 70, 12};
        break;
    default:
        break;
    }
    return pose;
}

// Mouth shapes while talking: closed, ajar, open, wide, small, round.
void SetMouth(Pose& pose, int frame) {
    static const double open[6] = {0, 0.45, 1.0, 0.7, 0.3, 0.85};
    static const double width[6] = {1, 0.9, 0.85, 1.1, 0.75, 0.55};
    pose.MouthOpen = open[frame % 6];
    pose.MouthWidth = width[frame % 6];
}

Pose DevicePose(int frame) {
    Pose pose = StandPose();
    // Both hands hold the device in front of the belt; it bobs a little as he reads it.
    const double lift = 2 * std::sin(2 * Pi * frame / 5);
    pose.Arms[0] = {30 + lift, 72, -2};
    pose.Arms[1] = {30 - lift, 72, -2};
    return pose;
}

// The stand-ins: poses of their own, blended from one to another over a one-shot.
Pose Blend(const Pose& a, const Pose& b, double k) {
    auto mix = [k](double x, double y) { return x + (y - x) * k; };
    Pose p = a;
    for (int s = 0; s < 2; ++s) {
        p.Legs[s] = {mix(a.Legs[s].Thigh, b.Legs[s].Thigh), mix(a.Legs[s].Knee, b.Legs[s].Knee),
                     mix(a.Legs[s].Foot, b.Legs[s].Foot), mix(a.Legs[s].Lateral, b.Legs[s].Lateral)};
        p.Arms[s] = {mix(a.Arms[s].Pitch, b.Arms[s].Pitch), mix(a.Arms[s].Elbow, b.Arms[s].Elbow),
                     mix(a.Arms[s].Spread, b.Arms[s].Spread)};
    }
    p.Twist = mix(a.Twist, b.Twist);
    return p;
}

// Down on his heels, both hands forward at knee height.
Pose CrouchPose() {
    Pose pose = StandPose();
    pose.Legs[0] = {78, 128, 10, 3};
    pose.Legs[1] = {64, 136, 14, 3};
    pose.Arms[0] = {40, 50, 6};
    pose.Arms[1] = {40, 50, 6};
    return pose;
}

// The near arm held out in front at chest height.
Pose ReachPose(bool leftIsNear, double pitch = 72, double elbow = 14, double spread = 8) {
    Pose pose = StandPose();
    pose.Arms[leftIsNear ? 0 : 1] = {pitch, elbow, spread};
    return pose;
}

// Flat on his back: the arms flung out a little, one knee bent.
Pose LyingPose() {
    Pose pose = StandPose();
    pose.Legs[0] = {10, 30, 0, 4};
    pose.Arms[0] = {20, 20, 30};
    pose.Arms[1] = {10, 30, 24};
    return pose;
}

// Handing something over to someone at his left, at chest height: facing south-east that is
// to the right of the picture, where the persons he gives things to sit.
Pose HandOverPose() {
    Pose pose = StandPose();
    pose.Arms[0] = {52, 52, 16};
    return pose;
}

Pose TypePose(double bob) {
    Pose pose = StandPose();
    pose.Arms[0] = {52 + 6 * bob, 66, 2};
    pose.Arms[1] = {52 - 6 * bob, 66, 2};
    return pose;
}

// The near arm up behind the shoulder, ready to throw.
Pose WindUpPose(bool leftIsNear) {
    Pose pose = ReachPose(leftIsNear, 150, 80, 10);
    pose.Twist = -0.15;
    return pose;
}

// Both hands held forward at chest height against something in front of him.
Pose PushPose() {
    Pose pose = StandPose();
    pose.Arms[0] = {78, 24, 6};
    pose.Arms[1] = {78, 24, 6};
    return pose;
}

// Bent over a bar held upright in front of him, both hands on its top.
Pose ProbePose(double press) {
    Pose pose = StandPose();
    pose.Legs[0] = {30 + 10 * press, 50 + 16 * press, 10, 3};
    pose.Legs[1] = {24 + 10 * press, 44 + 16 * press, 12, 3};
    pose.Arms[0] = {48 - 12 * press, 40, 4};
    pose.Arms[1] = {48 - 12 * press, 40, 4};
    return pose;
}

// Both hands together in front of his waist, lifted further by tip (0 held, 1 tipped over
// whatever lies in front of him).
Pose PourPose(double tip) {
    Pose pose = StandPose();
    pose.Arms[0] = {46 + 24 * tip, 40 - 20 * tip, -10};
    pose.Arms[1] = {46 + 24 * tip, 40 - 20 * tip, -10};
    return pose;
}

Pose StandInPose(FigureSet set, int frame, int count, bool leftIsNear) {
    // k runs from 0 to 1 over a one-shot; phase goes once round over a loop.
    const double k = count > 1 ? static_cast<double>(frame) / (count - 1) : 1;
    const double phase = 2 * Pi * frame / std::max(1, count);
    switch (set) {
    case FigureSet::Crouch:
        return Blend(StandPose(), CrouchPose(), k);
    case FigureSet::Rise:
        return Blend(CrouchPose(), StandPose(), k);
    case FigureSet::Reach:
        return Blend(StandPose(), HandOverPose(), k);
    case FigureSet::ReachBack:
        return Blend(HandOverPose(), StandPose(), k);
    case FigureSet::TypeStart:
        return Blend(StandPose(), TypePose(0), k);
    case FigureSet::Type:
        return TypePose(std::sin(phase));
    case FigureSet::TypeEnd:
        return Blend(TypePose(0), StandPose(), k);
    case FigureSet::Lock:
        // At a door's card lock, which sits at his left.
        return ReachPose(true, 62 + 4 * std::sin(phase), 36, 30 + 3 * std::cos(phase));
    case FigureSet::StepBack: {
        Pose pose = Blend(ReachPose(true, 62, 36, 30), StandPose(), k);
        // The right foot steps back half way through.
        pose.Legs[1].Thigh = -14 * std::sin(Pi * k);
        pose.Legs[1].Knee = 3 + 20 * std::sin(Pi * k);
        return pose;
    }
    case FigureSet::Door:
        // The arm pulls the door to: out to the side, then across in front of him.
        return Blend(ReachPose(leftIsNear, 60, 20, 46), ReachPose(leftIsNear, 64, 30, -6), k);
    case FigureSet::Slide:
        return ReachPose(leftIsNear, 70, 18, 24 + 16 * std::sin(phase));
    case FigureSet::Fall:
        return Blend(StandPose(), LyingPose(), k);
    case FigureSet::Lie:
        return LyingPose();
    case FigureSet::GetUp1:
        return Blend(LyingPose(), CrouchPose(), k);
    case FigureSet::GetUp2:
        return Blend(CrouchPose(), StandPose(), k);
    case FigureSet::ThrowStart:
        return Blend(StandPose(), WindUpPose(leftIsNear), k);
    case FigureSet::ThrowEnd:
        // The arm whips forward and comes back to his side.
        return k < 0.5 ? Blend(WindUpPose(leftIsNear), ReachPose(leftIsNear, 80, 6, 8), 2 * k)
                       : Blend(ReachPose(leftIsNear, 80, 6, 8), StandPose(), 2 * k - 1);
    case FigureSet::Push:
        // Up to the gate, two shoves, and back.
        return Blend(StandPose(), PushPose(), std::sin(Pi * k) * (0.8 + 0.2 * std::cos(4 * Pi * k)));
    case FigureSet::Probe:
        // Three thrusts into the sand, then upright again.
        return Blend(StandPose(), ProbePose(0.5 + 0.5 * std::sin(6 * Pi * k)), std::sin(Pi * k));
    case FigureSet::Dial: {
        // Down at a dial in front of him and a little to his right.
        Pose pose = CrouchPose();
        pose.Arms[1] = {66, 40, 20 + 5 * std::sin(phase)};
        return pose;
    }
    case FigureSet::PourStart:
        return Blend(StandPose(), PourPose(0), k);
    case FigureSet::Pour:
        return PourPose(std::sin(Pi * k));
    case FigureSet::PourEnd:
        return Blend(PourPose(0), StandPose(), k);
    default:
        return StandPose();
    }
}

// ---- Joints ---------------------------------------------------------------------------------

struct Leg {
    V3 Hip, Knee, Ankle, BootTop, Heel, Toe;
    double HeelR = 4.5, ToeR = 3.6;
};
struct Arm {
    V3 Shoulder, Elbow, Wrist, Hand;
};

// Rotation about the x axis: positive lifts what lies forward.
V3 Pitch(V3 v, double radians) {
    const double c = std::cos(radians), s = std::sin(radians);
    return {v.X, v.Y * c + v.Z * s, -v.Y * s + v.Z * c};
}

Leg BuildLeg(const Params& P, const LegPose& pose, double side, double hipY, double pelvisTwist) {
    Leg l;
    l.Hip = Turn({side * P("leg", "spread"), hipY, 0}, pelvisTwist);
    const double th = Rad(pose.Thigh), sh = Rad(pose.Thigh - pose.Knee);
    const double lateral = side * pose.Lateral;
    l.Knee = l.Hip + V3{lateral / 2, -std::cos(th) * P("leg", "thigh"), std::sin(th) * P("leg", "thigh")};
    l.Ankle = l.Knee + V3{lateral / 2, -std::cos(sh) * P("leg", "shin"), std::sin(sh) * P("leg", "shin")};
    l.BootTop = l.Ankle + V3{0, std::cos(sh), -std::sin(sh)} * (P("boot", "height") + 3);
    const double h = P("boot", "height"), len = P("boot", "length"), back = P("boot", "heel");
    l.ToeR = P("boot", "toe");
    const double foot = Rad(pose.Foot);
    l.Heel = l.Ankle + Pitch({0, -(h - l.HeelR), -(back - l.HeelR)}, foot);
    l.Toe = l.Ankle + Pitch({0, -(h - l.ToeR), len - back - l.ToeR}, foot);
    return l;
}

// The lowest point of the sole below the hip, for the given hip height.
double SoleBottom(const Leg& l) {
    return std::min(l.Heel.Y - l.HeelR, l.Toe.Y - l.ToeR);
}

Arm BuildArm(const Params& P, const ArmPose& pose, double side, V3 shoulder) {
    Arm a;
    a.Shoulder = shoulder;
    const double pitch = Rad(pose.Pitch), spread = Rad(pose.Spread), fore = Rad(pose.Pitch + pose.Elbow);
    const V3 upper = {side * std::sin(spread), -std::cos(spread) * std::cos(pitch),
                      std::cos(spread) * std::sin(pitch)};
    const V3 lower = {side * std::sin(spread) * 0.6, -std::cos(spread) * std::cos(fore),
                      std::cos(spread) * std::sin(fore)};
    a.Elbow = a.Shoulder + upper * P("arm", "upper");
    a.Wrist = a.Elbow + lower * P("arm", "lower");
    a.Hand = a.Wrist + lower * (P("arm", "hand") * 0.7);
    return a;
}

// ---- Drawing helpers ------------------------------------------------------------------------

Colour Lighter(const Colour& c, double t) {
    return Mix(c, {255, 255, 255, c.A}, t);
}
Colour Darker(const Colour& c, double t) {
    return Mix(c, {0, 0, 0, c.A}, t);
}

// Light from the upper left: a horizontal ramp across the piece.
Paint Shaded(const Colour& c, const Outline& o) {
    const Bounds b = BoundsOf(o);
    Paint p;
    p.PaintKind = Paint::Linear;
    p.P0 = {b.Left, b.Top};
    p.P1 = {b.Right, b.Top + (b.Bottom - b.Top) * 0.15};
    p.Stops = {{0, Lighter(c, 0.14)}, {0.45, c}, {1, Darker(c, 0.3)}};
    return p;
}

class Painter {
public:
    Painter(DisplayList& out, const Params& P)
        : out_(out), outline_(P.C("outline")), width_(P("view", "outline")) {}

    // One piece: every shape's outline first, then the fills over them.
    void Piece(const std::vector<std::pair<Outline, Colour>>& shapes) {
        for (const auto& s : shapes) {
            Outline grown;
            for (const Contour& c : s.first.Contours)
                grown.Contours.push_back(Grow(c, width_ * 1.1));
            out_.Add(grown, Paint::Of(outline_));
        }
        // One light ramp over the whole piece, so its shapes join without a seam.
        Outline all;
        for (const auto& s : shapes)
            all.Append(s.first);
        for (const auto& s : shapes)
            out_.Add(s.first, Shaded(s.second, all));
    }
    void Flat(const Outline& o, const Colour& c, double opacity = 1) { out_.Add(o, Paint::Of(c), opacity); }
    void Line(const Contour& points, double width, const Colour& c, bool closed = false) {
        out_.Add(Stroke(points, width, closed, 1), Paint::Of(c));
    }

private:
    DisplayList& out_;
    Colour outline_;
    double width_;
};

// ---- The figure -----------------------------------------------------------------------------

class FigureDrawer {
public:
    FigureDrawer(const FigureDef& f, const std::string& dir, DisplayList& out)
        : P_(f), out_(out), paint_(out, P_) {
        view_.Yaw = YawOf(dir);
        view_.Tilt = P_("view", "tilt");
        view_.CentreX = f.Width / 2.0;
        view_.Ground = f.Height - f.Bottom;
    }

    void Draw(const Pose& pose, FigureSet set) {
        Setup(pose);
        if (set == FigureSet::TalkHead) {
            Head(pose);
            return;
        }
        Shadow();
        const bool device = set == FigureSet::Device;
        std::vector<int> farArms, nearArms;
        for (int s = 0; s < 2; ++s)
            (view_.Depth(arms_[s].Shoulder) < -3 ? farArms : nearArms).push_back(s);
        for (int s : farArms)
            DrawArm(s, !device);
        // Far leg first.
        const int first = view_.Depth(legs_[0].Knee) <= view_.Depth(legs_[1].Knee) ? 0 : 1;
        DrawLeg(first);
        DrawLeg(1 - first);
        Torso();
        Neck();
        Scarf();
        Head(pose);
        std::sort(nearArms.begin(), nearArms.end(),
                  [&](int a, int b) { return view_.Depth(arms_[a].Elbow) < view_.Depth(arms_[b].Elbow); });
        for (int s : nearArms)
            DrawArm(s, !device);
        if (device) {
            Device();
            for (int s = 0; s < 2; ++s)
                Hand(s);
        }
    }

    int DeviceFrame = 0;

private:
    void Setup(const Pose& pose) {
        twist_ = pose.Twist;
        // The hips stand as high as the lower sole allows: that gives the bob of the walk.
        for (int s = 0; s < 2; ++s)
            legs_[s] = BuildLeg(P_, pose.Legs[s], s == 0 ? 1 : -1, 0, -twist_ * 0.6);
        hipY_ = -std::min(SoleBottom(legs_[0]), SoleBottom(legs_[1]));
        for (int s = 0; s < 2; ++s)
            legs_[s] = BuildLeg(P_, pose.Legs[s], s == 0 ? 1 : -1, hipY_, -twist_ * 0.6);
        const double shoulderY = hipY_ + P_("torso", "shoulder") - 2;
        const double inset = P_("torso", "shoulderwidth") / 2 - P_("arm", "width") / 2 + 1;
        for (int s = 0; s < 2; ++s) {
            const double side = s == 0 ? 1 : -1;
            arms_[s] = BuildArm(P_, pose.Arms[s], side, Turn({side * inset, shoulderY, 0}, twist_));
        }
        neckBase_ = Turn({0, hipY_ + P_("torso", "top") - 2, 0.5}, twist_);
        const double rh = P_("head", "height") / 2;
        headCentre_ = {0, neckBase_.Y + P_("neck", "length") + rh - 1, 1.5};
    }

    void Shadow() {
        Paint p;
        p.PaintKind = Paint::Radial;
        p.P0 = {view_.CentreX, view_.Ground};
        p.Radius = 30;
        p.RadiusY = 7;
        const Colour dark = {10, 14, 20, P_("view", "shadow")};
        p.Stops = {
            {0, dark}, {0.6, {dark.R, dark.G, dark.B, dark.A * 0.6}}, {1, {dark.R, dark.G, dark.B, 0}}};
        out_.Add(OutlineOf(Ellipse(view_.CentreX, view_.Ground, 30, 7, 1)), p);
    }

    Point S(V3 p) const { return view_.Screen(p); }

    void DrawLeg(int s) {
        const Leg& l = legs_[s];
        const double top = P_("leg", "top") / 2, knee = P_("leg", "knee") / 2, ankle = P_("leg", "ankle") / 2;
        paint_.Piece({{OutlineOf(Capsule(S(l.Hip), top, S(l.Knee), knee, 1)), P_.C("trousers")},
                      {OutlineOf(Capsule(S(l.Knee), knee, S(l.Ankle), ankle, 1)), P_.C("trousers")}});
        paint_.Piece(
            {{OutlineOf(Capsule(S(l.Ankle), ankle + 0.6, S(l.BootTop), ankle + 0.8, 1)), P_.C("boots")},
             {OutlineOf(Capsule(S(l.Heel), l.HeelR, S(l.Toe), l.ToeR, 1)), P_.C("boots")}});
    }

    void DrawArm(int s, bool withHand) {
        const Arm& a = arms_[s];
        const double w = P_("arm", "width") / 2;
        paint_.Piece({{OutlineOf(Capsule(S(a.Shoulder), w + 0.6, S(a.Elbow), w * 0.88, 1)), P_.C("coat")},
                      {OutlineOf(Capsule(S(a.Elbow), w * 0.88, S(a.Wrist), w * 0.76, 1)), P_.C("coat")}});
        if (withHand) Hand(s);
    }

    void Hand(int s) {
        const Point h = S(arms_[s].Hand);
        const double r = P_("arm", "hand");
        paint_.Piece({{OutlineOf(Ellipse(h.X, h.Y, r * 0.92, r, 1)), P_.C("skin")}});
    }

    // Torso sections: height above the ground, half width, half depth, turn.
    struct Section {
        double Y, A, B, Turn;
    };

    std::vector<Section> Sections() const {
        const double h = hipY_, d = P_("torso", "depth") / 2;
        const double pelvis = -twist_ * 0.6;
        return {{h + P_("torso", "top"), P_("torso", "shoulderwidth") * 0.28, d * 0.6, twist_},
                {h + P_("torso", "shoulder"), P_("torso", "shoulderwidth") / 2, d * 0.92, twist_},
                {h + P_("torso", "chest"), P_("torso", "chestwidth") / 2, d * 1.05, twist_ * 0.7},
                {h + P_("torso", "waist"), P_("torso", "waistwidth") / 2, d * 0.95, twist_ * 0.2},
                {h, P_("torso", "hipwidth") / 2, d, pelvis},
                {h + P_("torso", "hem"), P_("torso", "hemwidth") / 2, d * 1.1, pelvis}};
    }

    static constexpr int Samples = 48;

    // A point on the coat's surface at the section height y, angle t from the front.
    V3 Surface(double y, double t) const {
        const std::vector<Section> secs = Sections();
        Section s = secs.back();
        for (std::size_t i = 0; i + 1 < secs.size(); ++i) {
            if (y <= secs[i].Y && y >= secs[i + 1].Y) {
                const double k = (secs[i].Y - y) / std::max(1e-9, secs[i].Y - secs[i + 1].Y);
                const Section &a = secs[i], &b = secs[i + 1];
                s = {y, a.A + (b.A - a.A) * k, a.B + (b.B - a.B) * k, a.Turn + (b.Turn - a.Turn) * k};
                break;
            }
        }
        if (y > secs.front().Y) s = secs.front();
        return Turn({s.A * std::sin(t), y, s.B * std::cos(t)}, s.Turn);
    }
    // Whether the surface there faces the viewer.
    bool Facing(double y, double t, double margin = 0.12) const {
        const V3 a = Surface(y, t), b = Surface(y, t + 0.05);
        const V3 tangent = b - a;
        // The outward normal in the ground plane, turned into the view.
        V3 normal = {-tangent.Z, 0, tangent.X};
        const double len = std::hypot(normal.X, normal.Z);
        if (len <= 0) return false;
        return view_.World(normal * (1 / len)).Z > margin;
    }

    void SurfaceLine(double y0, double y1, double t0, double t1, double width, const Colour& c) {
        Contour run;
        const int n = 12;
        for (int i = 0; i <= n; ++i) {
            const double k = double(i) / n, y = y0 + (y1 - y0) * k, t = t0 + (t1 - t0) * k;
            if (Facing(y, t)) {
                run.push_back(S(Surface(y, t)));
            } else if (!run.empty()) {
                if (run.size() > 1) paint_.Line(run, width, c);
                run.clear();
            }
        }
        if (run.size() > 1) paint_.Line(run, width, c);
    }

    void Torso() {
        const std::vector<Section> secs = Sections();
        std::vector<std::vector<Point>> rings;
        for (const Section& s : secs) {
            std::vector<Point>& r = rings.emplace_back();
            for (int i = 0; i < Samples; ++i) {
                const double t = 2 * Pi * i / Samples;
                r.push_back(S(Turn({s.A * std::sin(t), s.Y, s.B * std::cos(t)}, s.Turn)));
            }
        }
        auto extreme = [](const std::vector<Point>& r, bool right) {
            int best = 0;
            for (int i = 1; i < static_cast<int>(r.size()); ++i)
                if (right ? r[i].X > r[best].X : r[i].X < r[best].X) best = i;
            return best;
        };
        // The arc of a ring from index a to index b that runs through its lower (near) or upper side.
        auto arc = [](const std::vector<Point>& r, int a, int b, bool lower) {
            const int n = static_cast<int>(r.size());
            std::vector<Point> up, down;
            for (int i = a;; i = (i + 1) % n) {
                up.push_back(r[i]);
                if (i == b) break;
            }
            for (int i = a;; i = (i + n - 1) % n) {
                down.push_back(r[i]);
                if (i == b) break;
            }
            auto meanY = [](const std::vector<Point>& p) {
                double s = 0;
                for (Point q : p)
                    s += q.Y;
                return s / p.size();
            };
            return (meanY(up) > meanY(down)) == lower ? up : down;
        };
        std::vector<Point> left, right;
        for (const auto& r : rings) {
            left.push_back(r[extreme(r, false)]);
            right.push_back(r[extreme(r, true)]);
        }
        Contour c;
        const auto& top = rings.front();
        const auto& hem = rings.back();
        for (Point p : arc(top, extreme(top, false), extreme(top, true), false))
            c.push_back(p);
        AppendSmooth(c, right);
        for (Point p : arc(hem, extreme(hem, true), extreme(hem, false), true))
            c.push_back(p);
        std::vector<Point> upLeft(left.rbegin(), left.rend());
        AppendSmooth(c, upLeft);
        const Colour coat = P_.C("coat");
        paint_.Piece({{OutlineOf(c), coat}});

        // Seams, lapels, buttons and pockets where they face the viewer.
        const double h = hipY_;
        const Colour seam = Darker(coat, 0.5);
        const double open = 0.14;
        // The shirt shows in the V of the lapels.
        {
            Contour v;
            const double yTop = h + P_("torso", "top") - 1, yV = h + P_("torso", "chest") - 3;
            for (double t : {-0.42, -0.2, 0.0, 0.2, 0.42}) {
                if (!Facing(yTop, t, 0.05)) continue;
                v.push_back(S(Surface(yTop - 1.5 * (1 - std::fabs(t) / 0.42), t)));
            }
            if (v.size() >= 3 && Facing(yV, open, 0.05)) {
                v.push_back(S(Surface(yV, open)));
                paint_.Flat(OutlineOf(v), P_.C("shirt"));
            }
        }
        SurfaceLine(h + P_("torso", "top") - 1, h + P_("torso", "chest") - 3, 0.45, open, 1.2, seam);
        SurfaceLine(h + P_("torso", "top") - 1, h + P_("torso", "chest") - 3, -0.42, open, 1.2, seam);
        SurfaceLine(h + P_("torso", "chest") - 3, h + P_("torso", "hem") + 0.5, open, open, 1.2, seam);
        for (double y : {h + 26.0, h + 14.0, h + 2.0}) {
            if (!Facing(y, open + 0.22, 0.2)) continue;
            const Point b = S(Surface(y, open + 0.22));
            paint_.Flat(OutlineOf(Ellipse(b.X, b.Y, 1.4, 1.4, 1)), Darker(coat, 0.6));
        }
        SurfaceLine(h - 4, h - 4, 0.7, 1.15, 1.1, seam);
        SurfaceLine(h - 4, h - 4, -1.15, -0.7, 1.1, seam);
        // The back: the vent of the coat and the half belt.
        SurfaceLine(h + P_("torso", "hem") + 0.5, h - 4, Pi, Pi, 1.2, seam);
        SurfaceLine(h + P_("torso", "waist"), h + P_("torso", "waist"), Pi - 0.55, Pi + 0.55, 2.2, seam);
    }

    // Catmull-Rom through the points (appended after the contour's last point).
    static void AppendSmooth(Contour& c, const std::vector<Point>& p) {
        const int n = static_cast<int>(p.size());
        for (int i = 0; i + 1 < n; ++i) {
            const Point p0 = p[std::max(0, i - 1)], p1 = p[i], p2 = p[i + 1], p3 = p[std::min(n - 1, i + 2)];
            for (int k = 0; k < 4; ++k) {
                const double t = k / 4.0, t2 = t * t, t3 = t2 * t;
                auto cr = [&](double a, double b, double c2, double d) {
                    return 0.5 * (2 * b + (-a + c2) * t + (2 * a - 5 * b + 4 * c2 - d) * t2 +
                                  (-a + 3 * b - 3 * c2 + d) * t3);
                };
                c.push_back({cr(p0.X, p1.X, p2.X, p3.X), cr(p0.Y, p1.Y, p2.Y, p3.Y)});
            }
        }
        c.push_back(p.back());
    }

    void Neck() {
        const double w = P_("neck", "width") / 2;
        const V3 top = {0, headCentre_.Y - P_("head", "height") / 4, 1};
        paint_.Piece({{OutlineOf(Capsule(S(neckBase_), w, S(top), w * 0.95, 1)), P_.C("skin")}});
    }

    void Scarf() {
        const Colour scarf = P_.C("scarf");
        const double w = P_("scarf", "width");
        // A band around the neck: the ring of the collar, drawn thick.
        Contour ring;
        const double rx = P_("neck", "width") / 2 + w * 0.7, rz = rx * 1.05;
        for (int i = 0; i < 36; ++i) {
            const double t = 2 * Pi * i / 36;
            ring.push_back(S(Turn({rx * std::sin(t), neckBase_.Y + 2, rz * std::cos(t) + 0.5}, twist_)));
        }
        Outline band = Stroke(ring, w, true, 1);
        band.Contours.push_back(ring);
        // The hanging end lies on the chest, a little to his left.
        const double y0 = neckBase_.Y - 1, y1 = y0 - P_("scarf", "tail");
        std::vector<std::pair<Outline, Colour>> pieces = {{band, scarf}};
        if (Facing(y0 - 6, 0.35, 0.0)) {
            const V3 a = Surface(y0 - 2, 0.2), b = Surface(y0 - 2, 0.46), c = Surface(y1, 0.52),
                     d = Surface(y1 + 2, 0.28);
            const V3 out = {0, 0, 1.5};
            pieces.push_back(
                {OutlineOf({S(a + out), S(b + out), S(c + out), S(d + out)}), Darker(scarf, 0.08)});
        }
        paint_.Piece(pieces);
    }

    void Head(const Pose& pose) {
        const double rw = P_("head", "width") / 2, rh = P_("head", "height") / 2,
                     rd = P_("head", "depth") / 2;
        const double vol = P_("hair", "volume");
        const V3 c = headCentre_;
        const Point cs = S(c);
        const double ax = std::hypot(rw * std::cos(view_.Yaw), rd * std::sin(view_.Yaw));
        const double facing = std::cos(view_.Yaw);
        const Colour skin = P_.C("skin"), hair = P_.C("hair");

        Outline skull = OutlineOf(Ellipse(cs.X, cs.Y, ax, rh, 1));
        // The hair volume sits up and to the back of the skull.
        const Point hv = S(c + V3{0, rh * 0.3, -vol * 0.8});
        const double hx = std::hypot((rw + vol) * std::cos(view_.Yaw), (rd + vol) * std::sin(view_.Yaw));
        Outline volume = OutlineOf(Ellipse(hv.X, hv.Y, hx, rh * 0.78 + vol, 1));
        paint_.Piece({{skull, hair}, {volume, hair}});

        // A sheen on the hair, toward the light.
        {
            Contour sheen = ArcPoints(hv.X - hx * 0.15, hv.Y - rh * 0.1, hx * 0.62, rh * 0.62, 200, 260, 1);
            paint_.Line(sheen, 1.6, Lighter(hair, 0.35));
        }
        // The face: an oval around the front of the head, clipped to the skull. Faces are
        // flatter than the skull, so the features turn less toward the edge than a ball would.
        const double turned = std::sin(view_.Yaw) * std::sin(view_.Yaw);
        const double fd = rd * (0.55 + 0.45 * turned * turned);
        auto skullClip = std::make_shared<ClipShape>();
        skullClip->Shape = skull;
        if (facing > -0.3) {
            const Point f = S(c + V3{0, -rh * 0.25, fd * 0.55 + 1});
            Outline face = OutlineOf(Ellipse(f.X, f.Y, rw * 0.98, rh * 0.82, 1));
            out_.Add(face, Shaded(skin, skull), 1, FillRule::NonZero, {skullClip});
        }
        // Ears at the sides that face the viewer.
        for (double side : {1.0, -1.0}) {
            const V3 normal = view_.World({side, 0, 0});
            if (normal.Z < -0.35) continue;
            const Point e = S(c + V3{side * (rw - 0.5), -1.5, -1});
            const double wide = 1.0 + 1.1 * std::fabs(normal.Z);
            paint_.Piece({{OutlineOf(Ellipse(e.X, e.Y, wide, 3.0, 1)), skin}});
        }
        if (facing < -0.3) return;
        // Features on the front of the head, where they face the viewer.
        const Colour dark = P_.C("eyes");
        for (double side : {1.0, -1.0}) {
            const double a = side * 0.42;
            const V3 dirn = {std::sin(a), 0, std::cos(a)};
            const double nz = view_.World(dirn).Z;
            if (nz < 0.3) continue;
            const Point e = S(c + V3{rw * std::sin(a) * 0.95, 1.2, fd * std::cos(a)});
            paint_.Flat(OutlineOf(Ellipse(e.X, e.Y, 1.25 * std::max(0.45, nz), 1.6, 1)), dark);
            const Point b0 = S(c + V3{rw * std::sin(a - side * 0.22), 4.2, fd * std::cos(a - side * 0.22)});
            const Point b1 = S(c + V3{rw * std::sin(a + side * 0.2), 4.6, fd * std::cos(a + side * 0.2)});
            paint_.Line({b0, b1}, 1.3, Darker(hair, 0.1));
        }
        // The nose stands out of the face and shows in profile.
        {
            const V3 root = c + V3{0, 1.5, fd}, tip = c + V3{0, -3.5, fd + 3}, base = c + V3{0, -4.3, fd};
            if (facing > -0.1) {
                paint_.Flat(OutlineOf({S(root), S(tip), S(base)}), Darker(skin, 0.1));
                if (turned > 0.35)
                    paint_.Line({S(root), S(tip), S(base)}, 1.0, Darker(skin, 0.55));
                else
                    paint_.Line({S(tip), S(base)}, 1.0, Darker(skin, 0.4));
            }
        }
        // The mouth.
        {
            const V3 m = c + V3{0, -rh * 0.55, fd * 0.95};
            const double nz = facing;
            if (nz > 0.15) {
                const Point p = S(m);
                const double w = 2.6 * pose.MouthWidth * std::max(0.45, nz);
                if (pose.MouthOpen <= 0.05)
                    paint_.Line({{p.X - w, p.Y}, {p.X + w, p.Y + 0.2}}, 1.2, Darker(skin, 0.55));
                else
                    paint_.Flat(
                        OutlineOf(Ellipse(p.X, p.Y + 0.5 * pose.MouthOpen, w, 0.5 + 1.7 * pose.MouthOpen, 1)),
                        {92, 38, 36, 255});
            }
        }
    }

    void Device() {
        const Point l = S(arms_[0].Hand), r = S(arms_[1].Hand);
        const double cx = (l.X + r.X) / 2, cy = (l.Y + r.Y) / 2 - 2;
        const Colour body = P_.C("device"), screen = P_.C("screen");
        const double w = std::max(22.0, std::fabs(r.X - l.X) + 2), h = 15;
        Outline box = OutlineOf(Rectangle(cx - w / 2, cy - h / 2, w, h, 3, 1));
        Outline probe =
            OutlineOf(Capsule({cx + w / 2 - 3, cy - h / 2}, 1.6, {cx + w / 2 + 2, cy - h / 2 - 11}, 1.2, 1));
        paint_.Piece({{probe, Darker(body, 0.2)}, {box, body}});
        const double glow = 0.55 + 0.45 * std::fabs(std::sin(Pi * DeviceFrame / 5.0 + 0.4));
        paint_.Flat(OutlineOf(Rectangle(cx - w / 2 + 3, cy - h / 2 + 3, w - 10, h - 6, 1.5, 1)),
                    Darker(screen, 0.75));
        paint_.Flat(OutlineOf(Rectangle(cx - w / 2 + 3, cy - h / 2 + 3, w - 10, h - 6, 1.5, 1)), screen,
                    glow);
        // A trace across the screen that changes with every frame.
        Contour trace;
        for (int i = 0; i <= 8; ++i) {
            const double x = cx - w / 2 + 4 + (w - 12) * i / 8.0;
            trace.push_back({x, cy + 1.8 * std::sin(i * 1.3 + DeviceFrame * 1.7)});
        }
        paint_.Line(trace, 0.9, Darker(screen, 0.6));
        const bool lamp = DeviceFrame % 2 == 0;
        paint_.Flat(OutlineOf(Ellipse(cx + w / 2 - 3.5, cy + 3, 1.6, 1.6, 1)),
                    lamp ? Colour{255, 90, 60, 255} : Colour{110, 40, 30, 255});
    }

    Params P_;
    DisplayList& out_;
    Painter paint_;
    View view_;
    double twist_ = 0, hipY_ = 0;
    std::array<Leg, 2> legs_;
    std::array<Arm, 2> arms_;
    V3 neckBase_, headCentre_;
};

} // namespace

namespace {
// Where a wide set puts the figure: its standing feet go to (FeetX, FeetY) of the wide frame and
// the body turns about them by Angle degrees (negative: the head goes west).
struct Lying {
    double Angle, FeetX, FeetY;
};

Lying LyingOf(FigureSet set, int frame, int count, double width, double feetY) {
    const double k = count > 1 ? static_cast<double>(frame) / (count - 1) : 1;
    auto mix = [k](double a, double b) { return a + (b - a) * k; };
    // Lying, the head rests at the frame's left eighth and the body along the ground line.
    const Lying standing{0, width / 2, feetY}, lying{-90, width * 0.66, feetY - 14},
        kneeling{-35, width * 0.6, feetY};
    switch (set) {
    case FigureSet::Fall:
        return {-90 * k * k, mix(standing.FeetX, lying.FeetX), mix(standing.FeetY, lying.FeetY)};
    case FigureSet::Lie:
        return lying;
    case FigureSet::GetUp1:
        return {mix(lying.Angle, kneeling.Angle), mix(lying.FeetX, kneeling.FeetX), mix(lying.FeetY, kneeling.FeetY)};
    case FigureSet::GetUp2:
        return {mix(kneeling.Angle, 0), mix(kneeling.FeetX, standing.FeetX), mix(kneeling.FeetY, standing.FeetY)};
    default:
        return standing;
    }
}
} // namespace

DisplayList DrawFigure(const FigureDef& figure, FigureSet set, const std::string& dir, int frame, int count,
                       int width) {
    DisplayList list;
    list.Width = figure.Width;
    list.Height = figure.Height;
    FigureDrawer drawer(figure, dir, list);
    const Params P(figure);
    // The arm nearer the viewer: his left when he faces left of the viewer's line.
    const bool leftIsNear = View{YawOf(dir)}.Depth({1, 0, 0}) > 0;
    Pose pose;
    switch (set) {
    case FigureSet::Walk:
        pose = WalkPose(P, frame, count);
        break;
    case FigureSet::Stand:
        pose = StandPose();
        break;
    case FigureSet::TalkHead:
        pose = StandPose();
        SetMouth(pose, frame);
        break;
    case FigureSet::TalkBody:
        pose = TalkPose(frame, leftIsNear);
        break;
    case FigureSet::Device:
        pose = DevicePose(frame);
        drawer.DeviceFrame = frame;
        break;
    default:
        pose = StandInPose(set, frame, count, leftIsNear);
        break;
    }
    drawer.Draw(pose, set);
    if (FigureSetIsWide(set)) {
        const double feetX = figure.Width / 2.0, feetY = figure.Height - figure.Bottom;
        list.Width = std::max(width, figure.Width);
        const Lying l = LyingOf(set, frame, count, list.Width, feetY);
        const Affine place = Affine::Translate(-feetX, -feetY)
                                 .Then(Affine::Rotation(l.Angle))
                                 .Then(Affine::Translate(l.FeetX, l.FeetY));
        // Shapes, their clips and their gradients turn together; a radial gradient stays round
        // (its radii are lengths, which a rotation keeps).
        std::map<const ClipShape*, std::shared_ptr<const ClipShape>> turnedClips;
        for (DrawOp& op : list.Ops) {
            op.Shape = op.Shape.Transformed(place);
            op.Fill.P0 = place.Apply(op.Fill.P0);
            op.Fill.P1 = place.Apply(op.Fill.P1);
            for (std::shared_ptr<const ClipShape>& clip : op.Clips) {
                auto& turned = turnedClips[clip.get()];
                if (!turned) {
                    auto copy = std::make_shared<ClipShape>(*clip);
                    copy->Shape = copy->Shape.Transformed(place);
                    turned = copy;
                }
                clip = turned;
            }
        }
    }
    return list;
}

} // namespace assetgen
