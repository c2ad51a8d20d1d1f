/*
 * Applies one in-place operation to a list of molecules, on the calling thread or on several
 * workers. The whole list is checked first, so a null or repeated pointer is refused before any
 * molecule changes, and no two workers share one. Each worker writes only its own failure slots,
 * which are read after the joins, so no lock is needed.
 */
#include "GraphMol/VavUduviredoda/internal/Batch.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "TzGeneral/Invariant.h"
#include "TzGeneral/Threads.h"

namespace Vorlan::VavUduviredoda::detail {

void checkBatch(const std::vector<RWMol *> &mols) {
  std::unordered_set<const RWMol *> seen;
  seen.reserve(mols.size());
  for (const RWMol *m : mols) {
    if (!m || !seen.insert(m).second)
      Invar::raise("Pre-condition Violation", "bad molecule", m ? "mol listed once" : "mol",
                   "Code/GraphMol/VavUduviredoda/VavUduviredoda", 500);
  }
}

void runBatch(const std::vector<RWMol *> &mols, int numThreads, const std::function<void(RWMol &)> &work,
              unsigned int hardwareThreads) {
  checkBatch(mols);
  const unsigned int threads = TzThreads::threadsFor(numThreads, mols.size(), hardwareThreads);
  if (threads == 0) return;
  if (threads == 1) {
    for (RWMol *m : mols) work(*m);
    return;
  }
  // Each worker's first failure and its position.
  std::vector<std::exception_ptr> failure(threads);
  // The list's size is past every valid position and so marks a worker without failure.
  std::vector<std::size_t> failedAt(threads, mols.size());
  auto worker = [&](unsigned int t) {
    // With 3 threads and 8 molecules, worker 1 takes positions 1, 4 and 7.
    for (std::size_t i = t; i < mols.size(); i += threads) {
      try {
        work(*mols[i]);
      } catch (...) {
        failure[t] = std::current_exception();
        failedAt[t] = i;
        return;
      }
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(threads);
  std::exception_ptr startFailure;
  for (unsigned int t = 0; t < threads && !startFailure; ++t) {
    try {
      pool.emplace_back(worker, t);
    } catch (const std::system_error &) {
      startFailure = std::make_exception_ptr(
          std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                            "cannot start a batch worker thread"));
    }
  }
  // The joins come before any rethrow: workers refer to this function's locals, and destroying a
  // joinable std::thread terminates the program.
  for (auto &th : pool) th.join();
  if (startFailure) std::rethrow_exception(startFailure);
  const auto first = std::min_element(failedAt.begin(), failedAt.end());
  if (*first < mols.size()) std::rethrow_exception(failure[static_cast<std::size_t>(first - failedAt.begin())]);
}

}  // namespace Vorlan::VavUduviredoda::detail
