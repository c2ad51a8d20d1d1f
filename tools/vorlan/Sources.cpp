/*
 * Maps an input form to its record reader: CSV and TSV share one table reader, and other forms
 * fall to SMILES lines.
 */
#include "Sources.h"

namespace VorlanCli {

std::unique_ptr<RecordSource> openSource(Form form, std::istream &in, const SourceOptions &options) {
  switch (form) {
    case Form::Csv: return tableSource(in, ',', options);
    case Form::Tsv: return tableSource(in, '\t', options);
    case Form::Sdf: return sdSource(in, options);
    default: return smilesLineSource(in);
  }
}

}  // namespace VorlanCli
