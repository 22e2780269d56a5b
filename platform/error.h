#pragma once

#include <stdexcept>

namespace corvane {

// The one error type of the tool. Its text is exactly what the operator is shown.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace corvane
