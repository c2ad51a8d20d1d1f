// The module's operations by name ("standardize", "uncharge", "fragment_parent", ...): how
// a SMILES is read for each, which library function runs, and what comes out. An operation
// is built once per call from its parameters (the normalizer, reionizer and fragment remover
// among them, as the library's batch forms build them) and then only read, so one
// operation serves every record of a batch on every thread.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GraphMol/RWMol.h"
#include "GraphMol/VavUduviredoda/TautomerResult.h"
#include "Params.h"

namespace VorlanPy {

struct Operation {
  enum class Output {
    Molecule,  //!< a molecule: a Mol for a Mol given, its canonical SMILES for a SMILES given
    Smiles,    //!< always the canonical SMILES
    Messages,   //!< a list of texts (the validation messages)
    Tautomers,  //!< the tautomers (Mols or canonical SMILES, as for Molecule) and the status
  };
  bool readsSanitized = true;  //!< a SMILES given is sanitized when read (else the cleanup does it)
  //! The cleanup pipeline runs: a result that a normalization rule left unsanitizable is refused.
  bool runsCleanup = false;
  Output output = Output::Molecule;
  //! Molecule, Smiles and Tautomers outputs: changes (or replaces) the molecule.
  std::function<void(std::unique_ptr<Vorlan::RWMol> &)> apply;
  //! When set, runs after apply() once its result was checked: the rest of a parent's chain
  //! or the tautomer step after the leading cleanup.
  std::function<void(std::unique_ptr<Vorlan::RWMol> &)> finish;
  //! Messages output.
  std::function<std::vector<std::string>(const Vorlan::RWMol &)> messages;
  //! Tautomers output: the enumeration of the molecule that apply() left.
  std::function<Vorlan::VavUduviredoda::TautomerEnumeratorResult(const Vorlan::RWMol &)> enumerate;
  //! Loads (into the rule memo) and checks the rule sources the records will use, so that a
  //! batch reports a rule file that cannot be read, or a transform the in-place normalizer
  //! cannot use, once as the call's error rather than as every record's. Null when the
  //! operation's own standardizer, built with it, already did.
  std::function<void()> checkSources;
};

//! The names, in the order the module documents them.
const std::vector<std::string> &operationNames();

//! @throws ValueErrorException for an unknown name; the rule loaders' errors for the rule
//! sources of the operation's own standardizer (normalizer, reionizer, fragment remover).
Operation makeOperation(const std::string &how, const ParamsPtr &params, bool skipStandardize);


}  // namespace VorlanPy
