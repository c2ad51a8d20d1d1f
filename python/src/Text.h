// Text between Python and the toolkit. The toolkit's strings are bytes; the messages among
// them may quote input cut at any byte, so they are decoded with invalid bytes escaped
// rather than failing.
#pragma once
#include <pybind11/pybind11.h>

#include <string>
#include <vector>

namespace VorlanPy {

namespace py = pybind11;

inline py::str toPython(const std::string &text) {
  PyObject *s = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "backslashreplace");
  if (!s) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(s);
}

inline py::list toPython(const std::vector<std::string> &lines) {
  py::list out;
  for (const std::string &line : lines) out.append(toPython(line));
  return out;
}

}  // namespace VorlanPy
