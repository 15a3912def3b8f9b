#include "game/world/pair_index.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace zor {

namespace {
// The box of an entry taken out of the cells: it reaches no box.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr PairBox kNowhere{kNaN, kNaN, kNaN, kNaN};
}  // namespace

const PairIndex::Entry* PairIndex::firstAtOrAfter(std::size_t from) const {
  return std::lower_bound(candidates_.data(), candidates_.data() + candidates_.size(), from,
                          [](const Entry& e, std::size_t p) { return e.position < p; });
}

void PairIndex::takeCandidates(const std::vector<uint32_t>& candidates, const std::vector<PairBox>& boxes,
                               const std::vector<int8_t>& levels, const std::vector<uint8_t>* bits) {
  candidates_.clear();
  candidates_.reserve(candidates.size());
  for (uint32_t p : candidates) {
    candidates_.push_back(Entry{boxes[p], p, levels[p], bits != nullptr ? (*bits)[p] : uint8_t{0}});
  }
}

void PairIndex::buildList(const std::vector<uint32_t>& candidates, const std::vector<PairBox>& boxes,
                          const std::vector<int8_t>& levels, const std::vector<uint8_t>* bits) {
  overlapsFound_ = false;
  takeCandidates(candidates, boxes, levels, bits);
  moved_.clear();
  listOnly_ = true;
  built_ = true;
}

void PairIndex::build(const std::vector<uint32_t>& candidates, const std::vector<PairBox>& boxes,
                      const std::vector<int8_t>& levels, const std::vector<uint8_t>* bits) {
  overlapsFound_ = false;
  takeCandidates(candidates, boxes, levels, bits);
  moved_.clear();
  listOnly_ = false;
  built_ = true;
  large_.clear();

  // Cells twice the mean size of the objects, as a power of two.
  double sum = 0.0;
  std::size_t counted = 0;
  for (const Entry& e : candidates_) {
    const PairBox& b = e.box;
    const double extent = std::max(static_cast<double>(b.x1) - static_cast<double>(b.x0),
                                   static_cast<double>(b.y1) - static_cast<double>(b.y0));
    if (extent > 0.0 && extent < 4096.0) {
      sum += extent;
      ++counted;
    }
  }
  double cell = 64.0;
  if (counted > 0) {
    const double want = 2.0 * sum / static_cast<double>(counted);
    cell = 4.0;
    while (cell < want) cell *= 2.0;
  }
  inverseCell_ = static_cast<float>(1.0 / cell);  // a power of two: exact

  // The cells of every candidate; the large ones aside. A candidate's
  // entries take slots [slotsOf_[c], slotsOf_[c + 1]), in the order of its cells.
  std::size_t cellCount = 0;
  ranges_.resize(candidates_.size());
  slotsOf_.assign(candidates_.size() + 1, 0);
  for (std::size_t c = 0; c < candidates_.size(); ++c) {
    CellRange& r = ranges_[c];
    if (!cellRange(candidates_[c].box, r) || r.cells() > kMaxObjectCells) {
      candidates_[c].large = true;
      large_.push_back(candidates_[c]);
      r = CellRange{};
    } else {
      cellCount += static_cast<std::size_t>(r.cells());
    }
    slotsOf_[c + 1] = static_cast<uint32_t>(cellCount);
  }

  std::size_t buckets = 16;
  while (buckets < 2 * cellCount) buckets *= 2;
  bucketMask_ = buckets - 1;
  buckets_.assign(buckets + 1, Bucket{0, 0});

  // Counting sort into buckets; positions stay ascending within each bucket.
  auto cellsOf = [&](std::size_t c, auto&& visit) {
    const CellRange& r = ranges_[c];
    const Entry& e = candidates_[c];
    for (int64_t cy = r.y0; cy <= r.y1; ++cy) {
      for (int64_t cx = r.x0; cx <= r.x1; ++cx) visit(bucketOf(cx, cy, e.level), e);
    }
  };
  // Each bucket's count first; positions are visited ascending, so the last
  // one seen in a bucket is its largest.
  shared_.assign((buckets + 63) / 64, 0);
  for (std::size_t c = 0; c < candidates_.size(); ++c) {
    cellsOf(c, [&](std::size_t b, const Entry& e) {
      if (++buckets_[b].start == 2) shared_[b / 64] |= uint64_t{1} << (b % 64);
      buckets_[b].last = e.position;
    });
  }
  // Then the end of each bucket, which the entries fill from the back, the
  // last position first: each bucket's start ends where its entries begin.
  for (std::size_t b = 1; b < buckets; ++b) buckets_[b].start += buckets_[b - 1].start;
  buckets_[buckets].start = static_cast<uint32_t>(cellCount);
  entries_.resize(cellCount);
  // Where each candidate's entries went, for the boxes written over in place.
  slots_.resize(cellCount);
  for (std::size_t c = candidates_.size(); c-- > 0;) {
    uint32_t* slot = slots_.data() + slotsOf_[c];
    cellsOf(c, [&](std::size_t b, const Entry& e) {
      *slot++ = --buckets_[b].start;
      entries_[buckets_[b].start] = e;
    });
  }
}

void PairIndex::findOverlaps() {
  overlaps_.clear();
  if (listOnly_ || !built_) return;
  for (std::size_t word = 0; word < shared_.size(); ++word) {
    for (uint64_t bits = shared_[word]; bits != 0; bits &= bits - 1) {
      const std::size_t b = word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
      const Entry* const first = entries_.data() + buckets_[b].start;
      const Entry* const end = entries_.data() + buckets_[b + 1].start;
      // Ascending within the bucket: each pair once here, the earlier first.
      for (const Entry* e = first; e != end; ++e) {
        for (const Entry* later = e + 1; later != end; ++later) {
          if (later->position != e->position && later->level == e->level && overlapsQuery(later->box, e->box)) {
            overlaps_.emplace_back(e->position, later->position);
          }
        }
      }
    }
  }
  // A pair that shares several cells was found in each of their buckets.
  std::sort(overlaps_.begin(), overlaps_.end());
  overlaps_.erase(std::unique(overlaps_.begin(), overlaps_.end()), overlaps_.end());
  overlapsFound_ = true;
}

void PairIndex::collect(int8_t level, const PairBox& box, std::vector<Near>& out, uint8_t anyOf) const {
  const std::size_t first = out.size();
  auto take = [&](const Entry* it, const Entry* end) {
    for (; it != end; ++it) {
      const PairBox& e = it->box;
      if (it->level == level && (anyOf == 0 || (it->bits & anyOf) != 0) && e.x0 <= box.x1 && e.x1 >= box.x0 &&
          e.y0 <= box.y1 && e.y1 >= box.y0) {
        out.push_back(Near{e, it->position, it->bits});
      }
    }
  };
  CellRange r;
  if (listOnly_ || !cellRange(box, r) || r.cells() > kMaxQueryCells) {
    take(candidates_.data(), candidates_.data() + candidates_.size());
    return;  // each position once, ascending
  }
  take(large_.data(), large_.data() + large_.size());
  for (int64_t cy = r.y0; cy <= r.y1; ++cy) {
    for (int64_t cx = r.x0; cx <= r.x1; ++cx) {
      const std::size_t b = bucketOf(cx, cy, level);
      take(entries_.data() + buckets_[b].start, entries_.data() + buckets_[b + 1].start);
    }
  }
  if (!moved_.empty()) movedIndex_.front().collect(level, box, out, anyOf);
  auto byPosition = [](const Near& x, const Near& y) { return x.position < y.position; };
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), byPosition);
  out.erase(std::unique(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                        [](const Near& x, const Near& y) { return x.position == y.position; }),
            out.end());
}

void NearLists::prepare(const std::vector<uint32_t>& positions) {
  bool same = positions.size() == slots_.size();
  for (std::size_t s = 0; same && s < positions.size(); ++s) same = slots_[s].position == positions[s];
  if (!same) {
    // Every refresh leaves its slot with its object's position, so that the
    // slots are ascending too: each kept list is found in one walk.
    moved_.assign(positions.size(), Slot{});
    std::size_t old = 0;
    for (std::size_t s = 0; s < positions.size(); ++s) {
      for (; old < slots_.size() && slots_[old].position < positions[s]; ++old) garbage_ += slots_[old].capacity;
      if (old < slots_.size() && slots_[old].position == positions[s]) moved_[s] = slots_[old++];
    }
    for (; old < slots_.size(); ++old) garbage_ += slots_[old].capacity;
    slots_.swap(moved_);
  }
  if (garbage_ <= pool_.size() / 2 + 1024) return;
  // Pack the lists in slot order.
  packed_.clear();
  for (Slot& slot : slots_) {
    const uint32_t begin = static_cast<uint32_t>(packed_.size());
    if (slot.valid) {
      packed_.insert(packed_.end(), pool_.begin() + slot.begin, pool_.begin() + slot.begin + slot.count);
    }
    slot.begin = begin;
    slot.capacity = slot.count = slot.valid ? slot.count : 0;
  }
  pool_.swap(packed_);
  garbage_ = 0;
}

void NearLists::refresh(std::size_t s, uint32_t position, int8_t level, const PairBox& box, const PairIndex& index,
                        uint8_t anyOf) {
  if (covers(s, position, level, box)) return;
  Slot& slot = slots_[s];
  ++refreshes_;
  const PairBox reach{box.x0 - kMargin, box.y0 - kMargin, box.x1 + kMargin, box.y1 + kMargin};
  taken_.clear();
  index.collect(level, reach, taken_, anyOf);
  // A box of not-a-number covers no query: the list is not kept.
  slot.valid = reach.x0 <= reach.x1 && reach.y0 <= reach.y1;
  slot.reach = reach;
  slot.position = position;
  slot.level = level;
  if (taken_.size() > slot.capacity) {
    garbage_ += slot.capacity;
    slot.begin = static_cast<uint32_t>(pool_.size());
    slot.capacity = static_cast<uint32_t>(taken_.size() + taken_.size() / 2 + 2);
    pool_.resize(pool_.size() + slot.capacity);
  }
  std::copy(taken_.begin(), taken_.end(), pool_.begin() + slot.begin);
  slot.count = static_cast<uint32_t>(taken_.size());
}

bool PairIndex::sameCandidates(const std::vector<uint32_t>& candidates, const std::vector<int8_t>& levels,
                               const std::vector<uint8_t>* bits) const {
  if (!built_ || candidates.size() != candidates_.size()) return false;
  for (std::size_t c = 0; c < candidates.size(); ++c) {
    const uint32_t p = candidates[c];
    const Entry& e = candidates_[c];
    if (e.position != p || e.level != levels[p] || e.bits != (bits != nullptr ? (*bits)[p] : uint8_t{0})) return false;
  }
  return true;
}

bool PairIndex::updateInPlace(const std::vector<uint32_t>& candidates, const std::vector<PairBox>& boxes,
                              bool& movedChanged) {
  auto byPosition = [](const Entry& e, uint32_t p) { return e.position < p; };
  // Past this many moved objects, a build costs less than the queries they slow.
  const std::size_t mostMoved = candidates.size() / 8 + 8;
  std::size_t firstNewMoved = moved_.size();
  for (std::size_t c = 0; c < candidates.size(); ++c) {
    Entry& e = candidates_[c];
    const PairBox& box = boxes[e.position];
    if (std::memcmp(&box, &e.box, sizeof box) == 0) continue;
    if (listOnly_) {
      e.box = box;
      continue;
    }
    if (e.moved) {
      e.box = box;
      movedChanged = true;
      continue;
    }
    const CellRange& was = ranges_[c];
    CellRange r;
    const bool small = cellRange(box, r) && r.cells() <= kMaxObjectCells;
    if (was.x1 < was.x0) {
      // Among the large objects: stays there while it is not small.
      Entry* at = std::lower_bound(large_.data(), large_.data() + large_.size(), e.position, byPosition);
      if (small) {
        if (moved_.size() >= mostMoved) return false;
        at->box = kNowhere;
        e.moved = true;
        moved_.push_back(e.position);
      } else {
        at->box = box;
      }
    } else {
      const bool stays = small && r.x0 == was.x0 && r.x1 == was.x1 && r.y0 == was.y0 && r.y1 == was.y1;
      if (!stays && moved_.size() >= mostMoved) return false;
      // Leaving its cells, its entries there reach nothing from now on.
      const PairBox written = stays ? box : kNowhere;
      for (uint32_t k = slotsOf_[c]; k < slotsOf_[c + 1]; ++k) entries_[slots_[k]].box = written;
      if (!stays) {
        e.moved = true;
        moved_.push_back(e.position);
      }
    }
    e.box = box;
  }
  if (moved_.size() != firstNewMoved) {
    // Kept ascending: the candidates are walked in order, after those moved before.
    std::inplace_merge(moved_.begin(), moved_.begin() + static_cast<std::ptrdiff_t>(firstNewMoved), moved_.end());
    movedChanged = true;
  }
  return true;
}

void PairIndex::rebuild(const std::vector<uint32_t>& candidates, const std::vector<PairBox>& boxes,
                        const std::vector<int8_t>& levels, const std::vector<uint8_t>* bits) {
  overlapsFound_ = false;
  bool movedChanged = false;
  if (!listOnly_ && sameCandidates(candidates, levels, bits) && updateInPlace(candidates, boxes, movedChanged)) {
    if (movedChanged) {
      if (movedIndex_.empty()) movedIndex_.emplace_back();
      movedIndex_.front().build(moved_, boxes, levels, bits);
    }
    return;
  }
  build(candidates, boxes, levels, bits);
}

void PairIndex::rebuildList(const std::vector<uint32_t>& candidates, const std::vector<PairBox>& boxes,
                            const std::vector<int8_t>& levels, const std::vector<uint8_t>* bits) {
  overlapsFound_ = false;
  bool movedChanged = false;
  if (listOnly_ && sameCandidates(candidates, levels, bits) && updateInPlace(candidates, boxes, movedChanged)) return;
  buildList(candidates, boxes, levels, bits);
}

}  // namespace zor
