#pragma once
// The picture registry: every picture of "gfx2.dat" in file order, then every picture of "gfx.dat",
// and one list per group 1 to 26 in that same order, so a picture of "gfx2.dat" hides one of
// "gfx.dat" at the same address.

#include <memory>
#include <string>

#include "library/GfxFile.h"
#include "library/LinkedList.h"
#include "library/TSpriteBitmap.h"

class SpriteRegistry {
public:
    static constexpr int kGroupCount = 26;

    /// Indexes both files (gfx.dat, then gfx2.dat) and builds the lists. Throws std::runtime_error
    /// naming a file that cannot be opened.
    void IndexFiles(const std::string& gfxPath, const std::string& gfx2Path);
    /// The same from files already opened (tests).
    void Adopt(std::unique_ptr<GfxFile> gfx, std::unique_ptr<GfxFile> gfx2);

    /// The first picture of group `group` (1 to 26) with index `index`, or nullptr.
    TSpriteBitmap* Find(int group, int index);
    static TSpriteBitmap* FindByName(LinkedList<TSpriteBitmap>& list, const std::string& name);
    /// A new list (not owning) of the pictures of `group` in `list`, in order.
    static LinkedList<TSpriteBitmap>* GroupList(LinkedList<TSpriteBitmap>& list, int group);
    LinkedList<TSpriteBitmap>& Group(int group) { return Groups[group - 1]; }

    /// Unloads every registry picture unused for its unload delay (the main loop's 512-pass sweep).
    int SweepUnused(uint32_t now);

    LinkedList<TSpriteBitmap> All;
    /// Counts the times the lists were rebuilt, so tables of pointers into them know when to
    /// forget what they hold.
    uint32_t Generation = 0;

private:
    void BuildLists();

    std::unique_ptr<GfxFile> Gfx;
    std::unique_ptr<GfxFile> Gfx2;
    LinkedList<TSpriteBitmap> Groups[kGroupCount];
};
