// The profile functions. The file is kept as its lines (each read through ParseIniLine, like
// the table compiler does), so a write changes one line and leaves comments, blank lines and
// unknown keys as they were; an index of the first section and key of each name keeps reads cheap.
#include "plat/ini.h"

#include "plat/files.h"
#include "plat/log.h"
#include "plat/strings.h"
#include "plat/textfile.h"

#include <utility>

namespace plat {

IniFile::IniFile(std::string path) : path_(std::move(path)) {
    std::string error;
    if (auto bytes = ReadFileBytes(path_, &error)) {
        notText_ = !LooksLikeText(*bytes);
        SetText(notText_ ? std::string_view() : std::string_view(*bytes));
        loaded_ = true;
    } else if (FileExists(path_) || FolderExists(path_)) {
        unreadable_ = true;
        Warning("cannot read " + path_ + ": " + error);
    }
}

void IniFile::SetText(std::string_view text) {
    lines_.clear();
    ends_.clear();
    lineEnd_ = "\r\n";
    byteOrderMark_ = text.starts_with("\xEF\xBB\xBF");
    if (byteOrderMark_) text.remove_prefix(3);
    bool firstEnd = true;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::size_t length = text.substr(end, 2) == "\r\n" ? 2 : end < text.size() ? 1 : 0;
        lines_.emplace_back(text.substr(start, end - start));
        ends_.emplace_back(text.substr(end, length));
        if (length > 0 && std::exchange(firstEnd, false)) lineEnd_ = ends_.back();
        start = end + length;
    }
    Reindex();
}

void IniFile::InsertLine(std::size_t at, std::string line) {
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    ends_.insert(ends_.begin() + static_cast<std::ptrdiff_t>(at), lineEnd_);
    // A last line that had no line end gets one when a line follows it.
    for (std::size_t i = 0; i + 1 < ends_.size(); ++i)
        if (ends_[i].empty()) ends_[i] = lineEnd_;
}

void IniFile::Reindex() {
    sections_.clear();
    SectionIndex* current = nullptr;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        IniLine parsed = ParseIniLine(lines_[i]);
        if (parsed.LineKind == IniLine::Section) {
            if (current) current->End = i;
            auto [it, added] = sections_.try_emplace(UpperCase(parsed.Name));
            current = added ? &it->second : nullptr; // a repeated section is not seen
            if (current) current->Header = i;
        } else if (parsed.LineKind == IniLine::Entry && current) {
            current->Keys.try_emplace(UpperCase(parsed.Key), i);
        }
    }
    if (current) current->End = lines_.size();
}

std::optional<std::string> IniFile::Read(std::string_view section, std::string_view key) const {
    auto sec = sections_.find(UpperCase(section));
    if (sec == sections_.end()) return std::nullopt;
    auto line = sec->second.Keys.find(UpperCase(key));
    if (line == sec->second.Keys.end()) return std::nullopt;
    return ParseIniLine(lines_[line->second]).Value;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
    if (auto value = Read(section, key)) return *value;
    // The Windows functions hand back a default without its trailing blanks.
    while (!fallback.empty() && (fallback.back() == ' ' || fallback.back() == '\t'))
        fallback.remove_suffix(1);
    return std::string(fallback);
}

bool IniFile::SectionExists(std::string_view section) const {
    return sections_.contains(UpperCase(section));
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    std::string pair = std::string(key) + "=" + std::string(value);
    auto sec = sections_.find(UpperCase(section));
    if (sec == sections_.end()) {
        if (!lines_.empty() && !Trim(lines_.back()).empty()) InsertLine(lines_.size(), "");
        std::string header(1, '[');
        header.append(section).append(1, ']');
        InsertLine(lines_.size(), std::move(header));
        InsertLine(lines_.size(), std::move(pair));
    } else if (auto line = sec->second.Keys.find(UpperCase(key)); line != sec->second.Keys.end()) {
        std::string& text = lines_[line->second];
        text = ParseIniLine(text).Key + "=" + std::string(value);
    } else {
        // After the section's last non-blank line, so the blank line before the next section stays.
        std::size_t at = sec->second.End;
        while (at > sec->second.Header + 1 && Trim(lines_[at - 1]).empty())
            --at;
        InsertLine(at, std::move(pair));
    }
    Reindex();
    return Save();
}

std::string IniFile::Text() const {
    std::string text = byteOrderMark_ ? "\xEF\xBB\xBF" : "";
    for (std::size_t i = 0; i < lines_.size(); ++i)
        text += lines_[i] + ends_[i];
    return text;
}

bool IniFile::Save() {
    if (path_.empty()) return true;
    if (unreadable_) {
        Warning("not writing " + path_ + ": the file exists but could not be read");
        return false;
    }
    std::string error;
    if (WriteFileAtomic(path_, Text(), &error)) return true;
    Warning("cannot write " + path_ + ": " + error);
    return false;
}

std::string ReadProfileString(const std::string& file, std::string_view section, std::string_view key,
                              std::string_view fallback) {
    return IniFile(file).ReadString(section, key, fallback);
}

bool WriteProfileString(const std::string& file, std::string_view section, std::string_view key,
                        std::string_view value) {
    // An IniFile without a path lives in memory only; here nothing would be written at all.
    if (file.empty()) {
        Warning("cannot write the setting [" + std::string(section) + "] " + std::string(key) +
                ": no file name given");
        return false;
    }
    return IniFile(file).WriteString(section, key, value);
}

} // namespace plat
