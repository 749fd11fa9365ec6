// qprc: compiles a project file into the built-in project table's C++ source.
// Usage: qprc [--fixture] input.qpr output.cpp. Errors go to stderr one per line, in the
// "file:line:" form editors jump to; the output is rewritten only when its text changes.
#include "tools/qprlib/Output.h"
#include "tools/qprlib/Qpr.h"

#include "plat/files.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    qpr::QprMode mode = qpr::QprMode::Strict;
    int first = 1;
    if (argc > 1 && std::string(argv[1]) == "--fixture") {
        mode = qpr::QprMode::Fixture;
        first = 2;
    }
    if (argc - first != 2) {
        std::fprintf(stderr, "usage: qprc [--fixture] input.qpr output.cpp\n");
        return 2;
    }
    const std::string input = argv[first], output = argv[first + 1];

    std::string error;
    std::optional<std::string> text = plat::ReadFileBytes(input, &error);
    if (!text) {
        std::fprintf(stderr, "%s: cannot read: %s\n", input.c_str(), error.c_str());
        return 1;
    }
    qpr::QprResult result = qpr::CompileQpr(*text, input, mode);
    for (const std::string& e : result.Errors)
        std::fprintf(stderr, "%s\n", e.c_str());
    if (!result.Table) {
        std::fprintf(stderr, "qprc: %zu error(s); %s not written\n", result.Errors.size(), output.c_str());
        return 1;
    }
    const std::string source = qpr::EmitCpp(*result.Table, std::filesystem::path(input).filename().string());
    if (tools::WriteIfChanged(output, source, &error) == tools::WriteResult::Failed) {
        std::fprintf(stderr, "%s: cannot write: %s\n", output.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
