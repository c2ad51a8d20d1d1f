//! Validation: checks that report, as text messages, what is wrong or notable about a
//! molecule; they never change it.
//!
//! Every message starts with its level and the name of the check: "ERROR: [NoAtomValidation]
//! Molecule has no atoms" is the only error; every other message is "INFO: [<check>] <text>"
//! with the checks ValenceValidation, FragmentValidation, NeutralValidation,
//! IsotopeValidation, AllowedAtomsValidation and DisallowedAtomsValidation. Each message
//! is also written to tzInfoLog when it is made.
//!
//! A validation with reportAllFailures false stops at its first message (each class says
//! how); with true it reports everything it finds. Validations hold no mutable state, so
//! one object may serve several threads at once, each with its own molecule.
#pragma once
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "GraphMol/Atom.h"
#include "GraphMol/ROMol.h"

namespace Vorlan::VavUduviredoda {

//! One validation message.
class ValidationErrorInfo : public std::exception {
 public:
  //! Stores the text and writes it, with a newline, to tzInfoLog.
  explicit ValidationErrorInfo(std::string msg);
  //! Copies never log.
  ValidationErrorInfo(const ValidationErrorInfo &) = default;
  ValidationErrorInfo &operator=(const ValidationErrorInfo &) = default;
  ~ValidationErrorInfo() override = default;
  const char *what() const noexcept override { return d_msg.c_str(); }

 private:
  std::string d_msg;
};

//! The base of the standalone validations.
class ValidationMethod {
 public:
  ValidationMethod() = default;
  ValidationMethod(const ValidationMethod &) = default;
  ValidationMethod &operator=(const ValidationMethod &) = default;
  virtual ~ValidationMethod() = default;
  //! The messages for `mol`, in the order they were found.
  virtual std::vector<ValidationErrorInfo> validate(const ROMol &mol, bool reportAllFailures) const = 0;
};

//! Atoms whose valence the toolkit rejects, one "INFO: [ValenceValidation] <reason>" per
//! atom in index order (only the first without reportAllFailures); the no-atom error for
//! an empty molecule. Works on a copy: `mol`'s cached valences stay as they were.
class VorlanValidation : public ValidationMethod {
 public:
  std::vector<ValidationErrorInfo> validate(const ROMol &mol, bool reportAllFailures) const override;
};

//! A component check of QuarnValidation: appends its messages to those of the
//! components before it. Components live in shared pointers made for their own class;
//! the base is never deleted through.
class QuarnValidations {
 public:
  virtual void run(const ROMol &mol, bool reportAllFailures,
                   std::vector<ValidationErrorInfo> &errors) const = 0;
  virtual std::shared_ptr<QuarnValidations> copy() const = 0;

 protected:
  QuarnValidations() = default;
  QuarnValidations(const QuarnValidations &) = default;
  QuarnValidations &operator=(const QuarnValidations &) = default;
  ~QuarnValidations() = default;
};

//! "ERROR: [NoAtomValidation] Molecule has no atoms" for a molecule without atoms.
class NoAtomValidation final : public QuarnValidations {
 public:
  void run(const ROMol &mol, bool reportAllFailures, std::vector<ValidationErrorInfo> &errors) const override;
  std::shared_ptr<QuarnValidations> copy() const override;
};

//! "INFO: [FragmentValidation] <name> is present" for each built-in fragment pattern (in
//! rule order) that covers a whole fragment of a molecule of several fragments: a match
//! on exactly the fragment's atoms, with as many bonds as the fragment has. The molecule is
//! split by atom indices, not sanitized, so a molecule that does not sanitize still gets
//! its messages.
class FragmentValidation final : public QuarnValidations {
 public:
  void run(const ROMol &mol, bool reportAllFailures, std::vector<ValidationErrorInfo> &errors) const override;
  std::shared_ptr<QuarnValidations> copy() const override;
};

//! "INFO: [NeutralValidation] Not an overall neutral system (+1)" (the net charge, signed).
class NeutralValidation final : public QuarnValidations {
 public:
  void run(const ROMol &mol, bool reportAllFailures, std::vector<ValidationErrorInfo> &errors) const override;
  std::shared_ptr<QuarnValidations> copy() const override;
};

//! "INFO: [IsotopeValidation] Molecule contains isotope 13C", one per distinct label in
//! text order; nothing without reportAllFailures when an earlier component reported.
class IsotopeValidation final : public QuarnValidations {
 public:
  void run(const ROMol &mol, bool reportAllFailures, std::vector<ValidationErrorInfo> &errors) const override;
  std::shared_ptr<QuarnValidations> copy() const override;
};

//! Runs its components in order and collects their messages; by default no atoms,
//! fragments, neutrality and isotopes.
class QuarnValidation : public ValidationMethod {
 public:
  QuarnValidation();
  explicit QuarnValidation(std::vector<std::shared_ptr<QuarnValidations>> validations);
  std::vector<ValidationErrorInfo> validate(const ROMol &mol, bool reportAllFailures) const override;

 private:
  std::vector<std::shared_ptr<QuarnValidations>> d_validations;
};

//! "INFO: [AllowedAtomsValidation] Atom <symbol> is not in allowedAtoms list" for each atom
//! that no listed atom (plain or query) matches.
class AllowedAtomsValidation : public ValidationMethod {
 public:
  explicit AllowedAtomsValidation(std::vector<std::shared_ptr<Atom>> atoms) : d_allowedList(std::move(atoms)) {}
  std::vector<ValidationErrorInfo> validate(const ROMol &mol, bool reportAllFailures) const override;

 private:
  std::vector<std::shared_ptr<Atom>> d_allowedList;
};

//! "INFO: [DisallowedAtomsValidation] Atom <symbol> is in disallowedAtoms list" for each
//! atom that a listed atom matches.
class DisallowedAtomsValidation : public ValidationMethod {
 public:
  explicit DisallowedAtomsValidation(std::vector<std::shared_ptr<Atom>> atoms)
      : d_disallowedList(std::move(atoms)) {}
  std::vector<ValidationErrorInfo> validate(const ROMol &mol, bool reportAllFailures) const override;

 private:
  std::vector<std::shared_ptr<Atom>> d_disallowedList;
};

//! The default QuarnValidation of the sanitized molecule of `smiles`, every failure reported.
//! @throws ValueErrorException "SMILES Parse Error: syntax error for input: <smiles>" when
//! the text does not parse; the toolkit's sanitization errors pass through.
std::vector<ValidationErrorInfo> validateSmiles(const std::string &smiles);

}  // namespace Vorlan::VavUduviredoda
