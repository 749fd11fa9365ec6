/*
 * Looks up, fills and copies string grids and converts the text that goes into them. A file is
 * read as lines, each line is split at semicolons, and each field has its line-break marks turned
 * back before it becomes a cell. The functions work on the grids and texts passed in, and a failed
 * search or conversion yields a default value.
 */
#include "engine/storage.h"

#include "plat/clock.h"
#include "plat/number.h"
#include "plat/strings.h"
#include "plat/textfile.h"

#include <cmath>

TStorageForm StorageForm;

namespace {

const std::string LineBreakMark = "\xC2\xA7\xC2\xA7";   // "§§"

} // namespace

// The first matching row wins. Without a match the result is empty and row keeps its old value, so
// a caller must preset row to tell this from an empty cell.
std::string TStorageForm::GetSGWert(const TStringGrid& grid, int searchCol, std::string_view key, int valueCol,
                                    int& row) {
    for (int r = 0; r < grid.RowCount(); ++r)
        if (grid.Cell(searchCol, r) == key) {
            row = r;
            return grid.Cell(valueCol, r);
        }
    return {};
}

void TStorageForm::SetSGWert(TStringGrid& grid, int searchCol, std::string_view key, int valueCol,
                             std::string value) {
    // Changes the first match alone; an unknown key adds no row.
    for (int r = 0; r < grid.RowCount(); ++r)
        if (grid.Cell(searchCol, r) == key) {
            grid.SetCell(valueCol, r, std::move(value));
            return;
        }
}

void TStorageForm::ClearStringGrid(TStringGrid& grid) {
    grid.Clear();
    grid.SetRowCount(0);
    grid.SetColCount(0);
}

void TStorageForm::LinesIntoStringGrid(const std::vector<std::string>& lines, TStringGrid& grid, int colCount) {
    grid.Clear();
    grid.SetRowCount(0);
    grid.SetColCount(colCount);
    // At least one row remains even without lines, and the loop below then fills nothing.
    grid.SetRowCount(std::max<int>(1, static_cast<int>(lines.size())));
    for (int r = 0; r < static_cast<int>(lines.size()); ++r)
        for (int c = 0; c < colCount; ++c) grid.SetCell(c, r, AdjustCRLF_ForReading(GetTabWert(lines[r], c)));
}

bool TStorageForm::LiesDateiIntoStringGrid(const std::string& fileName, TStringGrid& grid, int colCount,
                                           std::string* error) {
    auto lines = plat::ReadLines(fileName, error);
    // A failed read still resets the grid, to colCount columns and one row; the return value tells
    // the difference.
    LinesIntoStringGrid(lines ? *lines : std::vector<std::string>{}, grid, colCount);
    return lines.has_value();
}

// The index counts from 0: 1 in "a;b;c" gives "b". Past the end the last field is returned, so
// index 5 in "a;b" also gives "b".
std::string TStorageForm::GetTabWert(std::string_view line, int index) {
    for (int i = 0; i < index; ++i) {
        size_t semi = line.find(';');
        if (semi == std::string_view::npos) break;
        line.remove_prefix(semi + 1);
    }
    return std::string(line.substr(0, line.find(';')));
}

std::string TStorageForm::AdjustCRLF_ForReading(std::string_view text) {
    return plat::ReplaceAll(text, LineBreakMark, "\r\n");
}

std::string TStorageForm::AdjustCRLF_ForWriting(std::string_view text) {
    return plat::ReplaceAll(text, "\r\n", LineBreakMark);
}

void TStorageForm::DuplicateSG(const TStringGrid& source, TStringGrid& destination) {
    // Source and destination must be different grids, as this would empty the source before it is
    // copied.
    ClearStringGrid(destination);
    destination.SetColCount(source.ColCount());
    destination.SetRowCount(source.RowCount());
    for (int r = 0; r < source.RowCount(); ++r)
        for (int c = 0; c < source.ColCount(); ++c) destination.SetCell(c, r, source.Cell(c, r));
}

std::string TStorageForm::MakeFixed(std::string_view text, int width) {
    std::string out(text);
    // Pads on the left, "7" to width 3 as "007"; longer text is not cut.
    if (static_cast<int>(out.size()) < width) out.insert(0, static_cast<size_t>(width) - out.size(), '0');
    return out;
}

namespace {

// "24.12.2005" (the German short date); day 0 when it does not convert.
double ParseShortDate(std::string_view text) {
    auto parts = plat::Split(text, '.');
    if (parts.size() != 3) return 0;
    auto d = plat::ParseInt(parts[0]), m = plat::ParseInt(parts[1]), y = plat::ParseInt(parts[2]);
    if (!d || !m || !y || *m < 1 || *m > 12 || *d < 1 || *d > 31 || *y < 1 || *y > 9999) return 0;
    return plat::EncodeDateTime(*y, *m, *d);
}

// "09:05:00" or "09:05"; 0 when it does not convert.
double ParseTime(std::string_view text) {
    auto parts = plat::Split(text, ':');
    if (parts.size() < 2 || parts.size() > 3) return 0;
    auto h = plat::ParseInt(parts[0]), mi = plat::ParseInt(parts[1]);
    auto s = parts.size() == 3 ? plat::ParseInt(parts[2]) : std::optional<int>(0);
    if (!h || !mi || !s || *h < 0 || *h > 23 || *mi < 0 || *mi > 59 || *s < 0 || *s > 59) return 0;
    // A fraction of a day, below 1, that can be added to a whole date.
    return (*h * 3600 + *mi * 60 + *s) / 86400.0;
}

std::string TwoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

} // namespace

std::string TStorageForm::GetSortableDateStr(std::string_view dateText, std::string_view timeText) {
    // The date is what precedes the first blank of dateText, the time what follows the first blank
    // of timeText, so one full stamp can serve as both: "24.12.2005 09:05:30" gives
    // "200512240905". A timeText without a blank counts as midnight.
    const std::string_view datePart = dateText.substr(0, dateText.find(' '));
    const size_t blank = timeText.find(' ');
    const std::string_view timePart = blank == std::string_view::npos ? std::string_view{} : timeText.substr(blank + 1);
    const double date = std::trunc(ParseShortDate(datePart));
    const double time = ParseTime(timePart);
    const auto p = plat::DecodeDateTime(date + time);
    return std::to_string(p.Year) + TwoDigits(p.Month) + TwoDigits(p.Day) + TwoDigits(p.Hour) + TwoDigits(p.Minute);
}

int TStorageForm::GetIndexFromListe(std::string_view text, const std::vector<std::string>& list) {
    // No match gives 0, the same as a match on the first entry; among duplicates the last one
    // wins.
    int found = 0;
    for (int i = 0; i < static_cast<int>(list.size()); ++i)
        if (list[i] == text) found = i;
    return found;
}
