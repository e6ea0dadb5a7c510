// gfx-list and gfx-extract: look into a graphics resource file through the reader the client uses.

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "ToolCommand.h"
#include "library/GfxFile.h"
#include "library/TFastBitmap.h"

namespace {

// Base 10. Empty text or trailing characters fail, so "12x" is rejected.
bool ParseNumber(const std::string& text, long& value) {
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == 0;
}

int List(const std::vector<std::string>& args) {
    GfxFile file;
    if (!file.Open(args[0])) return ToolError("gfx-list", args[0] + ": cannot open");
    // group, index, width, height, key colour (red in the low byte), compressed, stored size, name
    for (auto* n = file.Pictures.FirstNode(); n; n = n->Next) {
        const TSpriteBitmap* b = n->Item;
        std::printf("%u\t%u\t%d\t%d\t%06" PRIX32 "\t%u\t%" PRIu32 "\t%s\n", b->Group, b->Index,
                    b->Width, b->Height, b->KeyColour, b->Compressed ? 1u : 0u, b->StoredSize,
                    b->Name.c_str());
    }
    // The rows already printed stay on stdout, but an index shorter than the header's count still
    // makes the exit status 1.
    if (static_cast<uint32_t>(file.Pictures.Count()) < file.AnnouncedCount)
        return ToolError("gfx-list", args[0] + ": index cut short after " +
                                         std::to_string(file.Pictures.Count()) + " of " +
                                         std::to_string(file.AnnouncedCount) + " entries");
    return 0;
}

int Extract(const std::vector<std::string>& args) {
    long group, index;
    if (!ParseNumber(args[1], group) || !ParseNumber(args[2], index))
        return ToolError("gfx-extract", "GROUP and INDEX must be numbers");
    GfxFile file;
    if (!file.Open(args[0])) return ToolError("gfx-extract", args[0] + ": cannot open");
    TSpriteBitmap* picture = nullptr;
    // The first picture matching both group and index wins, and the loop stops there.
    for (auto* n = file.Pictures.FirstNode(); n && !picture; n = n->Next)
        if (n->Item->Group == group && n->Item->Index == index) picture = n->Item;
    const std::string address = "(" + args[1] + ", " + args[2] + ")";
    if (!picture) return ToolError("gfx-extract", args[0] + ": no picture " + address);
    // Pixels is read only between Lock and Unlock. It is copied into bmp before Unlock, so the
    // save that follows does not need the picture locked.
    picture->Lock();
    if (!picture->Pixels)
        return ToolError("gfx-extract", args[0] + ": picture " + address + " is damaged");
    TFastBitmap bmp;
    bmp.SetSize(picture->Width, picture->Height);
    bmp.SetPixelsFrom(picture->Pixels);
    picture->Unlock();
    if (!bmp.SaveToFile(args[3])) return ToolError("gfx-extract", args[3] + ": cannot write");
    return 0;
}

const ToolCommand kCommands[] = {
    {"gfx-list", "FILE", "list the pictures of gfx.dat or gfx2.dat, one per line", 1, List},
    {"gfx-extract", "FILE GROUP INDEX OUT.bmp", "write one picture as a 24-bit BMP", 4, Extract},
};

}  // namespace

std::span<const ToolCommand> GfxCommands() { return kCommands; }
