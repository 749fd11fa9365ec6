// The dialog system: the table logic, the state machine that paces a conversation through
// the action queue, and the option list above the text line. The table's columns 1 and 7
// change during play; everything else in it is read only.
#include "engine/QDialog.h"

#include "engine/QSound.h"
#include "engine/gfxWrapper.h"
#include "engine/qgame2.h"
#include "engine/rm.h"
#include "engine/storage.h"
#include "plat/log.h"

#include <algorithm>
#include <initializer_list>

namespace QDialog {

namespace {

constexpr int ColRow = 0, ColSource = 1, ColGroup = 3, ColHeroText = 4, ColAnswerText = 6, ColAvailable = 7,
              ColOneShot = 8, ColNext = 9, ColScript = 10, ColHeroVoice = 13, ColHeroDurations = 14,
              ColHeroRates = 15, ColAnswerVoice = 16, ColAnswerDurations = 17, ColAnswerRates = 18;
constexpr int RowHeight = 20;
const std::string LineBreak = "\r\n";

TStringGrid& Table() {
    return StorageForm.SGDialog;
}
int Rows() {
    return Table().RowCount();
}
const std::string& Cell(int col, int row) {
    return Table().Cell(col, row);
}
int FindRow(const std::string& id) {
    for (int r = 0; r < Rows(); ++r)
        if (Cell(ColRow, r) == id) return r;
    return -1;
}
std::string CellOfRow(const std::string& id, int col) {
    const int r = FindRow(id);
    return r < 0 ? std::string() : Cell(col, r);
}

void Queue(const std::string& line) {
    QGame2Form.LBActionScripts.Add(line);
}
bool QueueEmpty() {
    return QGame2Form.LBActionScripts.Count() == 0;
}

// The part before the first line break; text keeps the rest (empty when there was none).
std::string TakePart(std::string& text) {
    const size_t at = text.find(LineBreak);
    std::string part = text.substr(0, at);
    text = at == std::string::npos ? std::string() : text.substr(at + LineBreak.size());
    return part;
}

struct TCount {
    int Available = 0;
    std::string LastRow;
    int Total = 0;
};
TCount CountAvailableOptions(const std::string& group) {
    TCount c;
    for (int r = 0; r < Rows(); ++r) {
        if (Cell(ColGroup, r) != group) continue;
        ++c.Total;
        if (Cell(ColAvailable, r) == "J") {
            ++c.Available;
            c.LastRow = Cell(ColRow, r);
        }
    }
    return c;
}

void setSourceIDForGroup(const std::string& group, const std::string& source) {
    for (int r = 0; r < Rows(); ++r)
        if (Cell(ColGroup, r) == group && Cell(ColSource, r).empty()) Table().SetCell(ColSource, r, source);
}

void ClearOneShotOptions(const std::string& group) {
    for (int r = 0; r < Rows(); ++r)
        if (Cell(ColNext, r) == group && Cell(ColOneShot, r) == "J") Table().SetCell(ColAvailable, r, "");
}

std::string JumpBackToGroup(const std::string& group) {
    for (int r = 0; r < Rows(); ++r)
        if (Cell(ColGroup, r) == group) {
            MyDialog.CurrentGroup = group;
            MyDialog.CurrentRow = Cell(ColRow, r);
            return Cell(ColSource, r);
        }
    return "";
}

// The first part of an option text that goes on, with an ellipsis.
std::string ShownText(const std::string& text) {
    std::string rest = text;
    std::string first = TakePart(rest);
    if (text.find(LineBreak) == std::string::npos || first.ends_with("...")) return first;
    return first + (first.ends_with(".") ? ".." : "...");
}

void ListDialogOptions(const std::string& group) {
    for (auto& o : MyDialog.Options) {
        o.RowId.clear();
        o.Text.clear();
        o.NextGroup.clear();
    }
    MyDialog.OptionCount = 0;
    for (int r = 0; r < Rows(); ++r) {
        if (Cell(ColGroup, r) != group || Cell(ColAvailable, r) != "J") continue;
        if (MyDialog.OptionCount == static_cast<int>(MyDialog.Options.size())) {
            // The list has room for 15; a further option would lie under the text line.
            plat::Warning("dialog group \"" + group + "\": more than 15 options available; row \"" +
                          Cell(ColRow, r) + "\" is not listed");
            continue;
        }
        TMyDialogAuswahlElement& o = MyDialog.Options[MyDialog.OptionCount++];
        o.RowId = Cell(ColRow, r);
        o.GroupId = Cell(ColGroup, r);
        o.NextGroup = Cell(ColNext, r);
        o.Text = ShownText(Cell(ColHeroText, r));
    }
}

void LoadRow(const std::string& row) {
    TMyDialog& d = MyDialog;
    d.HeroText = CellOfRow(row, ColHeroText);
    d.HeroDurations = CellOfRow(row, ColHeroDurations);
    d.HeroVoice = CellOfRow(row, ColHeroVoice);
    d.HeroRates = CellOfRow(row, ColHeroRates);
    d.HeroQueued = false;
    d.AnswerText = CellOfRow(row, ColAnswerText);
    d.AnswerDurations = CellOfRow(row, ColAnswerDurations);
    d.AnswerVoice = CellOfRow(row, ColAnswerVoice);
    d.AnswerRates = CellOfRow(row, ColAnswerRates);
    d.AnswerQueued = false;
    d.ScriptLines = CellOfRow(row, ColScript);
}

// One speech line per text part, a text ending in a line break included (its last, empty
// part is a pause); a part without its duration or rate gets an empty one.
void QueueSpeech(const std::string& keyword, std::string text, std::string durations, std::string rates,
                 const std::string& voice) {
    bool first = true;
    for (bool more = true; more;) {
        more = text.find(LineBreak) != std::string::npos;
        const std::string t = TakePart(text), d = TakePart(durations), r = TakePart(rates);
        Queue(keyword + "_" + t + "_" + (first ? voice : "NULL") + "_" + d + "_" + r);
        first = false;
    }
    Queue("SLEEP_300");
}

TQPerson* Person() {
    const int p = MyDialog.PersonNr;
    return p >= 1 && p <= rm::PersonCount ? &rm::Persons[p] : nullptr;
}

void BeginDialog(const TScriptLine& line, bool introAnim) {
    // A conversation started inside another one finds the sounds already lowered; saving them
    // again would make the third the volume restored at its end.
    if (!MyDialog.Active) {
        QSound::SavedMusicVolume = QSound::MusicVolume;
        QSound::SavedAmbienceVolume = QSound::AmbienceVolume;
        QSound::MusicVolume /= 3;
        QSound::AmbienceVolume /= 3;
        QSound::SetPairTargetVolume(QSound::Music1, QSound::Music2, QSound::MusicVolume);
        QSound::SetPairTargetVolume(QSound::Ambience1, QSound::Ambience2, QSound::AmbienceVolume);
    }
    MyDialog.PersonNr = line.Int(1);
    if (const TQPerson* p = Person()) {
        if (p->ObjectSpeaking >= 1 && p->ObjectSpeaking <= rm::SceneObjectCount) {
            rm::SceneObjects[p->ObjectSpeaking].FrameCount = 1;
            rm::SceneObjects[p->ObjectSpeaking].Running = false;
        }
        if (introAnim) {
            Queue("STARTBLOCK_");
            Queue("OBJECTHIDE_" + std::to_string(p->ObjectWaste));
            Queue("OBJECTSHOW_" + std::to_string(p->ObjectIbtw1));
            Queue("ENDBLOCK_");
            Queue("OBJECTWAIT_" + std::to_string(p->ObjectIbtw1));
        }
    } else {
        plat::Warning("script line \"" + line.Text + "\": no person " + line.A1 +
                      "; the conversation runs without");
    }
    if (rm::CurrentScene == 4) Queue("PAUSESAMPLE_");
    StartDialog(line.A2);
}

// Guards the climb from exhausted groups against sources that lead in a circle.
int ClimbDepth = 0;

} // namespace

std::vector<std::string> ValidDialogRows(const std::vector<std::string>& lines, const std::string& fileName) {
    std::vector<std::string> valid;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) continue;
        const std::string where = fileName + " line " + std::to_string(i + 1) + ": ";
        // Missing trailing fields are empty (not the last field repeated), so a short row
        // keeps its texts and simply has no voice, timing or script.
        std::string row = line;
        for (auto fields = std::count(row.begin(), row.end(), ';'); fields < 18; ++fields)
            row += ';';
        const std::string id = TStorageForm::GetTabWert(row, ColRow);
        const std::string group = TStorageForm::GetTabWert(row, ColGroup);
        if (id.empty()) {
            plat::Warning(where + "the row has no id; it is left out");
            continue;
        }
        if (group.empty() || group == "-1" || group == "0") {
            plat::Warning(where + "group \"" + group + "\" can never be opened; the row is left out");
            continue;
        }
        valid.push_back(row);
    }
    return valid;
}

void ResetDialog() {
    MyDialog.Active = false;
    MyDialog.State = 0;
}

void StartDialog(const std::string& group) {
    ResetDialog();
    MyDialog.OptionsVisible = false;
    ClimbDepth = 0;
    OpenDialogGroup(group, "-1");
    // The closing script may already have ended a conversation without options.
    if (MyDialog.State != 0) MyDialog.Active = true;
}

void OpenDialogGroup(const std::string& group, const std::string& source) {
    TMyDialog& d = MyDialog;
    std::string exhausted;
    if (group == "-1") {
        d.State = 0;
        d.Active = false;
        d.OptionsVisible = false;
        QueueDialogEndScript();
        return;
    }
    if (group == "0") {
        if (CountAvailableOptions(d.CurrentGroup).Available >= 1) {
            ListDialogOptions(d.CurrentGroup);
            d.State = 3;
            return;
        }
        exhausted = d.CurrentGroup;
    } else {
        const TCount c = CountAvailableOptions(group);
        setSourceIDForGroup(group, source);
        if (c.Available == 1 && c.Total == 1) {
            LoadRow(c.LastRow);
            d.State = 1;
            d.CurrentGroup = group;
            d.CurrentRow = c.LastRow;
            d.NextGroup = CellOfRow(c.LastRow, ColNext);
            return;
        }
        if (c.Available >= 1) {
            ListDialogOptions(group);
            d.CurrentGroup = group;
            d.State = 3;
            return;
        }
        exhausted = group;
    }
    ClearOneShotOptions(exhausted);
    std::string s = CellOfRow(d.CurrentRow, ColSource);
    if (s == exhausted) s = JumpBackToGroup(exhausted);
    // Without a played row, or climbing in a circle, there is nowhere to go back to.
    if (s.empty() || ++ClimbDepth > Rows() + 1) {
        plat::Warning("dialog group \"" + exhausted +
                      "\" has no available options and no way back; "
                      "the conversation ends");
        s = "-1";
    }
    OpenDialogGroup(s, s);
}

void ChooseDialogOption(const std::string& row, const std::string& group, const std::string& next) {
    TMyDialog& d = MyDialog;
    LoadRow(row);
    d.OptionsVisible = false;
    d.State = 1;
    if (group != "-1" && group != "0") d.CurrentGroup = group;
    d.CurrentRow = row;
    d.NextGroup = next;
}

void DoDialog() {
    TMyDialog& d = MyDialog;
    if (!d.Active) return;
    switch (d.State) {
    case 1:
        if (!d.HeroQueued) {
            QueueSpeech("SPEAK", d.HeroText, d.HeroDurations, d.HeroRates, d.HeroVoice);
            d.HeroQueued = true;
        }
        if (QueueEmpty()) d.State = 2;
        break;
    case 2:
        if (!d.AnswerQueued) {
            QueueSpeech("PERSONSPEAK", d.AnswerText, d.AnswerDurations, d.AnswerRates, d.AnswerVoice);
            d.AnswerQueued = true;
        }
        if (!QueueEmpty()) break;
        if (d.NextGroup != "-1" && CellOfRow(d.CurrentRow, ColOneShot) == "J" &&
            (d.NextGroup == "0" || CountAvailableOptions(d.NextGroup).Available == 0))
            TStorageForm::SetSGWert(Table(), ColRow, d.CurrentRow, ColAvailable, "");
        // An empty part (a cell ending in a line break) is no line the interpreter could run.
        while (!d.ScriptLines.empty()) {
            const std::string part = TakePart(d.ScriptLines);
            if (!part.empty()) Queue(part);
        }
        ClimbDepth = 0;
        OpenDialogGroup(d.NextGroup, d.CurrentGroup);
        break;
    case 3:
        if (QueueEmpty()) d.OptionsVisible = true;
        break;
    default:
        break;
    }
}

void QueueDialogEndScript() {
    QSound::SetPairTargetVolume(QSound::Music1, QSound::Music2, QSound::SavedMusicVolume);
    QSound::MusicVolume = QSound::SavedMusicVolume;
    QSound::SetPairTargetVolume(QSound::Ambience1, QSound::Ambience2, QSound::SavedAmbienceVolume);
    QSound::AmbienceVolume = QSound::SavedAmbienceVolume;
    if (const TQPerson* p = Person()) {
        const std::string waste = std::to_string(p->ObjectWaste), ibtw1 = std::to_string(p->ObjectIbtw1),
                          ibtw2 = std::to_string(p->ObjectIbtw2);
        for (const std::string& line :
             std::initializer_list<std::string>{"STARTBLOCK_", "OBJECTHIDE_" + ibtw1, "OBJECTSHOW_" + ibtw2,
                                                "ENDBLOCK_", "OBJECTWAIT_" + ibtw2, "STARTBLOCK_",
                                                "OBJECTSHOW_" + waste, "OBJECTHIDE_" + ibtw2, "ENDBLOCK_"})
            Queue(line);
    }
    if (rm::CurrentScene == 4) Queue("PLAYSAMPLE_");
}

void CmdDialog(const TScriptLine& line) {
    BeginDialog(line, true);
}

void CmdDialogNoIntroAnim(const TScriptLine& line) {
    BeginDialog(line, false);
}

void CmdDialogVisual(const TScriptLine& line) {
    const std::string flag = line.A2 == "TRUE" ? "J" : "N";
    for (int r = 0; r < Rows(); ++r)
        if (Cell(ColRow, r) == line.A1) Table().SetCell(ColAvailable, r, flag);
}

// The list sits above the text line: the first option on a taller panel, the rest below it.
namespace {
int ListBase() {
    return 569 - RowHeight * MyDialog.OptionCount;
}
int BandTop(int i) {
    return i == 1 ? ListBase() - 32 : ListBase() + (i - 2) * RowHeight;
}
int BandBottom(int i) {
    return ListBase() + (i - 1) * RowHeight;
}
} // namespace

int DialogOptionAt(int /*x*/, int y) {
    for (int i = 1; i <= MyDialog.OptionCount; ++i)
        if (y > BandTop(i) && y <= BandBottom(i)) return i - 1;
    return -1;
}

void DrawDialogOptions(int /*x*/, int y) {
    if (!MyDialog.OptionsVisible || MyDialog.OptionCount <= 0) return;
    for (int i = 1; i <= MyDialog.OptionCount; ++i) {
        const bool over = DialogOptionAt(0, y) == i - 1;
        const int top = BandTop(i);
        if (i == 1) {
            gfxWrapper::DrawSpriteUnlit(15, top, (over ? rm::PicPanelTopOV : rm::PicPanelTop).Picture);
            gfxWrapper::DrawSpriteUnlit(528, top,
                                        (over ? rm::PicPanelTopRightOV : rm::PicPanelTopRight).Picture);
        } else {
            gfxWrapper::DrawSpriteUnlit(15, top, (over ? rm::PicPanelNormalOV : rm::PicPanelNormal).Picture);
            gfxWrapper::DrawSpriteUnlit(528, top,
                                        (over ? rm::PicPanelNormalRightOV : rm::PicPanelNormalRight).Picture);
        }
        // Options are always yellow, whatever colour the persons speak in.
        gfxWrapper::TextOut({40, ListBase() + (i - 2) * RowHeight + 1, 759, 550},
                            MyDialog.Options[i - 1].Text, 400, 0, 0, 1, 0x00FFFF);
    }
}

} // namespace QDialog

namespace {
// The scene loop stays paused while a conversation runs. Defined after QSound's hook in this
// unit, so the hook exists before it is replaced.
const bool DialogHookInstalled = [] {
    QSound::DialogRunning = [] { return QDialog::MyDialog.Active; };
    return true;
}();
} // namespace
