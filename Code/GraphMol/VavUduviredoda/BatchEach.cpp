/*
 * Runs numbered work items on several threads that draw their indexes from one atomic counter, so
 * no index is handed out twice. An item that throws leaves its exception in its own slot of the
 * result, which needs no lock, and its thread goes on.
 */
#include "GraphMol/VavUduviredoda/BatchEach.h"

#include <atomic>
#include <system_error>
#include <thread>

#include "TzGeneral/Threads.h"

namespace Vorlan::VavUduviredoda {

std::vector<std::exception_ptr> runEachInBatch(std::size_t n, int numThreads,
                                               const std::function<void(std::size_t)> &work) {
  std::vector<std::exception_ptr> failures(n);
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    for (std::size_t i = next++; i < n; i = next++) {
      try {
        work(i);
      } catch (...) {
        failures[i] = std::current_exception();
      }
    }
  };
  const unsigned int threads = TzThreads::threadsFor(numThreads, n);
  std::vector<std::thread> pool;
  pool.reserve(threads > 0 ? threads - 1 : 0);
  // Counting starts at 1 because the caller works too: 4 threads means 3 started here.
  for (unsigned int t = 1; t < threads; ++t) {
    try {
      pool.emplace_back(worker);
    } catch (const std::system_error &) {
      break;  // the threads running, this one included, take the rest
    }
  }
  worker();
  // The workers use this call's locals by reference, so they must end before it returns.
  for (auto &th : pool) th.join();
  return failures;
}

}  // namespace Vorlan::VavUduviredoda
