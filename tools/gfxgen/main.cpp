// gfxgen: makes the game's resource files, sounds and tunes procedurally.
//   gfxgen --out DIR     writes DIR/gfx.dat, DIR/gfx2.dat, DIR/sfx/*.wav and DIR/mfx/*.mid
//   gfxgen --sheet DIR   writes PNG contact sheets of every picture group into DIR
// Both may be given together. The output is the same bytes on every run.

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "Generator.h"
#include "Sound.h"

int main(int argc, char** argv) {
    std::string outDir, sheetDir;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "--out" || arg == "--sheet") && i + 1 < argc)
            (arg == "--out" ? outDir : sheetDir) = argv[++i];
        else {
            std::fprintf(stderr, "usage: gfxgen [--out DIR] [--sheet DIR]\n");
            return 2;
        }
    }
    if (outDir.empty() && sheetDir.empty()) {
        std::fprintf(stderr, "usage: gfxgen [--out DIR] [--sheet DIR]\n");
        return 2;
    }
    try {
        auto start = std::chrono::steady_clock::now();
        gfxgen::FontRenderer fonts;
        gfxgen::PictureSet set = gfxgen::GeneratePictures(fonts);
        if (!outDir.empty()) {
            gfxgen::SavePictures(set, outDir);
            gfxgen::WriteSounds(outDir);
        }
        if (!sheetDir.empty()) gfxgen::WriteContactSheets(set, sheetDir);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("gfxgen: %zu pictures in gfx.dat, %zu in gfx2.dat, %.1f s\n", set.Gfx.Count(), set.Gfx2.Count(), seconds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gfxgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
