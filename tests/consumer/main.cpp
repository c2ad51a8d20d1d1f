// Builds against an installed Vorlan: parses a molecule, updates cleanup parameters from
// JSON and loads the four built-in rule tables and the installed rule files.
#include <iostream>
#include <memory>
#include <string>

#include "GraphMol/ROMol.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/VavUduviredoda/AcidBaseCatalog/AcidBaseCatalogParams.h"
#include "GraphMol/VavUduviredoda/FragmentCatalog/FragmentCatalogParams.h"
#include "GraphMol/VavUduviredoda/TautomerCatalog/TautomerCatalogParams.h"
#include "GraphMol/VavUduviredoda/TransformCatalog/TransformCatalogParams.h"
#include "GraphMol/VavUduviredoda/VavUduviredoda.h"

namespace vs = Vorlan::VavUduviredoda;

namespace {
// Counted rather than thrown, so one failed check does not hide the results of those after it.
int failures = 0;
void expect(bool ok, const std::string &what) {
  if (!ok) {
    std::cerr << "FAILED: " << what << "\n";
    ++failures;
  }
}
}  // namespace

int main() {
  std::unique_ptr<Vorlan::ROMol> mol = Vorlan::SmilesToMol("c1ccccc1O");
  // The null test comes first and guards getNumAtoms. Seven is six ring carbons and the oxygen;
  // the implicit hydrogens are not atoms of the graph.
  expect(mol && mol->getNumAtoms() == 7, "phenol parses to 7 atoms");

  // A copy, so the JSON update leaves the shared defaults as they were.
  vs::CleanupParameters params = vs::defaultCleanupParameters;
  vs::updateCleanupParamsFromJSON(params, R"({"maxRestarts": 50})");
  expect(params.maxRestarts == 50, "JSON sets maxRestarts");

  const std::string dir = VORLAN_RULE_DATA;
  // The counts follow the rule data: adding a rule means changing its number here, and for the
  // transforms both the built-in table and the installed file, 22 each.
  expect(vs::TransformCatalogParams("").getNumTransformations() == 22, "22 transforms");
  expect(vs::TransformCatalogParams(dir + "/normalizations.txt").getNumTransformations() == 22,
         "installed normalizations.txt");
  expect(vs::AcidBaseCatalogParams(dir + "/acid_base_pairs.txt").getNumPairs() == 33,
         "installed acid_base_pairs.txt");
  expect(vs::FragmentCatalogParams(dir + "/fragment_patterns.txt").getNumFuncGroups() == 61,
         "installed fragment_patterns.txt");
  expect(vs::TautomerCatalogParams(dir + "/tautomer_transforms.txt").getTransforms().size() == 37,
         "installed tautomer_transforms.txt");
  if (failures == 0) std::cout << "consumer OK\n";
  // The status is 0 or 1, not the count, since systems that keep only the low byte would turn 256
  // failures into success.
  return failures == 0 ? 0 : 1;
}
