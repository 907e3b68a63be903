#pragma once
// What a window accepts when a file is dragged onto it: one local picture
// file of a type the import windows list.

#include "hud/import.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace plexory {

// The one local picture file `mime` carries, or an empty text.
inline QString droppedPicture(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1 || !mime->urls().first().isLocalFile())
        return {};
    const QString path = mime->urls().first().toLocalFile();
    return is_import_picture_name(path) && QFileInfo(path).isFile() ? path : QString();
}

} // namespace plexory
