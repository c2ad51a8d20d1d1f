// The tautomer enumerator: settings, entry points of a run (internal/TautomerRun) and the
// reconciliation of stereo and isotopic hydrogens with the input.
#include "GraphMol/VavUduviredoda/Tautomer.h"

#include <string>

#include "Catalogs/CatalogParamsMemo.h"
#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/VavUduviredoda/VavUduviredoda.h"
#include "GraphMol/VavUduviredoda/internal/TautomerRun.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/Invariant.h"
#include "TzGeneral/types.h"

namespace Vorlan::VavUduviredoda {

namespace {

constexpr const char *kSourcePath = "Code/GraphMol/VavUduviredoda/Tautomer";

// The rules come from the process-wide memo, keyed by the file name or the rule list, so a
// batch of tautomer or super parents reads a rule file once, not for every molecule, and
// every catalog shares the one record.
std::shared_ptr<TautomerCatalog> catalogFrom(const CleanupParameters &params) {
  using FileMemo = TzCatalog::CatalogParamsMemo<TautomerCatalogParams, std::string>;
  using DataMemo = TzCatalog::CatalogParamsMemo<TautomerCatalogParams, std::vector<TautomerRow>>;
  // A non-empty rule list wins over the file name, which is then not looked at.
  return std::make_shared<TautomerCatalog>(params.tautomerTransformData.empty()
                                               ? FileMemo::share(params.tautomerTransforms)
                                               : DataMemo::share(params.tautomerTransformData));
}

}  // namespace

// Lets the run go on while time is left. At or past the deadline it records the expiry and returns
// false.
bool TautomerDeadlineCallback::operator()(const ROMol &, const TautomerEnumeratorResult &) {
  if (Clock::now() < d_deadline) return true;
  // Relaxed order is enough because the flag publishes no other data.
  d_expired.store(true, std::memory_order_relaxed);
  return false;
}

// The limits are taken as unsigned, so a negative setting becomes a very large one: -1 turns into
// 4294967295.
TautomerEnumerator::TautomerEnumerator(const CleanupParameters &params)
    : dp_catalog(catalogFrom(params)),
      d_maxTautomers(static_cast<std::uint32_t>(params.maxTautomers)),
      d_maxTransforms(static_cast<std::uint32_t>(params.maxTransforms)),
      d_removeSp3Stereo(params.tautomerRemoveSp3Stereo),
      d_removeBondStereo(params.tautomerRemoveBondStereo),
      d_removeIsotopicHs(params.tautomerRemoveIsotopicHs),
      d_reassignStereo(params.tautomerReassignStereo) {}

// Takes ownership of the catalog, so the caller must not delete it. Null is accepted here and
// refused only when an enumeration starts; the limits and stereo settings keep their defaults.
TautomerEnumerator::TautomerEnumerator(TautomerCatalog *catalog) : dp_catalog(catalog) {}

// The enumerator owns the callback: setting another releases the one held, and null leaves none.
void TautomerEnumerator::setCallback(TautomerEnumeratorCallback *callback) {
  // Resetting to the pointer already held would give it a second owner.
  if (callback != d_callback.get()) d_callback.reset(callback);
}

TautomerEnumeratorResult TautomerEnumerator::enumerate(const ROMol &mol) const {
  return runEnumeration(mol, true);
}

TautomerEnumeratorResult TautomerEnumerator::runEnumeration(const ROMol &mol, bool keepKekuleForms) const {
  if (!dp_catalog) Invar::raise("Pre-condition Violation", "no catalog!", "dp_catalog", kSourcePath, 268);
  const TautomerCatalogParams *tautparams = dp_catalog->getCatalogParams();
  if (!tautparams) Invar::raise("Pre-condition Violation", "", "tautparams", kSourcePath, 270);
  // The state of the enumeration lives in this temporary, not in the enumerator, whose settings
  // the run reads through the reference.
  return detail::TautomerRun(*this, mol, tautparams->getTransforms(), keepKekuleForms).run();
}

std::vector<ROMOL_SPTR> TautomerEnumerator::enumerate(const ROMol &mol,
                                                      boost::dynamic_bitset<> *modifiedAtoms,
                                                      boost::dynamic_bitset<> *modifiedBonds) const {
  // The two masks are optional outputs, and a null pointer skips its mask. Their bits are indexed
  // like the atoms and bonds of the input.
  TautomerEnumeratorResult res = enumerate(mol);
  if (modifiedAtoms) *modifiedAtoms = res.modifiedAtoms();
  if (modifiedBonds) *modifiedBonds = res.modifiedBonds();
  return res.tautomers();
}

// Carries the input's stereo over to one tautomer, visiting only atoms and bonds the run marked as
// modified. One index addresses both molecules, so taut must keep the atom and bond order of mol.
// The result is true when a chiral tag or a bond's stereo differed before it was overwritten;
// isotopic hydrogen marks and the final reassignment do not count.
bool TautomerEnumerator::setTautomerStereoAndIsoHs(const ROMol &mol, ROMol &taut,
                                                   const TautomerEnumeratorResult &res) const {
  bool changed = false;
  const auto &atoms = res.d_modifiedAtoms;
  for (auto i = atoms.find_first(); i != boost::dynamic_bitset<>::npos; i = atoms.find_next(i)) {
    const Atom *in = mol.getAtomWithIdx(static_cast<unsigned int>(i));
    Atom *out = taut.getAtomWithIdx(static_cast<unsigned int>(i));
    // A planar atom cannot be a tetrahedral centre, as when the alpha carbon of a ketone becomes
    // an enol carbon, so its tag and CIP code go together. The setting drops them from modified
    // atoms of other hybridizations too.
    if (out->getHybridization() == Atom::SP2 || d_removeSp3Stereo) {
      changed |= out->getChiralTag() != Atom::CHI_UNSPECIFIED;
      out->setChiralTag(Atom::CHI_UNSPECIFIED);
      if (out->hasProp(common_properties::_CIPCode)) out->clearProp(common_properties::_CIPCode);
    } else {
      // Compared before the write, since afterwards the two tags would be equal.
      changed |= out->getChiralTag() != in->getChiralTag();
      out->setChiralTag(in->getChiralTag());
      std::string cip;
      if (in->getPropIfPresent(common_properties::_CIPCode, cip)) out->setProp(common_properties::_CIPCode, cip);
    }
    // The record of isotopic hydrogens goes when the settings say so, or when the atom has no
    // hydrogen left to carry a label.
    if (out->hasProp(common_properties::_isotopicHs) &&
        (d_removeIsotopicHs || out->getTotalNumHs() == 0)) {
      out->clearProp(common_properties::_isotopicHs);
    }
  }

  const auto &bonds = res.d_modifiedBonds;
  std::vector<unsigned int> dirBonds;
  for (auto i = bonds.find_first(); i != boost::dynamic_bitset<>::npos; i = bonds.find_next(i)) {
    const Bond *in = mol.getBondWithIdx(static_cast<unsigned int>(i));
    Bond *out = taut.getBondWithIdx(static_cast<unsigned int>(i));
    dirBonds.clear();
    // Relies on the enum order, in which definite configurations come after STEREOANY. Their slash
    // marks sit on neighbouring bonds, so both ends are searched: in F/C=C/F the two C-F bonds are
    // collected.
    if (in->getBondType() == Bond::DOUBLE && in->getStereo() > Bond::STEREOANY) {
      for (unsigned int end : {in->getBeginAtomIdx(), in->getEndAtomIdx()}) {
        for (const AdjEntry &e : mol.atomAdjacency(end)) {
          const Bond::BondDir dir = mol.getBondWithIdx(e.bond)->getBondDir();
          if (dir == Bond::ENDDOWNRIGHT || dir == Bond::ENDUPRIGHT) dirBonds.push_back(e.bond);
        }
      }
    }
    // The configuration survives only where the tautomer still has a double bond and the settings
    // keep bond stereo.
    if (out->getBondType() == Bond::DOUBLE && !d_removeBondStereo) {
      changed |= out->getStereo() != in->getStereo() ||
                 out->getStereoAtoms().size() != in->getStereoAtoms().size();
      const auto &stereoAtoms = in->getStereoAtoms();
      // The reference atoms are set before the stereo value, because cis or trans has a meaning
      // only relative to them.
      if (stereoAtoms.size() == 2)
        out->setStereoAtoms(static_cast<unsigned int>(stereoAtoms.front()),
                            static_cast<unsigned int>(stereoAtoms.back()));
      out->setStereo(in->getStereo());
      for (unsigned int b : dirBonds) taut.getBondWithIdx(b)->setBondDir(mol.getBondWithIdx(b)->getBondDir());
    } else {
      changed |= out->getStereo() != Bond::STEREONONE;
      out->setStereo(Bond::STEREONONE);
      out->getStereoAtoms().clear();
      // The neighbours' directions go with the stereo, or a leftover slash would still describe a
      // configuration that was dropped.
      for (unsigned int b : dirBonds) taut.getBondWithIdx(b)->setBondDir(Bond::NONE);
    }
  }

  if (d_reassignStereo) {
    MolOps::assignStereochemistry(taut, true, true, false);
  } else {
    // Marks stereo as already assigned, so that a later unforced assignment keeps the values
    // copied above.
    taut.setProp(common_properties::_StereochemDone, 1, true);
  }
  return changed;
}

std::vector<std::string> enumerateTautomerSmiles(const std::string &smiles, const CleanupParameters &params) {
  SmilesParserParams ps;
  // Parsed without sanitization and with hydrogens kept, so cleanup gets the structure as written.
  // A nitro group drawn with five-valent nitrogen, N(=O)=O, would otherwise be refused before a
  // rule could mend it.
  ps.sanitize = false;
  ps.removeHs = false;
  std::unique_ptr<RWMol> mol = SmilesToMol(smiles, ps);
  if (!mol) throw ValueErrorException("SMILES Parse Error: syntax error for input: " + smiles);
  cleanupInPlace(*mol, params);
  // The strict check comes after the mending; a structure still invalid throws here, before any
  // enumeration.
  MolOps::sanitizeMol(*mol);
  return TautomerEnumerator(params).enumerate(*mol).smiles();
}

}  // namespace Vorlan::VavUduviredoda
