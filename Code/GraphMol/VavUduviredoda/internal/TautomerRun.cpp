#include "GraphMol/VavUduviredoda/internal/TautomerRun.h"

#include <algorithm>

#include <boost/make_shared.hpp>

#include "GraphMol/MolOps.h"
#include "GraphMol/PeriodicTable.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "TzGeneral/TzLog.h"
#include "TzGeneral/types.h"

namespace Vorlan::VavUduviredoda::detail {

namespace {

// The operations that sanitize a product: Kekulé form, aromaticity, conjugation,
// hybridization and H adjustment.
constexpr unsigned int kProductSanitizeOps =
    MolOps::SANITIZE_KEKULIZE | MolOps::SANITIZE_SETAROMATICITY | MolOps::SANITIZE_SETCONJUGATION |
    MolOps::SANITIZE_SETHYBRIDIZATION | MolOps::SANITIZE_ADJUSTHS;
// Of those, the two that neither the written state nor the key reads.
constexpr unsigned int kDeferrableOps = MolOps::SANITIZE_SETCONJUGATION | MolOps::SANITIZE_SETHYBRIDIZATION;

bool isDative(Bond::BondType t) { return t >= Bond::DATIVEONE && t <= Bond::DATIVER; }

// Whether an atom of a molecule in Kekulé form carries more than its element allows: bond
// orders, counted hydrogens and radicals above its largest valence. Elements without a
// fixed valence are not judged.
bool exceedsValence(const ROMol &mol, unsigned int idx) {
  const Atom &a = *mol.getAtomWithIdx(idx);
  const auto &valences = PeriodicTable::getTable()->getValenceList(a.getAtomicNum(), a.getFormalCharge());
  if (valences.front() < 0) return false;
  unsigned int twice = 0;
  for (const AdjEntry &e : mol.atomAdjacency(idx)) {
    const Bond *b = mol.getBondWithIdx(e.bond);
    twice += b->getTwiceValenceContribAt(idx);
  }
  const unsigned int used = twice / 2 + a.getNumExplicitHs() + a.getNumRadicalElectrons();
  return static_cast<int>(used) > valences.back();
}

// Whether any atom the change touched exceeds its valence.
bool changeExceedsValence(const ROMol &kekulized, const ProductChange &change) {
  if (exceedsValence(kekulized, change.donor) || exceedsValence(kekulized, change.acceptor)) return true;
  for (const auto &[bond, type] : change.bonds) {
    const Bond *b = kekulized.getBondWithIdx(bond);
    if (exceedsValence(kekulized, b->getBeginAtomIdx()) || exceedsValence(kekulized, b->getEndAtomIdx())) return true;
  }
  for (const auto &[atom, inc] : change.charges)
    if (exceedsValence(kekulized, atom)) return true;
  return false;
}

void put(std::string &out, std::uint32_t v) { out.append(reinterpret_cast<const char *>(&v), sizeof v); }

// An atom of a product state. `totalHs` is the H count sanitization will leave it, when that
// is known beforehand (see knownTotalHs), or -1: then only the explicit count and the
// no-implicit flag say it. A known count is packed alone, so products whose hydrogens are
// counted differently (explicit after a move, implicit in the input) but add up the same
// share a state; a flag keeps the two kinds apart.
std::uint32_t packAtom(unsigned int hs, bool noImplicit, int charge, const Atom &a, int totalHs) {
  const bool known = totalHs >= 0;
  return ((known ? static_cast<unsigned int>(totalHs) : hs) & 0xFFu) |
         (static_cast<std::uint32_t>(charge + 128) & 0xFFu) << 8 | static_cast<std::uint32_t>(a.getChiralTag()) << 16 |
         static_cast<std::uint32_t>(!known && noImplicit) << 24 | static_cast<std::uint32_t>(a.getIsAromatic()) << 25 |
         static_cast<std::uint32_t>(known) << 26;
}

bool touchesAromatic(const ROMol &mol, const Atom &a) {
  if (a.getIsAromatic()) return true;
  for (const AdjEntry &e : mol.atomAdjacency(a.getIdx()))
    if (mol.getBondWithIdx(e.bond)->getIsAromatic()) return true;
  return false;
}

// The H count sanitization leaves the product's atom made from `a` of a Kekulé form, given
// `hs` explicit H and `noImplicit` on it and bonds that add `valenceChange` to its valence,
// or -1 when that is not known beforehand. Without implicit H it is the explicit count.
// Otherwise it is known for an atom that neither is aromatic nor has an aromatic bond: the
// product's kekulization leaves its bonds alone, so its valence is the one cached here plus
// the change, and aromaticity perception and the H adjustment read only the total.
int knownTotalHs(const ROMol &kekulized, const Atom &a, unsigned int hs, bool noImplicit, int valenceChange = 0) {
  if (noImplicit) return static_cast<int>(hs);
  if (a.needsUpdatePropertyCache() || touchesAromatic(kekulized, a)) return -1;
  return static_cast<int>(hs) + a.computeImplicitValence(a.getExplicitValence() + valenceChange);
}

// The valence a bond of this type gives each end, or -1 for a type other than single, double
// or triple.
int simpleBondValence(unsigned int type) {
  switch (type) {
    case Bond::SINGLE: return 1;
    case Bond::DOUBLE: return 2;
    case Bond::TRIPLE: return 3;
    default: return -1;
  }
}

// An atom as the canonical SMILES sees it (beyond what all tautomers share): its H count as
// the writer reads it, charge, aromatic flag, chiral tag and radicals.
std::uint32_t packWrittenAtom(const Atom &a) {
  const unsigned int hs = a.needsUpdatePropertyCache()
                              ? a.getNumExplicitHs() + static_cast<unsigned int>(
                                                           a.computeImplicitValence(a.computeExplicitValence()))
                              : a.getTotalNumHs();
  return (hs & 0xFFu) | (static_cast<std::uint32_t>(a.getFormalCharge() + 128) & 0xFFu) << 8 |
         static_cast<std::uint32_t>(a.getChiralTag()) << 16 | static_cast<std::uint32_t>(a.getIsAromatic()) << 24 |
         (a.getNumRadicalElectrons() & 0x7Fu) << 25;
}

// The type a bond of a Kekulé form takes in a product made from it, before sanitization:
// every aromatic bond goes to the kekulizer as aromatic, wherever the parent's Kekulé form
// had its double bonds, so those do not tell products apart. A dative type is kept, since
// whether the product keeps its rings reads it.
unsigned int productBondType(const Bond &b, unsigned int type) {
  return b.getIsAromatic() && !isDative(static_cast<Bond::BondType>(type)) ? unsigned{Bond::AROMATIC} : type;
}

std::uint32_t packBond(unsigned int type, const Bond &b) {
  return type | static_cast<std::uint32_t>(b.getStereo()) << 8 | static_cast<std::uint32_t>(b.getBondDir()) << 12 |
         static_cast<std::uint32_t>(b.getIsAromatic()) << 16 |
         static_cast<std::uint32_t>(b.getStereoAtoms().size() & 0xFF) << 17;
}

// Whether the stereo and isotopic-H reconciliation of a product of `mol` can end otherwise
// for other modified sets: only when `mol` has a chiral tag, a stereo double bond or a
// stereo or isotopic-H annotation for it to take back or drop. Without any, every tautomer
// has none either, and taking them from the input at more atoms and bonds changes nothing.
bool reconciliationReadsSets(const ROMol &mol) {
  for (const Atom *a : mol.atoms()) {
    if (a->getChiralTag() != Atom::CHI_UNSPECIFIED || a->hasProp(common_properties::_CIPCode) ||
        a->hasProp(common_properties::_isotopicHs))
      return true;
  }
  for (const Bond *b : mol.bonds()) {
    if (b->getStereo() != Bond::STEREONONE || !b->getStereoAtoms().empty()) return true;
  }
  return false;
}

}  // namespace

TautomerEnumeratorResult TautomerRun::run() {
  start();
  while (!d_completed && !d_stop) {
    pass();
    sweep();
    repairStatus();
  }
  d_res.rebuildTautomersItVec();
  if (d_res.d_status != TautomerEnumeratorStatus::Completed || !d_completed) {
    TZ_LOG(tzWarningLog) << "Tautomer enumeration stopped at " << d_res.d_tautomers.size()
                         << " tautomers: " << tautomerEnumeratorStatusText(d_res.d_status) << "\n";
  }
  return std::move(d_res);
}

// The first tautomer: a full copy of the input with its caches and rings ready. Its key comes
// from the copy, so the caller's molecule is only read.
void TautomerRun::start() {
  d_modifiedSetsMatter = reconciliationReadsSets(d_mol);
  auto first = boost::make_shared<RWMol>(d_mol);
  if (first->needsUpdatePropertyCache()) first->updatePropertyCache(false);
  if (!first->getRingInfo()->isInitialized()) MolOps::symmetrizeSSSR(*first, false);
  std::string key = MolToSmiles(*first);
  d_kekuleForms.reset(*first);
  ROMOL_SPTR kek = d_kekuleForms.of(*first);
  d_reference = kek;
  packReference();
  d_screen.addRoot(*kek);
  encodeWrittenState(*first);
  d_keyOfState.emplace(d_writtenState, key);
  d_res.d_lineage.emplace_back(first.get(), nullptr);
  d_res.d_tautomers.emplace(std::move(key), Tautomer(std::move(first), std::move(kek), 0, 0));
  d_res.d_indexStale = true;
  d_res.d_modifiedAtoms.resize(d_mol.getNumAtoms());
  d_res.d_modifiedBonds.resize(d_mol.getNumBonds());
  d_chargeScratch.assign(d_mol.getNumAtoms(), 0);
  d_valenceScratch.assign(d_mol.getNumAtoms(), 0);
  d_bondScratch.assign(d_mol.getNumBonds(), -1);
}

// Expands every unprocessed tautomer in key order; tautomers inserted behind the walk wait for
// the next pass.
void TautomerRun::pass() {
  auto &map = d_res.d_tautomers;
  for (auto it = map.begin(); it != map.end(); ++it) {
    Tautomer &taut = it->second;
    if (taut.processed) continue;
    // Its differences are worked out afresh: an address alone could be that of a molecule
    // freed and made again since.
    d_diffFor = nullptr;
    for (std::size_t rule = 0; rule < d_rules.size() && !d_stop; ++rule) applyRule(taut, rule);
    // Marked even when the rules were not all tried, as a stopped pass does; such tautomers
    // are expanded after all if the status repair resumes the run.
    if (d_stop) d_unexpanded.insert(taut.molecule.get());
    taut.processed = true;
    // A stopped run may expand the tautomer again after all (repairStatus).
    if (!d_keepKekuleForms && !d_stop) releaseKekuleForm(taut);
  }
}

void TautomerRun::releaseKekuleForm(Tautomer &taut) {
  ROMOL_SPTR kek = std::move(taut.kekulizedMolecule);
  if (!kek) return;
  d_screen.release(*kek);
  d_ownRings.erase(kek.get());
  // Every Kekulé form is made as an RWMol (TautomerKekuleForms::of); the first tautomer's
  // stays held as the reference.
  if (kek.use_count() == 1) d_spares.push_back(boost::static_pointer_cast<RWMol>(std::move(kek)));
}

boost::shared_ptr<RWMol> TautomerRun::takeSpare() {
  if (d_spares.empty()) return {};
  boost::shared_ptr<RWMol> spare = std::move(d_spares.back());
  d_spares.pop_back();
  return spare;
}

void TautomerRun::applyRule(const Tautomer &taut, std::size_t ruleIndex) {
  const ROMol &kek = *taut.kekulizedMolecule;
  // Recursive, no chirality, 1000 matches, 1 thread. Not made unique by atom set: two matches
  // of the same atoms can move the hydrogen between different ends, and which one the matcher
  // kept would depend on the atom order.
  SubstructMatchParameters params;
  params.uniquify = false;
  std::vector<MatchVectType> matches;
  if (!d_screen.mayMatch(kek, ruleIndex, params, matches)) return;
  const TautomerTransform &rule = d_rules[ruleIndex];
  if (matches.empty()) matches = SubstructMatch(kek, *rule.queryMol, params);
  if (matches.empty()) {
    d_screen.noteNoMatch(kek, ruleIndex);
    return;
  }
  ++d_transforms;
  for (const MatchVectType &match : matches) {
    if (!mayApply()) return;
    applyMatch(taut, rule, match);
  }
}

// The checks before each application: the two limits, then the callback.
bool TautomerRun::mayApply() {
  if (d_transforms >= d_enum.d_maxTransforms) return halt(TautomerEnumeratorStatus::MaxTransformsReached);
  if (d_res.d_tautomers.size() >= d_enum.d_maxTautomers) return halt(TautomerEnumeratorStatus::MaxTautomersReached);
  if (d_enum.d_callback) {
    if (!(*d_enum.d_callback)(d_mol, d_res)) return halt(TautomerEnumeratorStatus::Canceled);
  }
  return true;
}

bool TautomerRun::halt(TautomerEnumeratorStatus status) {
  d_res.d_status = status;
  d_stop = true;
  return false;
}

void TautomerRun::applyMatch(const Tautomer &taut, const TautomerTransform &rule, const MatchVectType &match) {
  // The donor (first query atom) gives up a hydrogen, the acceptor (last) takes one; every
  // matched bond swaps single and double or takes the rule's type.
  const ROMol &kek = *taut.kekulizedMolecule;
  ProductChange &change = d_change;
  change.bonds.clear();
  change.charges.clear();
  change.donor = static_cast<unsigned int>(match.front().second);
  change.acceptor = static_cast<unsigned int>(match.back().second);
  const unsigned int donorHs = kek.getAtomWithIdx(change.donor)->getTotalNumHs();
  change.donorHs = donorHs > 0 ? donorHs - 1 : 0;
  change.acceptorHs = kek.getAtomWithIdx(change.acceptor)->getTotalNumHs() + 1;
  d_res.d_modifiedAtoms.set(change.donor);
  d_res.d_modifiedAtoms.set(change.acceptor);
  std::size_t k = 0;
  for (const Bond *qb : rule.queryMol->bonds()) {
    const Bond *b = kek.getBondBetweenAtoms(static_cast<unsigned int>(match[qb->getBeginAtomIdx()].second),
                                            static_cast<unsigned int>(match[qb->getEndAtomIdx()].second));
    Bond::BondType type = b->getBondType();
    if (!rule.bondTypes.empty()) {
      type = rule.bondTypes[k];
    } else if (type == Bond::SINGLE) {
      type = Bond::DOUBLE;
    } else if (type == Bond::DOUBLE) {
      type = Bond::SINGLE;
    }
    change.bonds.emplace_back(b->getIdx(), type);
    d_res.d_modifiedBonds.set(b->getIdx());
    ++k;
  }
  if (!rule.charges.empty()) {
    for (std::size_t i = 0; i < match.size(); ++i)
      change.charges.emplace_back(static_cast<unsigned int>(match[i].second), rule.charges[i]);
  }

  auto &map = d_res.d_tautomers;
  const bool sharedRings = !d_ownRings.count(&kek);
  encodeProductState(kek, change, sharedRings);
  auto seen = d_seen.find(d_state);
  if (seen != d_seen.end() && (!seen->second.kekulizes || map.count(seen->second.key))) return;

  bool keptRings = false;
  RWMol *product = makeProduct(kek, change, keptRings);
  if (!product) {
    d_seen.insert_or_assign(d_state, SeenProduct{false, {}});
    return;
  }
  // A product whose rings are the first tautomer's and whose written state is known has that
  // state's key: a repeat of a tautomer is recognised without writing it again.
  const bool keyedByState = sharedRings && keptRings;
  if (keyedByState) {
    encodeWrittenState(*product);
    auto known = d_keyOfState.find(d_writtenState);
    if (known != d_keyOfState.end() && map.count(known->second)) {
      d_seen.insert_or_assign(d_state, SeenProduct{true, known->second});
      return;
    }
  }
  std::string key = MolToSmiles(*product);
  if (keyedByState) d_keyOfState.emplace(d_writtenState, key);
  d_seen.insert_or_assign(d_state, SeenProduct{true, key});
  auto pos = map.lower_bound(key);
  if (pos != map.end() && pos->first == key) return;
  if (deferPerception()) {
    MolOps::setConjugation(*product);
    MolOps::setHybridization(*product);
  }

  for (const Bond *b : d_mol.bonds()) {
    if (b->getBondType() != product->getBondWithIdx(b->getIdx())->getBondType())
      d_res.d_modifiedBonds.set(b->getIdx());
  }
  // A product without a Kekulé form to match against, or with an atom above its valence
  // where the rule changed it, is no tautomer: dropped like one whose sanitization fails.
  ROMOL_SPTR kekulized;
  try {
    kekulized = d_kekuleForms.of(*product, takeSpare());
  } catch (const KekulizeException &) {
  }
  if (!kekulized || changeExceedsValence(*kekulized, change)) {
    d_seen.insert_or_assign(d_state, SeenProduct{false, {}});
    return;
  }
  if (keyedByState) {
    d_screen.addChild(*kekulized, kek);
  } else {
    d_ownRings.insert(kekulized.get());
  }
  d_res.d_lineage.emplace_back(d_scratch.get(), taut.molecule.get());
  // The scratch becomes the tautomer; the next product gets a fresh one.
  map.emplace_hint(pos, std::move(key),
                   Tautomer(std::move(d_scratch), std::move(kekulized), d_res.d_modifiedAtoms.count(),
                            d_res.d_modifiedBonds.count()));
  d_res.d_indexStale = true;
}

RWMol *TautomerRun::makeProduct(const ROMol &kekulized, const ProductChange &change, bool &keptRings) {
  // Assigned the parent's Kekulé form, the scratch reuses its atoms and bonds.
  if (!d_scratch) d_scratch = takeSpare();
  if (d_scratch) {
    static_cast<ROMol &>(*d_scratch) = kekulized;
  } else {
    d_scratch = boost::make_shared<RWMol>(kekulized);
  }
  RWMol *product = d_scratch.get();
  Atom *d = product->getAtomWithIdx(change.donor);
  d->setNumExplicitHs(change.donorHs);
  d->setNoImplicit(true);
  Atom *a = product->getAtomWithIdx(change.acceptor);
  a->setNumExplicitHs(change.acceptorHs);
  a->setNoImplicit(true);
  for (const auto &[bond, type] : change.bonds) product->getBondWithIdx(bond)->setBondType(type);
  for (const auto &[atom, inc] : change.charges) {
    Atom *at = product->getAtomWithIdx(atom);
    at->setFormalCharge(at->getFormalCharge() + inc);
  }
  // The bonds that were aromatic in the tautomer go to sanitization as aromatic bonds, so
  // that its kekulization places the double bonds of the aromatic system around the moved
  // hydrogen, or fails when there is no way (then the product is dropped).
  for (Bond *b : product->bonds()) {
    if (b->getIsAromatic()) b->setBondType(Bond::AROMATIC);
  }
  // The rings stay those of the tautomer (only bond orders, H counts and charges changed),
  // unless a dative bond changed or they are not the symmetrized rings sanitization finds.
  keptRings = kekulized.getRingInfo()->kind() == RingInfo::Kind::SYMMETRIZED_SSSR;
  for (const auto &[bond, type] : change.bonds)
    keptRings = keptRings && !isDative(kekulized.getBondWithIdx(bond)->getBondType()) && !isDative(type);
  try {
    unsigned int failed = 0;
    MolOps::sanitizeMol(*product, failed, deferPerception() ? kProductSanitizeOps & ~kDeferrableOps : kProductSanitizeOps,
                        keptRings);
  } catch (const KekulizeException &) {
    return nullptr;
  }
  d_enum.setTautomerStereoAndIsoHs(d_mol, *product, d_res);
  return product;
}

// The first tautomer's Kekulé form is never changed, so what the states compare with is
// packed once.
void TautomerRun::packReference() {
  const ROMol &ref = *d_reference;
  d_refAtoms.clear();
  d_refWrittenAtoms.clear();
  for (const Atom *r : ref.atoms()) {
    d_refAtoms.push_back(
        packAtom(r->getNumExplicitHs(), r->getNoImplicit(), r->getFormalCharge(), *r,
                 knownTotalHs(ref, *r, r->getNumExplicitHs(), r->getNoImplicit())));
    d_refWrittenAtoms.push_back(packWrittenAtom(*r));
  }
  d_refBonds.clear();
  for (const Bond *r : ref.bonds()) d_refBonds.push_back(packBond(productBondType(*r, r->getBondType()), *r));
}

// The canonical SMILES reads, of the atoms, their elements, isotopes and map numbers (the
// same in every tautomer) and what is encoded here, with the graph and the rings; so two
// tautomers with the same rings and the same written state have the same key.
void TautomerRun::encodeWrittenState(const ROMol &mol) {
  d_writtenState.clear();
  for (unsigned int i = 0, n = mol.getNumAtoms(); i < n; ++i) {
    const std::uint32_t v = packWrittenAtom(*mol.getAtomWithIdx(i));
    if (v != d_refWrittenAtoms[i]) {
      put(d_writtenState, i);
      put(d_writtenState, v);
    }
  }
  put(d_writtenState, ~0u);
  for (unsigned int i = 0, n = mol.getNumBonds(); i < n; ++i) {
    const Bond &b = *mol.getBondWithIdx(i);
    if (bondDiffers(b, static_cast<unsigned int>(b.getBondType()))) {
      put(d_writtenState, i);
      put(d_writtenState, packBond(b.getBondType(), b));
      for (int sa : b.getStereoAtoms()) put(d_writtenState, static_cast<std::uint32_t>(sa));
    }
  }
}

// The atoms and bonds in which `kekulized` itself differs from the first tautomer's Kekulé
// form, packed as encodeProductState writes them; worked out once per tautomer expanded, so
// that a product's state costs what its change touches, not the whole molecule.
void TautomerRun::diffFromReference(const ROMol &kekulized) {
  if (d_diffFor == &kekulized) return;
  d_diffFor = &kekulized;
  d_atomDiffs.clear();
  d_bondDiffs.clear();
  for (unsigned int i = 0, n = kekulized.getNumAtoms(); i < n; ++i) {
    const Atom &a = *kekulized.getAtomWithIdx(i);
    const std::uint32_t v =
        packAtom(a.getNumExplicitHs(), a.getNoImplicit(), a.getFormalCharge(), a,
                 knownTotalHs(kekulized, a, a.getNumExplicitHs(), a.getNoImplicit()));
    if (v != d_refAtoms[i]) d_atomDiffs.emplace_back(i, v);
  }
  for (const Bond *b : kekulized.bonds()) {
    if (bondDiffers(*b, productBondType(*b, b->getBondType()))) d_bondDiffs.push_back(b->getIdx());
  }
}

bool TautomerRun::bondDiffers(const Bond &b, unsigned int type) const {
  const unsigned int i = b.getIdx();
  return packBond(type, b) != d_refBonds[i] || b.getStereoAtoms() != d_reference->getBondWithIdx(i)->getStereoAtoms();
}

// Sanitization and reconciliation read only what is encoded here (per atom: H count,
// no-implicit flag, charge, chiral tag, aromatic flag; per bond: type as the product gets it,
// stereo, direction, aromatic flag, stereo atoms) plus what all tautomers share (elements, isotopes, radicals,
// the graph) and the modified sets, so equal states make products with equal keys: where an
// atom's H count is known beforehand only the count is encoded, and products that differ just
// in how many of the same hydrogens are explicit are written the same. Written as the
// parent's differences from the first tautomer, with those of the atoms and bonds the change
// touches put right.
void TautomerRun::encodeProductState(const ROMol &kekulized, const ProductChange &change, bool sharedRings) {
  diffFromReference(kekulized);
  d_state.clear();
  put(d_state, static_cast<std::uint32_t>(sharedRings));
  put(d_state, d_modifiedSetsMatter ? static_cast<std::uint32_t>(d_res.d_modifiedAtoms.count()) : 0u);
  put(d_state, d_modifiedSetsMatter ? static_cast<std::uint32_t>(d_res.d_modifiedBonds.count()) : 0u);

  // The touched atoms (moved hydrogen, charge or bond), ascending, each once; a later bond
  // entry for the same bond wins.
  d_touchedAtoms.clear();
  d_touchedAtoms.push_back(change.donor);
  d_touchedAtoms.push_back(change.acceptor);
  for (const auto &[atom, inc] : change.charges) {
    d_chargeScratch[atom] += inc;
    d_touchedAtoms.push_back(atom);
  }
  d_touchedBonds.clear();
  for (const auto &[bond, type] : change.bonds) {
    if (d_bondScratch[bond] < 0) d_touchedBonds.push_back(bond);
    d_bondScratch[bond] = type;
  }
  std::sort(d_touchedBonds.begin(), d_touchedBonds.end());
  // What the bonds' new types add to the valence of their ends, or kUnknownValence where a
  // type is not a simple one.
  constexpr int kUnknownValence = 1 << 20;
  for (unsigned int i : d_touchedBonds) {
    const Bond &b = *kekulized.getBondWithIdx(i);
    const int before = simpleBondValence(b.getBondType()), after = simpleBondValence(d_bondScratch[i]);
    const int delta = before < 0 || after < 0 ? kUnknownValence : after - before;
    for (unsigned int end : {b.getBeginAtomIdx(), b.getEndAtomIdx()}) {
      d_valenceScratch[end] += delta;
      d_touchedAtoms.push_back(end);
    }
  }
  std::sort(d_touchedAtoms.begin(), d_touchedAtoms.end());
  d_touchedAtoms.erase(std::unique(d_touchedAtoms.begin(), d_touchedAtoms.end()), d_touchedAtoms.end());

  auto diff = d_atomDiffs.begin();
  auto putAtomDiffsBelow = [&](unsigned int limit) {
    for (; diff != d_atomDiffs.end() && diff->first < limit; ++diff) {
      put(d_state, diff->first);
      put(d_state, diff->second);
    }
  };
  for (unsigned int i : d_touchedAtoms) {
    putAtomDiffsBelow(i);
    if (diff != d_atomDiffs.end() && diff->first == i) ++diff;
    const Atom &a = *kekulized.getAtomWithIdx(i);
    const bool moved = i == change.donor || i == change.acceptor;
    const unsigned int hs =
        i == change.donor ? change.donorHs : (i == change.acceptor ? change.acceptorHs : a.getNumExplicitHs());
    const bool noImplicit = moved || a.getNoImplicit();
    // With implicit H, the count follows from the valence only when the charge stays and
    // every changed bond is a simple one.
    const bool valenceKnown = noImplicit || (d_chargeScratch[i] == 0 && d_valenceScratch[i] < kUnknownValence / 2);
    const int totalHs = valenceKnown ? knownTotalHs(kekulized, a, hs, noImplicit, d_valenceScratch[i]) : -1;
    const std::uint32_t v = packAtom(hs, noImplicit, a.getFormalCharge() + d_chargeScratch[i], a, totalHs);
    if (v != d_refAtoms[i]) {
      put(d_state, i);
      put(d_state, v);
    }
  }
  putAtomDiffsBelow(~0u);
  put(d_state, ~0u);

  auto putBond = [&](unsigned int i, unsigned int type) {
    const Bond &b = *kekulized.getBondWithIdx(i);
    put(d_state, i);
    put(d_state, packBond(type, b));
    for (int sa : b.getStereoAtoms()) put(d_state, static_cast<std::uint32_t>(sa));
  };
  auto bondDiff = d_bondDiffs.begin();
  auto putBondDiffsBelow = [&](unsigned int limit) {
    for (; bondDiff != d_bondDiffs.end() && *bondDiff < limit; ++bondDiff) {
      const Bond &b = *kekulized.getBondWithIdx(*bondDiff);
      putBond(*bondDiff, productBondType(b, b.getBondType()));
    }
  };
  for (unsigned int i : d_touchedBonds) {
    putBondDiffsBelow(i);
    if (bondDiff != d_bondDiffs.end() && *bondDiff == i) ++bondDiff;
    const Bond &b = *kekulized.getBondWithIdx(i);
    const unsigned int type = productBondType(b, static_cast<unsigned int>(d_bondScratch[i]));
    if (bondDiffers(b, type)) putBond(i, type);
  }
  putBondDiffsBelow(~0u);

  for (const auto &[atom, inc] : change.charges) d_chargeScratch[atom] = 0;
  for (const auto &[bond, type] : change.bonds) d_bondScratch[bond] = -1;
  for (unsigned int i : d_touchedAtoms) d_valenceScratch[i] = 0;
}

// Reconciles every tautomer made before the latest modified atoms and bonds were known,
// re-keying those whose stereo changed; afterwards every tautomer's counts are those of the
// sets. A re-keyed tautomer whose new key is taken is dropped. The walk always goes on at the
// successor it remembered, so no tautomer is skipped, and `completed` holds only when every
// tautomer is processed.
void TautomerRun::sweep() {
  const std::size_t atoms = d_res.d_modifiedAtoms.count();
  const std::size_t bonds = d_res.d_modifiedBonds.count();
  auto &map = d_res.d_tautomers;
  d_completed = true;
  for (auto it = map.begin(); it != map.end();) {
    Tautomer &taut = it->second;
    if (!taut.processed) d_completed = false;
    if (taut.modifiedAtomCount == atoms && taut.modifiedBondCount == bonds) {
      ++it;
      continue;
    }
    if (!d_enum.setTautomerStereoAndIsoHs(d_mol, *taut.molecule, d_res)) {
      // Reconciled against the current sets, even though nothing changed.
      taut.modifiedAtomCount = atoms;
      taut.modifiedBondCount = bonds;
      ++it;
      continue;
    }
    auto next = std::next(it);
    Tautomer moved = std::move(taut);
    map.erase(it);
    moved.modifiedAtomCount = atoms;
    moved.modifiedBondCount = bonds;
    std::string key = MolToSmiles(*moved.molecule);
    map.emplace(std::move(key), std::move(moved));
    d_res.d_indexStale = true;
    it = next;
  }
}

// A run stopped by the tautomer limit goes on when the sweep merged tautomers and left the map
// below the limit; the tautomers the stopped pass marked without expanding them are then
// expanded after all.
void TautomerRun::repairStatus() {
  if (d_stop && d_res.d_tautomers.size() < d_enum.d_maxTautomers &&
      d_res.d_status == TautomerEnumeratorStatus::MaxTautomersReached) {
    d_res.d_status = TautomerEnumeratorStatus::Completed;
    d_stop = false;
    for (auto &[key, taut] : d_res.d_tautomers) {
      if (d_unexpanded.count(taut.molecule.get())) {
        taut.processed = false;
        d_completed = false;
      }
    }
  }
  d_unexpanded.clear();
}

}  // namespace Vorlan::VavUduviredoda::detail
