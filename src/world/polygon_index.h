// The polygon index behind World::queryBox: a uniform grid over the world's box whose cell size
// follows the polygon density, with each polygon's box kept beside it so that a query returns
// only polygons whose box meets the query box. A polygon that would fill too many cells (a big
// floor) goes to one list that every query scans instead.
#pragma once

#include "world/vector.h"

#include <cstdint>
#include <vector>

namespace va {

struct Polygon;

// Polygon numbers, ascending where a query produced them.
using PolygonList = std::vector<uint32_t>;

class PolygonIndex {
public:
    // Indexes every polygon's min/max box as it is now; later changes need a rebuild.
    void build(const std::vector<Polygon>& polygons);
    void clear();

    // Appends, each once and in ascending order, every indexed polygon whose box meets the box
    // [min, max] (boundaries included). Allocates only when the list has to grow.
    void query(const Vector& min, const Vector& max, PolygonList& list) const;
    // The same polygons in no particular order, for callers that do not need it.
    void collect(const Vector& min, const Vector& max, PolygonList& list) const;

    size_t polygonCount() const { return m_polygons.size(); }
    int cells(int axis) const { return m_cells[axis]; }
    const Vector& lo() const { return m_lo; }
    const Vector& hi() const { return m_hi; }

    // Most cells along one axis, and most cells one polygon may fill before it goes to the
    // scanned list: the index never holds more than 64 entries per polygon.
    static constexpr int kMaxCellsPerAxis = 64;
    static constexpr int kMaxCellsPerPolygon = 64;

private:
    struct Entry {
        Vector min{}, max{};           // the polygon's box when the index was built
        uint8_t cellLo[3], cellHi[3];  // the cells it fills
    };
    struct Box {
        Vector min{}, max{};
    };

    int cellOf(float coordinate, int axis) const;
    void cellRange(const Vector& min, const Vector& max, uint8_t lo[3], uint8_t hi[3]) const;
    size_t cellNumber(int i, int j, int k) const {
        return (size_t(i) * size_t(m_cells[1]) + size_t(j)) * size_t(m_cells[2]) + size_t(k);
    }
    // Appends the answer of query; true when it still needs sorting (a full scan is in order).
    bool collectUnordered(const Vector& min, const Vector& max, PolygonList& list) const;
    void chooseCells();
    void fillCells();
    void queryCells(const uint8_t lo[3], const uint8_t hi[3], const Box& box,
                    PolygonList& list) const;
    void scanAll(const Box& box, PolygonList& list) const;

    Vector m_lo{}, m_hi{}, m_scale{};
    int m_cells[3] = {1, 1, 1};
    std::vector<Entry> m_polygons;      // by polygon number
    std::vector<uint32_t> m_cellStart;  // cell c holds m_entries[m_cellStart[c] .. [c + 1])
    std::vector<uint32_t> m_entries;    // polygon numbers, ascending within a cell
    std::vector<uint32_t> m_large;      // polygons filling more than kMaxCellsPerPolygon cells
};

}  // namespace va
