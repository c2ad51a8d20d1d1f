// SmilesToMol: text preparation (replacements, name, CXSMILES block), the grammar reader,
// the diagnostic for syntax errors, and the optional sanitization.
#include "GraphMol/SmilesParse/SmilesParse.h"

#include <string_view>

#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/internal/smiles_error.h"
#include "GraphMol/SmilesParse/internal/smiles_parser.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/TzLog.h"
#include "TzGeneral/types.h"

namespace Vorlan {

namespace {

using SmilesInternal::SyntaxError;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Every occurrence of each key (e.g. "{amine}") is replaced by its value, left to right;
// replaced text is not searched again, so a value may contain its own key.
std::string applyReplacements(std::string text, const std::map<std::string, std::string> &repl) {
  for (const auto &[key, value] : repl) {
    if (key.empty()) continue;
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
      text.replace(at, key.size(), value);
      at += value.size();
    }
  }
  return text;
}

// Splits "SMILES [|cx block|] [name]". Returns false with `err` set when text follows
// the SMILES that is neither a CXSMILES block (when allowed) nor a name (when asked for).
bool splitLine(std::string_view line, const SmilesParserParams &params, std::string_view &smiles,
               std::string_view &name, SyntaxError &err) {
  while (!line.empty() && isSpace(line.back())) line.remove_suffix(1);
  if (!line.empty() && isSpace(line.front())) {
    err = {0, "whitespace before the SMILES"};
    return false;
  }
  std::size_t end = 0;
  while (end < line.size() && !isSpace(line[end])) ++end;
  smiles = line.substr(0, end);
  std::size_t rest = end;
  while (rest < line.size() && isSpace(line[rest])) ++rest;
  if (rest == line.size()) return true;
  if (params.allowCXSMILES && line[rest] == '|') {
    std::size_t close = line.find('|', rest + 1);
    if (close == std::string_view::npos) {
      err = {rest, "unclosed CXSMILES block '|'"};
      return false;
    }
    rest = close + 1;
    while (rest < line.size() && isSpace(line[rest])) ++rest;
    if (params.parseName) name = line.substr(rest);
    return true;
  }
  if (params.parseName) {
    name = line.substr(rest);
    return true;
  }
  err = {rest, "unexpected text after the SMILES"};
  return false;
}

}  // namespace

std::unique_ptr<RWMol> SmilesToMol(const std::string &smiles, const SmilesParserParams &params) {
  std::string replaced;
  if (params.replacements) replaced = applyReplacements(smiles, *params.replacements);
  std::string_view text =
      params.replacements ? std::string_view(replaced) : std::string_view(smiles);

  SyntaxError err;
  std::string_view core, name;
  std::unique_ptr<RWMol> mol;
  if (splitLine(text, params, core, name, err)) mol = SmilesInternal::parseSmilesGraph(core, err);
  if (!mol) {
    std::string diagnostic = SmilesInternal::formatDiagnostic("SMILES Parse Error", text, err);
    TZ_LOG(tzErrorLog) << diagnostic;
    if (params.diagnostic) *params.diagnostic = std::move(diagnostic);
    return nullptr;
  }
  if (!name.empty()) mol->setProp(common_properties::_Name, std::string(name));
  if (params.sanitize) {
    MolOps::sanitizeMol(*mol);
    if (params.removeHs) MolOps::removeHs(*mol, false, false, false);
    MolOps::assignStereochemistry(*mol, true, true);
  }
  return mol;
}

std::unique_ptr<RWMol> SmilesToMol(const std::string &smiles, int debugParse, bool sanitize,
                                   const std::map<std::string, std::string> *replacements) {
  SmilesParserParams params;
  params.debugParse = debugParse;
  params.sanitize = sanitize;
  params.replacements = replacements;
  return SmilesToMol(smiles, params);
}

std::unique_ptr<RWMol> SmilesToMolOrThrow(const std::string &smiles, const SmilesParserParams &params) {
  std::string diagnostic;
  SmilesParserParams withDiagnostic = params;
  withDiagnostic.diagnostic = &diagnostic;
  std::unique_ptr<RWMol> mol = SmilesToMol(smiles, withDiagnostic);
  if (mol) return mol;
  if (params.diagnostic) *params.diagnostic = diagnostic;
  // The first line says what and where; the caret line under it is of no use in a message.
  diagnostic = diagnostic.substr(0, diagnostic.find('\n'));
  if (diagnostic.empty()) diagnostic = "SMILES Parse Error: syntax error for input: '" + smiles + "'";
  throw ValueErrorException(diagnostic);
}

}  // namespace Vorlan
