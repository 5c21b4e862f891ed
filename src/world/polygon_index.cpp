#include "world/polygon_index.h"

#include "world/world.h"

#include <algorithm>
#include <cmath>

namespace va {
namespace {

// About one cell per polygon: a sphere query then visits a handful of cells of a few entries.
constexpr double kCellsPerPolygon = 1.0;

// Without short circuits: the outcome of each comparison is hard to predict, one combined
// branch is cheaper than six.
bool meets(const Vector& aMin, const Vector& aMax, const Vector& bMin, const Vector& bMax) {
    return (aMin.x <= bMax.x) & (aMax.x >= bMin.x) & (aMin.y <= bMax.y) & (aMax.y >= bMin.y) &
           (aMin.z <= bMax.z) & (aMax.z >= bMin.z);
}

void growBox(const Polygon& p, Vector& lo, Vector& hi) {
    lo = {std::min(lo.x, p.min.x), std::min(lo.y, p.min.y), std::min(lo.z, p.min.z)};
    hi = {std::max(hi.x, p.max.x), std::max(hi.y, p.max.y), std::max(hi.z, p.max.z)};
}

}  // namespace

void PolygonIndex::clear() {
    m_lo = m_hi = m_scale = {};
    m_cells[0] = m_cells[1] = m_cells[2] = 1;
    m_polygons.clear();
    m_cellStart.assign(2, 0);
    m_entries.clear();
    m_large.clear();
}

void PolygonIndex::build(const std::vector<Polygon>& polygons) {
    clear();
    // The world box with a margin of 1, so that even a flat world has extent on every axis.
    Vector lo{kFloatMax, kFloatMax, kFloatMax}, hi{-kFloatMax, -kFloatMax, -kFloatMax};
    for (const Polygon& p : polygons) growBox(p, lo, hi);
    m_lo = lo - 1.0f;
    m_hi = hi + 1.0f;
    m_polygons.resize(polygons.size());
    chooseCells();
    m_scale = {float(m_cells[0]) / (m_hi.x - m_lo.x), float(m_cells[1]) / (m_hi.y - m_lo.y),
               float(m_cells[2]) / (m_hi.z - m_lo.z)};
    for (size_t i = 0; i < polygons.size(); ++i) {
        Entry& e = m_polygons[i];
        e.min = polygons[i].min;
        e.max = polygons[i].max;
        cellRange(e.min, e.max, e.cellLo, e.cellHi);
    }
    fillCells();
}

// Cubic cells sized so that there are about kCellsPerPolygon cells per polygon; boxes at the
// float limits (hostile maps) fall back to one cell.
void PolygonIndex::chooseCells() {
    const double extent[3] = {double(m_hi.x) - m_lo.x, double(m_hi.y) - m_lo.y,
                              double(m_hi.z) - m_lo.z};
    if (m_polygons.empty()) return;
    for (double e : extent)
        if (!(e > 0.0) || !std::isfinite(e)) return;
    const double volume = extent[0] * extent[1] * extent[2];
    const double edge = std::cbrt(volume / (double(m_polygons.size()) * kCellsPerPolygon));
    for (int a = 0; a < 3; ++a) {
        const double n = std::ceil(extent[a] / edge);
        m_cells[a] = n >= kMaxCellsPerAxis ? kMaxCellsPerAxis : (n >= 1.0 ? int(n) : 1);
    }
}

void PolygonIndex::fillCells() {
    const size_t cellCount = size_t(m_cells[0]) * size_t(m_cells[1]) * size_t(m_cells[2]);
    m_cellStart.assign(cellCount + 1, 0);
    auto forEachCell = [this](const Entry& e, auto&& visit) {
        for (int i = e.cellLo[0]; i <= e.cellHi[0]; ++i)
            for (int j = e.cellLo[1]; j <= e.cellHi[1]; ++j)
                for (int k = e.cellLo[2]; k <= e.cellHi[2]; ++k) visit(cellNumber(i, j, k));
    };
    std::vector<uint8_t> isLarge(m_polygons.size(), 0);
    for (size_t p = 0; p < m_polygons.size(); ++p) {
        const Entry& e = m_polygons[p];
        int filled = 1;
        for (int a = 0; a < 3; ++a) filled *= e.cellHi[a] - e.cellLo[a] + 1;
        if (filled > kMaxCellsPerPolygon) {
            isLarge[p] = 1;
            m_large.push_back(uint32_t(p));
            continue;
        }
        forEachCell(e, [this](size_t c) { ++m_cellStart[c + 1]; });
    }
    for (size_t c = 0; c < cellCount; ++c) m_cellStart[c + 1] += m_cellStart[c];
    m_entries.resize(m_cellStart[cellCount]);
    std::vector<uint32_t> next(m_cellStart.begin(), m_cellStart.end() - 1);
    for (size_t p = 0; p < m_polygons.size(); ++p)
        if (!isLarge[p])
            forEachCell(m_polygons[p], [&](size_t c) { m_entries[next[c]++] = uint32_t(p); });
}

int PolygonIndex::cellOf(float coordinate, int axis) const {
    const float lo = axis == 0 ? m_lo.x : (axis == 1 ? m_lo.y : m_lo.z);
    const float scale = m_scale[axis];
    const float cell = (coordinate - lo) * scale;
    // Clamped before the conversion, so that far-away or invalid coordinates stay defined; from
    // 0 up, the conversion's truncation is the floor.
    if (!(cell >= 0.0f)) return 0;
    if (cell >= float(m_cells[axis] - 1)) return m_cells[axis] - 1;
    return int(cell);
}

void PolygonIndex::cellRange(const Vector& min, const Vector& max, uint8_t lo[3],
                             uint8_t hi[3]) const {
    for (int a = 0; a < 3; ++a) {
        lo[a] = uint8_t(cellOf(min[a], a));
        hi[a] = uint8_t(cellOf(max[a], a));
    }
}

void PolygonIndex::query(const Vector& min, const Vector& max, PolygonList& list) const {
    const size_t first = list.size();
    if (collectUnordered(min, max, list))
        std::sort(list.begin() + std::ptrdiff_t(first), list.end());
}

void PolygonIndex::collect(const Vector& min, const Vector& max, PolygonList& list) const {
    collectUnordered(min, max, list);
}

bool PolygonIndex::collectUnordered(const Vector& min, const Vector& max, PolygonList& list) const {
    if (m_polygons.empty()) return false;
    const Box box{min, max};
    uint8_t lo[3], hi[3];
    cellRange(min, max, lo, hi);
    size_t visited = 1;
    for (int a = 0; a < 3; ++a) visited *= size_t(hi[a] >= lo[a] ? hi[a] - lo[a] + 1 : 0);
    // A box over most of the world is answered faster by looking at every polygon once.
    if (visited > m_polygons.size()) {
        scanAll(box, list);
        return false;
    }
    queryCells(lo, hi, box, list);
    for (uint32_t p : m_large)
        if (meets(m_polygons[p].min, m_polygons[p].max, box.min, box.max)) list.push_back(p);
    return true;
}

void PolygonIndex::queryCells(const uint8_t lo[3], const uint8_t hi[3], const Box& box,
                              PolygonList& list) const {
    for (int i = lo[0]; i <= hi[0]; ++i) {
        for (int j = lo[1]; j <= hi[1]; ++j) {
            for (int k = lo[2]; k <= hi[2]; ++k) {
                const size_t c = cellNumber(i, j, k);
                for (uint32_t n = m_cellStart[c]; n < m_cellStart[c + 1]; ++n) {
                    const uint32_t p = m_entries[n];
                    const Entry& e = m_polygons[p];
                    // A polygon that fills several cells of the range is taken from the first.
                    const int first = int(i == std::max(e.cellLo[0], lo[0])) &
                                      int(j == std::max(e.cellLo[1], lo[1])) &
                                      int(k == std::max(e.cellLo[2], lo[2]));
                    if (first & int(meets(e.min, e.max, box.min, box.max))) list.push_back(p);
                }
            }
        }
    }
}

void PolygonIndex::scanAll(const Box& box, PolygonList& list) const {
    for (size_t p = 0; p < m_polygons.size(); ++p)
        if (meets(m_polygons[p].min, m_polygons[p].max, box.min, box.max))
            list.push_back(uint32_t(p));
}

}  // namespace va
