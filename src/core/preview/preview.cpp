#include "preview/preview.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <iterator>

namespace plexory {

namespace {

constexpr int kNone = -1;

// Colours of the HUD preview.
constexpr ColourValue kAdditiveKey = rgbValue(50, 50, 0); // what tintForAdditivePreview makes of black
constexpr int kAdditiveOpacity = 120;
constexpr ColourValue kColonColour = rgbValue(144, 102, 33);
constexpr ColourValue kCrosshairColour = rgbValue(100, 255, 93);
constexpr ColourValue kTextColour = rgbValue(153, 204, 255);
constexpr ColourValue kKillerColour = rgbValue(255, 63, 63);
constexpr ColourValue kScopeLineColour = rgbValue(0, 0, 0);

// Group list indexes and item list positions the composition looks at.
constexpr int kWeaponsGroup = 0, kNumbersGroup = 1, kAmmoGroup = 2, kKilledGroup = 3, kDamageGroup = 4,
              kItemsGroup = 5, kZonesGroup = 6, kRadarGroup = 7, kMiscGroup = 8;
constexpr int kLastBulletPosition = 8;                                  // "12g" .. "5.7" in the ammo group
constexpr int kFirstArmourPosition = 2, kLastArmourPosition = 5;        // "Armour Empty" .. "Armour+Helmet Full"
constexpr int kFlashLightBeamPosition = 8;                              // in the items group
constexpr int kHeadshotPosition = 26;                                   // in the killed group
constexpr int kSniperScopePosition = 0;                                 // in the scope group

// The HUD elements that stand in every HUD preview, in drawing order.
struct Standing {
    int group;
    const char *name;
    int x, y; // -1: the item's preview place
};
constexpr Standing kStanding[] = {
    {kMiscGroup, "Cross", -1, -1},
    {kItemsGroup, "Armour Empty", -1, -1}, // left out while an armour item is selected
    {kMiscGroup, "Clock", -1, -1},
    {kMiscGroup, "Dollar", -1, -1},
    {kNumbersGroup, "Number 1", 35, 563}, // health 100
    {kNumbersGroup, "Number 0", 55, 563},
    {kNumbersGroup, "Number 0", 75, 563},
    {kNumbersGroup, "Number 7", 225, 563}, // armour 7
    {kNumbersGroup, "Number 3", 381, 563}, // timer 3:56
    {kNumbersGroup, "Number 5", 407, 563},
    {kNumbersGroup, "Number 6", 427, 563},
    {kNumbersGroup, "Number 2", 637, 563}, // 20 rounds in the weapon
    {kNumbersGroup, "Number 0", 657, 563},
    {kMiscGroup, "Divider", 686, 563},
    {kNumbersGroup, "Number 4", 718, 563}, // 40 spare rounds
    {kNumbersGroup, "Number 0", 738, 563},
    {kNumbersGroup, "Number 9", 705, 525}, // money 9800
    {kNumbersGroup, "Number 8", 725, 525},
    {kNumbersGroup, "Number 0", 745, 525},
    {kNumbersGroup, "Number 0", 765, 525},
    {kAmmoGroup, "9mm", -1, -1}, // left out while a bullet type is selected
};
constexpr int kArmourStanding = 1;
constexpr int kAmmoStanding = 20;

// The weapon bar's buckets for a range of weapon positions: the four empty
// buckets ("Slot 0", y 30) and the numbers "Slot 2" to "Slot 5" (y 10).
// Buckets after the selected one stand 175 pixels further right, making room
// for the 170-pixel-wide selected weapon.
struct BucketRow {
    int first, last; // weapon positions
    int empty[4];
    int numbers[4];
};
constexpr BucketRow kBucketRows[] = {
    {1, 2, {138, 163, 363, 388}, {163, 188, 363, 388}},   // knife
    {3, 14, {138, 338, 363, 388}, {163, 338, 363, 388}},  // pistols
    {15, 50, {313, 338, 363, 388}, {313, 338, 363, 388}}, // primary weapons
    {59, 60, {313, 338, 363, 388}, {313, 338, 363, 388}}, // shield
    {51, 52, {138, 163, 188, 213}, {163, 188, 213, 238}}, // C4
    {53, 58, {138, 163, 188, 388}, {163, 188, 213, 388}}, // grenades
};

// The icons preview, whatever icon is selected ("Voice Icon" is never drawn).
struct IconPlace {
    const char *name;
    int x, y;
};
constexpr IconPlace kIcons[] = {
    {"Player", 388, 116},     {"Player Blue", 378, 204}, {"Player Blue", 87, 497},  {"Player Blue", 87, 497},
    {"Player Red", 441, 307}, {"Player Red", 133, 208},  {"Player Red", 342, 169},  {"Player Red", 96, 96},
    {"Player Dead", 561, 210}, {"Player Dead", 108, 474}, {"Unknown", 704, 390},
};

// Where an item that no scene draws shows when chosen, for the items the
// catalogue gives no preview place: where the game shows them, or near.
struct AlonePlace {
    int group;
    const char *name;
    int x, y;
};
constexpr AlonePlace kAlonePlaces[] = {
    {kWeaponsGroup, "Selection", 138, 30}, // round the first weapon of the bar
    {kItemsGroup, "Hostage", 12, 303},     // under the zone signs
    {kItemsGroup, "Hostage 1 following", 12, 303},
    {kItemsGroup, "Hostage 2 following", 12, 303},
    {kItemsGroup, "Hostage 3 following", 12, 303},
    {kItemsGroup, "Hostage 4 following", 12, 303},
    {kMiscGroup, "Slot 0", 138, 30}, // the weapon bar's row of buckets
    {kMiscGroup, "Slot 2", 163, 10},
    {kMiscGroup, "Slot 3", 188, 10},
    {kMiscGroup, "Slot 4", 213, 10},
    {kMiscGroup, "Slot 5", 238, 10},
    {kMiscGroup, "Minus", 650, 497}, // the money's change, over the money
    {kMiscGroup, "Plus", 648, 497},
    {kMiscGroup, "Small Skull", 16, 140}, // under the radar
    {kMiscGroup, "Small C4", 16, 140},
    {kMiscGroup, "Small Vip", 16, 140},
    {PreviewComposer::kIconsGroup, "Voice Icon", 388, 84}, // over the head of the player who speaks
};

QImage background(const char *resource)
{
    QImage picture(QString::fromLatin1(resource));
    if (picture.size() != QSize(PreviewComposer::kWidth, PreviewComposer::kHeight)) {
        // A missing or damaged screenshot must not leave the preview without
        // a picture of its size.
        picture = QImage(PreviewComposer::kWidth, PreviewComposer::kHeight, QImage::Format_RGB32);
        picture.fill(toQRgb(rgbValue(48, 48, 48)));
    }
    return toSurfaceFormat(picture);
}

bool validItem(int index) { return index >= 0 && index < kItemCount; }

// The item's position in its group's item list, which lists the group's
// entries in catalogue order; -1 for no item.
int listPosition(const HudModel &hud, int index)
{
    if (!validItem(index))
        return kNone;
    const int group = hud.items[static_cast<size_t>(index)].group;
    int position = 0;
    for (int i = 0; i < index; ++i)
        position += hud.items[static_cast<size_t>(i)].group == group;
    return position;
}

bool haveGui() { return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr; }

} // namespace

PreviewComposer::PreviewComposer()
{
    static const char *const resources[] = {":/backgrounds/hud.png", ":/backgrounds/icons.png",
                                            ":/backgrounds/scope.png"};
    setHudColour(kGameHudColour);
    surfaces[kCanvas] = Surface(640, 480);
    for (int i = kHudBackground; i <= kScopeBackground; ++i)
        surfaces[static_cast<size_t>(i)] = Surface(background(resources[i - 1]));
    Surface &hud = surfaces[kHudBackground];
    hud.fillStyle = Surface::kFillSolid;
    hud.foreColor = kTextColour;
    for (int i = 0; i < 4; ++i)
        surfaces[static_cast<size_t>(i)].name = QStringLiteral("fondo");
    Buffer1.name = QStringLiteral("Buffer1");
    Buffer2.name = QStringLiteral("Buffer2");
}

bool PreviewComposer::repaintPreview(const HudModel &hud, int group, const QString &item,
                                        const Surface &frameView)
{
    const bool found = compose(hud, group, item, frameView);
    if (group >= 0 && group < kGroupCount)
        paint_preview_canvas(composed(), surfaces[kCanvas]);
    return found;
}

bool PreviewComposer::repaintPreview(const HudModel &hud, int group, const QString &item)
{
    const bool found = compose(hud, group, item);
    if (group >= 0 && group < kGroupCount)
        paint_preview_canvas(composed(), surfaces[kCanvas]);
    return found;
}

bool PreviewComposer::compose(const HudModel &hud, int group, const QString &item)
{
    // Only the scope preview shows the frame view.
    if (group == kScopeGroup)
        hud.draw_item(hud.find_item(group, item), m_frameView, -1, -1);
    return compose(hud, group, item, m_frameView);
}

bool PreviewComposer::compose(const HudModel &hud, int group, const QString &item, const Surface &frameView)
{
    if (group < 0 || group >= kGroupCount)
        return false;
    const int sel = hud.find_item(group, item);
    const int position = listPosition(hud, sel);
    m_selected = sel;
    m_selectedDrawn = false;
    if (group == kScopeGroup) {
        m_source = kScopeBackground;
        composeScope(hud, sel, position, frameView);
    } else if (group == kIconsGroup) {
        m_source = kIconsBackground;
        composeIcons(hud);
    } else {
        m_source = kHudBackground;
        composeHud(hud, group, item, sel, position);
    }
    if (validItem(sel) && !m_selectedDrawn)
        drawAlone(hud, sel, surfaces[static_cast<size_t>(m_source)]);
    m_selected = kNone;
    return validItem(sel);
}

void PreviewComposer::drawAlone(const HudModel &hud, int sel, Surface &target)
{
    const HudItem &entry = hud.items[static_cast<size_t>(sel)];
    // Where the game shows it; else its preview place; else centred.
    int x = entry.preview_x, y = entry.preview_y;
    if (x == kNone || y == kNone) {
        x = (kWidth - entry.width) / 2;
        y = (kHeight - entry.height) / 2;
    }
    for (const AlonePlace &p : kAlonePlaces) {
        if (p.group == entry.group && entry.name == QLatin1String(p.name)) {
            x = p.x;
            y = p.y;
            break;
        }
    }
    hud.draw_item(sel, Buffer1, entry.width, entry.height);
    drawFrame(entry, target, x, y);
}

void PreviewComposer::composeScope(const HudModel &hud, int sel, int position, const Surface &frameView)
{
    Surface &scope = surfaces[kScopeBackground];
    scope.Cls();
    draw_scope_item(hud, frameView, sel, 273, 171);
    if (position == kSniperScopePosition) {
        scope.Line(400, 0, 400, 172, kScopeLineColour);
        scope.Line(400, 427, 400, 600, kScopeLineColour);
        scope.Line(0, 300, 273, 300, kScopeLineColour);
        scope.Line(529, 300, 800, 300, kScopeLineColour);
    }
}

void PreviewComposer::composeIcons(const HudModel &hud)
{
    surfaces[kIconsBackground].Cls();
    for (const IconPlace &icon : kIcons)
        draw_icon_item(hud, kIconsGroup, QString::fromLatin1(icon.name), icon.x, icon.y);
}

void PreviewComposer::composeHud(const HudModel &hud, int group, const QString &item, int sel, int position)
{
    Surface &back = surfaces[kHudBackground];
    back.Cls();

    const bool armourSelected =
        validItem(sel) && group == kItemsGroup && position >= kFirstArmourPosition && position <= kLastArmourPosition;
    const bool bulletSelected = validItem(sel) && group == kAmmoGroup && position <= kLastBulletPosition;
    for (int i = 0; i < static_cast<int>(std::size(kStanding)); ++i) {
        if ((i == kArmourStanding && armourSelected) || (i == kAmmoStanding && bulletSelected))
            continue;
        const Standing &s = kStanding[i];
        draw_hud_item(hud, s.group, QString::fromLatin1(s.name), s.x, s.y, kNone);
    }

    // The timer's colon.
    back.fillColor = kColonColour;
    back.fillStyle = Surface::kFillSolid;
    back.Circle(403, 572, 1, kColonColour);
    back.Circle(403, 579, 1, kColonColour);

    // The crosshair.
    back.Line(388, 300, 393, 300, kCrosshairColour);
    back.Line(408, 300, 413, 300, kCrosshairColour);
    back.Line(400, 287, 400, 292, kCrosshairColour);
    back.Line(400, 307, 400, 312, kCrosshairColour);

    if (!validItem(sel))
        return;
    switch (group) {
    case kWeaponsGroup:
        drawWeaponBar(hud, item, sel, position);
        break;
    case kKilledGroup:
        drawDeathNotice(hud, item, sel, position);
        break;
    case kItemsGroup:
        if (position == kFlashLightBeamPosition) {
            draw_hud_item(hud, kItemsGroup, QStringLiteral("FlashLight Full"), -1, -1, kNone);
            draw_hud_item(hud, kItemsGroup, QStringLiteral("FlashLight Beam"), -1, -1, kNone);
        } else {
            draw_hud_item(hud, kItemsGroup, item, -1, -1, sel);
        }
        break;
    case kAmmoGroup:
    case kDamageGroup:
    case kZonesGroup:
    case kRadarGroup:
        draw_hud_item(hud, group, item, -1, -1, sel);
        break;
    default: // numbers and misc: the standing elements show them
        break;
    }
}

void PreviewComposer::drawWeaponBar(const HudModel &hud, const QString &item, int sel, int position)
{
    const BucketRow *row = nullptr;
    for (const BucketRow &r : kBucketRows)
        if (position >= r.first && position <= r.last)
            row = &r;
    if (!row) // "Selection": no weapon bar
        return;
    const HudItem &weapon = hud.items[static_cast<size_t>(sel)];
    draw_hud_item(hud, kMiscGroup, QStringLiteral("Slot 1"), 138, 10, kNone);
    draw_hud_item(hud, kWeaponsGroup, item, -1, -1, sel);
    draw_hud_item(hud, kWeaponsGroup, QStringLiteral("Selection"), weapon.preview_x, weapon.preview_y, kNone);
    for (int x : row->empty)
        draw_hud_item(hud, kMiscGroup, QStringLiteral("Slot 0"), x, 30, kNone);
    for (int n = 0; n < 4; ++n)
        draw_hud_item(hud, kMiscGroup, QStringLiteral("Slot %1").arg(n + 2), row->numbers[n], 10, kNone);
}

void PreviewComposer::drawDeathNotice(const HudModel &hud, const QString &item, int sel, int position)
{
    Surface &back = surfaces[kHudBackground];
    draw_hud_item(hud, kKilledGroup, item, -1, -1, sel);
    printText(back, 720, 39, QStringLiteral("Player1"), kKillerColour);
    if (position > kHeadshotPosition) // "Skull", "TrackTrain": nobody else
        return;
    if (position == kHeadshotPosition) {
        printText(back, 590, 39, QStringLiteral("Player2"), kTextColour);
        draw_hud_item(hud, kKilledGroup, QStringLiteral("Usp"), 650, 41, kNone);
        return;
    }
    // The victim's name ends 60 pixels left of the weapon's icon: x 600,
    // 605 and 620 for icons at 660, 665 and 680.
    printText(back, hud.items[static_cast<size_t>(sel)].preview_x - 60, 39, QStringLiteral("Player2"),
              kTextColour);
}

void PreviewComposer::draw_hud_item(const HudModel &hud, int group, const QString &name, int x, int y, int index)
{
    if (index == kNone)
        index = hud.find_item(group, name);
    if (!validItem(index))
        return;
    const HudItem &entry = hud.items[static_cast<size_t>(index)];
    if (x == kNone)
        x = entry.preview_x;
    if (y == kNone)
        y = entry.preview_y;
    if (x == kNone || y == kNone)
        return;

    if (index == m_selected)
        m_selectedDrawn = true;
    hud.draw_item(index, Buffer1, entry.width, entry.height);
    drawFrame(entry, surfaces[kHudBackground], x, y);
}

void PreviewComposer::drawFrame(const HudItem &entry, Surface &target, int x, int y)
{
    if (!entry.isAdditive()) {
        m_compositor.copyWithoutKey(Buffer1, target, entry.transparentColour(), x, y);
        return;
    }
    if (m_look == PreviewLook::Game) {
        addFrame(target, x, y);
        return;
    }

    // The classic imitation of the game's additive drawing: the tinted frame
    // over a copy of the background under it (its black, now the key
    // colour, left out), laid over the background at 120/255.
    m_transforms.tintForAdditivePreview(Buffer1);
    Buffer2.setSize(Buffer1.Width(), Buffer1.Height());
    Buffer2.Cls();
    Buffer2.PaintPicture(target.Image(), 0, 0, Buffer1.Width(), Buffer1.Height(), x, y, Buffer1.Width(),
                         Buffer1.Height());
    m_compositor.copyWithoutKey(Buffer1, Buffer2, kAdditiveKey, 0, 0);
    int width = Buffer1.Width(), height = Buffer1.Height();
    m_compositor.blend(target, Buffer2, target, kAdditiveOpacity, x, y, width, height);
}

void PreviewComposer::setHudColour(ColourValue colour)
{
    m_hudColour = colour & 0xFFFFFFu;
    const int channel[3] = {valueRed(m_hudColour), valueGreen(m_hudColour), valueBlue(m_hudColour)};
    for (size_t c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v)
            m_tinted[c][static_cast<size_t>(v)] = static_cast<quint8>((v * channel[c] + 127) / 255);
}

void PreviewComposer::addFrame(Surface &target, int x, int y)
{
    const auto &red = m_tinted[0], &green = m_tinted[1], &blue = m_tinted[2];

    QImage &dest = target.layer();
    const QImage &frame = Buffer1.Image();
    const int left = std::max(0, -x), top = std::max(0, -y);
    const int right = std::min(frame.width(), dest.width() - x), bottom = std::min(frame.height(), dest.height() - y);
    for (int row = top; row < bottom; ++row) {
        const QRgb *from = reinterpret_cast<const QRgb *>(frame.constScanLine(row));
        QRgb *line = reinterpret_cast<QRgb *>(dest.scanLine(y + row));
        for (int col = left; col < right; ++col) {
            QRgb *to = line + (x + col); // x may be negative: index within the line, never before it
            const QRgb s = from[col], d = *to;
            const int r = std::min(255, qRed(d) + red[static_cast<size_t>(qRed(s))]);
            const int g = std::min(255, qGreen(d) + green[static_cast<size_t>(qGreen(s))]);
            const int b = std::min(255, qBlue(d) + blue[static_cast<size_t>(qBlue(s))]);
            *to = qRgb(r, g, b);
        }
    }
}

void PreviewComposer::draw_icon_item(const HudModel &hud, int group, const QString &name, int x, int y)
{
    const int index = hud.find_item(group, name);
    if (!validItem(index))
        return;
    if (index == m_selected)
        m_selectedDrawn = true;
    hud.draw_item(index, Buffer1, 32, 32);
    drawFrame(hud.items[static_cast<size_t>(index)], surfaces[kIconsBackground], x, y);
}

void PreviewComposer::draw_scope_item(const HudModel &hud, const Surface &frameView, int index, int x, int y)
{
    if (!validItem(index))
        return;
    if (index == m_selected)
        m_selectedDrawn = true;
    const ColourValue key = hud.items[static_cast<size_t>(index)].transparentColour();
    Buffer1.setSize(256, 256);
    // What the frame view does not cover is left out, not drawn black.
    Buffer1.layer().fill(toQRgb(key));
    Buffer1.PaintPicture(frameView.Image(), 0, 0);
    m_compositor.copyWithoutKey(Buffer1, surfaces[kScopeBackground], key, x, y);
}

void PreviewComposer::printText(Surface &target, int x, int y, const QString &text, ColourValue colour)
{
    if (!haveGui() || target.Image().isNull())
        return;
    // Verdana 9 points at 96 dots per inch: 12 pixels, whatever the screen.
    QFont font(QStringLiteral("Verdana"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(12);
    font.setBold(true);
    QPainter painter(&target.layer());
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(toQRgb(colour)));
    painter.drawText(x, y + QFontMetrics(font).ascent(), text);
}

std::optional<PreviewLook> parsePreviewLook(const QString &text)
{
    if (text.compare(QLatin1String("game"), Qt::CaseInsensitive) == 0)
        return PreviewLook::Game;
    if (text.compare(QLatin1String("classic"), Qt::CaseInsensitive) == 0)
        return PreviewLook::Classic;
    return std::nullopt;
}

QString previewLookName(PreviewLook look)
{
    return look == PreviewLook::Classic ? QStringLiteral("classic") : QStringLiteral("game");
}

void paint_preview_canvas(const Surface &source, Surface &canvas)
{
    canvas.PaintPicture(source.Image(), 0, 0, canvas.Width(), canvas.Height());
}

} // namespace plexory
