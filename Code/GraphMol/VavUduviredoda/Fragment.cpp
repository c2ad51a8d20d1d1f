/*
 * Reduces a molecule to the disconnected fragments worth keeping, either by deleting those that
 * equal a listed pattern or by ranking all of them and keeping one. Both ways first decide on
 * whole fragments while the molecule is still untouched, because atom indexes, fragment numbers
 * and fragment texts all refer to its original state; a shared helper then deletes the unwanted
 * atoms in one batch. The pattern list is loaded when a remover is constructed and only read
 * afterwards, whereas the ranking needs no rules, just three flags. The copying entry points
 * duplicate the molecule and run the in-place ones on the duplicate.
 */
#include "GraphMol/VavUduviredoda/Fragment.h"

#include <cstdint>
#include <ostream>
#include <string_view>

#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "GraphMol/Substruct/SubstructMatch.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/Invariant.h"
#include "TzGeneral/TzLog.h"
#include "TzGeneral/types.h"

namespace Vorlan::VavUduviredoda {

namespace {

// Failed checks name this source and fixed lines, so that their reports stay the same
// whatever the layout of the file.
constexpr const char *fragmentSourcePath = "Code/GraphMol/VavUduviredoda/Fragment";

// Turns a catalog without parameters into an exception with the caller's message, so that no
// remover is built around it.
std::unique_ptr<FragmentCatalog> catalogFrom(const FragmentCatalogParams &params,
                                             const std::string &failure) {
  auto catalog = std::make_unique<FragmentCatalog>(&params);
  if (!catalog->getCatalogParams()) throw ValueErrorException(failure);
  return catalog;
}

// The default name is substituted before loading, so the failure message names the file that was
// really asked for.
std::unique_ptr<FragmentCatalog> fileCatalog(const std::string &fragmentFile) {
  const std::string &name = fragmentFile.empty() ? defaultCleanupParameters.fragmentFile : fragmentFile;
  return catalogFrom(FragmentCatalogParams(name),
                     "could not open fragment catalog parameter file " + name);
}

// The fragments of a molecule: atom lists and bond counts at once, the fragment molecules
// only when some pattern has a fragment's size (most molecules are one fragment larger
// than every salt and solvent, and then nothing is copied).
class FragmentSplit {
 public:
  explicit FragmentSplit(const ROMol &mol) : d_mol(mol) {
    const unsigned int n = MolOps::getMolFrags(mol, d_mapping);
    d_numAtoms.assign(n, 0);
    d_numBonds.assign(n, 0);
    for (int f : d_mapping) ++d_numAtoms[f];
    // Both ends of a bond lie in the same fragment, so the begin atom alone tells where the bond
    // counts.
    for (const Bond *b : mol.bonds()) ++d_numBonds[d_mapping[b->getBeginAtomIdx()]];
  }
  unsigned int size() const { return static_cast<unsigned int>(d_numAtoms.size()); }
  int fragmentOf(unsigned int atom) const { return d_mapping[atom]; }

  //! A fragment is an instance of a pattern when the pattern has its atom and bond counts
  //! and matches it.
  bool isInstance(unsigned int frag, const ROMol &pattern) {
    // With equal atom and bond counts a match must cover the whole fragment. Without this test a
    // one-atom oxygen pattern would also match inside methanol; here its 1 atom against 2 rules it
    // out, and no fragment molecule is built.
    if (pattern.getNumAtoms() != d_numAtoms[frag] || pattern.getNumBonds(true) != d_numBonds[frag])
      return false;
    // An empty list means not built yet, since a valid frag implies at least one fragment. The
    // list is indexed with the numbers of d_mapping, so both getMolFrags calls must number the
    // fragments alike.
    if (d_frags.empty()) d_frags = MolOps::getMolFrags(d_mol, false, nullptr, nullptr, false);
    SubstructMatchParameters params;
    params.maxMatches = 1;  // one match is enough to decide
    return !SubstructMatch(*d_frags[frag], pattern, params).empty();
  }

 private:
  // Held by reference and cut into fragments on demand, so the molecule must not be edited before
  // the last isInstance call.
  const ROMol &d_mol;
  std::vector<int> d_mapping;
  std::vector<unsigned int> d_numAtoms, d_numBonds;
  std::vector<boost::shared_ptr<ROMol>> d_frags;
};

// Removes, in one batch edit, every atom for which keep(atom) is false.
template <class Keep>
void removeAtomsExcept(RWMol &mol, Keep keep) {
  // Inside a batch edit the atoms are only marked, so the indexes and the atom count stay valid
  // through the loop; deleting at once would shift the later atoms and make keep answer for the
  // wrong ones.
  mol.beginBatchEdit();
  for (unsigned int a = 0; a < mol.getNumAtoms(); ++a) {
    if (!keep(a)) mol.removeAtom(a);
  }
  mol.commitBatchEdit();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// FragmentRemover
// ---------------------------------------------------------------------------------------

FragmentRemover::FragmentRemover(std::unique_ptr<FragmentCatalog> catalog, bool leaveLast,
                                 bool skipIfAllMatch)
    : leaveLast(leaveLast), skipIfAllMatch(skipIfAllMatch), d_fcat(std::move(catalog)) {}

FragmentRemover::FragmentRemover()
    : FragmentRemover(fileCatalog(defaultCleanupParameters.fragmentFile), true, false) {
  // Written after the delegated constructor has loaded the patterns, so a failed load leaves no
  // such line.
  TZ_LOG(tzInfoLog) << "Initializing FragmentRemover\n";
}

FragmentRemover::FragmentRemover(const std::string &fragmentFile, bool leaveLast, bool skipIfAllMatch)
    : FragmentRemover(fileCatalog(fragmentFile), leaveLast, skipIfAllMatch) {}

FragmentRemover::FragmentRemover(std::istream &fragmentStream, bool leaveLast, bool skipIfAllMatch)
    : FragmentRemover(catalogFrom(FragmentCatalogParams(fragmentStream),
                                  "could not constract fragment catalog"),
                      leaveLast, skipIfAllMatch) {}

FragmentRemover::FragmentRemover(const std::vector<std::pair<std::string, std::string>> &data,
                                 bool leaveLast, bool skipIfAllMatch)
    : FragmentRemover(catalogFrom(FragmentCatalogParams(data), "could not process input data"),
                      leaveLast, skipIfAllMatch) {}

FragmentRemover::~FragmentRemover() = default;

std::unique_ptr<ROMol> FragmentRemover::remove(const ROMol &mol) const {
  // The false asks for a full rather than a quick copy, which would drop properties and
  // conformers; -1 takes every conformer.
  auto res = std::make_unique<RWMol>(mol, false, -1);
  removeInPlace(*res);
  return res;
}

void FragmentRemover::removeInPlace(RWMol &mol) const {
  TZ_LOG(tzInfoLog) << "Running FragmentRemover\n";
  if (!d_fcat) Invar::raise("Pre-condition Violation", "", "this->d_fcat", fragmentSourcePath, 86);
  const FragmentCatalogParams *fparams = d_fcat->getCatalogParams();
  if (!fparams) Invar::raise("Pre-condition Violation", "", "fparams", fragmentSourcePath, 89);

  FragmentSplit split(mol);
  // The numbers of the fragments still kept. Patterns only shorten this list; the molecule itself
  // is edited after the loop.
  std::vector<unsigned int> working(split.size());
  for (unsigned int f = 0; f < working.size(); ++f) working[f] = f;
  std::vector<unsigned int> before;
  for (const auto &pattern : fparams->getFuncGroups()) {
    if (working.empty()) break;
    before = working;
    std::erase_if(working, [&](unsigned int f) { return split.isInstance(f, *pattern); });
    // Only the pattern that would empty the list is undone; earlier removals stand. If one pattern
    // takes fragment 0 of two and a later one matches fragment 1, the list goes back to fragment 1
    // and the search ends. With skipIfAllMatch on, the list may run empty, as the test after the
    // loop needs to see that.
    if (leaveLast && !skipIfAllMatch && working.empty()) {
      working.swap(before);
      break;
    }
    if (working.size() < before.size()) {
      TZ_LOG(tzInfoLog) << "Removed fragment: "
                        << pattern->getProp<std::string>(common_properties::_Name) << "\n";
    }
  }

  if (working.empty() && skipIfAllMatch) {
    TZ_LOG(tzInfoLog) << "All fragments matched; original molecule returned." << std::endl;
    return;
  }
  // Also ends the call for a molecule without atoms, where both sizes are 0. With leaveLast and
  // skipIfAllMatch both off, an empty list passes this test and every atom is removed.
  if (working.size() == split.size()) return;  // nothing was removed
  std::vector<char> keepFrag(split.size(), 0);
  for (unsigned int f : working) keepFrag[f] = 1;
  removeAtomsExcept(mol, [&](unsigned int a) { return keepFrag[split.fragmentOf(a)] != 0; });
}

std::unique_ptr<FragmentRemover> fragmentRemoverFromParams(const CleanupParameters &params,
                                                           bool leaveLast, bool skipIfAllMatch) {
  if (!params.fragmentData.empty())
    return std::make_unique<FragmentRemover>(params.fragmentData, leaveLast, skipIfAllMatch);
  return std::make_unique<FragmentRemover>(params.fragmentFile, leaveLast, skipIfAllMatch);
}

// ---------------------------------------------------------------------------------------
// LargestFragmentChooser
// ---------------------------------------------------------------------------------------

namespace {

// The values by which fragments compete. The weight is kept in tenths of a mass unit, an
// exact integer: a floating-point sum in atom order could make equal fragments unequal.
struct FragmentSize {
  bool organic = false;
  // Stays 0 when useAtomCount is off, and the log then shows 0.
  unsigned int count = 0;
  std::int64_t weightTenths = 0;
};

// A single carbon is enough, so carbonate and cyanide count as organic too.
bool isOrganic(const ROMol &mol, const std::vector<int> &atoms) {
  for (int a : atoms) {
    if (mol.getAtomWithIdx(a)->getAtomicNum() == 6) return true;
  }
  return false;
}

// getTotalNumHs(false) leaves out hydrogens that are atoms of the graph; they are in the atom list
// already and would otherwise count twice.
unsigned int atomCount(const ROMol &mol, const std::vector<int> &atoms, bool heavyOnly) {
  unsigned int count = 0;
  for (int a : atoms) count += 1 + (heavyOnly ? 0 : mol.getAtomWithIdx(a)->getTotalNumHs(false));
  return count;
}

// Works in tenths so that the charge term of 0.1 becomes a whole unit. For ammonium this gives 10
// * 700 - 1 + 10 * 4 = 7039, or 6999 with heavyOnly.
std::int64_t weightTenths(const ROMol &mol, const std::vector<int> &atoms, bool heavyOnly) {
  std::int64_t w = 0;
  for (int a : atoms) {
    const Atom *atom = mol.getAtomWithIdx(a);
    w += 10 * (100 * static_cast<std::int64_t>(atom->getAtomicNum()) + atom->getIsotope()) -
         atom->getFormalCharge();
    if (!heavyOnly) w += 10 * static_cast<std::int64_t>(atom->getTotalNumHs(false));
  }
  return w;
}

// Each fragment's canonical SMILES, written at most once and only when a log line (the log
// writes nothing, and evaluates nothing, while it is off) or a tie on weight needs it.
class FragmentSmiles {
 public:
  FragmentSmiles(const ROMol &mol, const std::vector<std::vector<int>> &frags)
      : d_mol(mol), d_frags(frags), d_text(frags.size()), d_done(frags.size(), 0) {}
  // The returned reference stays valid while other fragments are written, because d_text gets its
  // full size in the constructor; the tie test relies on this when it compares two entries.
  const std::string &operator[](unsigned int f) {
    if (!d_done[f]) {
      d_text[f] = MolFragmentToSmiles(d_mol, SmilesWriteParams(), d_frags[f]);
      d_done[f] = 1;
    }
    return d_text[f];
  }

 private:
  const ROMol &d_mol;
  const std::vector<std::vector<int>> &d_frags;
  std::vector<std::string> d_text;
  std::vector<char> d_done;
};

}  // namespace

LargestFragmentChooser::LargestFragmentChooser(bool preferOrganic) : preferOrganic(preferOrganic) {}

LargestFragmentChooser::LargestFragmentChooser(const CleanupParameters &params)
    : preferOrganic(params.preferOrganic),
      useAtomCount(params.chooserUseAtomCount),
      countHeavyAtomsOnly(params.chooserCountHeavyAtomsOnly) {}

// Written out only for the log line, so a new field must be added here by hand, while the
// defaulted assignment picks it up by itself.
LargestFragmentChooser::LargestFragmentChooser(const LargestFragmentChooser &other)
    : preferOrganic(other.preferOrganic),
      useAtomCount(other.useAtomCount),
      countHeavyAtomsOnly(other.countHeavyAtomsOnly) {
  TZ_LOG(tzInfoLog) << "Initializing LargestFragmentChooser\n";
}

std::unique_ptr<ROMol> LargestFragmentChooser::choose(const ROMol &mol) const {
  auto res = std::make_unique<RWMol>(mol, false, -1);
  chooseInPlace(*res);
  // Runs even when there was a single fragment and nothing was removed.
  MolOps::sanitizeMol(*res);
  return res;
}

void LargestFragmentChooser::chooseInPlace(RWMol &mol) const {
  TZ_LOG(tzInfoLog) << "Running LargestFragmentChooser\n";
  if (mol.getNumAtoms() == 0) return;
  std::vector<std::vector<int>> frags;
  if (MolOps::getMolFrags(mol, frags) == 1) return;

  FragmentSmiles smiles(mol, frags);
  int best = -1;
  FragmentSize bestSize;
  for (unsigned int f = 0; f < frags.size(); ++f) {
    TZ_LOG(tzInfoLog) << "Fragment: " << smiles[f] << "\n";
    FragmentSize size;
    size.organic = isOrganic(mol, frags[f]);
    // Organic against inorganic decides at once; otherwise counts, weights and text do.
    bool wins = false;
    // Settles mixed pairs before size is looked at: methanol with 6 atoms beats sulfuric acid with
    // 7, whichever comes first. When both are organic or both are not, the comparison goes on
    // below.
    if (preferOrganic && best >= 0 && size.organic != bestSize.organic) {
      if (!size.organic) continue;
      wins = true;
    }
    if (useAtomCount) {
      size.count = atomCount(mol, frags[f], countHeavyAtomsOnly);
      if (!wins && best >= 0 && size.count < bestSize.count) continue;
    }
    // Computed even for a fragment that has already won, because it becomes part of bestSize,
    // against which later fragments are measured.
    size.weightTenths = weightTenths(mol, frags[f], countHeavyAtomsOnly);
    if (!wins) {
      // The first fragment wins unopposed. Smaller counts have left the loop above, so beyond this
      // branch the counts are equal or not in use: sodium and chloride ions have 1 atom each, and
      // chloride wins by weight, 17001 to 10999.
      if (best < 0 || (useAtomCount && size.count > bestSize.count)) {
        wins = true;
      } else if (size.weightTenths != bestSize.weightTenths) {
        wins = size.weightTenths > bestSize.weightTenths;
      } else {
        wins = smiles[f] <= smiles[static_cast<unsigned int>(best)];
      }
    }
    if (!wins) continue;
    best = static_cast<int>(f);
    bestSize = size;
    TZ_LOG(tzInfoLog) << "New largest fragment: " << smiles[f] << " (" << size.count << ")\n";
  }

  // best is a valid index here: at least two fragments exist, and the first one considered is
  // taken without a contest.
  const std::vector<int> &keep = frags[static_cast<unsigned int>(best)];
  std::vector<char> inBest(mol.getNumAtoms(), 0);
  for (int a : keep) inBest[a] = 1;
  removeAtomsExcept(mol, [&](unsigned int a) { return inBest[a] != 0; });
}

}  // namespace Vorlan::VavUduviredoda
