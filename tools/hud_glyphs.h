// Small glyphs for the HUD signs: digits, ammunition, armour, hostages,
// damage types, map signs and the like, each drawn into its rectangle in
// greys unless a pure red or green is asked for.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QRectF>
#include <QString>

namespace plexory::assets {

// One of the digits 0-9, filling `r` with a light-to-dark gradient.
void digit(QPainter &p, const QRect &r, const QString &d);

// Cartridges of the named calibre over its name, or the C4 / grenade
// silhouette for those names.
void drawAmmo(QPainter &p, const QRect &r, const QString &name);

// A standing person.
void person(QPainter &p, const QRectF &r, const QColor &c);

// Body armour, with a helmet above it when `helmet`; filled when `full`,
// outlined otherwise.
void armour(QPainter &p, const QRect &r, bool helmet, bool full);

void flashlight(QPainter &p, const QRect &r, bool full);
void beam(QPainter &p, const QRect &r);
void clock(QPainter &p, const QRect &r);
void star(QPainter &p, const QRectF &r, const QColor &c);

// The buy-zone sign: a basket, unsmoothed so that only `c` is used.
void buyBasket(QPainter &p, const QRect &r, const QColor &c);

// The escape-zone sign: a door with an arrow leaving it.
void escapeDoor(QPainter &p, const QRect &r);

// The rescue-zone sign: a person and an upward arrow.
void rescue(QPainter &p, const QRect &r);

// Wire cutters.
void defuser(QPainter &p, const QRect &r);

// The sign of a damage type ("Poison", "Chemical", "Drown", "Electrical",
// "Gas", "Cold", "Heat", "Radiological") in a rounded frame.
void damageGlyph(QPainter &p, const QRect &r, const QString &name);

// "Small Skull", "Small C4" or, for any other name, a star.
void smallGlyph(QPainter &p, const QRect &r, const QString &name);

// A weapon-slot box with its number (no number when `number` is 0).
void drawSlotBox(QPainter &p, const QRect &r, int number);

// A speaker with two sound waves.
void drawVoiceIcon(QPainter &p, const QRect &r);

} // namespace plexory::assets
