/*
 * Keeps the working layer in RGB32 while letting it stay unmade: a layer a deferred picture will
 * produce (m_layerDeferred with m_make), or one held in another format (m_heldLayer), is resolved
 * by makeDeferredLayer, which every pixel reader and drawing method calls before touching m_layer.
 * Cls rebuilds the layer from the background colour and the stored picture, and setSize,
 * setPicture and load finish through it. PaintPicture is the one blit that setSize, Cls and the
 * Surface overload all reuse.
 */
#include "imaging/surface.h"

#include "imaging/bmp_check.h"
#include "util/save_image.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace plexory {

// Null and already-RGB32 images come back as they are, sharing their pixels, so only other formats
// pay for a conversion.
QImage toSurfaceFormat(const QImage &image)
{
    if (image.isNull() || image.format() == QImage::Format_RGB32)
        return image;
    return image.convertToFormat(QImage::Format_RGB32);
}

// m_back is set before setSize because setSize ends in Cls, which fills with it; a 0 by 0 size
// matches the default null layer and returns early.
Surface::Surface(int width, int height, ColourValue background)
    : m_back(background)
{
    setSize(width, height);
}

Surface::Surface(const QImage &picture, ColourValue background)
    : m_picture(toSurfaceFormat(picture)), m_back(background)
{
    m_layer = QImage(m_picture.size(), QImage::Format_RGB32);
    Cls();
}

void Surface::setSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == Width() && height == Height())
        return;
    QImage old = Image();
    m_layer = QImage(width, height, QImage::Format_RGB32);
    if (m_layer.isNull())
        return;
    Cls();
    // Cls shows the picture over the background, then the old pixels go back at (0, 0): a 4 by 3
    // surface grown to 6 by 3 keeps columns 0 to 3 and shows the picture in columns 4 and 5.
    if (!old.isNull())
        PaintPicture(old, 0, 0);
}

void Surface::Cls()
{
    // Making the picture is put off: the pixels are dropped and the next reader makes them through
    // makeDeferredLayer.
    if (m_make && size() == m_deferredSize) {
        // The cleared layer is the picture still to be made.
        m_layerDeferred = true;
        m_layer = QImage();
        m_heldLayer = QImage();
        return;
    }
    if (!m_heldLayer.isNull()) {
        // Every pixel is about to be painted over: nothing to convert.
        m_layer = QImage(m_heldLayer.size(), QImage::Format_RGB32);
        m_heldLayer = QImage();
    }
    if (m_layer.isNull())
        return;
    m_layer.fill(toQRgb(m_back));
    // Picture() may make a pending deferred picture here, since the layer's size differs from it;
    // a picture larger than the layer is clipped by PaintPicture.
    const QImage &picture = Picture();
    if (!picture.isNull())
        PaintPicture(picture, 0, 0);
}

void Surface::setPicture(const QImage &picture)
{
    const bool freezing = &picture == &m_layer;
    m_picture = toSurfaceFormat(picture);
    // Dropped before Cls, so Cls cannot put the layer back into the deferred state and the old
    // maker is never run.
    m_make = nullptr;
    if (freezing)
        return; // the current drawing: nothing to show anew
    // A layer still waiting on the dropped maker has no pixels, so a blank one of the same size is
    // made for Cls to fill.
    if (m_layerDeferred) {
        m_layerDeferred = false;
        m_layer = QImage(m_deferredSize, QImage::Format_RGB32);
    }
    Cls();
}

void Surface::clearPicture()
{
    // A layer still showing the unmade picture gets its pixels first; dropping m_make before that
    // would leave a deferred layer with nothing to produce it.
    makeDeferredLayer();
    m_make = nullptr;
    m_picture = QImage();
}

void Surface::setDeferredPicture(QSize size, std::function<QImage()> make)
{
    m_picture = QImage();
    m_layer = QImage();
    m_heldLayer = QImage();
    m_make = std::move(make);
    m_deferredSize = size.expandedTo(QSize(0, 0));
    m_layerDeferred = true;
}

void Surface::makeDeferredPicture() const
{
    if (!m_make)
        return;
    m_picture = toSurfaceFormat(m_make());
    m_make = nullptr;
    // When the layer was replaced meanwhile (setImage), only the stored picture is filled in.
    if (!m_layerDeferred)
        return;
    m_layerDeferred = false;
    if (m_picture.size() == m_deferredSize) {
        m_layer = m_picture; // shared until first written (QImage copies on write)
    } else {
        m_layer = QImage(m_deferredSize, QImage::Format_RGB32);
        // m_make is already cleared, so this Cls paints rather than deferring again; the cast is
        // needed because const readers reach this method.
        const_cast<Surface *>(this)->Cls();
    }
}

void Surface::setImage(QImage image)
{
    m_layerDeferred = false;
    m_heldLayer = QImage();
    m_layer = toSurfaceFormat(image);
    // With the parameter released, m_layer is sole owner of a moved-in or converted picture and
    // detach copies nothing; a picture the caller still holds is copied, so later writes do not
    // reach it.
    image = QImage(); // a picture handed over is not copied by the detach
    m_layer.detach();
}

void Surface::setImageKeepingFormat(QImage image)
{
    if (image.isNull() || image.format() == QImage::Format_RGB32)
        return setImage(std::move(image));
    m_layerDeferred = false;
    m_layer = QImage();
    m_heldLayer = std::move(image);
}

void Surface::convertHeldLayer() const
{
    m_layer = toSurfaceFormat(m_heldLayer);
    m_heldLayer = QImage();
}

void Surface::PaintPicture(const QImage &srcIn, int x, int y, int w, int h, int sx, int sy, int sw, int sh)
{
    makeDeferredLayer();
    if (srcIn.isNull() || m_layer.isNull())
        return;
    const QImage src = toSurfaceFormat(srcIn);
    // kWhole is INT_MIN, so it is resolved before the INT_MIN test below: with a 10-wide source
    // and sx 3, sw becomes 7 and a kWhole w becomes 7 too.
    if (sw == kWhole)
        sw = src.width() - sx;
    if (sh == kWhole)
        sh = src.height() - sy;
    if (w == kWhole)
        w = sw;
    if (h == kWhole)
        h = sh;
    if (w == 0 || h == 0 || sw == 0 || sh == 0)
        return;

    if (w == INT_MIN || h == INT_MIN || sw == INT_MIN || sh == INT_MIN)
        return; // cannot be made positive
    if (std::abs(static_cast<long long>(x)) > (1LL << 30) || std::abs(static_cast<long long>(y)) > (1LL << 30))
        return; // far outside any picture
    // Normalise to positive rectangles, remembering mirroring.
    bool mirrorX = false, mirrorY = false;
    // Each negative size flips one axis, so a negative w and a negative sw cancel out; w of -4 at
    // x 10 becomes x 6, w 4, mirrored.
    if (w < 0) { x += w; w = -w; mirrorX = !mirrorX; }
    if (h < 0) { y += h; h = -h; mirrorY = !mirrorY; }
    if (sw < 0) { sx += sw; sw = -sw; mirrorX = !mirrorX; }
    if (sh < 0) { sy += sh; sh = -sh; mirrorY = !mirrorY; }

    // Clip in 64 bits: a far-off position must not overflow.
    const int x0 = std::max(x, 0);
    const int x1 = static_cast<int>(std::min<long long>(static_cast<long long>(x) + w, m_layer.width()));
    const int y0 = std::max(y, 0);
    const int y1 = static_cast<int>(std::min<long long>(static_cast<long long>(y) + h, m_layer.height()));
    if (x0 >= x1 || y0 >= y1)
        return;

    // Source column for each destination column, computed once.
    const int cols = x1 - x0;
    std::vector<int> srcCol(static_cast<size_t>(cols));
    for (int dx = x0; dx < x1; ++dx) {
        // long long keeps i * sw from overflowing; the division floors, so sw 2 over w 4 maps
        // offsets 0 to 3 to source columns sx, sx, sx+1, sx+1.
        long long i = dx - x;
        if (mirrorX)
            i = w - 1 - i;
        srcCol[static_cast<size_t>(dx - x0)] = sx + static_cast<int>(i * sw / w);
    }
    const bool identityCols = !mirrorX && sw == w;
    const int sWidth = src.width(), sHeight = src.height();

    for (int dy = y0; dy < y1; ++dy) {
        long long j = dy - y;
        if (mirrorY)
            j = h - 1 - j;
        const int srow = sy + static_cast<int>(j * sh / h);
        // Rows and columns outside the source leave the destination pixels as they were.
        if (srow < 0 || srow >= sHeight)
            continue;
        const QRgb *s = reinterpret_cast<const QRgb *>(src.constScanLine(srow));
        // When src shares m_layer's pixels (a layer painted onto itself), this first write
        // detaches m_layer, so reads still see the unpainted picture.
        QRgb *d = reinterpret_cast<QRgb *>(m_layer.scanLine(dy));
        // Unmirrored and unscaled, the source columns are consecutive, so a row whose first and
        // last columns lie in the source is copied in one go.
        if (identityCols && srcCol[0] >= 0 && srcCol[cols - 1] < sWidth) {
            std::copy(s + srcCol[0], s + srcCol[0] + cols, d + x0);
            continue;
        }
        for (int i = 0; i < cols; ++i) {
            const int c = srcCol[static_cast<size_t>(i)];
            if (c >= 0 && c < sWidth)
                d[x0 + i] = s[c];
        }
    }
}

ColourValue Surface::Point(int x, int y) const
{
    makeDeferredLayer();
    if (x < 0 || y < 0 || x >= m_layer.width() || y >= m_layer.height())
        return kNoColour;
    return fromQRgb(reinterpret_cast<const QRgb *>(m_layer.constScanLine(y))[x]);
}

void Surface::PSet(int x, int y, ColourValue c)
{
    makeDeferredLayer();
    if (x < 0 || y < 0 || x >= m_layer.width() || y >= m_layer.height())
        return;
    reinterpret_cast<QRgb *>(m_layer.scanLine(y))[x] = toQRgb(c);
}

void Surface::Line(int x1, int y1, int x2, int y2, ColourValue c, LineKind kind)
{
    makeDeferredLayer();
    if (m_layer.isNull())
        return;
    const QColor colour = QColor::fromRgb(toQRgb(c));
    if (kind == LineKind::FilledBox) {
        // Corners may come in any order and both are included: (5, 2) and (1, 4) fill columns 1 to
        // 5 of rows 2 to 4.
        const QRect r = QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                              QPoint(std::max(x1, x2), std::max(y1, y2)));
        const QRect clipped = r.intersected(m_layer.rect());
        const QRgb px = toQRgb(c);
        for (int y = clipped.top(); y <= clipped.bottom() && !clipped.isEmpty(); ++y) {
            QRgb *d = reinterpret_cast<QRgb *>(m_layer.scanLine(y));
            std::fill(d + clipped.left(), d + clipped.right() + 1, px);
        }
        return;
    }
    // Horizontal and vertical one-pixel lines are filled directly, both ends included, without a
    // QPainter.
    if (drawWidth <= 1 && kind == LineKind::Line && (x1 == x2 || y1 == y2)) {
        Line(x1, y1, x2, y2, c, LineKind::FilledBox); // straight one-pixel line
        return;
    }
    QPainter p(&m_layer);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(colour);
    pen.setWidth(std::max(drawWidth, 1));
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    if (kind == LineKind::Line) {
        p.drawLine(x1, y1, x2, y2);
    } else {
        p.drawRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                         QPoint(std::max(x1, x2), std::max(y1, y2))).adjusted(0, 0, -1, -1));
    }
}

void Surface::Circle(int cx, int cy, int radius, ColourValue c)
{
    makeDeferredLayer();
    if (m_layer.isNull() || radius < 0)
        return;
    QPainter p(&m_layer);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(QColor::fromRgb(toQRgb(c)));
    pen.setWidth(std::max(drawWidth, 1));
    p.setPen(pen);
    if (fillStyle == kFillSolid)
        p.setBrush(QColor::fromRgb(toQRgb(fillColor)));
    else
        p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPoint(cx, cy), radius, radius);
}

bool Surface::load(const QString &path, QString *error)
{
    QString reason;
    const QImage img = readPictureFile(path, &reason);
    if (img.isNull()) {
        if (error)
            *error = path + QStringLiteral(": ") + reason;
        return false;
    }
    // Any pending maker or held layer is dropped before Cls, so the layer is rebuilt at the file
    // picture's size from its pixels.
    m_make = nullptr;
    m_layerDeferred = false;
    m_heldLayer = QImage();
    m_picture = toSurfaceFormat(img);
    m_layer = QImage(m_picture.size(), QImage::Format_RGB32);
    Cls();
    return true;
}

bool Surface::save(const QString &path, QString *error) const
{
    return saveImageAtomic(Image().convertToFormat(QImage::Format_RGB888), path, "bmp", error);
}

} // namespace plexory
