// packer: stores the project tree's assets in Res/ under numbered names and writes the name
// table source. Usage: packer <project-tree-dir> <res-dir> <table.cpp>.
#include "tools/qprlib/Packer.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: packer <project-tree-dir> <res-dir> <table.cpp>\n");
        return 2;
    }
    packer::PackReport report = packer::Pack(argv[1], argv[2], argv[3]);
    for (const std::string& e : report.Errors)
        std::fprintf(stderr, "packer: %s\n", e.c_str());
    if (!report.Ok) return 1;
    std::printf("packer: %d assets, %d stored files written, %d removed, name table %s\n", report.Assets,
                report.FilesWritten, report.FilesRemoved, report.TableWritten ? "written" : "unchanged");
    return 0;
}
