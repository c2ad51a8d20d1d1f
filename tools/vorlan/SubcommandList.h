// Every subcommand of vorlan, in --help order: VORLAN_SUBCOMMAND(factory), where the
// subcommand's own file defines std::unique_ptr<Subcommand> factory().
// Adding a subcommand is a new file and one line here.
VORLAN_SUBCOMMAND(makeSmilesCommand)
VORLAN_SUBCOMMAND(makeInchiCommand)
VORLAN_SUBCOMMAND(makeInchiKeyCommand)
VORLAN_SUBCOMMAND(makeFormulaCommand)
VORLAN_SUBCOMMAND(makeMatchCommand)
VORLAN_SUBCOMMAND(makeReactCommand)
VORLAN_SUBCOMMAND(makeStandardizeCommand)
VORLAN_SUBCOMMAND(makeUnchargeCommand)
VORLAN_SUBCOMMAND(makeRemoveFragmentsCommand)
VORLAN_SUBCOMMAND(makeLargestFragmentCommand)
VORLAN_SUBCOMMAND(makeValidateCommand)
VORLAN_SUBCOMMAND(makeParentCommand)
VORLAN_SUBCOMMAND(makeTautomersCommand)
VORLAN_SUBCOMMAND(makeCanonicalTautomerCommand)
VORLAN_SUBCOMMAND(makeTautomerKeyCommand)
