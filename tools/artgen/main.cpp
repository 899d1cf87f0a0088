// idlemart-artgen OUTPUT_DIR [--sheet FILE] [--list FILE]: draws the game's pictures as PNG
// files below OUTPUT_DIR (the build's assets folder); --sheet also writes one picture of them
// all to look at, --list the resource names written, one a line.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/artgen/Catalog.h"
#include "tools/artgen/ContactSheet.h"
#include "tools/artgen/PngWriter.h"

// Exits with 2 for a bad command line and 1 when drawing or writing fails. The first failure stops
// the run, so pictures written before it stay on disk.
int main(int argc, char** argv) {
    std::string outDir, sheet, list;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last has no value, so it fails this test and, starting with a dash, also
        // fails the next one: "out --sheet" ends in the usage text and status 2.
        if ((arg == "--sheet" || arg == "--list") && i + 1 < argc) {
            (arg == "--sheet" ? sheet : list) = argv[++i];
        } else if (outDir.empty() && !arg.starts_with("-")) {
            outDir = arg;
        } else {
            std::fprintf(stderr, "usage: %s OUTPUT_DIR [--sheet FILE] [--list FILE]\n", argv[0]);
            return arg == "--help" ? 0 : 2;
        }
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR [--sheet FILE] [--list FILE]\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path dir = outDir;
        std::vector<artgen::Art> arts = artgen::Catalog();
        // Kept in the same order as arts, because the contact sheet is given both lists and has no
        // other link between a picture and its entry.
        std::vector<artgen::Canvas> drawn;
        drawn.reserve(arts.size());
        std::string error;
        for (const artgen::Art& art : arts) {
            artgen::Canvas canvas(art.width, art.height);
            art.draw(canvas);
            if (!artgen::WritePng(dir / (art.name + ".png"), canvas, &error)) {
                std::fprintf(stderr, "artgen: %s\n", error.c_str());
                return 1;
            }
            drawn.push_back(std::move(canvas));
        }
        if (!sheet.empty() && !artgen::WritePng(sheet, artgen::ContactSheet(arts, drawn), &error)) {
            std::fprintf(stderr, "artgen: %s\n", error.c_str());
            return 1;
        }
        if (!list.empty()) {
            std::ofstream out(list, std::ios::trunc);
            for (const artgen::Art& art : arts)
                out << art.name << '\n';
            // The flush pushes out buffered names before the check, so a full disk is noticed
            // here; a file that could not be opened also ends up in this branch.
            if (!out.flush()) {
                std::fprintf(stderr, "artgen: cannot write %s\n", list.c_str());
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
