#pragma once
// OctreePalette: a palette of up to 256 colours, built from a fixed scheme (grey
// ramps, the 16 EGA colours, uniform colour cubes, a web-safe set) or as the
// optimal palette of a 32-bit DibSection by octree quantisation, and the search for
// the entry closest to a colour.
//
// Entries are 256 quadruples B, G, R, 0 (lpPalette); the first Entries() of
// them are the palette. The closest-entry search works on the logical
// palette: a snapshot of the first Entries() entries taken by
// BuildLogicalPalette (and at the end of every Create* operation), so after
// changing entries or Entries() directly, call BuildLogicalPalette first.

#include <array>
#include <cstdint>

namespace plexory {

class DibSection;

class OctreePalette {
public:
    OctreePalette();

    // Destroy, then Entries() = InitialEntries (taken within 0 to 256) and
    // all 256 entries black.
    void Initialize(int InitialEntries);
    // Entries() = 0, entries black, no logical palette.
    void Destroy();
    // Takes the first Entries() entries as the logical palette; with no
    // entries there is none afterwards.
    void BuildLogicalPalette();

    // The entry of the logical palette closest to (r, G, b): Euclidean
    // distance in RGB, the lowest index among equally close entries.
    // ClosestIndex returns -1 and ClosestColor false without a logical
    // palette (the out values are then left alone).
    int ClosestIndex(std::uint8_t r, std::uint8_t G, std::uint8_t b) const;
    bool ClosestColor(std::uint8_t r, std::uint8_t G, std::uint8_t b, std::uint8_t &cR, std::uint8_t &cG,
                      std::uint8_t &cb) const;
    // ClosestIndex for every colour of a regular grid, (step * r, step * g,
    // step * b) with r, g, b from 0 to levels - 1, stored at
    // out[(b * levels + g) * levels + r] (levels^3 bytes). The answers are
    // those of ClosestIndex, found by narrowing the candidate entries box by
    // box instead of searching per colour. False, with out untouched,
    // without a logical palette or when step * (levels - 1) exceeds 255.
    bool ClosestIndexGrid(int levels, int step, std::uint8_t *out) const;

    // True when Entries() > 0 and every entry in use has R = G = B.
    bool IsGreyScale() const;

    // Grey ramp: GreyLevels 0 gives 2 entries (step 255), 1 gives 16 (step
    // 17), 2 gives 256 (step 1); entry i = grey i * step. False, with nothing
    // changed, for any other level.
    bool CreateGreyScale(int GreyLevels);
    // The 16 EGA colours: 0-7 the low set, 8-15 the high set.
    void CreateEGA();
    // Uniform colour cube: HalftoneLevels 0 to 4 give 8, 27, 64, 125 or 216
    // entries with steps 256, 128, 85, 64, 51 (256 stored as 255); entry =
    // (blue level * n + green level) * n + red level for n values per
    // component. False, with nothing changed, for another level.
    bool CreateHalftone(int HalftoneLevels);
    // 256 entries: 0-7 low EGA set, 8-215 the 6x6x6 cube in steps of 51
    // without the 8 colours of the EGA sets, 216 black, 217-247 greys 8 to
    // 248 in steps of 8, 248-255 high EGA set.
    void CreateWebsafe();

    // Octree quantisation of a 32-bit bitmap into at most nColors entries
    // (taken as at most 256), leaves at nLevels (1 to 8) below the root;
    // each component is weighted before its bits are chosen. The palette is
    // one entry per leaf in node-table order, each the rounded mean of the
    // leaf's pixels. False, with nothing changed, when bitmap32 is not a 32-bit
    // bitmap or nLevels is outside 1 to 8.
    bool CreateOptimal(const DibSection &bitmap32, int nColors, int nLevels, float RWeight, float GWeight, float BWeight);

    // The 256 entries as 1024 bytes B, G, R, 0.
    const std::uint8_t *lpPalette() const { return m_entries.data(); }
    // Non-zero while a logical palette exists.
    std::uintptr_t hPal() const { return m_logicalCount > 0 ? reinterpret_cast<std::uintptr_t>(this) : 0; }

    int Entries() const { return m_count; }
    // Taken within 0 to 256; does not rebuild the logical palette.
    void setEntries(int New_Entries);

    // One component of one entry; setting does not rebuild the logical
    // palette.
    std::uint8_t rgbR(std::uint8_t PalEntry) const { return m_entries[4 * PalEntry + 2]; }
    std::uint8_t rgbG(std::uint8_t PalEntry) const { return m_entries[4 * PalEntry + 1]; }
    std::uint8_t rgbB(std::uint8_t PalEntry) const { return m_entries[4 * PalEntry]; }
    void setRgbR(std::uint8_t PalEntry, std::uint8_t v) { m_entries[4 * PalEntry + 2] = v; }
    void setRgbG(std::uint8_t PalEntry, std::uint8_t v) { m_entries[4 * PalEntry + 1] = v; }
    void setRgbB(std::uint8_t PalEntry, std::uint8_t v) { m_entries[4 * PalEntry] = v; }

private:
    void setEntry(int index, int r, int g, int b);

    std::array<std::uint8_t, 1024> m_entries{};
    int m_count = 0;

    // Logical palette: its entries ordered by red, for a search that stops
    // once the red difference alone is too large.
    int m_logicalCount = 0;
    std::array<std::uint8_t, 256> m_byRed{};    // entry indices, ascending red, then index
    std::array<std::uint8_t, 256> m_redSorted{}; // red of m_byRed[i]
    std::array<std::uint8_t, 256> m_logicalR{}, m_logicalG{}, m_logicalB{};
};

} // namespace plexory
