/*
 * Factory helpers that the screens use to build labels, buttons, edits and containers from
 * registry pictures, each attached to a parent when one is given. Also deletes whole control trees
 * at once. Picture sizes read as 0 when the registry has no picture.
 */
#include "client/ui/ScreenParts.h"

#include <utility>
#include <vector>

#include "client/ui/Tarn_Label.h"
#include "client/ui/UiPictures.h"
#include "library/TSpriteBitmap.h"

namespace screens {

Tarn_Label* Picture(assets::PictureAddress at, double x, double y, Tarn_Control* parent) {
    auto* label = new Tarn_Label(ui::RegistryPicture(at), x, y);
    if (parent) label->SetParent(parent);
    return label;
}

int PictureWidth(assets::PictureAddress at) {
    TSpriteBitmap* b = ui::RegistryPicture(at);
    return b ? b->Width : 0;
}

int PictureHeight(assets::PictureAddress at) {
    TSpriteBitmap* b = ui::RegistryPicture(at);
    return b ? b->Height : 0;
}

Tarn_Button* StripButton(assets::PictureAddress at, int top, int bottom, double x, double y, Tarn_Control* parent,
                         TButtonEvent onClick) {
    // The width is split in half: a 182-wide sheet gives the normal look from columns 0 to 91 and
    // the hover look from 91 to 182. An odd width drops its last column.
    const int half = PictureWidth(at) / 2;
    Tarn_Button* button =
        MakeCutButton(at, {0, top, half, bottom}, {half, top, 2 * half, bottom}, x, y, std::move(onClick));
    if (parent) button->SetParent(parent);
    return button;
}

Tarn_Edit* Edit(double x, double y, int width, uint8_t filter, Tarn_Control* parent) {
    auto* edit = new Tarn_Edit(x, y, width, 20);
    edit->Filter = filter;
    if (parent) edit->SetParent(parent);
    return edit;
}

Tarn_BlankLabel* Container() {
    auto* c = new Tarn_BlankLabel();
    c->Visible = 0;
    return c;
}

void SetVisible(Tarn_Control* control, bool visible) {
    if (!control) return;
    if (visible)
        control->Show();
    else
        control->Hide();
}

// Controls are collected first and deleted afterwards, because deleting while walking ControlList
// would shift its indices.
void DestroyControls(std::initializer_list<Tarn_Control*> roots) {
    std::vector<Tarn_Control*> doomed;
    for (int i = 0; i < ControlList.Count(); ++i) {
        Tarn_Control* c = ControlList.Items(i);
        for (const Tarn_Control* root : roots)
            if (root && (c == root || c->IsDescendantOf(root))) {
                doomed.push_back(c);
                break;
            }
    }
    for (Tarn_Control* c : doomed)
        if (ControlList.IndexOf(c) >= 0) delete c;
}

}  // namespace screens
