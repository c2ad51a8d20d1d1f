// vorlan parent: one parent form of each record (fragment, charge, isotope, stereo,
// tautomer or super parent).
#include <functional>
#include <map>

#include "CleanupOptions.h"
#include "GraphMol/VavUduviredoda/VavUduviredoda.h"
#include "GraphMol/VavUduviredoda/RuleLog.h"
#include "Subcommand.h"
#include "TautomerOptions.h"

namespace VorlanCli {

namespace {

namespace vs = Vorlan::VavUduviredoda;
using ParentInPlace = void (*)(Vorlan::RWMol &, const vs::CleanupParameters &, bool);
// The tautomer and super parents with the record's own enumerator (its time budget).
using EnumeratingParent = void (*)(Vorlan::RWMol &, const vs::CleanupParameters &, bool,
                                   const vs::TautomerEnumerator &, vs::TautomerEnumeratorStatus *);

// The keys are also the values --kind accepts, so the at() in structure() cannot miss. The
// tautomer and super entries serve that check only, since structure() sends those two kinds
// through the enumerator overloads.
const std::map<std::string, ParentInPlace> kParents = {
    {"fragment", vs::fragmentParentInPlace}, {"charge", vs::chargeParentInPlace},
    {"isotope", vs::isotopeParentInPlace},   {"stereo", vs::stereoParentInPlace},
    {"tautomer", vs::tautomerParentInPlace}, {"super", vs::superParentInPlace},
};

// Decides three things that must agree: whether prepare() sets up the enumerator, whether a status
// is written, and which branch structure() takes.
bool enumeratesTautomers(const std::string &kind) { return kind == "tautomer" || kind == "super"; }

// Cleans each record and reduces it to the parent form chosen with --kind. prepare() settles one
// set of parameters from the cleanup options and the command's flags, and structure() passes it to
// the parent function. Tautomer and super parents run with an enumeration made for the record; the
// other kinds are a plain call through kParents.
class ParentCommand : public StructureSubcommand {
 public:
  const char *name() const override { return "parent"; }
  const char *summary() const override {
    return "A parent form: the structure once salts (fragment), charges (charge), isotopes "
           "(isotope), stereo (stereo), tautomerism (tautomer) or all of these (super) are taken away";
  }
  void addOptions(CLI::App &cmd) override {
    std::vector<std::string> kinds;
    // Built from the map, so a kind added there is accepted by --kind without a second list.
    for (const auto &[kind, f] : kParents) kinds.push_back(kind);
    cmd.add_option("--kind", d_kind, "fragment, charge, isotope, stereo, tautomer or super")
        ->required()
        ->check(CLI::IsMember(kinds));
    d_cleanup.addNoCleanupOption(cmd, "--skip-standardize");
    cmd.add_flag("--prefer-organic", d_preferOrganic, "The largest fragment is an organic one when there is one");
    cmd.add_flag("--match-order", d_matchOrder, "The uncharger treats anions in match order, not canonical order");
    d_cleanup.addParamsOption(cmd);
    d_cleanup.addCleanupRuleOptions(cmd);
    d_tautomer.addLimitOptions(cmd);
    d_cleanup.addExplainOption(cmd);
  }
  void prepare() override {
    // The cleanup's rules are used by every parent's later cleanups, also when the leading
    // one is skipped.
    d_cleanup.prepareCleanup();
    d_params = d_cleanup.params();
    // The flag can only turn the preference on; a true that came from the parameters stays true
    // without it.
    d_params.preferOrganic = d_params.preferOrganic || d_preferOrganic;
    // Only ever switches canonical order off, so without --match-order the parameters decide.
    if (d_matchOrder) d_params.doCanonical = false;
    // Comes last because the enumerator is prepared from the final parameters, after both flags
    // are merged. For the other kinds it is not prepared at all.
    if (enumeratesTautomers(d_kind)) d_tautomer.prepareEnumerator(d_params);
  }
  // True even without an explain option, because structure() reads recordInfoLog() for each
  // record.
  bool capturesInfoLog() const override { return true; }
  bool explains() const override { return d_cleanup.explain(); }
  // A fragment, charge, isotope or stereo parent enumerates nothing, so no status is announced for
  // it whatever the tautomer options say.
  bool writesStatus() const override { return enumeratesTautomers(d_kind) && d_tautomer.writesStatus(); }

  //! The leading cleanup is the record's own (unless --skip-standardize); then the chain.
  std::unique_ptr<Vorlan::RWMol> structure(const RecordInput &record) override {
    std::unique_ptr<Vorlan::RWMol> mol = d_cleanup.cleanedRecord(record);
    if (enumeratesTautomers(d_kind)) {
      RecordEnumeration enumeration(d_tautomer);
      vs::TautomerEnumeratorStatus status = vs::TautomerEnumeratorStatus::Completed;
      // The cast picks the overload that takes an enumerator and a status; the same names have a
      // three-argument form, used in kParents.
      const EnumeratingParent parent = d_kind == "tautomer" ? EnumeratingParent(vs::tautomerParentInPlace)
                                                            : EnumeratingParent(vs::superParentInPlace);
      parent(*mol, d_params, true, enumeration.enumerator(), &status);
      // Given the status before the result is checked or returned.
      enumeration.finish(status);
    } else {
      kParents.at(d_kind)(*mol, d_params, true);
    }
    // Checked after the whole chain, so that messages logged by the parent steps count as well as
    // those of the leading cleanup.
    Vorlan::VavUduviredoda::refuseUnsanitizedResult(recordInfoLog());
    return mol;
  }

 private:
  std::string d_kind;
  bool d_preferOrganic = false;
  bool d_matchOrder = false;
  CleanupOptions d_cleanup;
  TautomerOptions d_tautomer;
  vs::CleanupParameters d_params;
};

}  // namespace

std::unique_ptr<Subcommand> makeParentCommand() { return std::make_unique<ParentCommand>(); }

}  // namespace VorlanCli
