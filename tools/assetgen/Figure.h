// The posed figure: a jointed body in three dimensions (legs, coat, arms, neck, scarf, head)
// turned to one of eight directions, projected with a slight view from above and drawn as
// outlined, shaded shapes. A recipe's figure block gives the sizes and colours:
//   size W H / bottom B                frame size; the feet stand B pixels above the bottom
//   colour KEY COLOUR                  skin hair coat scarf trousers boots shirt eyes outline
//                                      device screen
//   part PART KEY=VALUE ...            sizes in pixels and angles in degrees; the parts and
//                                      keys are those of FigurePartDefaults
//   output SET dir=D anim=N [base=M]   SET walk, stand, talkhead, talkbody, device or one of
//                                      the stand-in poses (crouch rise reach reachback typestart
//                                      type typeend lock stepback door slide dial pourstart pour
//                                      pourend, and the wide ones fall lie getup1 getup2); the
//                                      frames go to anims/animN/ named after [ANIMM]'s FILENAME
//   silhouette PATH COLOUR             the south-facing standing picture in one colour
#pragma once
#include "tools/assetgen/Recipe.h"
#include "tools/assetgen/Scene.h"

#include <map>
#include <string>
#include <vector>

namespace assetgen {

const std::vector<std::string>& FigureColourKeys();
bool FigureColourKnown(const std::string& key);
// The keys of a part with their values when the recipe leaves them out; null for no such part.
const std::map<std::string, double>* FigurePartDefaults(const std::string& part);

enum class FigureSet {
    Walk, Stand, TalkHead, TalkBody, Device,
    // Stand-ins: one-shots go from their first pose to their last, loops (Type, Lock, Slide,
    // Dial) wrap.
    Crouch, Rise, Reach, ReachBack, TypeStart, Type, TypeEnd, Lock, StepBack, Door, Slide, Dial,
    // Wide stand-ins (frames wider than the figure, the standing feet at the bottom centre):
    // falling on his back with the head to the west, lying there, and getting up in two halves.
    Fall, Lie, GetUp1, GetUp2,
    // One-shots with the whole body: winding up and following through a throw, shoving a gate
    // with both hands, and pushing a bar into the sand in front of him.
    ThrowStart, ThrowEnd, Push, Probe,
    // Pouring from a bottle held in both hands in front of him: bringing it up, tipping it down
    // and back, lowering it again.
    PourStart, Pour, PourEnd
};
// The sets whose frames may be wider than the figure, for a body that lies on the ground.
bool FigureSetIsWide(FigureSet set);
bool FigureSetKnown(const std::string& name);
FigureSet FigureSetByName(const std::string& name); // a name FigureSetKnown accepts

// One frame (from 0) of count of a set, facing dir (SW S SE W E NW N NE); a wide set is drawn
// into frames width pixels wide (the figure's own width when 0).
DisplayList DrawFigure(const FigureDef& figure, FigureSet set, const std::string& dir, int frame, int count,
                       int width = 0);

} // namespace assetgen
