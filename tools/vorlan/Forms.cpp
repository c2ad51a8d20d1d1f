/*
 * Maps forms to and from their names and file extensions. An unknown name gives nothing, while an
 * unknown extension falls back to SMILES lines.
 */
#include "Forms.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace VorlanCli {

std::optional<Form> formNamed(std::string_view name) {
  if (name == "smi") return Form::Smi;
  if (name == "csv") return Form::Csv;
  if (name == "tsv") return Form::Tsv;
  if (name == "sdf") return Form::Sdf;
  return std::nullopt;
}

Form formOfPath(const std::string &path) {
  std::string ext = std::filesystem::path(path).extension().string();
  // Lowercasing makes IN.CSV a table too; the unsigned char parameter keeps tolower defined for
  // bytes above 0x7f.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == ".csv") return Form::Csv;
  if (ext == ".tsv" || ext == ".tab") return Form::Tsv;
  if (ext == ".sdf" || ext == ".sd" || ext == ".mol") return Form::Sdf;
  // Only the last extension counts, so data.csv.gz ends up here.
  return Form::Smi;
}

const char *formName(Form form) {
  switch (form) {
    case Form::Csv: return "csv";
    case Form::Tsv: return "tsv";
    case Form::Sdf: return "sdf";
    default: return "smi";
  }
}

}  // namespace VorlanCli
