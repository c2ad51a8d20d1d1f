//! vorlan inchi: the InChI of each record, standard unless --options says otherwise.
//! vorlan inchikey builds on it (same options, the key of that InChI).
#pragma once
#include <string>

#include "Subcommand.h"

namespace VorlanCli {

class InchiCommand : public Subcommand {
 public:
  const char *name() const override { return "inchi"; }
  const char *summary() const override {
    return "InChI of each record: standard InChI unless --options says otherwise";
  }
  void addOptions(CLI::App &cmd) override;
  //! @throws ValueErrorException with the InChI library's message when it gives no InChI.
  std::string run(const RecordInput &record) override;

 protected:
  //! The --options text for the InChI library, or null when none was given.
  const char *inchiOptions() const { return d_options.empty() ? nullptr : d_options.c_str(); }

 private:
  std::string d_options;
};

}  // namespace VorlanCli
