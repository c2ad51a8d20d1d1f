//! Fragment standardizers: removal of salt and solvent fragments by pattern, and the
//! choice of the largest fragment.
#pragma once
#include <istream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GraphMol/ROMol.h"
#include "GraphMol/RWMol.h"
#include "GraphMol/VavUduviredoda/FragmentCatalog/FragmentCatalogEntry.h"
#include "GraphMol/VavUduviredoda/CleanupParameters.h"

namespace Vorlan::VavUduviredoda {

//! Deletes the disconnected fragments that are, as a whole, an instance of one of its
//! fragment patterns (a pattern with the fragment's atom and bond counts that matches
//! it). Patterns are tried in rule order; each removal is logged once per pattern as
//! "Removed fragment: <name>". With leaveLast, when one pattern would remove every
//! fragment still left, those fragments stay and no later pattern is tried. With
//! skipIfAllMatch, a molecule whose fragments are all removable is left as it was.
//!
//! The remover owns its catalog and is neither copied nor assigned. removeInPlace only
//! reads the remover, so one remover may serve several threads.
class FragmentRemover {
 public:
  //! The built-in patterns (the fragmentFile of defaultCleanupParameters, empty), leaveLast
  //! on, skipIfAllMatch off. Writes "Initializing FragmentRemover\n" to tzInfoLog.
  FragmentRemover();
  //! The patterns of a rule file; an empty name stands for the fragmentFile of
  //! defaultCleanupParameters, hence the built-in patterns.
  //! @throws BadFileException, ValueErrorException from the loader.
  FragmentRemover(const std::string &fragmentFile, bool leaveLast, bool skipIfAllMatch = false);
  //! Every pattern of the stream. @throws BadFileException, ValueErrorException.
  FragmentRemover(std::istream &fragmentStream, bool leaveLast, bool skipIfAllMatch = false);
  //! One pattern per (name, SMARTS) pair. @throws ValueErrorException.
  FragmentRemover(const std::vector<std::pair<std::string, std::string>> &data, bool leaveLast,
                  bool skipIfAllMatch = false);
  FragmentRemover(const FragmentRemover &) = delete;
  FragmentRemover &operator=(const FragmentRemover &) = delete;
  ~FragmentRemover();

  //! A full copy of `mol` (conformers included) without the matching fragments.
  std::unique_ptr<ROMol> remove(const ROMol &mol) const;
  //! Removes the matching fragments from `mol` itself, all in one batch edit after every
  //! pattern was tried; the atoms that stay keep their order. Writes "Running
  //! FragmentRemover\n" first. The molecule is not sanitized; the atoms that stay keep
  //! their property caches, which a fragment removal does not change.
  void removeInPlace(RWMol &mol) const;

 private:
  FragmentRemover(std::unique_ptr<FragmentCatalog> catalog, bool leaveLast, bool skipIfAllMatch);

  bool leaveLast;
  bool skipIfAllMatch;
  std::unique_ptr<FragmentCatalog> d_fcat;
};

//! A remover from the record: its fragmentData when it is not empty, else its fragmentFile
//! (empty: the built-in patterns). The public entry points keep leaveLast on and
//! skipIfAllMatch off. A remover parses its patterns anew each time it is built.
//! @throws the loader's BadFileException or ValueErrorException.
std::unique_ptr<FragmentRemover> fragmentRemoverFromParams(const CleanupParameters &params,
                                                           bool leaveLast = true,
                                                           bool skipIfAllMatch = false);

//! Reduces a molecule of several fragments to the one that ranks first: with
//! preferOrganic, one with a carbon atom before any without; with useAtomCount, more
//! atoms (hydrogens on the atoms included unless countHeavyAtomsOnly); then a larger
//! weight made from atomic numbers, isotopes, charges and (unless countHeavyAtomsOnly)
//! hydrogens; then the smaller canonical SMILES. On a complete tie the later fragment in
//! the fragment order wins; such fragments are equal, so the result does not depend on
//! the input atom order.
//!
//! The weight of an atom is 100 × atomic number + isotope − 0.1 × formal charge, plus its
//! hydrogen count unless countHeavyAtomsOnly: a sodium cation weighs 1099.9, a chloride
//! 1700.1, methane 604. It is summed exactly (in tenths), so that equal fragments always
//! have equal weights. Hydrogen graph atoms count like any other atom.
//!
//! The chooser reads each atom's hydrogen count from the property cache, which must be
//! filled (a sanitized molecule, or one the other standardizers left).
class LargestFragmentChooser {
 public:
  //! useAtomCount on, countHeavyAtomsOnly off.
  explicit LargestFragmentChooser(bool preferOrganic = false);
  //! preferOrganic, chooserUseAtomCount and chooserCountHeavyAtomsOnly of `params`.
  explicit LargestFragmentChooser(const CleanupParameters &params);
  //! Writes "Initializing LargestFragmentChooser\n" to tzInfoLog.
  LargestFragmentChooser(const LargestFragmentChooser &other);
  LargestFragmentChooser &operator=(const LargestFragmentChooser &other) = default;
  ~LargestFragmentChooser() = default;

  //! A full copy of `mol` reduced to its largest fragment, then sanitized.
  //! @throws MolSanitizeException when the chosen fragment does not sanitize.
  std::unique_ptr<ROMol> choose(const ROMol &mol) const;
  //! Removes every fragment but the largest from `mol` in one batch edit; the atoms that
  //! stay keep their order. Not sanitized. Writes "Running LargestFragmentChooser\n", and
  //! for a molecule of several fragments a "Fragment: <SMILES>" line for each and a "New
  //! largest fragment: <SMILES> (<count>)" line each time the best one changes.
  void chooseInPlace(RWMol &mol) const;

 private:
  bool preferOrganic;
  bool useAtomCount = true;
  bool countHeavyAtomsOnly = false;
};

}  // namespace Vorlan::VavUduviredoda
