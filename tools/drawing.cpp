/*
 * Holds the output folder and the failure count shared by the asset generator, writes PNGs under
 * that folder, and supplies small painting shortcuts. save joins relative paths onto whatever
 * folder setOutputFolder last set, and fail both prints and counts, which failureCount then
 * reports.
 */
#include "drawing.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

namespace plexory::assets {

namespace {
QString g_out;
int g_failures = 0;
} // namespace

void setOutputFolder(const QString &folder) { g_out = folder; }

int failureCount() { return g_failures; }

void fail(const QString &what)
{
    std::fprintf(stderr, "make_assets: %s\n", qPrintable(what));
    ++g_failures;
}

bool save(const QImage &image, const QString &relative)
{
    const QString path = g_out + QLatin1Char('/') + relative;
    // Creates the file's parent folders first; a failed write is reported through fail and
    // counted.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, "PNG")) {
        fail(QStringLiteral("cannot write %1").arg(path));
        return false;
    }
    return true;
}

QColor grey(int v) { return QColor(v, v, v); }

QFont font(int pixelSize, bool bold, const char *family)
{
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

QTransform fit(QSizeF box, const QRectF &r)
{
    // For example, a 100x50 box fitted into a 200x200 rect is scaled by 2 and moved 50 down to
    // centre it.
    const double s = std::min(r.width() / box.width(), r.height() / box.height());
    const double dx = r.x() + (r.width() - box.width() * s) / 2;
    const double dy = r.y() + (r.height() - box.height() * s) / 2;
    return QTransform(s, 0, 0, s, dx, dy);
}

QPolygonF poly(std::initializer_list<QPointF> points) { return QPolygonF(QList<QPointF>(points)); }

void text(QPainter &p, const QRectF &r, const QString &s, const QColor &c, const QFont &f, int flags)
{
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, flags, s);
}

} // namespace plexory::assets
