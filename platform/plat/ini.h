// INI files with the semantics of the Windows profile functions, as config.ini and the
// project file need them:
// - section and key names match case-insensitively; the first section of a name and the
//   first key of a name in it count;
// - blanks around names and values are trimmed; one pair of surrounding quotes is removed;
// - a line starting with ";" is a comment; there are no inline comments;
// - a key present with an empty value reads as "", not as the default;
// - CR LF, LF and CR line ends are accepted;
// - a default is returned without its trailing blanks.
// Writes replace a value in place, append a missing key at the end of its section and a
// missing section at the end of the file, keep every other line as it was, and go through
// a temporary file and a rename. An appended section is set off by one blank line when the
// file does not already end in one: our own choice (the Windows functions write none), so the
// file stays readable for the person who edits it by hand; readers skip blank lines. A write
// keeps every line's own line end (CR LF, LF or CR) and a byte-order mark; a new line gets the
// file's first line end, a new file CR LF.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plat {

// One line of an INI file as the reader sees it (shared by IniFile and the table compiler).
struct IniLine {
    enum Kind { Other, Comment, Section, Entry };
    Kind LineKind = Other;
    std::string Name;    // Section: the section name, trimmed
    std::string Key;     // Entry: the key, trimmed (may be empty)
    std::string Value;   // Entry: the value, trimmed, one pair of surrounding quotes removed
};
// Implemented in iniline.cpp; IniFile reads through it too.
IniLine ParseIniLine(std::string_view line);

class IniFile {
public:
    IniFile() = default;
    // Reads the file; a missing or unreadable file gives an empty one (Loaded() tells).
    explicit IniFile(std::string path);

    bool Loaded() const { return loaded_; }
    // The file was read but is no text (binary garbage): it reads as empty, every key takes
    // its default, and a write replaces it. The caller tells the player.
    bool NotText() const { return notText_; }
    const std::string& Path() const { return path_; }

    // Parses text as the file's content (for tests and for in-memory project files).
    void SetText(std::string_view text);

    std::optional<std::string> Read(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
    bool SectionExists(std::string_view section) const;

    // Changes the value in memory and writes the file at once. False (with a message on
    // stderr naming the file) when the write failed; memory keeps the change.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);

    // The lines as they would be written (LF-free, without line ends).
    const std::vector<std::string>& Lines() const { return lines_; }
    std::string Text() const;   // lines joined with the file's line ends

private:
    struct SectionIndex {
        std::size_t Header = 0, End = 0;                     // header line, line after the section
        std::unordered_map<std::string, std::size_t> Keys;   // first line of each key, by upper-cased key
    };

    void Reindex();
    bool Save();

    std::string path_;
    bool loaded_ = false;
    bool unreadable_ = false;
    bool notText_ = false;   // the file exists but could not be read: never overwrite it
    std::vector<std::string> lines_;
    void InsertLine(std::size_t at, std::string line);

    std::vector<std::string> ends_; // each line's line end as read ("" after a last line without one)
    std::string lineEnd_ = "\r\n"; // for new lines
    bool byteOrderMark_ = false;
    std::unordered_map<std::string, SectionIndex> sections_;   // first section of each name, upper-cased
};

// One-shot forms of the profile functions: each opens the file anew. A write with an empty
// file name is refused (false, with a warning).
std::string ReadProfileString(const std::string& file, std::string_view section, std::string_view key,
                              std::string_view fallback);
bool WriteProfileString(const std::string& file, std::string_view section, std::string_view key,
                        std::string_view value);

} // namespace plat
