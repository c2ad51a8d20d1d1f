//! Many independent items (the records of a file, the rows of a table) spread over
//! threads, where one item that fails must not stop the others: the companion of the batch
//! forms for callers that read, standardize and write each item on the worker threads.
#pragma once
#include <cstddef>
#include <exception>
#include <functional>
#include <vector>

namespace Vorlan::VavUduviredoda {

//! Calls work(i) once for every i below n, on as many threads as the batch forms use for n
//! molecules (numThreads 1 or more: that many; 0: all hardware threads; -N: all but N; never
//! fewer than 1 nor more than n). The calling thread is one of them; with one thread the
//! items run in order on it. Each thread takes the next item when it finishes one, so a
//! slow item holds up no other. A thread that cannot be started leaves its share to the
//! others. work must be safe to call from several threads at once.
//! @returns what each item threw, in item order; null where work(i) returned.
std::vector<std::exception_ptr> runEachInBatch(std::size_t n, int numThreads,
                                               const std::function<void(std::size_t)> &work);

}  // namespace Vorlan::VavUduviredoda
