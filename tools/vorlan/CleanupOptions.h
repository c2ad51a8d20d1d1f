//! The options that set a subcommand's standardization parameters, shared by the
//! subcommands that run the standardizer: --params FILE (a JSON parameter document),
//! --normalizations FILE, --acidbase FILE, --max-restarts N, --fragment-file FILE,
//! --no-cleanup and --explain.
//!
//! --params is applied first; the other options then override what it set (a rule file
//! given on the command line replaces the document's in-memory rules of that kind).
//! prepare() loads and checks the cleanup's rule sources once, before the first record:
//! an unreadable file, a rule that does not parse, or a transform the in-place
//! normalizer cannot use ends the run with a usage error naming it.
#pragma once
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "GraphMol/RWMol.h"
#include "GraphMol/VavUduviredoda/CleanupParameters.h"
#include "RecordInput.h"

namespace VorlanCli {

class CleanupOptions {
 public:
  //! --params FILE only.
  void addParamsOption(CLI::App &cmd);
  //! --normalizations, --acidbase and --max-restarts.
  void addCleanupRuleOptions(CLI::App &cmd);
  void addExplainOption(CLI::App &cmd);
  //! --fragment-file FILE: the fragment patterns.
  void addFragmentFileOption(CLI::App &cmd);
  //! --no-cleanup (or another name): records are only parsed and sanitized.
  void addNoCleanupOption(CLI::App &cmd, const std::string &name = "--no-cleanup");

  //! Builds the parameters from the options. @throws CLI::ValidationError naming the file
  //! or option at fault.
  void prepare();
  //! prepare(), then loads the normalization and acid-base rules the cleanup will use and
  //! checks that the in-place normalizer can use every transform.
  void prepareCleanup();

  //! One record's molecule, cleaned with the parameters: read without sanitization (the
  //! cleanup sanitizes when it removes the hydrogens), cleaned, and refused when a
  //! normalization rule left a structure that fails sanitization (the frame must capture
  //! the info log). With --no-cleanup: parsed and sanitized only.
  //! @throws what the parser, the sanitization and the cleanup throw.
  std::unique_ptr<Vorlan::RWMol> cleanedRecord(const RecordInput &record) const;

  const Vorlan::VavUduviredoda::CleanupParameters &params() const { return d_params; }
  bool explain() const { return d_explain; }
  bool cleanup() const { return !d_noCleanup; }

 private:
  Vorlan::VavUduviredoda::CleanupParameters d_params;
  std::string d_paramsFile, d_normalizations, d_acidbase, d_fragmentFile;
  int d_maxRestarts = -1;
  bool d_explain = false;
  bool d_noCleanup = false;
};

}  // namespace VorlanCli
