/*
 * Holds a table from operation names to builder functions, each of which turns parameters into an
 * Operation. makeOperation() looks up the name and runs the builder, which creates the library
 * objects the operation needs and captures them, through shared pointers to const, in its
 * callbacks. For a molecule result the callbacks run in the order apply, then finish where it is
 * set; splitting the work this way lets the caller check the cleanup's result in between. The
 * helpers inPlace(), cleaning(), tautomerOperation() and parentOperation() build on one another
 * and set the flags the caller reads.
 */
#include "Operations.h"

#include "GraphMol/VavUduviredoda/TautomerKey.h"
#include "GraphMol/VavUduviredoda/VavUduviredoda.h"
#include "GraphMol/MolOps.h"
#include "TzGeneral/types.h"
#include "TzGeneral/Exceptions.h"

namespace VorlanPy {

namespace {

namespace vs = Vorlan::VavUduviredoda;
using Vorlan::RWMol;
using MolSlot = std::unique_ptr<RWMol>;
using Output = Operation::Output;
using Builder = std::function<Operation(const ParamsPtr &, bool skipStandardize)>;

// An operation that changes the molecule in place.
Operation inPlace(std::function<void(RWMol &)> step, bool readsSanitized = true, bool runsCleanup = false,
                  Output output = Output::Molecule) {
  // Callbacks not assigned here stay empty, so a caller must test finish and checkSources before
  // calling them. apply dereferences the slot, which must hold a molecule.
  Operation op;
  op.readsSanitized = readsSanitized;
  op.runsCleanup = runsCleanup;
  op.output = output;
  op.apply = [step = std::move(step)](MolSlot &mol) { step(*mol); };
  return op;
}

// The cleanup's rule sources: a transform the in-place normalizer cannot use is named.
void checkCleanupRules(const vs::CleanupParameters &params) {
  // Built only to be examined; the records do not use this object.
  const auto normalizer = vs::normalizerFromParams(params);
  if (const Vorlan::ChemicalReaction *rule = normalizer->firstTransformUnfitForInPlace()) {
    std::string name;
    rule->getPropIfPresent(Vorlan::common_properties::_Name, name);
    throw Vorlan::ValueErrorException("normalization rule '" + name +
                                      "' cannot be applied in place: it must have one reactant and one product, "
                                      "with no more atoms in the product than in the reactant");
  }
  // The result is dropped: the call is made for the errors it throws on bad acid-base rules.
  vs::reionizerFromParams(params);
}

// An operation that runs the cleanup pipeline, `readsSanitized` when it is skipped.
Operation cleaning(const ParamsPtr &params, std::function<void(RWMol &)> step, bool readsSanitized = false,
                   Output output = Output::Molecule) {
  Operation op = inPlace(std::move(step), readsSanitized, true, output);
  // Captures the shared pointer by value, which keeps the parameters alive as long as the
  // operation.
  op.checkSources = [params] { checkCleanupRules(*params); };
  return op;
}

// The tautomer operations take the molecule cleaned (unless skipped) and, once the cleanup's
// result was checked, sanitized again, as enumerateTautomerSmiles does.
Operation tautomerOperation(const ParamsPtr &params, bool skip, Output output,
                            std::function<void(const vs::TautomerEnumerator &, MolSlot &)> last) {
  // Built once here, so faulty tautomer rules fail makeOperation() rather than each record; apply,
  // finish and enumerate then share this object.
  auto enumerator = std::make_shared<const vs::TautomerEnumerator>(*params);
  // With skip, a SMILES is read sanitized, apply does nothing and checkSources stays empty, as no
  // cleanup rules are needed. Without it, the SMILES is read unsanitized, because the cleanup
  // follows.
  Operation op = skip ? inPlace([](RWMol &) {}, true, false, output)
                      : cleaning(params, [params](RWMol &m) { vs::cleanupInPlace(m, *params); }, false, output);
  op.finish = [skip, enumerator, last = std::move(last)](MolSlot &mol) {
    if (!skip) Vorlan::MolOps::sanitizeMol(*mol);
    // Empty for "tautomers", whose result comes from enumerate instead; "canonical_tautomer"
    // replaces the molecule here.
    if (last) last(*enumerator, mol);
  };
  op.enumerate = [enumerator](const RWMol &m) { return enumerator->enumerate(m); };
  return op;
}

// A parent: its leading cleanup (unless skipped; the SMILES is then read sanitized) is
// checked before the rest of the chain runs, as the vorlan command does.
Operation parentOperation(const ParamsPtr &params, bool skip, std::function<void(RWMol &)> chain) {
  // With skip the step leaves the molecule as it was read, but checkSources and runsCleanup remain
  // set: the parent chains receive the same params and may still need the rules.
  Operation op = cleaning(params, [params, skip](RWMol &m) {
    if (!skip) vs::cleanupInPlace(m, *params);
  }, skip);
  op.finish = [chain = std::move(chain)](MolSlot &mol) { chain(*mol); };
  return op;
}

// Adapts a library parent function to a builder. The chain is passed true whatever skip says,
// because by then apply has either cleaned the molecule or left it alone on request.
Builder parent(void (*chain)(RWMol &, const vs::CleanupParameters &, bool)) {
  return [chain](const ParamsPtr &params, bool skip) {
    return parentOperation(params, skip, [chain, params](RWMol &m) { chain(m, *params, true); });
  };
}

// The tautomer and super parents, with one enumerator built from the parameters for all
// records (which also checks the tautomer rules once).
using EnumeratingChain = void (*)(RWMol &, const vs::CleanupParameters &, bool, const vs::TautomerEnumerator &,
                                  vs::TautomerEnumeratorStatus *);
Builder enumeratingParent(EnumeratingChain chain) {
  return [chain](const ParamsPtr &params, bool skip) {
    // Made outside the inner lambda, so it is built once per operation and not once per record.
    auto enumerator = std::make_shared<const vs::TautomerEnumerator>(*params);
    return parentOperation(params, skip,
                           [chain, params, enumerator](RWMol &m) { chain(m, *params, true, *enumerator, nullptr); });
  };
}

const std::vector<std::pair<std::string, Builder>> &builders() {
  // A function-local static, built on first use even if several threads arrive together. Its order
  // is the order of operationNames(). Nothing in an entry's body runs until makeOperation() calls
  // it, and entries with an unnamed bool ignore skipStandardize.
  static const std::vector<std::pair<std::string, Builder>> table = {
      {"standardize",
       [](const ParamsPtr &params, bool) {
         // The same step as "cleanup"; only the output differs. Given a Mol, this yields a SMILES
         // and "cleanup" yields a Mol.
         return cleaning(params, [params](RWMol &m) { vs::cleanupInPlace(m, *params); }, false, Output::Smiles);
       }},
      {"cleanup",
       [](const ParamsPtr &params, bool) {
         return cleaning(params, [params](RWMol &m) { vs::cleanupInPlace(m, *params); });
       }},
      {"normalize",
       [](const ParamsPtr &params, bool) {
         // The copying algorithm, as the library's normalize().
         std::shared_ptr<const vs::Normalizer> normalizer = vs::normalizerFromParams(*params);
         // Not made with inPlace(), since normalize() returns another molecule and the slot itself
         // has to be replaced.
         Operation op;
         // The new molecule is complete before the assignment frees the one normalize() read from.
         op.apply = [normalizer](MolSlot &mol) { mol = std::make_unique<RWMol>(*normalizer->normalize(*mol)); };
         return op;
       }},
      {"reionize",
       [](const ParamsPtr &params, bool) {
         // Loading the rules here makes a bad file fail makeOperation(), so no checkSources is
         // needed; "normalize" and "remove_fragments" work the same way.
         std::shared_ptr<const vs::Reionizer> reionizer = vs::reionizerFromParams(*params);
         return inPlace([reionizer](RWMol &m) { reionizer->reionizeInPlace(m); });
       }},
      {"uncharge",
       [](const ParamsPtr &params, bool) {
         auto uncharger = std::make_shared<const vs::Uncharger>(params->doCanonical);
         return inPlace([uncharger](RWMol &m) { uncharger->unchargeInPlace(m); });
       }},
      {"remove_fragments",
       [](const ParamsPtr &params, bool) {
         std::shared_ptr<const vs::FragmentRemover> remover = vs::fragmentRemoverFromParams(*params);
         return inPlace([remover](RWMol &m) { remover->removeInPlace(m); });
       }},
      {"largest_fragment",
       [](const ParamsPtr &params, bool) {
         auto chooser = std::make_shared<const vs::LargestFragmentChooser>(*params);
         return inPlace([chooser](RWMol &m) { chooser->chooseInPlace(m); });
       }},
      {"disconnect_metals",
       [](const ParamsPtr &, bool) {
         auto disconnector = std::make_shared<const vs::MetalDisconnector>();
         return inPlace([disconnector](RWMol &m) { disconnector->disconnect(m); });
       }},
      {"fragment_parent", parent(vs::fragmentParentInPlace)},
      {"charge_parent", parent(vs::chargeParentInPlace)},
      {"isotope_parent", parent(vs::isotopeParentInPlace)},
      {"stereo_parent", parent(vs::stereoParentInPlace)},
      {"tautomer_parent", enumeratingParent(vs::tautomerParentInPlace)},
      {"super_parent", enumeratingParent(vs::superParentInPlace)},
      {"tautomers", [](const ParamsPtr &params, bool skip) { return tautomerOperation(params, skip, Output::Tautomers, {}); }},
      {"canonical_tautomer",
       [](const ParamsPtr &params, bool skip) {
         return tautomerOperation(params, skip, Output::Molecule, [](const vs::TautomerEnumerator &e, MolSlot &mol) {
           // The right-hand side reads the old molecule and is finished before the slot lets go of
           // it.
           mol = std::make_unique<RWMol>(*e.canonicalize(*mol));
         });
       }},
      {"tautomer_key",
       [](const ParamsPtr &params, bool skip) {
         // The cleaned structure (as given with skip_standardize) becomes its representative;
         // written as canonical SMILES, that is the key.
         return parentOperation(params, skip, [](RWMol &m) { m = *vs::tautomerKey(m).structure; });
       }},
      {"validate",
       [](const ParamsPtr &, bool) {
         // Only messages is set. apply stays empty, so the caller must look at output before
         // choosing which callback to run.
         Operation op;
         op.output = Output::Messages;
         op.messages = [](const RWMol &m) {
           std::vector<std::string> out;
           for (const auto &message : vs::QuarnValidation().validate(m, true)) out.emplace_back(message.what());
           return out;
         };
         return op;
       }},
  };
  return table;
}

}  // namespace

const std::vector<std::string> &operationNames() {
  // Taken from the builder table, so a new entry there appears here and in the error text of
  // makeOperation() without further edits.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto &[name, builder] : builders()) out.push_back(name);
    return out;
  }();
  return names;
}

// The match is exact, including case. params must not be null, because most builders dereference
// it at once.
Operation makeOperation(const std::string &how, const ParamsPtr &params, bool skipStandardize) {
  for (const auto &[name, build] : builders())
    if (name == how) return build(params, skipStandardize);
  std::string known;
  // Joins with ", " before all but the first name: "standardize, cleanup, normalize" and so on.
  for (const std::string &name : operationNames()) known += (known.empty() ? "" : ", ") + name;
  throw Vorlan::ValueErrorException("unknown operation '" + how + "'; the operations are " + known);
}

}  // namespace VorlanPy
