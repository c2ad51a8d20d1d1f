//! The input and output forms of the vorlan tool: SMILES lines, CSV and TSV tables, SD
//! files; and the record that the frame reads in any of them.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RecordInput.h"

namespace VorlanCli {

enum class Form { Smi, Csv, Tsv, Sdf };

//! "smi", "csv", "tsv" or "sdf"; nothing for another name.
std::optional<Form> formNamed(std::string_view name);
//! The form a file name says: .csv, .tsv (.tab), .sdf (.sd, .mol); SMILES lines for any
//! other name and for standard input ("-").
Form formOfPath(const std::string &path);
const char *formName(Form form);

//! One record of the input in any form.
struct InputRecord {
  //! A SMILES line that is blank or a comment is no molecule; a table row or SD record that
  //! cannot be split is Broken, with `error` saying why.
  enum class Kind { Molecule, Blank, Comment, Broken };
  Kind kind = Kind::Blank;
  RecordInput input;
  //! The identifier the SMILES output writes: a line's text after the SMILES (or the
  //! comment), an SD record's title, a table row's --id-column or row number.
  std::string identifier;
  //! The record's values of the input columns (a table row's fields; for SMILES lines
  //! the SMILES and the identifier; for SD records the title).
  std::vector<std::string> fields;
  std::string error;
};

}  // namespace VorlanCli
