#pragma once
// Importing a picture file over one HUD item's frame or over a whole
// pattern slot. The import windows and plexory-cli share all of it: the
// Result view (the picture as it will be written, at the frame's or the
// pattern's size), the picture analysis with its verdicts and the resize and
// dither states it leaves, and "Import", which acts on those states.
//
// Nothing here writes to disk: building the slot into its sprite file is the
// caller's next step.

#include "imaging/colour.h"
#include "imaging/pixel_transforms.h"
#include "imaging/reduce_colours.h"
#include "imaging/surface.h"
#include "util/progress.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace plexory {

class HudModel;

// Verdict colours: green (0, 192, 0) for a picture that fits, red
// (255, 0, 0) for one that must be changed.
inline constexpr ColourValue kVerdictGreen = rgbValue(0, 192, 0);
inline constexpr ColourValue kVerdictRed = rgbValue(255, 0, 0);

// Where one of the two decisions of the analysis stands.
enum class ImportState { Unknown, Yes, No, Done };

// The captions the windows show for the states: "-> Resize = ?",
// "-> Resize = Yes", "-> Resize = No", "-> Resize = Done." and the same
// with "Dither".
QString resize_caption(ImportState state);
QString dither_caption(ImportState state);

// One verdict label: its text ("( Size Ok )") and its colour. Empty text
// before the first analysis.
struct Verdict {
    QString text;
    ColourValue colour = kVerdictGreen;
};

// What the analysis found, in the terms the windows show it.
struct PictureAnalysis {
    QString size_text = QStringLiteral("?");   // "80 x 20"; "-1 x -1" for a rejected header
    QString colour_text = QStringLiteral("?"); // "256 color", "24 bit color", "greyscale + PR + PG", "color"
    Verdict size_verdict;                      // "( Size Ok )" or "( Wrong Size )"
    Verdict colour_verdict;                    // "( Palette Ok )" or "( Wrong Palette )"
    ImportState resize = ImportState::Unknown;
    ImportState dither = ImportState::Unknown;
};

// The progress texts of an analysis: task "Analysing Picture...", steps
// "Size" and then "Palette".
inline const QString kAnalysingTask = QStringLiteral("Analysing Picture...");

// Where the see-through pixels of a picture imported into an alphatest
// sheet come from: its alpha channel (pixels with alpha below 128), one
// colour of it, or nowhere. Additive sheets take alpha as "over black"
// whatever the choice.
enum class SeeThroughSource { Alpha, Colour, None };
struct SeeThroughChoice {
    SeeThroughSource source = SeeThroughSource::Alpha;
    ColourValue colour = 0; // for Colour: the picture's colour that becomes see-through
    friend bool operator==(const SeeThroughChoice &, const SeeThroughChoice &) = default;
};

// "alpha", "none" or "R,G,B" (each 0 to 255, spaces allowed); nullopt for
// anything else.
std::optional<SeeThroughChoice> parse_see_through(const QString &text);

// The sheet a picture is imported into, as far as transparency goes.
struct ImportTarget {
    bool alphatest = false;
    ColourValue see_through = 0; // the sheet's see-through colour (alphatest only)
};
// The target of pattern slot `slot` as `hud` builds it.
ImportTarget import_target(const HudModel &hud, int slot);

// The picture file types the import windows list, for a file dialog:
// "Pictures (*.png *.bmp *.tga *.gif *.jpg *.jpeg)".
QString import_picture_filter();
// Whether the file name has one of those extensions (any letter case).
bool is_import_picture_name(const QString &file_name);

// One visit of an import window: the Result view, the file chosen last and
// the analysis of it. The Result view's background is black, so where a
// picture does not cover the view it shows black.
class PictureImport {
public:
    PictureImport();
    ~PictureImport();
    PictureImport(const PictureImport &) = delete;
    PictureImport &operator=(const PictureImport &) = delete;

    // Sizes the Result view (the frame's or the pattern's size). Pixels that
    // stay keep their colours; new area shows the loaded picture over black.
    void setViewSize(int width, int height);

    // The sheet the picture goes into and where its see-through pixels come
    // from. Both apply from the next analysis on; the defaults are an
    // additive target and SeeThroughSource::Alpha.
    void setTarget(const ImportTarget &target) { m_target = target; }
    const ImportTarget &target() const { return m_target; }
    void setSeeThrough(const SeeThroughChoice &choice) { m_seeThrough = choice; }
    const SeeThroughChoice &seeThrough() const { return m_seeThrough; }
    // Whether the last analysed picture has pixels that are not opaque.
    bool pictureHasAlpha() const { return m_hasAlpha; }

    // The Result view: the picture as "Import" will write it.
    const Surface &resultView() const { return m_result; }
    // The Result view for showing: on an alphatest target, see-through
    // pixels as a checkerboard.
    QImage resultDisplay() const;
    // The file of the last successful analysis; empty before one.
    const QString &chosenFile() const { return m_file; }
    const PictureAnalysis &analysis() const { return m_analysis; }

    // How "Import" brings a picture down to 256 colours (Best unless set);
    // the see-through colour comes from the slot, not from here.
    void setReduction(const ReductionOptions &options) { m_reduction = options; }
    const ReductionOptions &reduction() const { return m_reduction; }

    // Analyses `path` (any picture format the picture reader knows) against
    // the view's size: takes the picture's real size, which decides the
    // resize; loads the picture, with its transparency turned into the
    // target's terms, into the Result view as "Import" will write it (at the
    // view's top-left when the sizes agree, else stretched over the whole
    // view); and tests the colours of the Result view as shown: for a
    // 640hud pattern, only greys, pure red and pure green; for any other, at
    // most 256 colours. Reports the steps "Size" and "Palette" under
    // kAnalysingTask.
    // A file that cannot be read as a picture gives false with the message
    // in *error and changes nothing: view, chosen file and analysis stay.
    bool analyse(const QString &path, bool is640hud, Progress &progress = noProgress(),
                 QString *error = nullptr);

    // "Import" over the frame of catalogue entry `index`: the resize state
    // Yes becomes Done (the view holds the stretched picture already),
    // converts colours when the dither state is Yes (a 640hud pattern: every
    // pixel but pure red and pure green turned grey, in the Result view; any
    // other: the view drawn into the slot, then the whole slot reduced to at
    // most 256 colours, keeping an alphatest slot's see-through colour, and
    // the frame copied back into the view), and draws
    // the Result view into the slot's working layer at the frame's place.
    // States that ran become Done. Other states count as "not needed"; no
    // analysis is needed at all.
    // False with the message in *error, and slot, view and states as they
    // were, when the index is outside the catalogue. The chosen file is not
    // read again: what the view shows is written.
    // An 8-bit picture whose colour table is the sheet's palette as it
    // would be built before the import (entries past the table's end count
    // as black) leaves that palette kept for the slot (HudModel::
    // kept_palettes), so the picture's indexes are built unchanged.
    bool import_frame(HudModel &hud, int index, QString *error = nullptr);

    // "Import" over pattern slot `slot` (0..29): the resize state as above;
    // colour conversion in the Result view (a 640hud pattern as above; any other reduced to at most 256 colours, other slots
    // untouched); then the slot's working layer is cleared back to its
    // stored picture and the Result view drawn over it at (0, 0).
    // Failures as for import_frame. Both imports mark the slot changed.
    bool import_pattern(HudModel &hud, int slot, QString *error = nullptr);

private:
    // Turns the resize state Yes into Done.
    void markResized();
    void reduceColours(const HudModel &hud, int slot, Surface &picture) const;
    QImage prepare(const QImage &picture) const;
    // The sheet palette before the import when the picture is indexed, to
    // keep after it when the picture's table matches.
    QList<QRgb> sheetPaletteIfIndexed(const HudModel &hud, int slot) const;
    void keepPaletteIfMatched(HudModel &hud, int slot, const QList<QRgb> &sheet) const;

    Surface m_result;
    QString m_file;
    PictureAnalysis m_analysis;
    ImportTarget m_target;
    SeeThroughChoice m_seeThrough;
    bool m_hasAlpha = false;
    QList<QRgb> m_colourTable; // of the last analysed picture when it is 8-bit
    PixelTransforms m_process;
    ReductionOptions m_reduction;
};

// Reads a picture file in the surfaces' pixel format. A file that is not a
// picture Qt can decode gives a null image and, in *error,
// "Unable to read <path> as a picture: <reason>".
QImage read_picture_file(const QString &path, QString *error);

} // namespace plexory
