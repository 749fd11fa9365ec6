#include "engine/QHeroCommands.h"

#include "engine/QCryptedFilenames.h"
#include "engine/QDialog.h"
#include "engine/QScene.h"
#include "engine/QSoundManagement.h"
#include "engine/pathfinding.h"
#include "engine/qgame2.h"
#include "engine/rm.h"

#include "plat/clock.h"
#include "plat/log.h"
#include "plat/number.h"
#include "plat/random.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace QHeroCommands {

namespace {

// Walk-raster cells are 5 pixels wide and 2.5 high.
int CellColumn(int x) {
    return x / 5;
}
int CellRow(int y) {
    return static_cast<int>(std::trunc(y / 2.5));
}

bool Walkable(int x, int y) {
    return rm::WalkRaster.Get(CellColumn(x), CellRow(y), 0) == 1;
}

// Compass words in the order of the turning ring (counter-clockwise from east), with the
// direction number each one stands for.
constexpr std::string_view RingWords[] = {"E", "NE", "N", "NW", "W", "SW", "S", "SE"};
constexpr int RingDirections[] = {5, 8, 7, 6, 4, 1, 2, 3};

int RingOfWord(std::string_view word) {
    for (int i = 0; i < 8; ++i)
        if (RingWords[i] == word) return i + 1;
    return 0;
}
int RingOfDirection(int direction) {
    for (int i = 0; i < 8; ++i)
        if (RingDirections[i] == direction) return i + 1;
    return 0;
}

} // namespace

void CmdWalkTo(const TScriptLine& line) {
    const int x = line.Int(1), y = line.Int(2);
    // A target off the walkable ground (or off the scene) makes no walk.
    if (!Walkable(x, y)) return;
    int hx = rm::HeroX, hy = rm::HeroY;
    if (!Walkable(hx, hy) && pathfinding::FindNearestWalkableCell(hx, hy)) {
        rm::HeroPosX = hx;
        rm::HeroPosY = hy;
    }
    // A start off the grid wraps to a cell outside it, where the search finds nothing.
    pathfinding::PathStartX = static_cast<std::uint16_t>(CellColumn(hx));
    pathfinding::PathStartY = static_cast<std::uint16_t>(CellRow(hy));
    pathfinding::PathGoalX = static_cast<std::uint16_t>(CellColumn(x));
    pathfinding::PathGoalY = static_cast<std::uint16_t>(CellRow(y));
    pathfinding::PathTargetX = static_cast<std::uint16_t>(x);
    pathfinding::PathTargetY = static_cast<std::uint16_t>(y);
    pathfinding::SearchPath();
    QGame2Form.CreateWayPointList();
    QGame2Form.CorrectDirectionInPointList();
}

void CmdPosition(const TScriptLine& line) {
    rm::HeroX = line.Int(1);
    rm::HeroY = line.Int(2);
    rm::HeroPosX = rm::HeroX;
    rm::HeroPosY = rm::HeroY;
    // The mover only moves these while he walks; a hero placed and left standing is drawn at
    // the depth and light of where he stands.
    rm::HeroSampleX = std::clamp(rm::HeroX, 0, 799);
    rm::HeroSampleY = std::clamp(rm::HeroY, 0, 599);
}

void CmdLookDirection(const TScriptLine& line) {
    const int ring = RingOfWord(line.A1);
    if (ring != 0) rm::HeroDirection = RingDirections[ring - 1];
}

void CmdTurnDirection(const TScriptLine& line) {
    const int target = RingOfWord(line.A1);
    const int current = RingOfDirection(rm::HeroDirection);
    // An unknown word or facing gives no turn.
    if (target == 0 || current == 0 || target == current) return;
    const int d = target - current;
    const bool upwards = (d >= 1 && d <= 4) || (d >= -7 && d <= -4);
    const int steps = upwards ? (d + 8) % 8 : (8 - d) % 8;
    std::vector<std::string> lines;
    int ring = current;
    for (int i = 0; i < steps; ++i) {
        ring = upwards ? ring % 8 + 1 : (ring + 6) % 8 + 1;
        const std::string_view word = RingWords[ring - 1];
        // East and west have no picture of their own in a turn.
        if (word == "E" || word == "W") continue;
        lines.push_back("LOOKDIRECTION_" + std::string(word));
        lines.push_back("SLEEP_80");
    }
    if (!lines.empty()) QActionScripts::InsertBehindHead(lines);
}

void CmdLoadScene(const TScriptLine& line) {
    rm::SceneChangeHalt = 2;
    rm::UpdateHaltState();
    // Inside a block these four run in the same frame, so the scene changes without a fade.
    QActionScripts::InsertBehindHead(
        {"SCENEFADE_OUT", "SLEEP_200", "LOADSCENENOFADING_" + line.A1, "SCENEFADE_IN"});
}

void CmdLoadSceneNoFading(const TScriptLine& line) {
    rm::SceneLoading = true;
    rm::SceneChangeHalt = 2;
    rm::UpdateHaltState();
    // The loading view is on screen while the load runs.
    QGame2Form.DrawScene2();
    // The load always runs to its end, so the halt never outlives it.
    QSceneForm.LoadScene(line.Int(1) - 1);
    rm::SceneChangeHalt = 0;
    rm::UpdateHaltState();
    QSoundManagementForm.CBScenes.Select(line.Int(1) - 1);
    // Out of sight until the content places the hero.
    rm::HeroX = rm::HeroSampleX = 400;
    rm::HeroPosX = 400;
    rm::HeroY = rm::HeroPosY = -1000;
    rm::HeroSampleY = 0;
}

void CmdSetActualPersonNr(const TScriptLine& line) {
    QDialog::MyDialog.PersonNr = line.Int(1);
}

void CmdSetCommonDialogColor(const TScriptLine& line) {
    rm::DialogColor = line.Int(1) | line.Int(2) << 8 | line.Int(3) << 16;
}

void CmdHidePlayer(const TScriptLine& /*line*/) {
    rm::HeroHidden = true;
}
void CmdShowPlayer(const TScriptLine& /*line*/) {
    rm::HeroHidden = false;
}
// The device is the sample device the hero holds: "hide" puts it away.
void CmdHidePlayerProbengeraet(const TScriptLine& /*line*/) {
    rm::HeroAtDevice = false;
}
void CmdShowPlayerProbengeraet(const TScriptLine& /*line*/) {
    rm::HeroAtDevice = true;
}

void CmdSceneFade(const TScriptLine& line) {
    if (line.A1 == "OUT") {
        rm::SceneFadeSpeed = 0.2;
        rm::SceneBrightnessTarget = 0;
    } else if (line.A1 == "IN") {
        rm::SceneFadeSpeed = 2.0;
        rm::SceneBrightnessTarget = 255;
    }
}

void CmdSceneBrightness(const TScriptLine& line) {
    rm::SceneBrightnessTarget = line.Int(1);
}

void CmdSceneBrightnessSpeed(const TScriptLine& line) {
    const std::optional<double> speed = plat::ParseDouble(line.A1);
    if (!speed) {
        plat::Warning("script line \"" + line.Text + "\": the fade speed is no number; ignored");
        return;
    }
    rm::SceneFadeSpeed = *speed;
}

void CmdRestartTextScroll(const TScriptLine& /*line*/) {
    rm::TextScroll.Y = rm::TextScroll.StartY;
    rm::TextScroll.Position = rm::TextScroll.StartY;
}

// ---- Speech ------------------------------------------------------------------------------

namespace {

constexpr int DefaultDuration = 2000;
constexpr int DefaultMouthRate = 6000;

// Subtitle, voice and timing, shared by the hero's and the persons' lines. A voice that cannot
// be opened plays nothing; the speech keeps its time all the same.
void StartSpeech(const TScriptLine& line, int duration) {
    TQSpeaking& s = rm::Speaking;
    s.Text = line.A1;
    if (!line.A2.empty() && line.A2 != "NULL")
        QSoundManagementForm.PlayOther(QCryptedFilenames::MapFileName("speech\\" + line.A2));
    s.Duration = duration;
    s.MouthFrame = 0;
    s.Active = true;
    s.StartTick = plat::GetTickCount();
    // A negative duration ends the speech in the next frame.
    s.MouthEndTick = s.EndTick = s.StartTick + static_cast<plat::Tick>(std::max(0, duration));
    // MouthTick stays as the last speech left it, so a slow mouth may not move at all.
    s.MouthRate = plat::IntOr(line.A4, DefaultMouthRate);
}

// A new mouth frame when the mouth is due to change: open after closed until the mouth end,
// closed otherwise. -1 when it stays.
int NextMouthFrame(plat::Tick now) {
    TQSpeaking& s = rm::Speaking;
    // A rate of 0 or below would give no interval at all.
    if (s.MouthRate <= 0) s.MouthRate = DefaultMouthRate;
    if (now - s.MouthTick <= static_cast<plat::Tick>(1000000 / s.MouthRate)) return -1;
    s.MouthFrame = s.MouthFrame < 2 && now < s.MouthEndTick ? plat::Random(4) + 2 : plat::Random(2);
    s.MouthTick = now;
    return s.MouthFrame;
}

// The end of either speech: true when its time is up, with the record closed.
bool SpeechOver(plat::Tick now) {
    TQSpeaking& s = rm::Speaking;
    if (now <= s.EndTick) return false;
    s.Active = false;
    s.PersonSpeaks = false;
    rm::MouseOverText.clear();
    return true;
}

// An object of the current person, or nullptr: the content names objects 1-60, and 0 marks a
// figure the person lacks. Only the starting line reports (line set); the frames stay quiet.
TObjectAnimation* PersonObject(int TQPerson::*which, const TScriptLine* line = nullptr) {
    if (QDialog::MyDialog.PersonNr < 1 || QDialog::MyDialog.PersonNr > rm::PersonCount) return nullptr;
    const int number = rm::Persons[QDialog::MyDialog.PersonNr].*which;
    if (number >= 1 && number <= rm::SceneObjectCount) return &rm::SceneObjects[number];
    if (line)
        plat::Warning("script line \"" + line->Text + "\": person " +
                      std::to_string(QDialog::MyDialog.PersonNr) + " names object " + std::to_string(number) +
                      "; skipped");
    return nullptr;
}

} // namespace

void CmdSpeak(const TScriptLine& line) {
    StartSpeech(line, plat::IntOr(line.A3, DefaultDuration));
    rm::HeroFrame = 0;
    // The hero faces the viewer while he speaks: south-west or south-east.
    switch (rm::HeroDirection) {
    case 7:
    case 8:
    case 5:
    case 2:
        rm::HeroDirection = 3;
        break;
    case 4:
    case 6:
        rm::HeroDirection = 1;
        break;
    default:
        break;
    }
}

void CmdPersonSpeak(const TScriptLine& line) {
    std::optional<int> duration = plat::ParseInt(line.A3);
    if (!duration)
        plat::Warning("script line \"" + line.Text + "\": the duration is no number; " +
                      std::to_string(DefaultDuration) + " ms");
    StartSpeech(line, duration.value_or(DefaultDuration));
    rm::Speaking.PersonSpeaks = true;
    if (QDialog::MyDialog.PersonNr < 1 || QDialog::MyDialog.PersonNr > rm::PersonCount)
        plat::Warning("script line \"" + line.Text + "\": no person " +
                      std::to_string(QDialog::MyDialog.PersonNr) + " chosen; spoken without a figure");
    if (TObjectAnimation* speaking = PersonObject(&TQPerson::ObjectSpeaking, &line)) {
        speaking->Frame = 0;
        speaking->Visible = true;
    }
    if (TObjectAnimation* between = PersonObject(&TQPerson::ObjectIbtw1, &line)) between->Visible = false;
}

void CmdTurnSpeak(const TScriptLine& line) {
    const std::string word = rm::VerbCoin.X < rm::HeroX ? "SW" : "SE";
    QActionScripts::InsertBehindHead(
        {"TURNDIRECTION_" + word, "SPEAK_" + line.A1 + "_" + line.A2 + "_" + line.A3 + "_" + line.A4});
}

bool SpeakCompleted() {
    const plat::Tick now = plat::GetTickCount();
    const int mouth = NextMouthFrame(now);
    if (mouth >= 0) rm::HeroFrame = mouth;
    if (!SpeechOver(now)) return false;
    rm::HeroFrame = 0;
    return true;
}

bool PersonSpeakCompleted() {
    const plat::Tick now = plat::GetTickCount();
    TObjectAnimation* speaking = PersonObject(&TQPerson::ObjectSpeaking);
    const int mouth = NextMouthFrame(now);
    if (mouth >= 0 && speaking) {
        speaking->Frame = mouth;
        speaking->Visible = true;
    }
    if (!SpeechOver(now)) return false;
    if (speaking) {
        speaking->Visible = false;
        speaking->Frame = 0;
    }
    if (TObjectAnimation* between = PersonObject(&TQPerson::ObjectIbtw1)) between->Visible = true;
    return true;
}

void DoStopSpeaking() {
    TQSpeaking& s = rm::Speaking;
    s.MouthEndTick = s.EndTick = plat::GetTickCount();
    QSoundManagementForm.StopOther();
    plat::ListBox& queue = QGame2Form.LBActionScripts;
    while (queue.Count() > 1) {
        const std::string keyword = QActionScripts::ParseScriptLine(queue.Item(1)).Keyword;
        if (keyword != "SPEAK" && keyword != "PERSONSPEAK") break;
        queue.Delete(1);
    }
    s.Active = false;
    s.PersonSpeaks = false;
    s.Text.clear();
    rm::MouseOverText.clear();
}

} // namespace QHeroCommands
