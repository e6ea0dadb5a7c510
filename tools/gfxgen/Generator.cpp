/*
 * Builds every picture into the two resource writers, saves them as data files and draws PNG
 * contact sheets for looking at them. GeneratePictures runs the interface builders against Gfx2
 * and the world builders against Gfx, each through its own ArtContext. WriteContactSheets merges
 * both writers' entries by group and sorts each group by index. WriteGroupSheets then shelf-packs
 * each group onto pages, and the figure sheet comes last.
 */
#include "Generator.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "Art.h"
#include "Png.h"

namespace gfxgen {

PictureSet GeneratePictures(FontRenderer& fonts) {
    PictureSet set;
    ArtContext ui{fonts, set.Gfx2};
    BuildGlyphs(ui);
    BuildLoginArt(ui);
    BuildInterfaceArt(ui);
    BuildPanelArt(ui);
    BuildWorldPieces(ui);
    ArtContext world{fonts, set.Gfx};
    BuildGround(world);
    BuildScenery(world);
    BuildWallParts(world);
    BuildCharacters(world);
    BuildNpcSets(world);
    BuildItems(world);
    BuildSpellEffects(world);
    return set;
}

void SavePictures(const PictureSet& set, const std::string& dir) {
    namespace fs = std::filesystem;
    fs::create_directories(dir);
    // Each file is written beside its target and renamed over it, so an existing file is replaced
    // only once the new one is complete.
    for (auto [writer, name] : {std::pair{&set.Gfx, "gfx.dat"}, {&set.Gfx2, "gfx2.dat"}}) {
        fs::path target = fs::path(dir) / name, temp = target;
        temp += ".tmp";
        writer->Save(temp.string());
        fs::rename(temp, target);
    }
}

namespace {

void WriteGroupSheets(const std::vector<const ResourceEntry*>& entries, const std::string& base) {
    constexpr int kSheetWidth = 1400, kMaxSheetHeight = 4000, kGap = 4;
    size_t next = 0;
    int page = 1;
    while (next < entries.size()) {
        // Shelf packing in index order; a page ends when the next shelf would not fit.
        struct Placed {
            const ResourceEntry* E;
            int X, Y;
        };
        std::vector<Placed> placed;
        int x = kGap, y = kGap, shelf = 0;
        for (; next < entries.size(); ++next) {
            const ResourceEntry* e = entries[next];
            // A picture wider than the page is packed as the full usable width and drawn clipped
            // at the page edge.
            int w = std::min<int>(e->Width, kSheetWidth - 2 * kGap);
            if (x + w + kGap > kSheetWidth) {
                x = kGap;
                y += shelf + kGap;
                shelf = 0;
            }
            // A page ends only if it already holds something, so a picture taller than the page
            // still gets a page of its own and the loop always advances.
            if (y + e->Height + kGap > kMaxSheetHeight && !placed.empty()) break;
            placed.push_back({e, x, y});
            x += w + kGap;
            shelf = std::max<int>(shelf, e->Height);
        }
        Image sheet(kSheetWidth, y + shelf + kGap, Rgb(40, 40, 48), kKeyMagenta);
        for (const Placed& p : placed) {
            Image img = Decode(*p.E);
            // Key pixels show as a checker so the shapes' outlines are visible.
            for (int yy = 0; yy < img.Height; ++yy)
                for (int xx = 0; xx < img.Width && p.X + xx < kSheetWidth; ++xx) {
                    Colour c = img.Get(xx, yy);
                    if (c == img.Key) c = ((xx / 4 + yy / 4) & 1) ? Rgb(96, 96, 104) : Rgb(120, 120, 128);
                    sheet.Set(p.X + xx, p.Y + yy, c);
                }
        }
        // A group that fits one page is named base.png; otherwise every page is numbered, e.g.
        // group03-1.png and group03-2.png.
        std::string name = base + (page > 1 || next < entries.size() ? "-" + std::to_string(page) : "") + ".png";
        WritePng(name, sheet);
        ++page;
    }
}

}  // namespace

void WriteContactSheets(const PictureSet& set, const std::string& dir) {
    std::filesystem::create_directories(dir);
    std::map<int, std::vector<const ResourceEntry*>> groups;
    // Gfx2 is read first, so after the stable sort its entry comes before Gfx's when both share a
    // group and an index.
    for (const ResourceWriter* w : {&set.Gfx2, &set.Gfx})
        for (const ResourceEntry& e : w->Items()) groups[e.Group].push_back(&e);
    for (auto& [group, entries] : groups) {
        std::stable_sort(entries.begin(), entries.end(), [](const ResourceEntry* a, const ResourceEntry* b) { return a->Index < b->Index; });
        char base[32];
        std::snprintf(base, sizeof base, "group%02d", group);
        WriteGroupSheets(entries, (std::filesystem::path(dir) / base).string());
    }
    WriteFigureSheet(set, dir);
}

}  // namespace gfxgen
