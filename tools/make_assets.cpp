// make_assets: draws Plexory's built-in pictures from scratch and writes them
// under assets/ (default patterns of the 30 slots, the three preview
// backgrounds, the closing splash and the editor's icons). Run by hand after
// changing the drawings; the output is committed and embedded as resources.
//
//   make_assets [ASSETS_DIR]
//
// Every picture is drawn with QPainter from shapes and text; nothing is read.
//
// Where the drawings live:
//   drawing.*            output folder, failures, small painting shortcuts
//   silhouettes.*        weapon and equipment outlines
//   hud_glyphs.*         digits, ammunition, armour, damage and map signs
//   additive_sheets.cpp  default patterns of the additive slots
//   alphatest_sheets.cpp radar, scope, crosshair and player-icon patterns
//   backgrounds.cpp      the three preview backgrounds
//   splash_and_icons.cpp the closing splash, editor icons, program icon

#include "drawing.h"
#include "pictures.h"

#include "hud/catalogue.h"

#include <QGuiApplication>

using namespace plexory;
using namespace plexory::assets;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setOutputFolder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(PLEXORY_ASSETS_DIR));

    const HudModel hud;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const SlotInfo &info = slot_info(slot);
        QString stem = info.file;
        stem.chop(4);
        const QImage pattern =
            info.draw_style == QLatin1String("Alphatest") ? alphatestSheet(slot) : additiveSheet(hud, slot);
        save(pattern, QStringLiteral("patterns/%1.png").arg(stem));
    }
    makeBackgrounds();
    makeSplash();
    makeIcons();
    return failureCount() == 0 ? 0 : 1;
}
