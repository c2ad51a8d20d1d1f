/*
 * Checks molecules and returns the findings as a list of messages, empty when nothing was found.
 * QuarnValidation runs a sequence of small checks that append to one shared list, so a later check
 * can see what earlier ones reported. The other validators loop over the atoms themselves and stop
 * at the first finding unless all failures are wanted. Creating a finding from its text also
 * writes it to the info log.
 */
#include "GraphMol/VavUduviredoda/Validate.h"

#include <algorithm>
#include <set>

#include "GraphMol/MolOps.h"
#include "GraphMol/SanitException.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/Substruct/SubstructMatch.h"
#include "GraphMol/VavUduviredoda/FragmentCatalog/FragmentCatalogParams.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/TzLog.h"
#include "TzGeneral/types.h"

namespace Vorlan::VavUduviredoda {

namespace {

const char *const kNoAtoms = "ERROR: [NoAtomValidation] Molecule has no atoms";

// The built-in fragment patterns, parsed once per process; the patterns are only read.
const FragmentCatalogParams &builtInFragments() {
  static const FragmentCatalogParams params("");
  return params;
}

// Bounds the search at 1000 matches for each pattern, so the fragment check looks at no more than
// that.
SubstructMatchParameters everyMatch() {
  SubstructMatchParameters p;
  p.maxMatches = 1000;
  return p;
}

}  // namespace

ValidationErrorInfo::ValidationErrorInfo(std::string msg) : d_msg(std::move(msg)) {
  TZ_LOG(tzInfoLog) << d_msg << "\n";
}

std::vector<ValidationErrorInfo> VorlanValidation::validate(const ROMol &mol, bool reportAllFailures) const {
  // The valence calculation stores its result in the atom, so it runs on a copy and leaves the
  // caller's molecule unchanged.
  ROMol copy(mol);
  std::vector<ValidationErrorInfo> errors;
  if (mol.getNumAtoms() == 0) errors.emplace_back(kNoAtoms);
  // The loop condition ends the scan after the first error unless all are wanted; each failing
  // atom adds one message.
  for (unsigned int i = 0; i < copy.getNumAtoms() && (reportAllFailures || errors.empty()); ++i) {
    try {
      copy.getAtomWithIdx(i)->calcExplicitValence(true);
    } catch (const MolSanitizeException &e) {
      errors.emplace_back(std::string("INFO: [ValenceValidation] ") + e.what());
    }
  }
  return errors;
}

void NoAtomValidation::run(const ROMol &mol, bool, std::vector<ValidationErrorInfo> &errors) const {
  if (mol.getNumAtoms() == 0) errors.emplace_back(kNoAtoms);
}

void FragmentValidation::run(const ROMol &mol, bool, std::vector<ValidationErrorInfo> &errors) const {
  std::vector<int> fragOf;
  const unsigned int nFrags = MolOps::getMolFrags(mol, fragOf);
  // A molecule of a single fragment is never reported, even if it equals a pattern as a whole.
  if (nFrags < 2) return;
  std::vector<unsigned int> fragAtoms(nFrags, 0), fragBonds(nFrags, 0);
  for (int f : fragOf) ++fragAtoms[static_cast<unsigned int>(f)];
  // Both ends of a bond lie in the same fragment, so looking up the begin atom is enough.
  for (const Bond *b : mol.bonds()) ++fragBonds[static_cast<unsigned int>(fragOf[b->getBeginAtomIdx()])];

  for (const auto &pattern : builtInFragments().getFuncGroups()) {
    const unsigned int atoms = pattern->getNumAtoms(), bonds = pattern->getNumBonds(true);
    // A match covers a whole fragment when all its atoms lie in one fragment of the same
    // size (a match's atoms are distinct) and the fragment has the pattern's bonds.
    auto covers = [&](const MatchVectType &match) {
      const auto f = static_cast<unsigned int>(fragOf[static_cast<unsigned int>(match.front().second)]);
      // Sizes are compared before the atoms are walked. The bond count matters too: a three-atom
      // chain has 2 bonds and so does not cover a three-membered ring, which has 3.
      if (fragAtoms[f] != atoms || fragBonds[f] != bonds) return false;
      return std::all_of(match.begin(), match.end(), [&](const auto &p) {
        return static_cast<unsigned int>(fragOf[static_cast<unsigned int>(p.second)]) == f;
      });
    };
    const auto matches = SubstructMatch(mol, *pattern, everyMatch());
    // One covering match is enough, so a pattern is named once however many fragments it covers.
    if (std::any_of(matches.begin(), matches.end(), covers)) {
      std::string name;
      // A pattern without a name leaves the text empty, and the message is still added.
      pattern->getPropIfPresent(common_properties::_Name, name);
      errors.emplace_back("INFO: [FragmentValidation] " + name + " is present");
    }
  }
}

void NeutralValidation::run(const ROMol &mol, bool, std::vector<ValidationErrorInfo> &errors) const {
  // Only the sum counts: a sodium cation with a chloride anion gives 0 and no message.
  const int charge = MolOps::getFormalCharge(mol);
  if (charge == 0) return;
  // std::to_string writes a minus sign but no plus, so the plus is added by hand: 1 becomes "+1"
  // and -2 stays "-2".
  const std::string text = charge > 0 ? "+" + std::to_string(charge) : std::to_string(charge);
  errors.emplace_back("INFO: [NeutralValidation] Not an overall neutral system (" + text + ")");
}

void IsotopeValidation::run(const ROMol &mol, bool reportAllFailures,
                            std::vector<ValidationErrorInfo> &errors) const {
  // The set reports each label once and sorts by text, not by mass: "13C" comes before "2H".
  std::set<std::string> labels;
  for (const Atom *atom : mol.atoms()) {
    // The list may already hold findings of earlier checks; without reportAllFailures these end
    // the loop before any label is collected.
    if (!reportAllFailures && !errors.empty()) break;
    // Isotope 0 means that no isotope is specified.
    if (atom->getIsotope()) labels.insert(std::to_string(atom->getIsotope()) + atom->getSymbol());
  }
  for (const auto &label : labels)
    errors.emplace_back("INFO: [IsotopeValidation] Molecule contains isotope " + label);
}

// These copies are newly built objects, not clones, so any state later added to such a class would
// have to be carried over here.
std::shared_ptr<QuarnValidations> NoAtomValidation::copy() const { return std::make_shared<NoAtomValidation>(); }
std::shared_ptr<QuarnValidations> FragmentValidation::copy() const { return std::make_shared<FragmentValidation>(); }
std::shared_ptr<QuarnValidations> NeutralValidation::copy() const { return std::make_shared<NeutralValidation>(); }
std::shared_ptr<QuarnValidations> IsotopeValidation::copy() const { return std::make_shared<IsotopeValidation>(); }

// The order of this list is the order of the messages in the result.
QuarnValidation::QuarnValidation()
    : d_validations{std::make_shared<NoAtomValidation>(), std::make_shared<FragmentValidation>(),
                    std::make_shared<NeutralValidation>(), std::make_shared<IsotopeValidation>()} {}

// Every entry is dereferenced by validate, so none may be null.
QuarnValidation::QuarnValidation(std::vector<std::shared_ptr<QuarnValidations>> validations)
    : d_validations(std::move(validations)) {}

std::vector<ValidationErrorInfo> QuarnValidation::validate(const ROMol &mol, bool reportAllFailures) const {
  std::vector<ValidationErrorInfo> errors;
  // Every check runs whatever the flag says; it is only passed on, and the first three built-in
  // checks ignore it.
  for (const auto &v : d_validations) v->run(mol, reportAllFailures, errors);
  return errors;
}

std::vector<ValidationErrorInfo> AllowedAtomsValidation::validate(const ROMol &mol, bool reportAllFailures) const {
  std::vector<ValidationErrorInfo> errors;
  for (const Atom *atom : mol.atoms()) {
    if (!reportAllFailures && !errors.empty()) break;
    // One matching list entry allows the atom. With an empty list nothing matches, so every atom
    // examined is reported.
    const bool allowed = std::any_of(d_allowedList.begin(), d_allowedList.end(),
                                     [&](const auto &listed) { return listed->Match(atom); });
    if (!allowed)
      errors.emplace_back("INFO: [AllowedAtomsValidation] Atom " + atom->getSymbol() + " is not in allowedAtoms list");
  }
  return errors;
}

std::vector<ValidationErrorInfo> DisallowedAtomsValidation::validate(const ROMol &mol,
                                                                     bool reportAllFailures) const {
  std::vector<ValidationErrorInfo> errors;
  for (const Atom *atom : mol.atoms()) {
    if (!reportAllFailures && !errors.empty()) break;
    // The opposite test to the allowed list: one match is enough to report the atom, and an empty
    // list reports none.
    const bool disallowed = std::any_of(d_disallowedList.begin(), d_disallowedList.end(),
                                        [&](const auto &listed) { return listed->Match(atom); });
    if (disallowed)
      errors.emplace_back("INFO: [DisallowedAtomsValidation] Atom " + atom->getSymbol() + " is in disallowedAtoms list");
  }
  return errors;
}

std::vector<ValidationErrorInfo> validateSmiles(const std::string &smiles) {
  std::unique_ptr<RWMol> mol = SmilesToMol(smiles);
  // A null molecule has to be caught here, because the next line dereferences it.
  if (!mol) throw ValueErrorException("SMILES Parse Error: syntax error for input: " + smiles);
  return QuarnValidation().validate(*mol, true);
}

}  // namespace Vorlan::VavUduviredoda
