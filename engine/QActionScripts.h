// The action-script interpreter: all game behaviour is written as lines of a small script
// language on one queue (LBActionScripts of the runtime form), and this unit executes that
// queue one step per frame. A line that waits is tested again in the next frame; nothing here
// loops until something happens. Also the command table and the world-state commands.
#pragma once
#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One script line split into its keyword and four arguments: "KEYWORD_a1_a2_a3_a4". The
// keyword and a1-a3 end at the next "_"; a4 is the rest of the line and may hold "_".
// Missing parts are empty; a line without any "_" has the empty keyword.
struct TScriptLine {
    std::string Text; // the whole line as given
    std::string Keyword;
    std::string A1, A2, A3, A4;

    // The line from argument n (1-4) to its end, exactly as written (trailing "_" kept);
    // "" when the line has fewer arguments.
    std::string_view From(int n) const;
    // Argument n (1-4) as a number; 0 when it is none. The executor has already checked
    // every argument that its command declares as a number.
    int Int(int n) const;
    const std::string& Arg(int n) const; // argument n (1-4)
    std::string& Arg(int n);
};

namespace QActionScripts {

// How the line at the head of the queue completes once it has been executed.
enum class TCompletion {
    AtOnce,            // in the first test after execution
    WaypointsEmpty,    // the hero's way-point list is empty
    SpeechEnded,       // the hero's speech has ended
    PersonSpeechEnded, // the person's speech has ended
    TimePassed,        // more than a1 ms since the SLEEP started
    LastFrameShown,    // object a1 shows the last frame of its animation
    ObjectArrived,     // object a1 lies within 1 pixel of (a2, a3)
};

// What an argument must be before the handler runs. A line whose argument fails its check
// is reported and does nothing (a refused voice only loses its voice).
enum class TArgument {
    Any,    // text, flags, hot-spot numbers (compared as text)
    Number, // a decimal integer
    Ms,     // milliseconds, 0 or more
    Byte,   // 0-255: brightness, volume, colour part
    Scene,  // 1-100
    Object, // 1-60
    Item,   // 0-50
    Entry,  // 1-15: item-use entries and their script lines
    Person, // 1-10
    Slot,   // save slot 0-10
    File,   // a file name inside its sound folder: no path separator, no ".."
    Voice,  // a file name as above, or "NULL"; a refused voice becomes "NULL" in the
            // argument handed to the handler (Text keeps the line as written)
};

using TScriptHandler = void (*)(const TScriptLine& line);

struct TScriptCommand {
    std::string_view Keyword;
    TScriptHandler Handler; // nullptr: the command does nothing when executed
    TCompletion Completes;
    std::array<TArgument, 4> Arguments;
};

// Every command the executor knows. No other keyword exists.
std::span<const TScriptCommand> ScriptCommandTable();
// The command of a keyword (exact, case-sensitive), or nullptr.
const TScriptCommand* FindScriptCommand(std::string_view keyword);

// Clears the four outputs and fills them from the line.
void SplitScriptLine(std::string_view line, std::string& a1, std::string& a2, std::string& a3,
                     std::string& a4);
TScriptLine ParseScriptLine(std::string_view line);

// One interpreter step; the game loop calls it once a frame. Executes the head of the queue
// (a whole block when the head is "STARTBLOCK_") or tests whether the running head has
// completed and deletes it then.
void ProcessActionScripts();

// Executes one line. The step passes the head and its block flag; the save system's replay
// passes logged "SCRIPT" lines with a flag of its own. Only "ENDBLOCK" touches the flag. A line
// whose keyword is no command is reported and does nothing.
void ExecuteScriptLine(const std::string& line, bool& block);

// Puts lines directly behind the head of the queue, in their order, ahead of everything
// queued before. Only "LOADSCENE", "TURNDIRECTION" and "TURNSPEAK" may do this.
void InsertBehindHead(const std::vector<std::string>& lines);

// True when name may be opened inside a sound folder: no "/" or "\" and no "..".
bool IsPlainFileName(std::string_view name);

// The game content's routines behind "PROC" and "SCRIPTRIDDLEDECISION". The content installs
// them at start; the engine calls only names of ProcedureNames and numbers of RiddleNumbers.
struct TContentHooks {
    // Runs the named procedure; name is upper-cased and one of ProcedureNames, line is the
    // whole "PROC" line (a2 and a3 are the procedure's arguments).
    std::function<void(const std::string& name, const TScriptLine& line)> RunProcedure;
    // Passes event (a2 of the line) to the state machine of puzzle riddle.
    std::function<void(int riddle, const std::string& event)> RiddleDecision;
    // Puts every puzzle record back to its start state: at game start and before a saved
    // game is applied.
    std::function<void()> ResetRiddleDecisions;
};
void SetContentHooks(TContentHooks hooks);
// Calls the content's puzzle reset, when content is installed.
void ResetRiddleDecisions();

inline constexpr std::array<std::string_view, 16> ProcedureNames = {
    "WEITERSPIELEN",  "SHOWDIALOGLADEN", "SHOWDIALOGSPEICHERN",
    "BEENDEN",        "INTRO",           "KEYCARDTUER",
    "SCHRANKTUER",    "LORENAFOTOGEBEN", "BESUCHERZENTRUMVERLASSEN",
    "STEINETAUSCHEN", "EISENSTANGE",     "MESSGERAETSALZKOMBINATION",
    "CREDITS",        "WRITEFINAL",      "WRITEACTUALSAVEGAME",
    "FINALE"};

// Compared as text with a1, in this order.
inline constexpr std::array<std::string_view, 16> RiddleNumbers = {
    "1", "2", "3", "4", "5", "6", "7", "8", "11", "21", "24", "33", "35", "31", "37", "39"};

} // namespace QActionScripts
