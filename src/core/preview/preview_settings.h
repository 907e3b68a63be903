#pragma once
// The preview's look and HUD colour, remembered per user from one run to the
// next in preview.ini in the user's configuration folder: "look=game" or
// "look=classic" and "hud_colour=R,G,B".

#include "preview/preview.h"

#include <QString>

namespace plexory {

struct PreviewSettings {
    PreviewLook look = PreviewLook::Game;
    ColourValue hud_colour = kGameHudColour;
    friend bool operator==(const PreviewSettings &, const PreviewSettings &) = default;
};

// The file the settings are kept in: `user_dir` + "/preview.ini".
QString preview_settings_path(const QString &user_dir);

// The settings read from `user_dir`. A missing or unreadable file, and any
// line that does not read as a look or a colour, leave the defaults (the
// game's look, amber). Reads at most 64 KiB.
PreviewSettings read_preview_settings(const QString &user_dir);

// Writes the settings (making `user_dir` when missing) through a temporary
// file. Returns false with "<path>: <reason>" in *error.
bool write_preview_settings(const QString &user_dir, const PreviewSettings &settings, QString *error = nullptr);

} // namespace plexory
