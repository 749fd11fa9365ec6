// One-line messages for the person running the game. Kept separate from the modules that
// report, so tests can swap the writer and check which problems were reported.
#include "plat/log.h"

#include <cstdio>

namespace plat {

namespace {
std::function<void(const std::string&)>& Sink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}
std::function<void(const std::string&)>& UnreadableHandler() {
    static std::function<void(const std::string&)> handler;
    return handler;
}
} // namespace

void Warning(std::string_view text) {
    std::string line = "zorvandel: ";
    line += text;
    if (Sink()) {
        Sink()(line);
        return;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void SetWarningSink(std::function<void(const std::string&)> sink) {
    Sink() = std::move(sink);
}

void ReportUnreadableFile(const std::string& path) {
    if (UnreadableHandler()) UnreadableHandler()(path);
}

void SetUnreadableFileHandler(std::function<void(const std::string& path)> handler) {
    UnreadableHandler() = std::move(handler);
}

} // namespace plat
