/*
 * Copies, moves and reads enumeration results while keeping the position index tied to the right
 * map. The index holds iterators into the object's own map, so each copy or move fills it anew
 * instead of taking it over. Positional access goes through the index, whereas the list accessors
 * walk the map directly.
 */
#include "GraphMol/VavUduviredoda/TautomerResult.h"

#include <array>

#include "TzGeneral/Invariant.h"

namespace Vorlan::VavUduviredoda {

namespace {
// The texts stand in the order of the enum values 0 to 3; a new status needs its text at the
// matching position.
constexpr std::array<const char *, 4> kStatusTexts = {
    "completed", "max tautomers reached", "max transforms reached", "canceled"};
}

const char *tautomerEnumeratorStatusText(TautomerEnumeratorStatus status) {
  // A negative value becomes a very large unsigned one, so a single comparison rejects it too.
  const auto i = static_cast<std::size_t>(status);
  return i < kStatusTexts.size() ? kStatusTexts[i] : "unknown status";
}

TautomerEnumeratorResult::TautomerEnumeratorResult(const TautomerEnumeratorResult &other)
    : d_tautomers(other.d_tautomers),
      d_status(other.d_status),
      d_lineage(other.d_lineage),
      d_modifiedAtoms(other.d_modifiedAtoms),
      d_modifiedBonds(other.d_modifiedBonds) {
  fillTautomersItVec();
}

TautomerEnumeratorResult &TautomerEnumeratorResult::operator=(const TautomerEnumeratorResult &other) {
  if (this == &other) return *this;
  // The copy is complete before this object is touched, so a failure while copying leaves the old
  // result intact.
  TautomerEnumeratorResult copy(other);
  *this = std::move(copy);
  return *this;
}

// The index is rebuilt rather than moved, so that it never points into another map.
TautomerEnumeratorResult::TautomerEnumeratorResult(TautomerEnumeratorResult &&other)
    : d_tautomers(std::move(other.d_tautomers)),
      d_status(other.d_status),
      d_lineage(std::move(other.d_lineage)),
      d_modifiedAtoms(std::move(other.d_modifiedAtoms)),
      d_modifiedBonds(std::move(other.d_modifiedBonds)) {
  fillTautomersItVec();
  // The entries now belong to this object, so the source must not keep iterators to them.
  other.d_tautomersItVec.clear();
}

TautomerEnumeratorResult &TautomerEnumeratorResult::operator=(TautomerEnumeratorResult &&other) {
  if (this == &other) return *this;
  d_tautomers = std::move(other.d_tautomers);
  d_status = other.d_status;
  d_lineage = std::move(other.d_lineage);
  d_modifiedAtoms = std::move(other.d_modifiedAtoms);
  d_modifiedBonds = std::move(other.d_modifiedBonds);
  // Unlike a constructor, assignment starts with an index into the replaced map, so it is emptied
  // before filling; this also resets the stale flag.
  rebuildTautomersItVec();
  other.d_tautomersItVec.clear();
  return *this;
}

void TautomerEnumeratorResult::fillTautomersItVec() const {
  d_tautomersItVec.reserve(d_tautomersItVec.size() + d_tautomers.size());
  for (auto it = d_tautomers.cbegin(); it != d_tautomers.cend(); ++it) d_tautomersItVec.push_back(it);
}

const ROMOL_SPTR &TautomerEnumeratorResult::at(std::size_t pos) const {
  // Refreshing comes before the bounds check, or a newly added tautomer would be refused and an
  // iterator to a removed one could be followed.
  if (d_indexStale) rebuildTautomersItVec();
  if (pos >= d_tautomersItVec.size()) {
    Invar::raise("Pre-condition Violation", "index out of bounds", "pos < d_tautomers.size()",
                 "Code/GraphMol/VavUduviredoda/Tautomer", 137);
  }
  return d_tautomersItVec[pos]->second.molecule;
}

std::vector<ROMOL_SPTR> TautomerEnumeratorResult::tautomers() const {
  std::vector<ROMOL_SPTR> out;
  out.reserve(d_tautomers.size());
  // Walking the map gives current entries even while the index is stale.
  for (const auto &[key, taut] : d_tautomers) out.push_back(taut.molecule);
  return out;
}

std::vector<std::string> TautomerEnumeratorResult::smiles() const {
  std::vector<std::string> out;
  out.reserve(d_tautomers.size());
  for (const auto &[key, taut] : d_tautomers) out.push_back(key);
  return out;
}

}  // namespace Vorlan::VavUduviredoda
