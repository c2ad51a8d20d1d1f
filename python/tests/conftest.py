"""Shared fixtures: the reference molecules of the test data (molecules.tsv)."""
import pytest

from reference_data import DATA, molecules_path, read_reference_smiles


@pytest.fixture(scope="session")
def reference_smiles():
    """Every SMILES of molecules.tsv. Skipped when the build skips the tests that need
    reference data; missing data fails, naming the option."""
    if DATA is None:
        pytest.skip("the build skips tests that need reference data (-DVORLAN_TEST_DATA=OFF)")
    if not molecules_path().exists():
        pytest.fail(f"no {molecules_path()}: configure with -DVORLAN_TEST_DATA=DIR for a directory that has it, "
                    "or -DVORLAN_TEST_DATA=OFF to skip the tests that need it")
    return read_reference_smiles()


@pytest.fixture(scope="session")
def sample_smiles(reference_smiles):
    """Every 20th reference SMILES (about 1,100 of the shared data): enough variety, quick
    on one core."""
    return reference_smiles[::20]
