//! The frame of the subcommands that apply one standardizer step: each record is parsed,
//! cleaned (unless --no-cleanup; see CleanupOptions::cleanedRecord), given to the step and
//! written as canonical SMILES (or, for SD output, as the structure). A molecule the step leaves without atoms gives an empty
//! result. They take the cleanup's options (--params, --normalizations, --acidbase,
//! --max-restarts), --no-cleanup and --explain, whose column lists the lines of the
//! cleanup's rules and of the step.
#pragma once
#include <string>

#include <CLI/CLI.hpp>

#include "CleanupOptions.h"
#include "GraphMol/RWMol.h"
#include "GraphMol/VavUduviredoda/CleanupParameters.h"
#include "Subcommand.h"

namespace VorlanCli {

class StepCommand : public StructureSubcommand {
 public:
  void addOptions(CLI::App &cmd) final;
  //! The parameters, the cleanup's rule sources (unless --no-cleanup), then the step.
  void prepare() final;
  bool capturesInfoLog() const override { return d_options.cleanup() || explains(); }
  bool explains() const override { return d_options.explain(); }
  std::unique_ptr<Vorlan::RWMol> structure(const RecordInput &record) final;

 protected:
  CleanupOptions d_options;

 private:
  virtual void addStepOptions(CLI::App &cmd) = 0;
  //! Builds the step from the parameters, once. @throws CLI::ValidationError for an option
  //! or rule source that cannot be used, naming it.
  virtual void prepareStep(const Vorlan::VavUduviredoda::CleanupParameters &params) = 0;
  //! Applies the step; called from several threads at once with --jobs above 1.
  virtual void applyStep(Vorlan::RWMol &mol) const = 0;
};

}  // namespace VorlanCli
