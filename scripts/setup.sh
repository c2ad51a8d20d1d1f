#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and skips what is there.
# As root it installs what is missing (one apt-get update first); otherwise it names
# the missing packages and exits with status 1. Safe to run any number of times.
set -euo pipefail

packages=(build-essential cmake ninja-build libboost-dev libgtest-dev libgmock-dev
          libbenchmark-dev libinchi-dev libcli11-dev
          # The Python module and its tests (Debian's interpreter /usr/bin/python3).
          pybind11-dev python3-dev python3-pytest python3-pandas python3-dask python3-distributed)
# The fuzzing script also needs clang and its libFuzzer runtime: scripts/setup.sh --fuzz
if [[ "${1:-}" == "--fuzz" ]]; then
  packages+=(clang libclang-rt-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if [[ "$(dpkg -s "$p" 2>/dev/null)" != *"Status: install ok installed"* ]]; then
    missing+=("$p")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
  echo "setup: missing Debian packages: ${missing[*]}" >&2
  echo "setup: install them as root: apt-get install ${missing[*]}" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
