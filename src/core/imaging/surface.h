#pragma once
// Surface: the picture box every picture of the program lives in (pattern
// slots, preview backgrounds, the frame view, scratch buffers, the editor
// canvas). It holds a stored picture (a built-in default or one assigned
// later) and a working layer of the surface's size. The layer is what the
// program draws into and what Image() returns; Cls() puts the stored picture
// back onto a layer filled with the background colour.
//
// Pixels are QImage::Format_RGB32. Colours crossing this interface are colour
// values 0x00BBGGRR (see colour.h).

#include "imaging/colour.h"

#include <QImage>
#include <QString>
#include <climits>
#include <functional>

namespace plexory {

class Surface {
public:
    // Marks an optional size or source argument as "the whole picture".
    static constexpr int kWhole = INT_MIN;
    // What Point() answers for a position outside the surface.
    static constexpr ColourValue kNoColour = 0xFFFFFFFFu;

    enum class LineKind { Line, Box, FilledBox };
    // Fill styles as the drawing tools use them: 0 solid, 1 transparent.
    static constexpr int kFillSolid = 0;
    static constexpr int kFillTransparent = 1;

    Surface() = default;
    Surface(int width, int height, ColourValue background = 0);
    // A surface of the picture's size whose stored picture is `picture`.
    explicit Surface(const QImage &picture, ColourValue background = 0);

    QString name;

    // Pen state used by Line, Circle and PSet.
    int drawWidth = 1;
    ColourValue foreColor = 0;
    int fillStyle = kFillTransparent;
    ColourValue fillColor = 0;

    int Width() const { return size().width(); }
    int Height() const { return size().height(); }
    int ScaleWidth() const { return Width(); }
    int ScaleHeight() const { return Height(); }
    QSize size() const
    {
        return m_layerDeferred ? m_deferredSize : m_heldLayer.isNull() ? m_layer.size() : m_heldLayer.size();
    }

    // Resizes the working layer. The part that stays keeps its pixels; new
    // area shows the stored picture over the background colour. Sizes below 0
    // are taken as 0.
    void setSize(int width, int height);
    void setWidth(int width) { setSize(width, Height()); }
    void setHeight(int height) { setSize(Width(), height); }

    ColourValue BackColor() const { return m_back; }
    void setBackColor(ColourValue c) { m_back = c; }

    // Layer filled with the background colour, stored picture drawn at (0, 0).
    void Cls();

    // The stored picture. Setting it shows it at once (as after Cls); pass
    // Image() to keep the current drawing as the picture Cls comes back to.
    const QImage &Picture() const
    {
        makeDeferredPicture();
        return m_picture;
    }
    void setPicture(const QImage &picture);
    // Drops the stored picture; Cls then gives a plain background.
    void clearPicture();

    // A stored picture made only when something first needs its pixels:
    // `make` is called at most once, and should return a picture of `size`.
    // Until then the surface is `size` and its layer shows that picture, as
    // after setPicture. Replacing the layer (setImage) or asking for the
    // size does not make it; Cls on a layer of that size does not either.
    // Reading a surface whose picture is still to be made is not safe from
    // two threads at once.
    void setDeferredPicture(QSize size, std::function<QImage()> make);
    // Whether the stored picture set by setDeferredPicture is still unmade.
    bool pictureDeferred() const { return static_cast<bool>(m_make); }

    // The working layer. layer() gives write access for scan-line work.
    const QImage &Image() const
    {
        makeDeferredLayer();
        return m_layer;
    }
    QImage &layer()
    {
        makeDeferredLayer();
        return m_layer;
    }
    // Replaces the working layer (and so the surface's size) with a copy of
    // `image` in the surface's pixel format (a picture moved in is taken
    // without copying). The stored picture stays.
    void setImage(QImage image);
    // The same, but the picture is held as it is (an 8-bit sheet with its
    // palette, say: a quarter of the memory) until something needs its
    // pixels in the surface's format, when it is converted once; until then
    // ImageAsHeld() gives it unconverted. Not safe from two threads at once
    // while unconverted, as with a deferred picture.
    void setImageKeepingFormat(QImage image);
    // The working layer in the format it is held in: what
    // setImageKeepingFormat was given while still unconverted, else Image().
    // For readers that take any format (the picture writers).
    const QImage &ImageAsHeld() const { return m_heldLayer.isNull() ? Image() : m_heldLayer; }

    // Copies the source rectangle (sx, sy, sw, sh) of `src` into the
    // destination rectangle (x, y, w, h), nearest neighbour without averaging
    // when the sizes differ. kWhole for w/h means the source rectangle's size;
    // for sw/sh the rest of the source from sx/sy. Negative sizes mirror, as
    // a stretching blit does. Clipped to both pictures.
    void PaintPicture(const QImage &src, int x, int y, int w = kWhole, int h = kWhole,
                      int sx = 0, int sy = 0, int sw = kWhole, int sh = kWhole);
    void PaintPicture(const Surface &src, int x, int y, int w = kWhole, int h = kWhole,
                      int sx = 0, int sy = 0, int sw = kWhole, int sh = kWhole)
    {
        PaintPicture(src.Image(), x, y, w, h, sx, sy, sw, sh);
    }

    // The colour at (x, y), or kNoColour outside the surface.
    ColourValue Point(int x, int y) const;
    // Sets one pixel (ignored outside the surface).
    void PSet(int x, int y, ColourValue c);

    // A line between the two points (both included), a box outline with the
    // two corners, or a filled box. Lines use drawWidth.
    void Line(int x1, int y1, int x2, int y2, ColourValue c, LineKind kind = LineKind::Line);
    // Circle outline of the given radius in colour c, filled with fillColor
    // when fillStyle is kFillSolid.
    void Circle(int cx, int cy, int radius, ColourValue c);

    // Reads a picture file (any format Qt reads) as the stored picture and
    // resizes the surface to it. Returns false and sets *error on failure.
    bool load(const QString &path, QString *error = nullptr);
    // Writes the working layer as a 24-bit BMP file (written to a temporary
    // name and renamed). Returns false and sets *error on failure.
    bool save(const QString &path, QString *error = nullptr) const;

private:
    void makeDeferredPicture() const;
    void makeDeferredLayer() const
    {
        if (m_layerDeferred)
            makeDeferredPicture();
        else if (!m_heldLayer.isNull())
            convertHeldLayer();
    }
    void convertHeldLayer() const;

    mutable QImage m_picture;
    mutable QImage m_layer;
    // The working layer still in a format of its own (see
    // setImageKeepingFormat); m_layer is null meanwhile.
    mutable QImage m_heldLayer;
    ColourValue m_back = 0;
    // A stored picture still to be made, and whether the layer is that
    // picture (of m_deferredSize) rather than m_layer.
    mutable std::function<QImage()> m_make;
    mutable bool m_layerDeferred = false;
    QSize m_deferredSize;
};

// A picture in the surfaces' pixel format (RGB32); a null image stays null.
QImage toSurfaceFormat(const QImage &image);

} // namespace plexory
