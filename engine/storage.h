// The table window: the project tables and the dialog table as string grids, the working
// copy of the game's data. Loaders fill them, the scene loader and the interpreter read
// them, script commands change single cells while the game runs.
#pragma once
#include "plat/grid.h"

#include <string>
#include <string_view>
#include <vector>

using TStringGrid = plat::Grid;

class TStorageForm {
public:
    TStringGrid SGQScene{18, 1};         // "QScene": row = scene number - 1
    TStringGrid SGQObject{19, 1};        // "QObject"
    TStringGrid SGQWaypoint{7, 1};       // "QWaypoint"
    TStringGrid SGQHotSpotList{3, 1};    // "QHotSpotList"
    TStringGrid SGQActionList{4, 1};     // "QActionList"
    TStringGrid SGQPersonList{7, 1};     // "QPersonList"
    TStringGrid SGQAnimation{10, 1};     // "QAnimation": row = animation number - 1
    TStringGrid SGQHotspot{11, 1};       // "QHotspot": row = hot-spot number - 1
    TStringGrid SGDialog{19, 1};         // "QDialog"

    std::string Caption = "Storage";
    bool Visible = false;

    // The first row (from 0) whose cell in searchCol equals key exactly: its cell in valueCol,
    // and row := that row. No match: "" and row unchanged.
    static std::string GetSGWert(const TStringGrid& grid, int searchCol, std::string_view key, int valueCol,
                                 int& row);
    // The first matching row's cell in valueCol := value; no match changes nothing.
    static void SetSGWert(TStringGrid& grid, int searchCol, std::string_view key, int valueCol, std::string value);
    // Every cell empty, then one row and one column.
    static void ClearStringGrid(TStringGrid& grid);
    // Replaces the grid's content with the table text file's rows, colCount fields each.
    // False when the file cannot be read; the grid is then left cleared.
    static bool LiesDateiIntoStringGrid(const std::string& fileName, TStringGrid& grid, int colCount,
                                        std::string* error = nullptr);
    // The same from lines already in memory.
    static void LinesIntoStringGrid(const std::vector<std::string>& lines, TStringGrid& grid, int colCount);

    // Field i (from 0) of a ";" line; past the last field, the last field again.
    static std::string GetTabWert(std::string_view line, int index);
    static std::string AdjustCRLF_ForReading(std::string_view text);   // "§§" -> CR LF
    static std::string AdjustCRLF_ForWriting(std::string_view text);   // CR LF -> "§§"
    static void DuplicateSG(const TStringGrid& source, TStringGrid& destination);
    static std::string MakeFixed(std::string_view text, int width);    // "0" in front up to width
    // Year, month, day, hour and minute of a "24.12.2005 ..." date text and a "... 09:05:00"
    // time text, as one text that sorts like the date-time: "200512240905".
    static std::string GetSortableDateStr(std::string_view dateText, std::string_view timeText);
    // The index of the last entry equal to text; 0 when none is.
    static int GetIndexFromListe(std::string_view text, const std::vector<std::string>& list);

    void Button1Click() { Visible = false; }   // "OK"
};

extern TStorageForm StorageForm;
