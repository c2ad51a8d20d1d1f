"""Shared fixtures: the reference molecules of the shared test data (molecules.tsv)."""
import pytest

from reference_data import molecules_path, read_reference_smiles


@pytest.fixture(scope="session")
def reference_smiles():
    """Every SMILES of molecules.tsv; the test is skipped when the file is absent."""
    if not molecules_path().exists():
        pytest.skip(f"no {molecules_path()}")
    return read_reference_smiles()


@pytest.fixture(scope="session")
def sample_smiles(reference_smiles):
    """Every 20th reference SMILES (about 1,100): enough variety, quick on one core."""
    return reference_smiles[::20]
