// The pictures make_assets writes, by kind. Each make* function saves its
// files under the output folder (see drawing.h).
#pragma once

#include "hud/catalogue.h"

#include <QImage>

namespace plexory::assets {

// The default pattern of an additive slot: every catalogue item of `slot`
// drawn into its rectangle, as an 8-bit picture of greys, pure red and pure
// green.
QImage additiveSheet(const HudModel &hud, int slot);

// The default pattern of an alphatest slot (radar, scope, crosshair, player
// icons): the exact colours drawn, the slot's transparent colour at entry 255.
QImage alphatestSheet(int slot);

// The three 800x600 preview backgrounds.
void makeBackgrounds();

// The closing splash.
void makeSplash();

// The editor's tool and arrow icons and the program icon.
void makeIcons();

} // namespace plexory::assets
