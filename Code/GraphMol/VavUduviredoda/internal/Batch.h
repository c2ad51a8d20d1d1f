//! The batch forms' runner: one in-place operation over a vector of molecules, spread
//! over worker threads by position.
#pragma once
#include <cstddef>
#include <exception>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

#include "GraphMol/RWMol.h"

namespace Vorlan::VavUduviredoda::detail {

//! Checks that no pointer is null and none is listed twice, before anything is touched.
//! @throws Invar::Invariant ("Pre-condition Violation", "bad molecule") otherwise.
void checkBatch(const std::vector<RWMol *> &mols);

//! Runs work(*mols[i]) for every i, on TzThreads::threadsFor(numThreads, mols.size())
//! threads. One thread: in order, and the first exception leaves at
//! once. Several: worker t takes positions t, t + T, t + 2T, ...; a worker stops at its first
//! failure, the others finish theirs, and once all are joined the failure at the lowest
//! position is rethrown. A worker that cannot be started: those started are joined, then
//! std::system_error (resource_unavailable_try_again).
void runBatch(const std::vector<RWMol *> &mols, int numThreads, const std::function<void(RWMol &)> &work,
              unsigned int hardwareThreads = std::thread::hardware_concurrency());

}  // namespace Vorlan::VavUduviredoda::detail
