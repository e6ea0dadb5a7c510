/*
 * Opens the two picture files and builds the registry's lists from their pictures. IndexFiles
 * opens both files before Adopt takes them. If either cannot be opened, the registry keeps its
 * earlier files and lists. BuildLists puts every picture of the second file ahead of the first
 * file's in All. It then files each picture into its group list in that order, so Find meets the
 * second file's picture first. Generation rises with every rebuild.
 */
#include "client/graphics/SpriteRegistry.h"

#include <stdexcept>

#include "client/runtime/Log.h"

namespace {

std::unique_ptr<GfxFile> Index(const std::string& path) {
    auto file = std::make_unique<GfxFile>();
    if (!file->Open(path)) throw std::runtime_error("cannot open " + path);
    // A file with an index problem is logged but still used.
    if (!file->IndexProblem.empty()) Log("%s: %s", path.c_str(), file->IndexProblem.c_str());
    return file;
}

}  // namespace

void SpriteRegistry::IndexFiles(const std::string& gfxPath, const std::string& gfx2Path) {
    auto gfx = Index(gfxPath);
    auto gfx2 = Index(gfx2Path);
    Adopt(std::move(gfx), std::move(gfx2));
}

void SpriteRegistry::Adopt(std::unique_ptr<GfxFile> gfx, std::unique_ptr<GfxFile> gfx2) {
    Gfx = std::move(gfx);
    Gfx2 = std::move(gfx2);
    BuildLists();
}

void SpriteRegistry::BuildLists() {
    // Emptying every list before refilling keeps a rebuild from duplicating entries.
    ++Generation;
    All.Clear(kRemoveKeep);
    for (auto& g : Groups) g.Clear(kRemoveKeep);
    // A file left null through Adopt is skipped.
    for (GfxFile* file : {Gfx2.get(), Gfx.get()}) {
        if (!file) continue;
        for (auto* n = file->Pictures.FirstNode(); n; n = n->Next) All.Append(n->Item);
    }
    for (auto* n = All.FirstNode(); n; n = n->Next) {
        const int g = n->Item->Group;
        // Pictures of groups outside 1..26 stay in the registry but belong to no group list.
        if (g >= 1 && g <= kGroupCount) Groups[g - 1].Append(n->Item);
    }
}

TSpriteBitmap* SpriteRegistry::Find(int group, int index) {
    if (group < 1 || group > kGroupCount) return nullptr;
    // The index is compared after truncation to 16 bits, so index 65537 matches a picture with
    // index 1.
    for (auto* n = Groups[group - 1].FirstNode(); n; n = n->Next)
        if (n->Item->Index == static_cast<uint16_t>(index)) return n->Item;
    return nullptr;
}

TSpriteBitmap* SpriteRegistry::FindByName(LinkedList<TSpriteBitmap>& list, const std::string& name) {
    for (auto* n = list.FirstNode(); n; n = n->Next)
        if (n->Item->Name == name) return n->Item;
    return nullptr;
}

LinkedList<TSpriteBitmap>* SpriteRegistry::GroupList(LinkedList<TSpriteBitmap>& list, int group) {
    // The caller owns the new list but not the pictures, which stay in the registry's lists.
    auto* result = new LinkedList<TSpriteBitmap>();
    for (auto* n = list.FirstNode(); n; n = n->Next)
        if (n->Item->Group == static_cast<uint16_t>(group)) result->Append(n->Item);
    return result;
}

int SpriteRegistry::SweepUnused(uint32_t now) {
    int unloaded = 0;
    // The sweep walks All, so pictures outside groups 1 to 26 are unloaded too.
    for (auto* n = All.FirstNode(); n; n = n->Next) unloaded += n->Item->UnloadIfUnused(now);
    return unloaded;
}
