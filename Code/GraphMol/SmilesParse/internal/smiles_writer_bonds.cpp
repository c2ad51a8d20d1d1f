#include "GraphMol/SmilesParse/internal/smiles_writer_bonds.h"

#include <algorithm>

#include "GraphMol/MolOps.h"
#include "GraphMol/internal/SanitizeUtil.h"

namespace Vorlan::SmilesWriteInternal {

namespace {

// The ranking code of the double bonds the writer places: no bond type has it.
constexpr std::uint8_t kPlacedByWriter = 31;

// What a bond ranks as: what it reads back as, one dative type for all four.
std::uint8_t rankCode(Bond::BondType t, bool includeDativeBonds) {
  Bond::BondType w = writtenBondType(t, includeDativeBonds);
  return static_cast<std::uint8_t>(detail::isDativeType(w) ? Bond::DATIVE : w);
}

}  // namespace

void WrittenBonds::prepare(const ROMol &mol, const ROMol &written, const SmilesWriteParams &params,
                           const WriteScope &scope) {
  d_useCodes = d_placed = false;
  d_aromatic.clear();
  d_other.clear();
  d_written = &written;
  d_writesKekule = &written != &mol;
  d_kekule.reset();
  if (!params.canonical || params.doRandom) return;
  const bool datives = params.includeDativeBonds;
  for (const Bond *b : mol.bonds()) {
    const Bond::BondType t = b->getBondType();
    if (t != Bond::SINGLE && t != Bond::DOUBLE && t != Bond::AROMATIC && rankCode(t, datives) != t) {
      d_useCodes = true;
      break;
    }
  }
  // The system is read from a Kekulé form: the one written, else one made here when a
  // double bond outside the aromatic rings might move.
  const ROMol *form = nullptr;
  if (d_writesKekule) {
    form = &written;
  } else if (detail::KekuleSystem::mayHaveMovableDoubleBonds(mol, scope.atomsInPlay, scope.bondsInPlay)) {
    d_kekule = std::make_unique<RWMol>(mol);
    try {
      MolOps::Kekulize(*d_kekule, true);
      form = d_kekule.get();
    } catch (const MolSanitizeException &) {
      // An aromatic system without a Kekulé form is written as it stands.
    }
  }
  if (form) {
    d_system.build(*form, scope.atomsInPlay, scope.bondsInPlay);
    if (!d_system.empty()) {
      for (unsigned int b : d_system.flexibleBonds()) {
        (mol.getBondWithIdx(b)->getBondType() == Bond::AROMATIC ? d_aromatic : d_other).push_back(b);
      }
    }
    // Written aromatic, the bonds of aromatic rings do not show their Kekulé form: with
    // nothing else to place, nothing needs placing.
    if (d_other.empty() && !d_writesKekule) d_aromatic.clear();
  }
  const bool place = !d_other.empty() || !d_aromatic.empty();
  if (!place && !d_useCodes) return;
  d_useCodes = true;
  d_codes.resize(mol.getNumBonds());
  for (const Bond *b : mol.bonds()) d_codes[b->getIdx()] = rankCode(b->getBondType(), datives);
  for (unsigned int b : d_other) d_codes[b] = kPlacedByWriter;
  if (!place) return;
  d_types.resize(written.getNumBonds());
  for (const Bond *b : written.bonds()) d_types[b->getIdx()] = b->getBondType();
}

void WrittenBonds::placeDoubleBonds(const std::vector<unsigned int> &ranks) {
  if (d_other.empty() && d_aromatic.empty()) return;
  auto key = [&](unsigned int b) {
    const Bond *bond = d_written->getBondWithIdx(b);
    const unsigned int x = ranks[bond->getBeginAtomIdx()], y = ranks[bond->getEndAtomIdx()];
    return std::make_pair(std::min(x, y), std::max(x, y));
  };
  auto byRank = [&](unsigned int a, unsigned int b) { return key(a) < key(b); };
  std::sort(d_aromatic.begin(), d_aromatic.end(), byRank);
  std::sort(d_other.begin(), d_other.end(), byRank);
  d_system.place(d_other, d_aromatic, d_isDouble);
  // Written aromatic, aromatic bonds keep their type; in a Kekulé form every placed bond shows.
  for (unsigned int b : d_other) d_types[b] = d_isDouble[b] ? Bond::DOUBLE : Bond::SINGLE;
  if (d_writesKekule) {
    for (unsigned int b : d_aromatic) d_types[b] = d_isDouble[b] ? Bond::DOUBLE : Bond::SINGLE;
  }
  d_placed = true;
}

}  // namespace Vorlan::SmilesWriteInternal
