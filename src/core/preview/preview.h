#pragma once
// The HUD preview: the selected HUD item drawn from the current pattern
// slots over a stored 800x600 game screenshot, among the other elements of
// the HUD (health, armour, timer, money, ammunition, crosshair), as the game
// would show it. Which screenshot and what else is drawn depend on the
// selected group and item. Every composition starts from a cleared
// background and draws everything again; nothing is cached between repaints.
//
// Text (the death notice's player names) needs a QGuiApplication for its
// fonts; without one the composition leaves the text out.
//
// Every item shows when chosen: an item that no scene draws (a bucket
// number, the hostage signs, the voice icon, ...) is drawn by itself over
// the scene at its preview place, or where the game shows it when the
// catalogue gives it none.

#include "hud/catalogue.h"
#include "imaging/pixel_transforms.h"
#include "imaging/compositing.h"
#include "imaging/surface.h"

#include <QString>
#include <array>
#include <optional>

namespace plexory {

// How "Additive" items are drawn.
enum class PreviewLook {
    // As the game adds them to the screen: per channel,
    // min(255, background + frame x HUD colour / 255) (rounded), so they only
    // ever brighten what lies under them.
    Game,
    // Tinted and laid over the background at 120/255; black leaves it
    // unchanged.
    Classic,
};

// The game's HUD colour, amber.
constexpr ColourValue kGameHudColour = rgbValue(255, 160, 0);

// "game" or "classic" (letter case ignored); nothing for any other text.
std::optional<PreviewLook> parsePreviewLook(const QString &text);
QString previewLookName(PreviewLook look);

class PreviewComposer {
public:
    static constexpr int kWidth = 800, kHeight = 600;
    // Indexes into surfaces.
    static constexpr int kCanvas = 0, kHudBackground = 1, kIconsBackground = 2, kScopeBackground = 3;
    // Group list indexes with a background of their own.
    static constexpr int kScopeGroup = 9, kIconsGroup = 10;

    // The three backgrounds hold their built-in screenshots
    // (":/backgrounds/hud.png", "icons.png", "scope.png"; a plain dark picture
    // of 800x600 stands in for a missing one); the canvas is 640x480.
    PreviewComposer();

    // surfaces[0] the preview canvas (receives the composition, scaled);
    // surfaces[1] the HUD background (groups 0 to 8), surfaces[2] the icons
    // background (group 10), surfaces[3] the scope background (group 9).
    // Replacing a background's stored picture (setPicture) changes what the
    // next composition is drawn on.
    std::array<Surface, 4> surfaces;
    // Scratch pictures, resized per item.
    Surface Buffer1, Buffer2;

    // Composes the preview for the selection (group list index, item list
    // text) on the group's background and copies it, scaled, into the canvas
    // surfaces[0]. The scope preview takes its picture from `frameView`, the
    // selected item's frame at its own size.
    //
    // Returns false when the group lies outside 0 to 10 (nothing is drawn) or
    // the group holds no item of that name: then the group's background is
    // composed without a selected item (the standing elements, or the
    // icons) and copied into the canvas.
    bool repaintPreview(const HudModel &hud, int group, const QString &item, const Surface &frameView);
    // As above, with the frame view drawn here from the catalogue.
    bool repaintPreview(const HudModel &hud, int group, const QString &item);

    // The composition alone, without the copy into the canvas; same results.
    bool compose(const HudModel &hud, int group, const QString &item, const Surface &frameView);
    bool compose(const HudModel &hud, int group, const QString &item);
    // The background the last composition was drawn on (the HUD background
    // before the first).
    const Surface &composed() const { return surfaces[static_cast<size_t>(m_source)]; }

    // How additive items are drawn (Game unless set) and the HUD colour
    // the Game look multiplies them by (kGameHudColour unless set).
    void setLook(PreviewLook look) { m_look = look; }
    PreviewLook look() const { return m_look; }
    void setHudColour(ColourValue colour);
    ColourValue hudColour() const { return m_hudColour; }

    // Resizes the canvas (640x480, or 800x600 in the large layout); its
    // content shows after the next repaintPreview.
    void setCanvasSize(int width, int height) { surfaces[kCanvas].setSize(width, height); }

    // Draws one item onto the HUD background: catalogue entry `index`, or
    // the entry (group, name) when index is -1, at (x, y), where -1 stands
    // for the item's preview place. Nothing is drawn when the item is not in
    // the catalogue or still has no place. "Additive" items are drawn as the
    // look says; others are copied leaving out their transparent colour.
    void draw_hud_item(const HudModel &hud, int group, const QString &name, int x, int y, int index);
    // Draws entry (group, name) scaled to 32x32 onto the icons background at
    // (x, y), leaving out its transparent colour. Unknown items draw nothing.
    void draw_icon_item(const HudModel &hud, int group, const QString &name, int x, int y);
    // Draws the top-left 256x256 of `frameView` onto the scope background at
    // (x, y), leaving out the transparent colour of entry `index`; nothing
    // for an index outside the catalogue.
    void draw_scope_item(const HudModel &hud, const Surface &frameView, int index, int x, int y);

    // The text of the death notice: `text` with the top-left of its line at
    // (x, y) on `target`, in `colour`, Verdana 9 bold (the nearest sans-serif
    // bold where Verdana is missing), transparent behind the letters. Does
    // nothing without a QGuiApplication.
    static void printText(Surface &target, int x, int y, const QString &text, ColourValue colour);

private:
    void composeScope(const HudModel &hud, int sel, int position, const Surface &frameView);
    void composeIcons(const HudModel &hud);
    void composeHud(const HudModel &hud, int group, const QString &item, int sel, int position);
    void drawWeaponBar(const HudModel &hud, const QString &item, int sel, int position);
    void drawDeathNotice(const HudModel &hud, const QString &item, int sel, int position);
    void drawAlone(const HudModel &hud, int sel, Surface &target);
    // Lays Buffer1, holding entry's frame, onto `target` at (x, y).
    void drawFrame(const HudItem &entry, Surface &target, int x, int y);
    void addFrame(Surface &target, int x, int y);

    PixelTransforms m_transforms;
    Compositor m_compositor;
    Surface m_frameView;
    int m_source = kHudBackground;
    PreviewLook m_look = PreviewLook::Game;
    ColourValue m_hudColour = kGameHudColour;
    // frame value x HUD colour / 255, rounded, per channel (red, green,
    // blue) and frame value.
    std::array<std::array<quint8, 256>, 3> m_tinted{};
    // The item the composition under way is for, and whether a scene drew it.
    int m_selected = -1;
    bool m_selectedDrawn = false;
};

// The whole of `source` stretched into the whole of `canvas`, nearest
// neighbour; a plain copy when the sizes agree.
void paint_preview_canvas(const Surface &source, Surface &canvas);

} // namespace plexory
