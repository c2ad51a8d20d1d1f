//! One input record as a subcommand sees it: a SMILES (from a line or a table column) or
//! a Molfile (an SD record), read into a molecule on request.
#pragma once
#include <memory>
#include <string>

#include "GraphMol/FileParsers/SDFile.h"
#include "GraphMol/RWMol.h"

namespace VorlanCli {

class RecordInput {
 public:
  RecordInput() = default;
  static RecordInput fromSmiles(std::string smiles) {
    RecordInput r;
    r.d_text = std::move(smiles);
    return r;
  }
  static RecordInput fromSdRecord(Vorlan::SDRecord record) {
    RecordInput r;
    r.d_sd = std::move(record);
    r.d_isSd = true;
    return r;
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
