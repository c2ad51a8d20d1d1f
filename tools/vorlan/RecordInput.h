//! One input record as a subcommand sees it: a SMILES (from a line or a table column) or
//! a Molfile (an SD record), read into a molecule on request.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "GraphMol/FileParsers/SDFile.h"
#include "GraphMol/RWMol.h"

namespace VorlanCli {

class RecordInput {
 public:
  RecordInput() = default;
  //! Makes this record a SMILES (reusing the text's storage: readers refill one record).
  void assignSmiles(std::string_view smiles) {
    d_text.assign(smiles);
    d_isSd = false;
  }
  void assignSdRecord(Vorlan::SDRecord &&record) {
    d_sd = std::move(record);
    d_isSd = true;
  }

  //! The record's molecule, sanitized (stereo assigned, explicit H atoms removed) unless
  //! `sanitize` is false. An SD record keeps its coordinates, its stereo from them and its
  //! data items as properties. @throws ValueErrorException that says what and where (the
  //! SMILES position of a syntax error; the SD record, its title and line); sanitization
  //! exceptions of a SMILES pass through.
  std::unique_ptr<Vorlan::RWMol> molecule(bool sanitize = true) const;
  //! True for an SD record.
  bool isMolfile() const { return d_isSd; }
  //! The SMILES; for an SD record, its Molfile text.
  const std::string &text() const { return d_isSd ? d_sd.text : d_text; }
  //! The SD record itself (null for a SMILES).
  const Vorlan::SDRecord *sdRecord() const { return d_isSd ? &d_sd : nullptr; }

 private:
  std::string d_text;
  Vorlan::SDRecord d_sd;
  bool d_isSd = false;
};

}  // namespace VorlanCli
